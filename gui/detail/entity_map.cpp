/*
 * Keeps entities in reusable slots and reaches their values by id, whose high half must match the
 * slot's generation. A slot is reserved as leased, filled by insert, and emptied and refilled by
 * each lease and end_lease. A count that falls to zero only queues the id; take_dropped later
 * frees the slot and hands the value to the caller. After tear_down, counting and lease returns do
 * nothing.
 */
#include "gui/detail/entity_map.h"

#include <cstdio>
#include <cstdlib>

#include "gui/executor.h"

namespace gui::detail {

void fatal_type(const char* what, const char* type_name) {
  std::fprintf(stderr, "gui: %s: %s\n", what, type_name);
  std::fflush(stderr);
  std::abort();
}

const EntityMap::Slot& EntityMap::slot(EntityId id) const {
  if (id.index() >= slots_.size() || slots_[id.index()].generation != id.generation() ||
      !slots_[id.index()].occupied) {
    fatal("an entity handle outlived its entity");
  }
  return slots_[id.index()];
}

EntityId EntityMap::reserve(const char* type_name) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.occupied = true;
  s.leased = true;
  s.strong = 0;
  s.type_name = type_name;
  // Generation 2 in slot 3 gives 0x200000003. A reused slot keeps its raised generation, so ids of
  // its former entity fail the check in slot().
  return EntityId{(static_cast<std::uint64_t>(s.generation) << 32) | index};
}

void EntityMap::insert(EntityId id, std::unique_ptr<AnyBox> value) {
  Slot& s = slot(id);
  s.value = std::move(value);
  s.leased = false;
}

void EntityMap::inc(EntityId id) {
  if (torn_down_) return;
  ++slot(id).strong;
}

void EntityMap::dec(EntityId id) {
  if (torn_down_) return;
  Slot& s = slot(id);
  // The value is not destroyed here: the entity may be inside its own update, with the value out
  // of the slot.
  if (--s.strong == 0) dropped_.push_back(id);
}

bool EntityMap::is_live(EntityId id) const {
  if (torn_down_ || id.index() >= slots_.size()) return false;
  const Slot& s = slots_[id.index()];
  return s.occupied && s.generation == id.generation() && s.strong > 0;
}

AnyBox& EntityMap::read(EntityId id) const {
  const Slot& s = slot(id);
  if (s.leased || !s.value)
    fatal_type("cannot read an entity while it is being updated", s.type_name);
  return *s.value;
}

std::unique_ptr<AnyBox> EntityMap::lease(EntityId id) {
  Slot& s = slot(id);
  if (s.leased || !s.value)
    fatal_type("cannot update an entity while it is already being updated", s.type_name);
  s.leased = true;
  return std::move(s.value);
}

void EntityMap::end_lease(EntityId id, std::unique_ptr<AnyBox> value) {
  if (torn_down_) return;  // `value` goes with the caller
  Slot& s = slot(id);
  s.value = std::move(value);
  s.leased = false;
}

std::vector<std::pair<EntityId, std::unique_ptr<AnyBox>>> EntityMap::take_dropped() {
  std::vector<std::pair<EntityId, std::unique_ptr<AnyBox>>> out;
  // The queue is moved aside first because ids still leased are pushed back onto dropped_ while
  // the loop runs.
  auto ids = std::move(dropped_);
  dropped_.clear();
  for (EntityId id : ids) {
    Slot& s = slot(id);
    // A handle counted since the id was queued keeps the entity.
    if (s.strong != 0) continue;
    // Still leased (its last handle went inside its own update): release it after.
    if (s.leased) {
      dropped_.push_back(id);
      continue;
    }
    out.emplace_back(id, std::move(s.value));
    s.occupied = false;
    s.leased = false;
    ++s.generation;
    free_.push_back(id.index());
  }
  return out;
}

std::vector<std::unique_ptr<AnyBox>> EntityMap::tear_down() {
  torn_down_ = true;
  std::vector<std::unique_ptr<AnyBox>> out;
  // A value out on lease is not in its slot, so it is missing from the result; end_lease leaves it
  // to its holder.
  for (Slot& s : slots_) {
    if (s.value) out.push_back(std::move(s.value));
    s.occupied = false;
  }
  dropped_.clear();
  return out;
}

std::size_t EntityMap::live_count() const {
  std::size_t n = 0;
  for (const Slot& s : slots_) n += s.occupied;
  return n;
}

}  // namespace gui::detail
