// What elements paint into the next frame's scene (each primitive with the content mask and
// opacity in effect), the records tests read, and the overlays drawn above the rest: deferred
// elements by priority and the tooltip.
#include <algorithm>

#include "gui/window.h"

namespace gui {

namespace {

// A tooltip's top left corner sits this far below and right of the pointer.
constexpr Point<> tooltip_offset{10, 20};

}  // namespace

// The element is drawn after the tree around it is finished, so the id path, offset, text style
// and dispatch parent in effect now are saved with it. The content mask is not: overlays may use
// the whole viewport.
void Window::defer_draw(AnyElement element, int priority) {
  std::uint32_t parent = dispatch_stack_.empty() ? 0 : dispatch_stack_.back();
  deferred_.push_back(DeferredDraw{std::move(element), priority, global_id().path, element_offset_,
                                   text_style(), parent});
}

// The ids and their hashes are emptied together and refilled through push_id(), so the two stay in
// step.
void Window::set_id_stack(const std::vector<ElementId>& ids) {
  id_stack_.clear();
  id_hashes_.clear();
  for (const ElementId& id : ids) push_id(id);
}

void Window::show_tooltip(TooltipBuilder& build, std::weak_ptr<const void> owner) {
  App app(app_);
  // The position is fixed when the tooltip is shown; it does not follow the pointer. Without a
  // pointer position it falls back to the origin.
  tooltip_ = Tooltip{build(*this, app), mouse_position_.value_or(Point<>{}), std::move(owner)};
  refresh();
}

void Window::hide_tooltip(const void* owner) {
  // Only the owner can hide its tooltip, so a late call from an earlier owner does not remove the
  // one that replaced it.
  if (tooltip_shown_by(owner)) {
    tooltip_.reset();
    refresh();
  }
}

bool Window::tooltip_shown_by(const void* owner) const {
  if (!tooltip_) return false;
  auto o = tooltip_->owner.lock();
  // The test for null matters: a dead owner locks to null, which would otherwise equal a null
  // argument.
  return o && o.get() == owner;
}

void Window::prepaint_overlays(App& app) {
  const Bounds<Pixels> viewport{{0, 0}, viewport_size()};
  // Lowest priority first, each above what came before; overlays that overlays add go
  // above their own.
  std::size_t done = 0;
  while (done < deferred_.size()) {
    // Only the part not yet prepainted is sorted. With priorities 2 and 1 the order is 1, 2; if
    // either adds an overlay of priority 0, that one waits for the next round and ends up above
    // both.
    std::stable_sort(
        deferred_.begin() + static_cast<std::ptrdiff_t>(done), deferred_.end(),
        [](const DeferredDraw& a, const DeferredDraw& b) { return a.priority < b.priority; });
    const std::size_t end = deferred_.size();
    for (std::size_t i = done; i < end; ++i) {
      // Moved out: prepainting may add overlays, which moves the vector. The ids too: the id
      // path borrows them.
      AnyElement element = std::move(deferred_[i].element);
      std::vector<ElementId> ids = std::move(deferred_[i].id_stack);
      set_id_stack(ids);
      text_style_stack_.push_back(deferred_[i].text_style);
      // Nodes pushed by the overlay hang under the element that deferred it, so keys pressed in
      // the overlay still pass through that element's listeners.
      dispatch_stack_.assign(1, deferred_[i].dispatch_parent);
      element_offset_ = deferred_[i].offset;
      content_mask_ = viewport;
      element.prepaint(*this, app);
      text_style_stack_.pop_back();
      // Put back for paint_overlays(), which needs the same elements and ids.
      deferred_[i].element = std::move(element);
      deferred_[i].id_stack = std::move(ids);
    }
    done = end;
  }
  set_id_stack({});
  dispatch_stack_.assign(1, 0);
  element_offset_ = {};
  content_mask_ = viewport;
  if (tooltip_) {
    AnyElement el = tooltip_->view.render ? tooltip_->view.render(*this, app) : AnyElement();
    if (el) {
      Size<Pixels> size = el.layout_as_root(
          {AvailableSpace::max_content(), AvailableSpace::max_content()}, *this, app);
      Point<> origin = tooltip_->position + tooltip_offset;
      // Keeps the tooltip inside the viewport: 200 wide in 800 with the pointer at x = 700, 710
      // becomes 600. One wider than the viewport starts at 0, so its left edge stays visible.
      origin.x = std::max(0.0f, std::min(origin.x, viewport.size.width - size.width));
      origin.y = std::max(0.0f, std::min(origin.y, viewport.size.height - size.height));
      el.prepaint_at(origin, *this, app);
      overlay_elements_.push_back(std::move(el));
    }
  }
}

// Paints in the order prepaint_overlays() sorted, under the same ids. The tooltip comes last and
// so lies on top.
void Window::paint_overlays(App& app) {
  const Bounds<Pixels> viewport{{0, 0}, viewport_size()};
  for (DeferredDraw& d : deferred_) {
    set_id_stack(d.id_stack);
    text_style_stack_.push_back(d.text_style);
    content_mask_ = viewport;
    d.element.paint(*this, app);
    text_style_stack_.pop_back();
  }
  set_id_stack({});
  content_mask_ = viewport;
  for (AnyElement& el : overlay_elements_) el.paint(*this, app);
}

void Window::paint_quad(const PaintQuad& q) {
  if (opacity_ <= 0) return;
  const Edges<Pixels>& b = q.border_widths;
  bool has_border =
      (b.top > 0 || b.right > 0 || b.bottom > 0 || b.left > 0) && !q.border_color.is_transparent();
  if (q.background.is_transparent() && !has_border) return;
  // A quad wholly outside the mask would not show, so it never enters the scene.
  if (q.bounds.intersect(content_mask_).is_empty()) return;
  next_.scene.push(QuadPrimitive{q, content_mask_, opacity_});
}

void Window::paint_shadows(Bounds<Pixels> bounds, Corners<Pixels> radii,
                           std::span<const BoxShadow> shadows) {
  // Unlike paint_quad(), the bounds are not tested against the mask, since a shadow can reach
  // beyond them.
  if (opacity_ <= 0 || shadows.empty()) return;
  ShadowPrimitive p{bounds, radii, {}, content_mask_, opacity_};
  for (const BoxShadow& s : shadows) {
    if (!s.color.is_transparent()) p.shadows.push_back(s);
  }
  if (!p.shadows.empty()) next_.scene.push(std::move(p));
}

void Window::paint_path(Path path, Hsla color) {
  if (opacity_ <= 0 || color.is_transparent()) return;
  next_.scene.push(PathPrimitive{std::move(path), color, content_mask_, opacity_});
}

Result<void> Window::paint_image(Bounds<Pixels> bounds, Corners<Pixels> radii,
                                 std::shared_ptr<const RenderImage> image, ObjectFit fit) {
  // Checked before visibility, so a bad image is reported even where it would not be seen; a good
  // one that is hidden still succeeds.
  if (!image || !image->is_valid()) return base::fail(Error::InvalidImage);
  if (opacity_ > 0 && !bounds.intersect(content_mask_).is_empty()) {
    next_.scene.push(ImagePrimitive{bounds, radii, std::move(image), fit, content_mask_, opacity_});
  }
  return {};
}

void Window::paint_svg(Bounds<Pixels> bounds, SharedString path, Hsla color) {
  if (opacity_ <= 0 || color.is_transparent() || bounds.intersect(content_mask_).is_empty()) return;
  next_.scene.push(SvgPrimitive{bounds, std::move(path), color, content_mask_, opacity_});
}

void Window::paint_text_line(Point<> origin, Pixels line_height, std::string text,
                             const TextStyle& style, std::vector<TextHighlight> highlights) {
  if (opacity_ <= 0 || text.empty()) return;
  next_.scene.push(TextPrimitive{origin, line_height, std::move(text),
                                 Font{style.family, style.weight}, style.size, style.color,
                                 std::move(highlights), content_mask_, opacity_});
}

void Window::begin_record(ElementSnapshot snapshot) {
  snapshot.id = global_id();
  next_.records.push_back(std::move(snapshot));
  // An index, not a pointer: nested records make the vector grow, which can move its elements.
  record_stack_.push_back(next_.records.size() - 1);
}

void Window::record_text(std::string_view text) {
  // Text goes to every open record, so an outer one also holds the text of those inside it.
  for (std::size_t i : record_stack_) next_.records[i].text += text;
}

void Window::end_record() {
  if (!record_stack_.empty()) record_stack_.pop_back();
}

}  // namespace gui
