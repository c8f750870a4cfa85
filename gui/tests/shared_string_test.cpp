#include "gui/shared_string.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace gui {
namespace {

// Lengths on both sides of the longest text held in place, and bytes that a comparison of
// the raw storage could confuse: NULs inside and at the end, and the storage's last byte.
std::vector<std::string> samples() {
  const std::size_t cap = SharedString::inline_capacity;
  return {"",
          "a",
          std::string("a\0b", 3),
          std::string("ab\0", 3),
          "ab",
          std::string(cap - 1, 'x'),
          std::string(cap, 'x'),
          std::string(cap, '\xff'),
          std::string(cap + 1, 'x'),
          std::string(cap + 1, '\xff'),
          std::string(200, 'y')};
}

TEST(SharedString, KeepsItsBytesThroughCopiesMovesAndAssignments) {
  for (const std::string& text : samples()) {
    SCOPED_TRACE(text.size());
    SharedString s(text);
    EXPECT_EQ(s.view(), text);
    EXPECT_EQ(s.size(), text.size());
    EXPECT_EQ(s.str(), text);
    EXPECT_EQ(SharedString(std::string_view(text)).view(), text);

    SharedString copy(s);
    EXPECT_EQ(copy.view(), text);
    SharedString moved(std::move(copy));
    EXPECT_EQ(moved.view(), text);
    // NOLINTNEXTLINE: a moved-from text is empty or kept, never broken
    EXPECT_TRUE(copy.empty() || copy.view() == text);

    // Assignments over texts of every other length, held in place or shared.
    for (const std::string& other : samples()) {
      SharedString target(other);
      target = s;
      EXPECT_EQ(target.view(), text);
      SharedString source(text);
      SharedString target2(other);
      target2 = std::move(source);
      EXPECT_EQ(target2.view(), text);
      EXPECT_EQ(s.view(), text);
    }
    SharedString& self = s;
    s = self;
    EXPECT_EQ(s.view(), text);
    s = std::move(self);
    EXPECT_EQ(s.view(), text);
  }
}

TEST(SharedString, ComparesAndHashesByItsText) {
  const std::vector<std::string> texts = samples();
  std::unordered_set<SharedString> set;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t j = 0; j < texts.size(); ++j) {
      const SharedString a(texts[i]), b(texts[j]);
      EXPECT_EQ(a == b, texts[i] == texts[j]) << i << " " << j;
      EXPECT_EQ(a <=> b, texts[i] <=> texts[j]) << i << " " << j;
    }
    const SharedString s(texts[i]);
    EXPECT_EQ(std::hash<SharedString>{}(s), std::hash<std::string_view>{}(texts[i]));
    EXPECT_TRUE(set.insert(s).second);
  }
  // A text made apart from another of the same bytes is the same key.
  for (const std::string& text : texts) EXPECT_FALSE(set.insert(SharedString(text)).second);
}

TEST(SharedString, CopiesOfALongTextShareItsBytes) {
  const SharedString s(std::string(SharedString::inline_capacity + 1, 'z'));
  const SharedString copy = s;
  EXPECT_EQ(copy.view().data(), s.view().data());
}

}  // namespace
}  // namespace gui
