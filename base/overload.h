// A visitor built from lambdas, for std::visit over variants.
#pragma once

namespace base {

template <class... F>
struct Overload : F... {
  using F::operator()...;
};
// Spelled out: clang does not yet deduce aggregate bases without it.
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace base
