#include "gui/function.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

namespace {

using Fn = gui::Function<int(int)>;

// A callable that counts its live copies: moved-from copies count too until destroyed.
struct Counted {
  std::shared_ptr<int> alive;
  int add;
  int operator()(int x) const { return x + add; }
};

// Moves a callable through construction, assignment and an assignment over a live one, and
// calls it at each step.
void move_around(Fn f, int expected) {
  EXPECT_EQ(f(1), expected);
  Fn moved(std::move(f));
  EXPECT_FALSE(f);  // NOLINT(bugprone-use-after-move): a moved-from one is empty
  EXPECT_EQ(moved(1), expected);
  Fn assigned = [](int) { return -1; };
  assigned = std::move(moved);
  EXPECT_EQ(assigned(1), expected);
  Fn again;
  again = std::move(assigned);
  EXPECT_EQ(again(1), expected);
}

TEST(Function, CallablesOfEveryKindSurviveMovesAndAreDroppedOnce) {
  // Plain captures (moved as bytes), a capture with a destructor (moved by its own move),
  // and one too large to keep inline (allocated, its pointer moved).
  int base = 40;
  move_around([&base, two = 2](int x) { return base + two + x; }, 43);
  auto alive = std::make_shared<int>(0);
  move_around(Counted{alive, 6}, 7);
  EXPECT_EQ(alive.use_count(), 1);
  std::array<int, 32> big{};
  big[31] = 9;
  move_around([big, alive](int x) { return big[31] + x; }, 10);
  EXPECT_EQ(alive.use_count(), 1);
  // Small, but aligned wider than the inline room: allocated, and found at its alignment.
  struct alignas(32) Wide {
    int add;
    std::shared_ptr<int> alive;
    int operator()(int x) const {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(this) % 32, 0u);
      return x + add;
    }
  };
  static_assert(sizeof(Wide) <= 32);
  move_around(Wide{11, alive}, 12);
  EXPECT_EQ(alive.use_count(), 1);
}

}  // namespace
