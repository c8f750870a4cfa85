// Result values and the error convention of every component.
// Owns nothing; never throws across a module border.
//
// Convention: each component has one `enum class ...Error`, whose values carry the
// component's short lower-case English message. A free function `message(E)` in the
// enum's namespace returns that text (a `std::string_view` into static storage), and
// failing operations return `base::Result<T, E>`. Where an error carries details (a path,
// a position), the error type is a small struct with a `kind` enum and `message()`.
#pragma once

#include <expected>
#include <utility>

namespace base {

template <class T, class E>
using Result = std::expected<T, E>;

// `return base::fail(Error::NoSuchPhoto);`
template <class E>
constexpr std::unexpected<std::decay_t<E>> fail(E&& e) {
  return std::unexpected<std::decay_t<E>>(std::forward<E>(e));
}

}  // namespace base
