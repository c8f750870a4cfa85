// RAII registration of a callback (observer, event subscriber, release hook).
#pragma once

#include <functional>
#include <utility>

#include "gui/function.h"

namespace gui {

class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(Function<void()> unsubscribe) : unsubscribe_(std::move(unsubscribe)) {}
  Subscription(Subscription&&) noexcept = default;
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      reset();
      unsubscribe_ = std::move(o.unsubscribe_);
    }
    return *this;
  }
  ~Subscription() { reset(); }

  // Keeps the callback registered for as long as its subject lives.
  void detach() { unsubscribe_ = nullptr; }

 private:
  void reset() {
    if (auto f = std::exchange(unsubscribe_, nullptr)) f();
  }
  Function<void()> unsubscribe_;
};

}  // namespace gui
