// A heap box of any type, for the type-erased stores of entities, globals and element state.
#pragma once

#include <utility>

namespace gui::detail {

struct AnyBox {
  virtual ~AnyBox() = default;
};

template <class T>
struct Box final : AnyBox {
  template <class... A>
  explicit Box(A&&... a) : value(std::forward<A>(a)...) {}
  T value;
};

}  // namespace gui::detail
