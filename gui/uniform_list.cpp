/*
 * Builds and lays out only the rows that meet the viewport, so the cost of a frame follows the
 * visible height and not the row count. A frame runs request_layout, then prepaint, then paint,
 * all under the list's id. prepaint settles the scroll offset, picks the row range from it and
 * fills active_, hitbox_, viewport_ and rows_, which paint then draws from. The offset itself
 * lives in the scroll handle's state, which the wheel handler registered by paint changes before
 * it asks for a new frame.
 */
#include "gui/uniform_list.h"

#include <algorithm>
#include <cmath>

namespace gui {

Size<Pixels> UniformList::measure_row(AvailableSpace width, Window& window, App& app) {
  if (count_ == 0) return {};
  // Builds a throwaway copy of row 0; a callback that returns no row, or an empty one, gives a
  // zero size.
  std::vector<AnyElement> probe = render_(Range{0, 1}, window, app);
  if (probe.empty() || !probe.front()) return {};
  return probe.front().layout_as_root({width, AvailableSpace::max_content()}, window, app);
}

LayoutId UniformList::request_layout(Window& window, App&) {
  // Sized by its style as a rule; without a height it is as tall as all its rows.
  return window.with_id(id_, [&] {
    return window.request_measured_layout(style_, [this](Size<std::optional<Pixels>> known,
                                                         Size<AvailableSpace> available, Window& w,
                                                         App& a) {
      AvailableSpace width = known.width ? AvailableSpace::definite(*known.width) : available.width;
      Size<Pixels> row;
      // Row 0 is built here only if its height or its width is still needed; with both given,
      // layout never calls render_.
      if (!row_height_ || !known.width)
        row = w.with_id(id_, [&] { return measure_row(width, w, a); });
      if (row_height_) row.height = *row_height_;
      // Sizes fixed by the layout win over measured ones. With 1000 rows of 24 and no known
      // height, the list asks for 24000.
      return Size<Pixels>{known.width.value_or(row.width),
                          known.height.value_or(row.height * static_cast<Pixels>(count_))};
    });
  });
}

void UniformList::prepaint(Bounds<Pixels> bounds, Window& window, App& app) {
  window.with_id(id_, [&] {
    if (handle_) {
      active_ = *handle_;
    } else {
      // Without a tracked handle, the first frame creates one and later frames get the stored one
      // back, so the offset outlives this element.
      active_ = window.with_element_state<ScrollHandle>(window.global_id(),
                                                        [](std::optional<ScrollHandle> s, Window&) {
                                                          ScrollHandle h = s ? *s : ScrollHandle();
                                                          return std::pair{h, h};
                                                        });
    }
    hitbox_ = window.insert_hitbox(bounds, HitboxBehavior::Normal);

    const Pixels rem = window.rem_size();
    const Edges<Pixels>& b = style_.border_widths;
    const Pixels w = bounds.size.width;
    const Edges<Pixels> pad{
        resolve_px(style_.padding.top, w, rem), resolve_px(style_.padding.right, w, rem),
        resolve_px(style_.padding.bottom, w, rem), resolve_px(style_.padding.left, w, rem)};
    // The viewport excludes the borders but includes the padding, which scrolls with the rows.
    // Bounds of 200 by 100 with borders of 1 and padding of 8 give a viewport of 198 by 98 and a
    // content box of 182 by 82.
    viewport_ = {{bounds.left() + b.left, bounds.top() + b.top},
                 {std::max(0.0f, bounds.size.width - b.left - b.right),
                  std::max(0.0f, bounds.size.height - b.top - b.bottom)}};
    const Bounds<Pixels> content{{viewport_.left() + pad.left, viewport_.top() + pad.top},
                                 {std::max(0.0f, viewport_.size.width - pad.left - pad.right),
                                  std::max(0.0f, viewport_.size.height - pad.top - pad.bottom)}};
    const Pixels row_height =
        row_height_ ? *row_height_
                    : measure_row(AvailableSpace::definite(content.size.width), window, app).height;

    ScrollHandle::State& st = active_.state();
    st.viewport = viewport_;
    st.content = {viewport_.size.width,
                  row_height * static_cast<Pixels>(count_) + pad.top + pad.bottom};
    // With rows of 20, no padding, a viewport of 100 and offset 0, revealing row 7 (140 to 160)
    // sets the offset to 60.
    if (st.reveal && row_height > 0 && *st.reveal < count_) {
      // The least scroll that shows the whole row.
      const Pixels top = pad.top + static_cast<Pixels>(*st.reveal) * row_height;
      if (top < st.offset.y) {
        st.offset.y = top;
      } else if (top + row_height > st.offset.y + viewport_.size.height) {
        st.offset.y = top + row_height - viewport_.size.height;
      }
    }
    // Cleared even when the row does not exist, so a request acts on one frame and cannot undo
    // later scrolling.
    st.reveal.reset();
    st.offset.x = 0;
    // Also pulls the offset back when the list has become shorter since the last frame.
    st.offset.y = std::clamp(st.offset.y, 0.0f, active_.max_offset().y);

    // Cleared before the early returns, so paint finds no rows of an earlier frame; the next test
    // also keeps zero out of the divisions.
    rows_.clear();
    if (row_height <= 0 || count_ == 0) return;
    // Distance scrolled past the top of row 0, negative while top padding shows. With rows of 20,
    // top padding 10, offset 50 and a viewport of 100 it is 40, so first is 2 and last is 7.
    const Pixels scrolled = st.offset.y - pad.top;
    // Raised to zero before the cast, because converting a negative float to an unsigned type is
    // undefined.
    const auto first = static_cast<std::size_t>(std::max(0.0f, std::floor(scrolled / row_height)));
    const auto last =
        std::min(count_, static_cast<std::size_t>(std::max(
                             0.0f, std::ceil((scrolled + viewport_.size.height) / row_height))));
    if (first >= last) return;
    rows_ = render_(Range{first, last}, window, app);
    window.with_content_mask(viewport_, [&] {
      // Bounded by what the callback returned, which may be fewer rows than asked; an empty row
      // leaves its gap, as y comes from the index.
      for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!rows_[i]) continue;
        const Pixels y = content.top() - st.offset.y + static_cast<Pixels>(first + i) * row_height;
        rows_[i].layout_as_root(
            {AvailableSpace::definite(content.size.width), AvailableSpace::definite(row_height)},
            window, app);
        rows_[i].prepaint_at({content.left(), y}, window, app);
      }
    });
  });
}

void UniformList::paint(Bounds<Pixels> bounds, Window& window, App& app) {
  window.with_id(id_, [&] {
    Corners<Pixels> radii =
        resolve_corner_radii(style_.corner_radii, bounds.size, window.rem_size());
    if (!style_.box_shadow.empty()) window.paint_shadows(bounds, radii, style_.box_shadow);
    window.paint_quad(PaintQuad{bounds, radii, style_.background.value_or(Background{}),
                                style_.border_widths, style_.border_color});
    if (hitbox_) {
      // The handler runs after this paint, so it captures its own copies of the hitbox and the
      // handle.
      window.on_mouse_event<ScrollWheelEvent>(
          [hitbox = *hitbox_, handle = active_](const ScrollWheelEvent& e, DispatchPhase phase,
                                                Window& w, App&) {
            if (phase != DispatchPhase::Bubble || !hitbox.is_hovered(w)) return;
            Pixels d = e.delta.value.y;
            if (e.delta.kind == ScrollDelta::Kind::Lines) d *= scroll_line_height;
            ScrollHandle::State& st = handle.state();
            Pixels next = std::clamp(st.offset.y - d, 0.0f, handle.max_offset().y);
            // At either end the event is left to propagate, so an enclosing scroller can take it.
            if (next == st.offset.y) return;
            st.offset.y = next;
            w.refresh();
            w.stop_propagation();
          });
    }
    window.with_content_mask(viewport_, [&] {
      for (AnyElement& row : rows_) {
        if (row) row.paint(window, app);
      }
    });
  });
}

}  // namespace gui
