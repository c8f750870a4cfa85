#include "gui/element.h"

#include <functional>

#include "gui/executor.h"
#include "gui/window.h"

namespace gui {

std::string ElementId::to_string() const {
  switch (kind_) {
    case Kind::Name:
      return name_.str();
    case Kind::Integer:
      return std::to_string(number_);
    case Kind::NamedIndex:
      return name_.str() + "[" + std::to_string(number_) + "]";
    case Kind::View:
      return {};
  }
  return {};
}

namespace {

// FNV-1a: ids are short names ("button", "tool") made by the hundred per frame, where the
// library's string hash spent most of its work on setting up.
std::size_t name_hash(std::string_view name) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return static_cast<std::size_t>(h);
}

}  // namespace

std::size_t ElementId::compute_hash() const {
  std::size_t h = name_hash(name_.view());
  h ^= std::hash<std::uint64_t>{}(number_) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h ^ static_cast<std::size_t>(kind_);
}

std::string GlobalElementId::to_string() const {
  std::string out;
  for (const ElementId& id : path) {
    if (id.kind() == ElementId::Kind::View) continue;
    if (!out.empty()) out += '/';
    out += id.to_string();
  }
  return out;
}

std::size_t GlobalElementIdHash::of(std::span<const ElementId> path) noexcept {
  std::size_t h = 0;
  for (const ElementId& e : path) h = extend(h, e);
  return h;
}

LayoutId AnyElement::request_layout(Window& window, App& app) {
  if (phase_ != Phase::Start) detail::fatal("must call request_layout only once");
  phase_ = Phase::LayoutRequested;
  layout_id_ = element_->request_layout(window, app);
  return layout_id_;
}

Size<Pixels> AnyElement::layout_as_root(Size<AvailableSpace> available, Window& window, App& app) {
  if (phase_ == Phase::Prepainted || phase_ == Phase::Painted)
    detail::fatal("cannot measure after painting");
  if (phase_ == Phase::Start) request_layout(window, app);
  if (!measured_for_ || !(*measured_for_ == available)) {
    window.compute_layout(layout_id_, available, app);
    measured_for_ = available;
    measured_size_ = window.layout_bounds(layout_id_).size;
  }
  phase_ = Phase::LayoutComputed;
  return measured_size_;
}

void AnyElement::prepaint(Window& window, App& app) {
  if (phase_ != Phase::LayoutRequested && phase_ != Phase::LayoutComputed) {
    detail::fatal("must call request_layout before prepaint");
  }
  bounds_ = window.layout_bounds(layout_id_);
  element_->prepaint(bounds_, window, app);
  phase_ = Phase::Prepainted;
}

void AnyElement::prepaint_at(Point<> origin, Window& window, App& app) {
  window.with_element_offset(origin - window.element_offset(), [&] { prepaint(window, app); });
}

void AnyElement::paint(Window& window, App& app) {
  if (phase_ != Phase::Prepainted) detail::fatal("must call prepaint before paint");
  element_->paint(bounds_, window, app);
  phase_ = Phase::Painted;
}

}  // namespace gui
