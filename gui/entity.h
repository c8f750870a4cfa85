// Handles to app-owned state: Entity<T> (strong, keeps the value alive) and WeakEntity<T>.
// The value lives in the app; the last strong handle's drop releases it at the next flush.
// UI thread only.
#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "gui/detail/entity_map.h"
#include "gui/error.h"

namespace gui {

class App;
class AsyncApp;
class Window;
template <class T>
class Context;
template <class T>
class WeakEntity;

class AnyEntity {
 public:
  AnyEntity() = default;
  AnyEntity(std::shared_ptr<detail::EntityMap> map, EntityId id) : map_(std::move(map)), id_(id) {
    if (map_) map_->inc(id_);
  }
  AnyEntity(const AnyEntity& o) : AnyEntity(o.map_, o.id_) {}
  AnyEntity(AnyEntity&& o) noexcept : map_(std::move(o.map_)), id_(o.id_) {}
  AnyEntity& operator=(const AnyEntity& o) {
    if (this != &o) *this = AnyEntity(o);
    return *this;
  }
  AnyEntity& operator=(AnyEntity&& o) noexcept {
    if (this != &o) {
      release();
      map_ = std::move(o.map_);
      id_ = o.id_;
    }
    return *this;
  }
  ~AnyEntity() { release(); }

  EntityId id() const { return id_; }
  explicit operator bool() const { return map_ != nullptr; }
  const std::shared_ptr<detail::EntityMap>& map_state() const { return map_; }
  friend bool operator==(const AnyEntity& a, const AnyEntity& b) { return a.id_ == b.id_; }

 protected:
  void release() {
    if (auto m = std::exchange(map_, nullptr)) m->dec(id_);
  }
  std::shared_ptr<detail::EntityMap> map_;
  EntityId id_;
};

template <class T>
class Entity : public AnyEntity {
 public:
  using Value = T;
  Entity() = default;
  Entity(std::shared_ptr<detail::EntityMap> map, EntityId id) : AnyEntity(std::move(map), id) {}

  // The value; a window drawing now notes that it read it.
  const T& read(const App& app) const;
  // Runs `f(T&, Context<T>&)` with the value leased out; effects flush when the outermost
  // update ends. Updating an entity that is already being updated aborts.
  template <class F>
  auto update(App& app, F&& f) const -> std::invoke_result_t<F&, T&, Context<T>&>;
  WeakEntity<T> downgrade() const { return WeakEntity<T>(map_, id_); }
};

template <class T>
class WeakEntity {
 public:
  WeakEntity() = default;
  WeakEntity(const std::shared_ptr<detail::EntityMap>& map, EntityId id) : map_(map), id_(id) {}

  EntityId id() const { return id_; }
  std::optional<Entity<T>> upgrade(const App&) const { return upgrade(); }
  std::optional<Entity<T>> upgrade() const {
    auto m = map_.lock();
    if (!m || !m->is_live(id_)) return std::nullopt;
    return Entity<T>(std::move(m), id_);
  }
  // Fails with EntityReleased once the entity is gone.
  template <class F>
  auto update(App& app, F&& f) const -> Result<std::invoke_result_t<F&, T&, Context<T>&>>;
  // Updates the entity inside the window that last showed it. Fails with AppReleased,
  // EntityReleased or NoCurrentWindow.
  template <class F>
  auto update_in(const AsyncApp& app, F&& f) const
      -> Result<std::invoke_result_t<F&, T&, Window&, Context<T>&>>;

  friend bool operator==(const WeakEntity& a, const WeakEntity& b) { return a.id_ == b.id_; }

 private:
  std::weak_ptr<detail::EntityMap> map_;
  EntityId id_;
};

}  // namespace gui
