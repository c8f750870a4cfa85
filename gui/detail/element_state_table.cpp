#include "gui/detail/element_state_table.h"

#include <algorithm>
#include <bit>

namespace gui::detail {

namespace {

// At most three slots in four are taken.
bool crowded(std::size_t entries, std::size_t slots) {
  return entries * 4 > slots * 3;
}

}  // namespace

ElementStateTable::~ElementStateTable() {
  // The states go with the table empty, as when they are dropped.
  std::vector<Entry> doomed = std::move(entries_);
  entries_.clear();
  slots_.clear();
}

bool ElementStateTable::matches(const Entry& e, Path path, std::uint64_t hash,
                                const Ops* ops) const {
  if (e.hash != hash || e.path_size != path.size() || !same_type(e.ops, ops)) return false;
  const ElementId* kept = paths_.data() + e.path;
  // The innermost ids first: siblings differ there.
  for (std::size_t i = path.size(); i-- > 0;) {
    if (!(kept[i] == *path[i])) return false;
  }
  return true;
}

ElementStateTable::Index ElementStateTable::find_entry(Path path, std::uint64_t hash,
                                                       const Ops* ops, std::uint64_t frame) {
  // A frame looks its states up in the order the last one did, the order of the entries:
  // the entry after the last one found is tried first, and a steady frame walks the
  // entries and their paths front to back without reading a slot.
  if (next_ < entries_.size() && matches(entries_[next_], path, hash, ops)) {
    stamp(entries_[next_], frame);
    return next_++;
  }
  if (slots_.empty()) return npos;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = home(hash);; s = (s + 1) & mask) {
    const Slot& slot = slots_[s];
    if (slot.entry == npos) return npos;
    if (slot.hash != hash || !matches(entries_[slot.entry], path, hash, ops)) continue;
    stamp(entries_[slot.entry], frame);
    next_ = slot.entry + 1;
    return slot.entry;
  }
}

ElementStateTable::Index ElementStateTable::find_stashed(StashedPath path, std::uint64_t hash,
                                                         const Ops* ops) const {
  if (slots_.empty()) return npos;
  const std::size_t mask = slots_.size() - 1;
  const auto wanted = std::span(paths_).subspan(path.offset, path.size);
  for (std::size_t s = home(hash);; s = (s + 1) & mask) {
    const Slot& slot = slots_[s];
    if (slot.entry == npos) return npos;
    if (slot.hash != hash) continue;
    const Entry& e = entries_[slot.entry];
    if (e.path_size != path.size || !same_type(e.ops, ops)) continue;
    if (std::ranges::equal(wanted, std::span(paths_).subspan(e.path, e.path_size))) {
      return slot.entry;
    }
  }
}

ElementStateTable::StashedPath ElementStateTable::stash_path(Path path) {
  const StashedPath stashed{static_cast<std::uint32_t>(paths_.size()),
                            static_cast<std::uint32_t>(path.size())};
  for (const ElementId* id : path) paths_.push_back(*id);
  return stashed;
}

void ElementStateTable::stamp(Entry& e, std::uint64_t frame) {
  if (e.frame == frame) return;
  e.frame = frame;
  if (frame != used_frame_) {
    used_frame_ = frame;
    used_ = 0;
  }
  ++used_;
}

void ElementStateTable::add(Entry entry, std::uint64_t frame) {
  if (slots_.empty() || crowded(entries_.size() + 1, slots_.size())) {
    rebuild_slots(std::max<std::size_t>(16, slots_.size() * 2));
  }
  const auto index = static_cast<Index>(entries_.size());
  const std::uint64_t hash = entry.hash;
  // Not yet used in any frame.
  entry.frame = frame - 1;
  stamp(entry, frame);
  entries_.push_back(std::move(entry));
  place(hash, index);
  next_ = index + 1;
}

void ElementStateTable::place(std::uint64_t hash, Index entry) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = home(hash);
  while (slots_[s].entry != npos) s = (s + 1) & mask;
  slots_[s] = {hash, entry};
}

void ElementStateTable::rebuild_slots(std::size_t capacity) {
  slots_.assign(capacity, Slot{});
  shift_ = 64 - std::countr_zero(capacity);
  for (Index i = 0; i < entries_.size(); ++i) place(entries_[i].hash, i);
}

void ElementStateTable::drop_unused(std::uint64_t frame) {
  // Entries are counted as a frame first uses them: a frame that used all it has drops
  // nothing, and is not walked for it.
  const bool all_used = frame == used_frame_ && used_ == entries_.size();
  if (all_used && unused_paths_ == 0) return;
  // Kept entries and their paths move to fresh arrays in the order they were made.
  std::vector<Entry> kept;
  std::vector<Entry> dropped;
  std::vector<ElementId> paths;
  kept.reserve(entries_.size());
  paths.reserve(paths_.size() - unused_paths_);
  for (Entry& e : entries_) {
    if (e.frame != frame) {
      dropped.push_back(std::move(e));
      continue;
    }
    const auto offset = static_cast<std::uint32_t>(paths.size());
    for (std::uint32_t i = 0; i < e.path_size; ++i) paths.push_back(std::move(paths_[e.path + i]));
    e.path = offset;
    kept.push_back(std::move(e));
  }
  entries_ = std::move(kept);
  paths_ = std::move(paths);
  unused_paths_ = 0;
  next_ = 0;
  used_frame_ = frame;
  used_ = entries_.size();
  // Slots shrink with far fewer entries, to twice what would crowd them.
  std::size_t capacity = slots_.size();
  if (entries_.size() * 8 < capacity) {
    capacity = 16;
    while (crowded(entries_.size() * 2, capacity)) capacity *= 2;
  }
  rebuild_slots(capacity);
  // `dropped` goes here, its states' destructors seeing the table whole.
}

}  // namespace gui::detail
