// Channels from any thread into foreground tasks: channel<T>() (many values) and
// oneshot<T>() (one value). Senders are thread-safe; the receiver is awaited on the UI thread.
#pragma once

#include <coroutine>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "gui/executor.h"

namespace gui {

namespace detail {

template <class T>
struct ChannelState {
  std::mutex mutex;
  std::deque<T> items;
  int senders = 1;
  bool receiver_alive = true;
  // A suspended recv: the task's waker and the slot its value is handed into. A value that
  // wakes the task is its own from then on: a try_recv before the task runs cannot take it
  // and leave the task woken to nothing, which would read as the channel's end.
  Waker waiter;
  std::optional<T>* slot = nullptr;

  void deliver(T value) {
    if (slot) {
      *slot = std::move(value);
      slot = nullptr;
    } else {
      items.push_back(std::move(value));
    }
  }
  void wake(std::unique_lock<std::mutex>& lock) {
    Waker w = std::move(waiter);
    slot = nullptr;
    lock.unlock();
    if (w) w();
  }
};

template <class T>
struct RecvAwaiter {
  std::shared_ptr<ChannelState<T>> state;
  std::optional<T> handed;
  bool waiting = false;

  RecvAwaiter(std::shared_ptr<ChannelState<T>> s) : state(std::move(s)) {}
  RecvAwaiter(const RecvAwaiter&) = delete;
  RecvAwaiter& operator=(const RecvAwaiter&) = delete;
  // A task torn down while it waits leaves no slot behind for a sender to write into.
  ~RecvAwaiter() {
    if (!waiting) return;
    std::lock_guard lock(state->mutex);
    if (state->slot == &handed) {
      state->slot = nullptr;
      state->waiter = nullptr;
    }
  }
  bool await_ready() {
    std::lock_guard lock(state->mutex);
    return !state->items.empty() || state->senders == 0;
  }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) {
    Waker w = make_waker(h.promise(), h);
    std::lock_guard lock(state->mutex);
    if (!state->items.empty() || state->senders == 0) return false;
    state->waiter = std::move(w);
    state->slot = &handed;
    waiting = true;
    return true;
  }
  std::optional<T> await_resume() {
    std::lock_guard lock(state->mutex);
    waiting = false;
    if (state->slot == &handed) state->slot = nullptr;
    if (handed) return std::move(handed);
    if (state->items.empty()) return std::nullopt;
    T v = std::move(state->items.front());
    state->items.pop_front();
    return v;
  }
};

}  // namespace detail

template <class T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) {}
  Sender(const Sender& o) : state_(o.state_) {
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
  }
  Sender(Sender&&) noexcept = default;
  Sender& operator=(Sender o) noexcept {
    std::swap(state_, o.state_);
    return *this;
  }
  ~Sender() {
    if (!state_) return;
    std::unique_lock lock(state_->mutex);
    if (--state_->senders == 0) state_->wake(lock);
  }
  // False when the receiver is gone.
  bool send(T value) {
    std::unique_lock lock(state_->mutex);
    if (!state_->receiver_alive) return false;
    state_->deliver(std::move(value));
    state_->wake(lock);
    return true;
  }

 private:
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&&) noexcept = default;
  ~Receiver() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->receiver_alive = false;
    state_->items.clear();
    state_->waiter = nullptr;
    state_->slot = nullptr;
  }
  // `co_await rx.recv()`: the next value, or nothing once every sender is gone.
  detail::RecvAwaiter<T> recv() { return detail::RecvAwaiter<T>(state_); }
  std::optional<T> try_recv() {
    std::lock_guard lock(state_->mutex);
    if (state_->items.empty()) return std::nullopt;
    T v = std::move(state_->items.front());
    state_->items.pop_front();
    return v;
  }

 private:
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> channel() {
  auto s = std::make_shared<detail::ChannelState<T>>();
  return {Sender<T>(s), Receiver<T>(s)};
}

template <class T>
class OneshotSender {
 public:
  // Sends nowhere.
  OneshotSender() = default;
  explicit OneshotSender(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) {}
  OneshotSender(OneshotSender&&) noexcept = default;
  OneshotSender& operator=(OneshotSender&&) noexcept = default;
  ~OneshotSender() { close(); }
  // Sends the one value; false when the receiver is gone or a value was sent.
  bool send(T value) {
    if (!state_) return false;
    std::unique_lock lock(state_->mutex);
    bool ok = state_->receiver_alive;
    if (ok) state_->deliver(std::move(value));
    state_->senders = 0;
    state_->wake(lock);
    state_.reset();
    return ok;
  }

 private:
  void close() {
    if (!state_) return;
    std::unique_lock lock(state_->mutex);
    state_->senders = 0;
    state_->wake(lock);
    state_.reset();
  }
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class OneshotReceiver {
 public:
  explicit OneshotReceiver(std::shared_ptr<detail::ChannelState<T>> s) : receiver_(std::move(s)) {}
  // `co_await rx`: the value, or nothing when the sender went without sending.
  detail::RecvAwaiter<T> operator co_await() { return receiver_.recv(); }
  std::optional<T> try_recv() { return receiver_.try_recv(); }

 private:
  Receiver<T> receiver_;
};

template <class T>
std::pair<OneshotSender<T>, OneshotReceiver<T>> oneshot() {
  auto s = std::make_shared<detail::ChannelState<T>>();
  return {OneshotSender<T>(s), OneshotReceiver<T>(s)};
}

}  // namespace gui
