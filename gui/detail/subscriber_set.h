// Callbacks keyed by subject, called in subscription order. Callbacks may subscribe and
// unsubscribe while they run; one that returns false is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "gui/function.h"
#include "gui/subscription.h"

namespace gui::detail {

template <class Key, class... Args>
class SubscriberSet : public std::enable_shared_from_this<SubscriberSet<Key, Args...>> {
 public:
  using Callback = Function<bool(Args...)>;

  Subscription insert(const Key& key, Callback cb) {
    std::uint64_t id = next_id_++;
    subscribers_[key].emplace(id, std::move(cb));
    return Subscription([weak = this->weak_from_this(), key, id] {
      if (auto self = weak.lock()) self->remove(key, id);
    });
  }

  template <class... A>
  void emit(const Key& key, A&&... args) {
    auto it = subscribers_.find(key);
    if (it == subscribers_.end()) return;
    std::map<std::uint64_t, Callback> current = std::move(it->second);
    subscribers_.erase(it);
    ++emitting_;
    for (auto& [id, cb] : current) {
      if (removed_.contains(id)) continue;
      if (!cb(args...)) removed_.insert(id);
    }
    --emitting_;
    if (!removed_of_key_.contains(key)) {
      auto& now = subscribers_[key];
      for (auto& [id, cb] : current) {
        if (!removed_.contains(id)) now.emplace(id, std::move(cb));
      }
      if (now.empty()) subscribers_.erase(key);
    }
    if (emitting_ == 0) {
      removed_.clear();
      removed_of_key_.clear();
    }
  }

  // Drops every callback of `key` (its subject is gone).
  void remove_key(const Key& key) {
    subscribers_.erase(key);
    if (emitting_ > 0) removed_of_key_.insert(key);
  }

  bool empty() const { return subscribers_.empty(); }
  void clear() { subscribers_.clear(); }

 private:
  void remove(const Key& key, std::uint64_t id) {
    auto it = subscribers_.find(key);
    if (it != subscribers_.end() && it->second.erase(id) > 0) {
      if (it->second.empty()) subscribers_.erase(it);
      return;
    }
    // Not there: it is being emitted right now (or already gone).
    if (emitting_ > 0) removed_.insert(id);
  }

  std::unordered_map<Key, std::map<std::uint64_t, Callback>> subscribers_;
  std::unordered_set<std::uint64_t> removed_;
  std::unordered_set<Key> removed_of_key_;
  std::uint64_t next_id_ = 1;
  int emitting_ = 0;
};

}  // namespace gui::detail
