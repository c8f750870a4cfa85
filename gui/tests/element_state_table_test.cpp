#include "gui/detail/element_state_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gui {
namespace {

using detail::ElementStateTable;

// An id path as the window passes it: pointers to ids that live elsewhere.
struct TestPath {
  std::vector<ElementId> ids;
  std::vector<const ElementId*> ptrs;
  explicit TestPath(std::vector<ElementId> path) : ids(std::move(path)) {
    for (const ElementId& id : ids) ptrs.push_back(&id);
  }
  TestPath(const TestPath& o) : TestPath(o.ids) {}
  TestPath& operator=(const TestPath&) = delete;
  ElementStateTable::Path span() const { return ptrs; }
};

// A state too large to be held in place.
struct Big {
  std::array<std::uint64_t, 16> words{};
  std::shared_ptr<int> life;
};

template <class S>
void put(ElementStateTable& t, const TestPath& p, std::uint64_t hash, std::uint64_t frame,
         S state) {
  t.insert<S>(t.stash_path(p.span()), hash, frame, std::move(state));
}

template <class S>
const S* get(ElementStateTable& t, const TestPath& p, std::uint64_t hash, std::uint64_t frame) {
  const auto i = t.find<S>(p.span(), hash, frame);
  return i == ElementStateTable::npos ? nullptr : &t.value<S>(i);
}

// Keys that share a hash are told apart by their whole path and their type: the same ids in
// another order, a path that is a prefix of another, one id differing only in kind, and
// three types on one path.
TEST(ElementStateTable, KeysSharingAHashAreToldApartByPathAndType) {
  ElementStateTable t;
  const std::uint64_t h = 42;
  const std::vector<TestPath> paths{
      TestPath({"a", "b"}),
      TestPath({"b", "a"}),
      TestPath({"a"}),
      TestPath({"a", "b", "c"}),
      TestPath({ElementId("a"), ElementId(std::uint64_t{7})}),
      TestPath({ElementId("a"), ElementId::view(7)}),
      TestPath({ElementId("a"), ElementId("button", 7)}),
  };
  for (std::size_t i = 0; i < paths.size(); ++i) put<int>(t, paths[i], h, 1, static_cast<int>(i));
  put<std::string>(t, paths[0], h, 1, "text");
  put<Big>(t, paths[0], h, 1, Big{{9}, nullptr});
  EXPECT_EQ(t.size(), paths.size() + 2);

  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(i);
    const int* v = get<int>(t, paths[i], h, 1);
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, static_cast<int>(i));
  }
  EXPECT_EQ(*get<std::string>(t, paths[0], h, 1), "text");
  EXPECT_EQ(get<Big>(t, paths[0], h, 1)->words[0], 9u);
  EXPECT_FALSE(get<std::string>(t, paths[1], h, 1));
  EXPECT_FALSE(get<int>(t, TestPath({"a", "x"}), h, 1));
}

// An entry found is held by index while thousands of others are added (the slots, the
// entries and the paths all grow), as a state's lookup holds its own while the element's
// code makes states of its own; states in place and boxed keep their values, a boxed one
// its address.
TEST(ElementStateTable, AHeldEntryOutlivesGrowth) {
  ElementStateTable t;
  auto life = std::make_shared<int>(5);
  const TestPath held({"root", "held"});
  put<std::shared_ptr<int>>(t, held, 1, 1, life);
  put<Big>(t, held, 2, 1, Big{{3}, life});
  const auto small = t.find<std::shared_ptr<int>>(held.span(), 1, 1);
  const auto big = t.find<Big>(held.span(), 2, 1);
  const Big* big_address = &t.value<Big>(big);

  std::vector<TestPath> others;
  others.reserve(5000);
  for (int i = 0; i < 5000; ++i) {
    others.emplace_back(std::vector<ElementId>{"root", ElementId("item", i)});
    // Hashes crowded into few homes, so that probes run long.
    put<int>(t, others.back(), static_cast<std::uint64_t>(i % 64), 1, i);
  }
  EXPECT_EQ(t.value<std::shared_ptr<int>>(small), life);
  EXPECT_EQ(&t.value<Big>(big), big_address);
  EXPECT_EQ(t.value<Big>(big).words[0], 3u);
  EXPECT_EQ(life.use_count(), 3);
  for (int i = 0; i < 5000; i += 97) {
    EXPECT_EQ(*get<int>(t, others[i], static_cast<std::uint64_t>(i % 64), 1), i);
  }
}

// A key inserted while its lookup was away (the same key looked up again inside the code
// that makes its state) is set, not added twice.
TEST(ElementStateTable, AKeyAddedMeanwhileIsSetNotRepeated) {
  ElementStateTable t;
  const TestPath p({"root", "x"});
  const auto outer = t.stash_path(p.span());
  put<int>(t, p, 7, 1, 1);
  t.insert<int>(outer, 7, 1, 2);
  EXPECT_EQ(t.size(), 1u);
  EXPECT_EQ(*get<int>(t, p, 7, 1), 2);
  t.drop_unused(1);
  EXPECT_EQ(*get<int>(t, p, 7, 1), 2);
}

// A state whose destructor looks up another, while the table drops it.
struct LooksUpOnDrop {
  ElementStateTable* table;
  const TestPath* other;
  int* found;
  LooksUpOnDrop(ElementStateTable* t, const TestPath* o, int* f) : table(t), other(o), found(f) {}
  LooksUpOnDrop(LooksUpOnDrop&& o) noexcept : table(o.table), other(o.other), found(o.found) {
    o.table = nullptr;
  }
  LooksUpOnDrop& operator=(LooksUpOnDrop&& o) noexcept {
    std::swap(table, o.table);
    std::swap(other, o.other);
    std::swap(found, o.found);
    return *this;
  }
  ~LooksUpOnDrop() {
    if (!table) return;
    const auto i = table->find<int>(other->span(), 0, 2);
    *found = i == ElementStateTable::npos ? -1 : table->value<int>(i);
  }
};

// What a frame used is kept, with its value, whatever was made after it and dropped; what it
// did not use is destroyed once, with the table whole around the destructor; and the table
// going destroys what is left.
TEST(ElementStateTable, DropsWhatAFrameDidNotUse) {
  auto life = std::make_shared<int>(0);
  int found = 0;
  std::vector<TestPath> paths;
  for (int i = 0; i < 300; ++i) paths.emplace_back(std::vector<ElementId>{"list", ElementId(i)});
  {
    ElementStateTable t;
    for (int i = 0; i < 300; ++i) {
      put<int>(t, paths[i], static_cast<std::uint64_t>(i % 8), 1, i);
      put<Big>(t, paths[i], 100, 1, Big{{}, life});
    }
    put<LooksUpOnDrop>(t, paths[0], 0, 1, LooksUpOnDrop(&t, &paths[288], &found));
    EXPECT_EQ(life.use_count(), 301);

    // Frame 2 uses every third int, and the state of one key of the held ones.
    for (int i = 0; i < 300; i += 3) get<int>(t, paths[i], static_cast<std::uint64_t>(i % 8), 2);
    get<Big>(t, paths[5], 100, 2);
    t.drop_unused(2);
    EXPECT_EQ(t.size(), 101u);
    EXPECT_EQ(found, 288);
    EXPECT_EQ(life.use_count(), 2);
    for (int i = 0; i < 300; ++i) {
      SCOPED_TRACE(i);
      const int* v = get<int>(t, paths[i], static_cast<std::uint64_t>(i % 8), 3);
      if (i % 3 == 0) {
        ASSERT_TRUE(v);
        EXPECT_EQ(*v, i);
      } else {
        EXPECT_FALSE(v);
      }
    }
    EXPECT_EQ(get<Big>(t, paths[5], 100, 3)->life, life);
    // A frame that uses all it has drops nothing.
    t.drop_unused(3);
    EXPECT_EQ(t.size(), 101u);
    // One looked up as often as there are entries is still one used.
    for (int n = 0; n < 101; ++n) get<Big>(t, paths[5], 100, 4);
    t.drop_unused(4);
    EXPECT_EQ(t.size(), 1u);
    EXPECT_EQ(get<Big>(t, paths[5], 100, 5)->life, life);
  }
  EXPECT_EQ(life.use_count(), 1);
}

}  // namespace
}  // namespace gui
