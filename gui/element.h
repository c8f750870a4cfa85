// The element protocol: every element runs request_layout, then prepaint, then paint, once
// per frame, and AnyElement enforces that order. Element ids name elements across frames.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "gui/detail/block_pool.h"
#include "gui/geometry.h"
#include "gui/layout.h"
#include "gui/shared_string.h"

namespace gui {

class Window;
class App;
template <class T>
class Entity;

// A name, an integer, or a name with an index; views add their entity's id.
class ElementId {
 public:
  enum class Kind : std::uint8_t { Name, Integer, NamedIndex, View };

  ElementId(SharedString name)  // NOLINT
      : kind_(Kind::Name), name_(std::move(name)), hash_(compute_hash()) {}
  ElementId(const char* name) : ElementId(SharedString(name)) {}             // NOLINT
  ElementId(std::string name) : ElementId(SharedString(std::move(name))) {}  // NOLINT
  template <std::integral I>
  ElementId(I n)  // NOLINT
      : kind_(Kind::Integer), number_(static_cast<std::uint64_t>(n)), hash_(compute_hash()) {}
  ElementId(SharedString name, std::uint64_t index)
      : kind_(Kind::NamedIndex), name_(std::move(name)), number_(index), hash_(compute_hash()) {}
  static ElementId view(std::uint64_t entity) {
    ElementId id(std::uint64_t{entity});
    id.kind_ = Kind::View;
    id.hash_ = id.compute_hash();
    return id;
  }

  Kind kind() const { return kind_; }
  const SharedString& name() const { return name_; }
  std::uint64_t number() const { return number_; }
  // "name", "7" or "name[3]"; empty for views.
  std::string to_string() const;
  // Taken once when the id is made: an id is hashed each time an element pushes it.
  std::size_t hash() const { return hash_; }
  friend bool operator==(const ElementId& a, const ElementId& b) {
    return a.hash_ == b.hash_ && a.kind_ == b.kind_ && a.number_ == b.number_ && a.name_ == b.name_;
  }

 private:
  std::size_t compute_hash() const;

  Kind kind_;
  SharedString name_;
  std::uint64_t number_ = 0;
  std::size_t hash_ = 0;
};

// The ids of an element and all enclosing elements, outermost first.
struct GlobalElementId {
  std::vector<ElementId> path;
  // The named segments joined by "/" (views skipped): "title-bar/undo".
  std::string to_string() const;
  friend bool operator==(const GlobalElementId&, const GlobalElementId&) = default;
};

struct GlobalElementIdHash {
  static std::size_t of(std::span<const ElementId> path) noexcept;
  // The hash of a path one id longer than the path hashed to `h`.
  static std::size_t extend(std::size_t h, const ElementId& id) noexcept {
    return h * 31 + id.hash();
  }
  std::size_t operator()(const GlobalElementId& id) const noexcept { return of(id.path); }
};

// Every element of a frame is made during its render and dropped with the tree: their
// blocks come from the per-thread pool.
class Element : public detail::Pooled {
 public:
  virtual ~Element() = default;
  // States the element's style (and its children's) to the layout engine.
  virtual LayoutId request_layout(Window& window, App& app) = 0;
  // With bounds known: hitboxes, element state, canvas prepaint.
  virtual void prepaint(Bounds<Pixels> bounds, Window& window, App& app) = 0;
  virtual void paint(Bounds<Pixels> bounds, Window& window, App& app) = 0;
};

class AnyElement;

namespace detail {
std::unique_ptr<Element> make_text_element(SharedString text);
template <class V>
std::unique_ptr<Element> make_view_element(Entity<V> view);
template <class C>
std::unique_ptr<Element> make_component_element(C&& component);
template <class T>
struct IsEntity : std::false_type {};
template <class T>
struct IsEntity<Entity<T>> : std::true_type {};
}  // namespace detail

// A value rendered once, in request_layout: `AnyElement render(Window&, App&) &&`.
template <class C>
concept Component = requires(C&& c, Window& w, App& a) {
  { std::move(c).render(w, a) } -> std::convertible_to<AnyElement>;
};

template <class E>
concept IntoElement =
    std::derived_from<std::decay_t<E>, Element> || std::convertible_to<E, SharedString> ||
    detail::IsEntity<std::decay_t<E>>::value || Component<std::decay_t<E>>;

class AnyElement {
 public:
  AnyElement() = default;
  template <class E>
    requires(IntoElement<E> && !std::same_as<std::decay_t<E>, AnyElement>)
  AnyElement(E&& e) : element_(convert(std::forward<E>(e))) {}  // NOLINT: builders hand over freely
  explicit AnyElement(std::unique_ptr<Element> e) : element_(std::move(e)) {}
  AnyElement(AnyElement&&) noexcept = default;
  AnyElement& operator=(AnyElement&&) noexcept = default;

  explicit operator bool() const { return element_ != nullptr; }

  LayoutId request_layout(Window& window, App& app);
  // The measuring step: lays this element out as the root of its own tree.
  Size<Pixels> layout_as_root(Size<AvailableSpace> available, Window& window, App& app);
  // At the laid-out bounds, moved by the window's element offset.
  void prepaint(Window& window, App& app);
  // Laid out as root, then prepainted with its origin at `origin`.
  void prepaint_at(Point<> origin, Window& window, App& app);
  void paint(Window& window, App& app);

  Bounds<Pixels> bounds() const { return bounds_; }
  // The node request_layout made.
  LayoutId layout_id() const { return layout_id_; }
  Element* get() const { return element_.get(); }

 private:
  enum class Phase : std::uint8_t { Start, LayoutRequested, LayoutComputed, Prepainted, Painted };

  template <class E>
  static std::unique_ptr<Element> convert(E&& e) {
    using D = std::decay_t<E>;
    if constexpr (std::derived_from<D, Element>) {
      return std::make_unique<D>(std::forward<E>(e));
    } else if constexpr (detail::IsEntity<D>::value) {
      return detail::make_view_element(std::forward<E>(e));
    } else if constexpr (std::convertible_to<E, SharedString>) {
      return detail::make_text_element(SharedString(std::forward<E>(e)));
    } else {
      return detail::make_component_element(std::forward<E>(e));
    }
  }

  std::unique_ptr<Element> element_;
  Phase phase_ = Phase::Start;
  LayoutId layout_id_;
  Bounds<Pixels> bounds_;
  std::optional<Size<AvailableSpace>> measured_for_;
  Size<Pixels> measured_size_;
};

// Wraps a component value (see `Component`) into an element. The value moves once, into the
// element: components are built every frame and some are large.
template <class C>
  requires Component<std::remove_cvref_t<C>>
AnyElement component(C&& c) {
  return AnyElement(detail::make_component_element(std::forward<C>(c)));
}

}  // namespace gui
