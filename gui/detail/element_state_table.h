// The window's kept element states: one entry per id path and state type, looked up by
// every element with state in every frame.
//
// Laid out for that lookup. Slots hold a key's full hash and its entry's index, a few to a
// cache line; entries lie in one array in the order they were made (the order in which a
// frame looks them up again), each with its state in place when the state is small; the
// entries' id paths lie in one array of their own, in the same order. The lookups of a
// steady frame walk the entries and paths front to back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "gui/element.h"

namespace gui::detail {

class ElementStateTable {
 public:
  using Path = std::span<const ElementId* const>;
  // An entry's index: stable until drop_unused, whatever is inserted meanwhile.
  using Index = std::uint32_t;
  static constexpr Index npos = UINT32_MAX;
  // A path copied into the table ahead of its entry.
  struct StashedPath {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
  };

  ElementStateTable() = default;
  ElementStateTable(const ElementStateTable&) = delete;
  ElementStateTable& operator=(const ElementStateTable&) = delete;
  ~ElementStateTable();

  // The entry of type S under `path` (its key's hash `hash`), marked as used in `frame`; npos
  // when there is none. Keys match on the whole path and the type, never on the hash alone.
  template <class S>
  Index find(Path path, std::uint64_t hash, std::uint64_t frame) {
    return find_entry(path, hash, &ops_of<S>, frame);
  }
  template <class S>
  S& value(Index i) {
    return *Ops::get<S>(entries_[i].storage);
  }
  // Copies `path` for an entry to be inserted later: the path given may be a stack that
  // changes before the entry's state is known.
  StashedPath stash_path(Path path);
  // Adds the entry of type S under a stashed path, used in `frame`, or sets its state when
  // one with that key was added since the path was stashed.
  template <class S>
  void insert(StashedPath path, std::uint64_t hash, std::uint64_t frame,
              std::type_identity_t<S>&& state);
  // Drops every entry not used in `frame`. The dropped states are destroyed last, with the
  // table whole again: a state's destructor may look states up.
  void drop_unused(std::uint64_t frame);

  std::size_t size() const { return entries_.size(); }

 private:
  static constexpr std::size_t room = 32;
  template <class S>
  static constexpr bool in_place = sizeof(S) <= room && alignof(S) <= alignof(std::max_align_t) &&
                                   std::is_nothrow_move_constructible_v<S>;

  struct Ops {
    const std::type_info* type;
    // Move-constructs a state from `from` into `to` and destroys `from`'s.
    void (*relocate)(void* to, void* from) noexcept;
    void (*destroy)(void* storage) noexcept;
    template <class S>
    static S* get(void* storage) {
      if constexpr (in_place<S>) {
        return std::launder(static_cast<S*>(storage));
      } else {
        return *std::launder(static_cast<S**>(storage));
      }
    }
  };
  template <class S>
  static constexpr Ops ops_of{&typeid(S),
                              [](void* to, void* from) noexcept {
                                if constexpr (in_place<S>) {
                                  S* s = Ops::get<S>(from);
                                  ::new (to) S(std::move(*s));
                                  s->~S();
                                } else {
                                  ::new (to) S*(Ops::get<S>(from));
                                }
                              },
                              [](void* storage) noexcept {
                                if constexpr (in_place<S>) {
                                  Ops::get<S>(storage)->~S();
                                } else {
                                  delete Ops::get<S>(storage);
                                }
                              }};

  struct alignas(64) Entry {
    std::uint64_t hash = 0;
    // Null until the state is made, and once it has moved out.
    const Ops* ops = nullptr;
    std::uint64_t frame = 0;
    std::uint32_t path = 0;
    std::uint32_t path_size = 0;
    alignas(std::max_align_t) std::byte storage[room];

    Entry(std::uint64_t h, StashedPath p) : hash(h), path(p.offset), path_size(p.size) {}
    Entry(Entry&& o) noexcept
        : hash(o.hash), ops(o.ops), frame(o.frame), path(o.path), path_size(o.path_size) {
      if (ops) ops->relocate(storage, o.storage);
      o.ops = nullptr;
    }
    Entry& operator=(Entry&&) = delete;
    ~Entry() {
      if (ops) ops->destroy(storage);
    }
  };
  struct Slot {
    std::uint64_t hash = 0;
    Index entry = npos;
  };

  // `ops` names the type: the same type's entries carry the same ops, save across shared
  // libraries, where the types' names are compared.
  static bool same_type(const Ops* kept, const Ops* ops) {
    return kept == ops || *kept->type == *ops->type;
  }
  bool matches(const Entry& e, Path path, std::uint64_t hash, const Ops* ops) const;
  Index find_entry(Path path, std::uint64_t hash, const Ops* ops, std::uint64_t frame);
  // The entry with the key of a stashed path, or npos.
  Index find_stashed(StashedPath path, std::uint64_t hash, const Ops* ops) const;
  // Marks `e` as used in `frame`.
  void stamp(Entry& e, std::uint64_t frame);
  void add(Entry entry, std::uint64_t frame);
  void place(std::uint64_t hash, Index entry);
  void rebuild_slots(std::size_t capacity);
  std::size_t home(std::uint64_t hash) const {
    // The keys' hashes differ mostly in their low bits: the product's top bits take all of them.
    return static_cast<std::size_t>((hash * 0x9e3779b97f4a7c15ull) >> shift_);
  }

  std::vector<Slot> slots_;
  int shift_ = 64;
  std::vector<Entry> entries_;
  std::vector<ElementId> paths_;
  // The entry after the last one found or added.
  Index next_ = 0;
  // How many entries were used in `used_frame_`.
  std::uint64_t used_frame_ = 0;
  std::size_t used_ = 0;
  // Path ids no entry refers to any more.
  std::size_t unused_paths_ = 0;
};

template <class S>
void ElementStateTable::insert(StashedPath path, std::uint64_t hash, std::uint64_t frame,
                               std::type_identity_t<S>&& state) {
  if (Index i = find_stashed(path, hash, &ops_of<S>); i != npos) {
    value<S>(i) = std::move(state);
    stamp(entries_[i], frame);
    unused_paths_ += path.size;
    return;
  }
  Entry e(hash, path);
  if constexpr (in_place<S>) {
    ::new (e.storage) S(std::move(state));
  } else {
    ::new (e.storage) S*(new S(std::move(state)));
  }
  e.ops = &ops_of<S>;
  add(std::move(e), frame);
}

}  // namespace gui::detail
