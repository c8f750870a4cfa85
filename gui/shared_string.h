// An immutable, cheaply copied string for texts and ids built anew every frame.
// Owns its bytes through a shared buffer; never changes them after construction. Frames
// make these by the thousand (ids, labels), so the shared block comes from the pool.
#pragma once

#include <compare>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gui/detail/block_pool.h"

namespace gui {

class SharedString {
 public:
  SharedString() = default;
  SharedString(std::string s)  // NOLINT: strings convert freely
      : text_(
            std::allocate_shared<const std::string>(detail::PoolAllocator<char>(), std::move(s))) {}
  SharedString(std::string_view s) : SharedString(std::string(s)) {}  // NOLINT
  SharedString(const char* s) : SharedString(std::string(s)) {}       // NOLINT

  std::string_view view() const { return text_ ? std::string_view(*text_) : std::string_view(); }
  const std::string& str() const {
    static const std::string empty;
    return text_ ? *text_ : empty;
  }
  bool empty() const { return view().empty(); }
  std::size_t size() const { return view().size(); }
  operator std::string_view() const { return view(); }  // NOLINT

  // Copies of one string share its text: ids and group names are compared by the thousand
  // per frame, mostly against copies of themselves.
  friend bool operator==(const SharedString& a, const SharedString& b) {
    return a.text_ == b.text_ || a.view() == b.view();
  }
  friend bool operator==(const SharedString& a, std::string_view b) { return a.view() == b; }
  friend std::strong_ordering operator<=>(const SharedString& a, const SharedString& b) {
    return a.view().compare(b.view()) <=> 0;
  }

 private:
  std::shared_ptr<const std::string> text_;
};

}  // namespace gui

template <>
struct std::hash<gui::SharedString> {
  std::size_t operator()(const gui::SharedString& s) const noexcept {
    return std::hash<std::string_view>{}(s.view());
  }
};
