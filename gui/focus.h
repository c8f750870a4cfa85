// Keyboard focus targets. A FocusHandle names one element that can hold the focus (the
// element tracks it with `track_focus`); copies share one identity. Tab stops and their
// order live on the handle. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace gui {

class Window;

struct FocusId {
  std::uint64_t value = 0;
  friend bool operator==(const FocusId&, const FocusId&) = default;
};

class WeakFocusHandle;

class FocusHandle {
 public:
  // A new focus target, unique in the process.
  static FocusHandle create();

  FocusId id() const { return state_->id; }
  // Whether tab and shift-tab stop here (off by default).
  FocusHandle tab_stop(bool on) const {
    state_->tab_stop = on;
    return *this;
  }
  // Tab stops are visited by index, then in the order they were laid out.
  FocusHandle tab_index(int index) const {
    state_->tab_index = index;
    return *this;
  }
  bool is_tab_stop() const { return state_->tab_stop; }
  int tab_order() const { return state_->tab_index; }

  // Moves the window's focus here.
  void focus(Window& window) const;
  bool is_focused(const Window& window) const;
  // This element or one inside it holds the focus (as the window last drew them).
  bool contains_focused(const Window& window) const;
  WeakFocusHandle downgrade() const;

  friend bool operator==(const FocusHandle& a, const FocusHandle& b) {
    return a.state_->id == b.state_->id;
  }

 private:
  struct State {
    FocusId id;
    bool tab_stop = false;
    int tab_index = 0;
  };
  explicit FocusHandle(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::shared_ptr<State> state_;
  friend class WeakFocusHandle;
};

class WeakFocusHandle {
 public:
  WeakFocusHandle() = default;
  std::optional<FocusHandle> upgrade() const {
    if (auto s = state_.lock()) return FocusHandle(std::move(s));
    return std::nullopt;
  }
  FocusId id() const { return id_; }
  // The handle's target is gone: upgrade() would answer nothing.
  bool expired() const { return state_.expired(); }

 private:
  friend class FocusHandle;
  WeakFocusHandle(const std::shared_ptr<FocusHandle::State>& s) : state_(s), id_(s->id) {}
  std::weak_ptr<FocusHandle::State> state_;
  FocusId id_;
};

inline WeakFocusHandle FocusHandle::downgrade() const {
  return WeakFocusHandle(state_);
}

}  // namespace gui

template <>
struct std::hash<gui::FocusId> {
  std::size_t operator()(const gui::FocusId& id) const noexcept {
    return std::hash<std::uint64_t>{}(id.value);
  }
};
