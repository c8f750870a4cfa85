/*
 * Checks how JSON values report their kind and compare, then how objects keep their members in
 * order. The object tests insert, replace and erase members, and read the result back through
 * find, index_of and the joined key list. Small objects have their order spelled out in full. The
 * large one is checked against arithmetic on the key numbers, so the loops that change it and the
 * conditions that check it must agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/json/value.h"

namespace base::json {
namespace {

// Each key is followed by a comma, the last one too, so an empty object gives an empty string.
std::string keys(const Object& o) {
  std::string s;
  for (const Member& m : o) s += m.key + ",";
  return s;
}

TEST(JsonValue, KindsStayApart) {
  EXPECT_EQ(Value().kind(), Kind::Null);
  EXPECT_EQ(Value(true).kind(), Kind::Bool);
  EXPECT_EQ(Value(-1).kind(), Kind::Signed);
  EXPECT_EQ(Value(1u).kind(), Kind::Unsigned);
  // 2^63 is one more than the signed 64-bit maximum, so only the unsigned kind can hold it.
  EXPECT_EQ(Value(std::uint64_t{1} << 63).kind(), Kind::Unsigned);
  EXPECT_EQ(Value(0.5).kind(), Kind::Float);
  EXPECT_EQ(Value(0.1f).as_float(), static_cast<double>(0.1f));
  EXPECT_EQ(Value("s").kind(), Kind::String);
  EXPECT_EQ(Value(Array{}).kind(), Kind::Array);
  EXPECT_EQ(Value(Object{}).kind(), Kind::Object);
}

TEST(JsonValue, Equality) {
  // An integer never equals a float, even when both stand for the same number.
  EXPECT_NE(Value(1u), Value(1.0));
  EXPECT_NE(Value(0), Value(0.0));
  EXPECT_EQ(Value(5), Value(5u));
  // Both have all 64 bits set, so comparing raw bits without regard to sign would wrongly match
  // them.
  EXPECT_NE(Value(-1), Value(std::numeric_limits<std::uint64_t>::max()));
  // Equality does not see the sign of zero; the written text does.
  EXPECT_EQ(Value(-0.0), Value(0.0));
  EXPECT_NE(Value(nullptr), Value(false));
  EXPECT_NE(Value("a"), Value("A"));
  EXPECT_NE(Value(Array{1u, 2u}), Value(Array{2u, 1u}));
  EXPECT_NE(Value(Array{1u}), Value(Array{1u, 1u}));
  // Objects compare regardless of member order.
  EXPECT_EQ(Value(Object{{"a", 1u}, {"b", Array{true}}}),
            Value(Object{{"b", Array{true}}, {"a", 1u}}));
  EXPECT_NE(Value(Object{{"a", 1u}}), Value(Object{{"a", 1u}, {"b", 2u}}));
  EXPECT_NE(Value(Object{{"a", 1u}}), Value(Object{{"a", 1.0}}));
}

TEST(JsonObject, InsertKeepsFirstPlaceAndLastValue) {
  Object o;
  o.insert("b", 1u);
  o.insert("a", 2u);
  o.insert("c", 3u);
  o.insert("b", "again");
  EXPECT_EQ(keys(o), "b,a,c,");
  EXPECT_EQ(*o.find("b"), Value("again"));
  EXPECT_EQ(o.find("zz"), nullptr);
  EXPECT_EQ(o.index_of("c"), 2u);
  // For an absent key index_of returns the size, here 3, where find returns null.
  EXPECT_EQ(o.index_of("zz"), 3u);
  EXPECT_EQ(o.size(), 3u);
  Object dup{{"x", 1u}, {"y", 2u}, {"x", 3u}};
  EXPECT_EQ(keys(dup), "x,y,");
  EXPECT_EQ(*dup.find("x"), Value(3u));
}

TEST(JsonObject, EraseKeepsOrderSwapEraseMovesLast) {
  Object o{{"a", 1u}, {"b", 2u}, {"c", 3u}, {"d", 4u}};
  // Copied before the first erase, so both ways of erasing start from the same four members.
  Object swapped = o;
  EXPECT_TRUE(o.erase("b"));
  EXPECT_EQ(keys(o), "a,c,d,");
  EXPECT_FALSE(o.erase("b"));
  EXPECT_TRUE(swapped.swap_erase("b"));
  // The last member, d, fills the gap left by b, so c ends up last.
  EXPECT_EQ(keys(swapped), "a,d,c,");
  EXPECT_TRUE(swapped.swap_erase("c"));  // the last member itself
  EXPECT_EQ(keys(swapped), "a,d,");
  EXPECT_EQ(*swapped.find("d"), Value(4u));
}

// Past the small-object size lookups go through the hash index; it has to follow every
// insert, replacement, erase and copy.
TEST(JsonObject, LargeObjectsStayConsistent) {
  Object o;
  for (unsigned i = 0; i < 500; ++i) o.insert(std::string("k").append(std::to_string(i)), i);
  for (unsigned i = 0; i < 500; i += 3)
    o.insert(std::string("k").append(std::to_string(i)), i + 1000);
  for (unsigned i = 1; i < 500; i += 5)
    ASSERT_TRUE(o.erase(std::string("k").append(std::to_string(i))));
  // Some of these keys are already gone, such as k16, which the loop above erased, so the result
  // is not asserted here.
  for (unsigned i = 2; i < 500; i += 7) o.swap_erase(std::string("k").append(std::to_string(i)));
  const Object copy = o;
  for (unsigned i = 0; i < 500; ++i) {
    const std::string k = std::string("k").append(std::to_string(i));
    // Must mirror the start and step of the two erasing loops above.
    const bool gone = i % 5 == 1 || i % 7 == 2;
    for (const Object* obj : {static_cast<const Object*>(&o), &copy}) {
      const Value* v = obj->find(k);
      ASSERT_EQ(v == nullptr, gone) << k;
      if (!gone) {
        // Multiples of 3 were replaced in the second pass, so k3 holds 1003 while k4 still holds
        // 4.
        ASSERT_EQ(*v, Value(i % 3 == 0 ? i + 1000 : i)) << k;
      }
    }
  }
  // Both kinds of erase move members, so each key must be found at its present position, not where
  // it was inserted.
  for (std::size_t i = 0; i < o.size(); ++i) EXPECT_EQ(o.index_of(o[i].key), i);
  EXPECT_EQ(o, copy);
  // k0 survived both erasing loops, so the failed lookup below is due to clear().
  o.clear();
  EXPECT_TRUE(o.empty());
  EXPECT_EQ(o.find("k0"), nullptr);
}

}  // namespace
}  // namespace base::json
