// An immutable, cheaply copied string for texts and ids built anew every frame.
// Short texts (ids, labels, key bindings: most of them) are held in place; longer ones own
// their bytes through a shared buffer, never changed after construction, from the pool.
// Frames make these by the thousand, and an id made each frame is compared with the one
// kept from the last: in place, neither making nor comparing one goes through memory that
// the frame in between has left cold.
#pragma once

#include <compare>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "gui/detail/block_pool.h"

namespace gui {

class SharedString {
 public:
  // The longest text held in place.
  static constexpr std::size_t inline_capacity = 23;

  SharedString() noexcept { set_inline({}); }
  SharedString(std::string s) {  // NOLINT: strings convert freely
    if (s.size() <= inline_capacity) {
      set_inline(s);
    } else {
      set_shared(
          std::allocate_shared<const std::string>(detail::PoolAllocator<char>(), std::move(s)));
    }
  }
  SharedString(std::string_view s) {  // NOLINT
    if (s.size() <= inline_capacity) {
      set_inline(s);
    } else {
      set_shared(std::allocate_shared<const std::string>(detail::PoolAllocator<char>(), s));
    }
  }
  SharedString(const char* s) : SharedString(std::string_view(s)) {}  // NOLINT

  SharedString(const SharedString& o) {
    if (o.is_inline()) {
      std::memcpy(bytes_, o.bytes_, sizeof bytes_);
    } else {
      set_shared(o.shared());
    }
  }
  SharedString(SharedString&& o) noexcept { take(o); }
  SharedString& operator=(const SharedString& o) {
    if (this != &o) {
      SharedString copy(o);
      drop();
      take(copy);
    }
    return *this;
  }
  SharedString& operator=(SharedString&& o) noexcept {
    if (this != &o) {
      drop();
      take(o);
    }
    return *this;
  }
  ~SharedString() { drop(); }

  std::string_view view() const {
    return is_inline() ? std::string_view(bytes_, tag()) : std::string_view(*shared());
  }
  std::string str() const { return std::string(view()); }
  bool empty() const { return view().empty(); }
  std::size_t size() const { return view().size(); }
  operator std::string_view() const { return view(); }  // NOLINT

  // Copies of one long string share its text: ids and group names are compared by the
  // thousand per frame, mostly against copies of themselves. Short ones compare in place:
  // the bytes past the text are zero.
  friend bool operator==(const SharedString& a, const SharedString& b) {
    if (a.is_inline() || b.is_inline())
      return std::memcmp(a.bytes_, b.bytes_, sizeof a.bytes_) == 0;
    return a.shared() == b.shared() || a.view() == b.view();
  }
  friend bool operator==(const SharedString& a, std::string_view b) { return a.view() == b; }
  friend std::strong_ordering operator<=>(const SharedString& a, const SharedString& b) {
    return a.view().compare(b.view()) <=> 0;
  }

 private:
  using Shared = std::shared_ptr<const std::string>;
  // The last byte is the length of a text held in place, or `shared_tag`.
  static constexpr unsigned char shared_tag = 0xff;
  static_assert(sizeof(Shared) <= inline_capacity && alignof(Shared) <= 8);

  unsigned char tag() const { return static_cast<unsigned char>(bytes_[inline_capacity]); }
  bool is_inline() const { return tag() != shared_tag; }
  Shared& shared() { return *std::launder(reinterpret_cast<Shared*>(bytes_)); }
  const Shared& shared() const { return *std::launder(reinterpret_cast<const Shared*>(bytes_)); }

  void set_inline(std::string_view s) noexcept {
    std::memset(bytes_, 0, sizeof bytes_);
    if (!s.empty()) std::memcpy(bytes_, s.data(), s.size());
    bytes_[inline_capacity] = static_cast<char>(s.size());
  }
  void set_shared(Shared s) noexcept {
    std::memset(bytes_, 0, sizeof bytes_);
    new (bytes_) Shared(std::move(s));
    bytes_[inline_capacity] = static_cast<char>(shared_tag);
  }
  // Ends the shared text's share, if any, leaving the bytes to be written.
  void drop() noexcept {
    if (!is_inline()) shared().~shared_ptr();
  }
  // Takes `o`'s text, leaving `o` empty when it was shared.
  void take(SharedString& o) noexcept {
    if (o.is_inline()) {
      std::memcpy(bytes_, o.bytes_, sizeof bytes_);
    } else {
      set_shared(std::move(o.shared()));
      o.drop();
      o.set_inline({});
    }
  }

  alignas(8) char bytes_[inline_capacity + 1];
};

}  // namespace gui

template <>
struct std::hash<gui::SharedString> {
  std::size_t operator()(const gui::SharedString& s) const noexcept {
    return std::hash<std::string_view>{}(s.view());
  }
};
