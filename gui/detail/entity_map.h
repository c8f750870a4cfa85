// The slot map behind entities: values by index and generation, strong counts, and leases
// (an update takes the value out, so re-entry is caught).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "gui/detail/any_box.h"

namespace gui {

struct EntityId {
  std::uint64_t value = 0;
  std::uint32_t index() const { return static_cast<std::uint32_t>(value); }
  std::uint32_t generation() const { return static_cast<std::uint32_t>(value >> 32); }
  friend bool operator==(const EntityId&, const EntityId&) = default;
  friend auto operator<=>(const EntityId&, const EntityId&) = default;
};

}  // namespace gui

template <>
struct std::hash<gui::EntityId> {
  std::size_t operator()(const gui::EntityId& id) const noexcept {
    return std::hash<std::uint64_t>{}(id.value);
  }
};

namespace gui::detail {

class AppState;

class EntityMap {
 public:
  // A slot for a value that is being built (leased until insert).
  EntityId reserve(const char* type_name);
  void insert(EntityId id, std::unique_ptr<AnyBox> value);

  void inc(EntityId id);
  void dec(EntityId id);
  // The slot holds this generation and strong handles remain.
  bool is_live(EntityId id) const;

  AnyBox& read(EntityId id) const;
  std::unique_ptr<AnyBox> lease(EntityId id);
  void end_lease(EntityId id, std::unique_ptr<AnyBox> value);

  // Entities whose last strong handle went, with their values, for the app to release.
  std::vector<std::pair<EntityId, std::unique_ptr<AnyBox>>> take_dropped();
  bool has_dropped() const { return !dropped_.empty(); }
  // Takes every value out; later drops are ignored (the app is going).
  std::vector<std::unique_ptr<AnyBox>> tear_down();
  bool torn_down() const { return torn_down_; }
  std::size_t live_count() const;

  std::weak_ptr<AppState> app;

 private:
  struct Slot {
    std::unique_ptr<AnyBox> value;
    const char* type_name = "";
    std::uint32_t generation = 0;
    std::uint32_t strong = 0;
    bool occupied = false;
    bool leased = false;
  };
  const Slot& slot(EntityId id) const;
  Slot& slot(EntityId id) { return const_cast<Slot&>(std::as_const(*this).slot(id)); }

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<EntityId> dropped_;
  bool torn_down_ = false;
};

}  // namespace gui::detail
