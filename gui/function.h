// A move-only callable with room for small captures inline. Stands in for
// std::move_only_function, which GCC 12 cannot declare with parameters that are references
// to types not yet complete (App&, Window&).
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace gui {

// `InlineSize`: the bytes of captures kept in place; a larger callable is allocated.
template <class Sig, std::size_t InlineSize = 4 * sizeof(void*)>
class Function;

template <class R, class... Args, std::size_t InlineSize>
class Function<R(Args...), InlineSize> {
  static constexpr std::size_t inline_size = InlineSize;

  struct VTable {
    R (*call)(void*, Args&&...);
    // Moves into dst and destroys src; none: the bytes are copied (a trivially copyable
    // callable, or the pointer to an allocated one).
    void (*move)(void* dst, void* src) noexcept;
    void (*destroy)(void*) noexcept;  // none: nothing to do
  };

  template <class F>
  static constexpr bool fits_inline = sizeof(F) <= inline_size && alignof(F) <= alignof(void*) &&
                                      std::is_nothrow_move_constructible_v<F>;

  template <class F>
  static const VTable* table() {
    if constexpr (fits_inline<F> && std::is_trivially_copyable_v<F>) {
      // Most listeners capture a few pointers or values: moving and dropping them is a copy
      // and nothing, without a call through the table.
      static constexpr VTable t{
          [](void* p, Args&&... a) -> R { return (*static_cast<F*>(p))(std::forward<Args>(a)...); },
          nullptr, nullptr};
      return &t;
    } else if constexpr (fits_inline<F>) {
      static constexpr VTable t{
          [](void* p, Args&&... a) -> R { return (*static_cast<F*>(p))(std::forward<Args>(a)...); },
          [](void* dst, void* src) noexcept {
            ::new (dst) F(std::move(*static_cast<F*>(src)));
            static_cast<F*>(src)->~F();
          },
          [](void* p) noexcept { static_cast<F*>(p)->~F(); }};
      return &t;
    } else {
      static constexpr VTable t{[](void* p, Args&&... a) -> R {
                                  return (**static_cast<F**>(p))(std::forward<Args>(a)...);
                                },
                                nullptr, [](void* p) noexcept { delete *static_cast<F**>(p); }};
      return &t;
    }
  }

 public:
  Function() = default;
  Function(std::nullptr_t) {}  // NOLINT
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Function> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
  Function(F&& f) {  // NOLINT: callables convert freely
    using D = std::decay_t<F>;
    if constexpr (fits_inline<D>) {
      ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
    } else {
      *reinterpret_cast<D**>(buf_) = new D(std::forward<F>(f));
    }
    vt_ = table<D>();
  }
  Function(Function&& o) noexcept { take(o); }
  Function& operator=(Function&& o) noexcept {
    if (this != &o) {
      reset();
      take(o);
    }
    return *this;
  }
  Function& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }
  ~Function() { reset(); }

  explicit operator bool() const { return vt_ != nullptr; }
  R operator()(Args... args) { return vt_->call(buf_, std::forward<Args>(args)...); }

 private:
  void reset() noexcept {
    if (vt_) {
      if (auto* destroy = std::exchange(vt_, nullptr)->destroy) destroy(buf_);
    }
  }
  void take(Function& o) noexcept {
    if (o.vt_) {
      if (o.vt_->move) {
        o.vt_->move(buf_, o.buf_);
      } else {
        // The whole buffer, a copy of a fixed size (inline, no call): the callable's bytes,
        // and padding and room it does not use, which GCC takes for reads of unset bytes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
        std::memcpy(buf_, o.buf_, inline_size);
#pragma GCC diagnostic pop
      }
      vt_ = std::exchange(o.vt_, nullptr);
    }
  }

  // Aligned for pointers, not for any type: captures are pointers, handles, numbers and
  // colours, and the wider alignment padded every function by a word (a control keeps a
  // dozen of them a frame). A callable that needs more is allocated.
  alignas(void*) unsigned char buf_[inline_size];
  const VTable* vt_ = nullptr;
};

}  // namespace gui
