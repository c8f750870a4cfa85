/*
 * Pins down what deserialize_settings accepts, which either reads a whole document or fails with
 * an error kind, a position and a detail text. One table pairs texts with checks on the resulting
 * Settings, two more look at the errors, and a round trip through settings_to_json ties the reader
 * to the writer. Known members are read strictly and are not clamped, while unknown top-level
 * members are kept in `unread`. The byte-order mark and single bad values, which parse_settings
 * tolerates, are failures here.
 */
#include "settings/read_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "settings/sanitize.h"
#include "settings/tests/sample_settings.h"
#include "settings/write_json.h"

namespace settings {
namespace {

using base::json::ErrorKind;
using base::json::Value;

// The object around the arrays counts as a level too: 126 arrays under an unknown member make 127
// levels and are read, 127 make 128 and are refused. Values skipped inside a record are not held
// to this limit, and even 1000 levels pass there.
std::string nested_arrays(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// A document read as a whole; `check` looks at the value it gives (nothing: the read fails).
struct Case {
  const char* name;
  std::string text;
  std::function<void(const Settings&)> check;
};

// A failed read is recorded but does not end the test; the row's check then runs on default
// Settings. ASSERT_TRUE cannot be used here because it returns without a value.
Settings expect_read(const Case& c) {
  auto s = deserialize_settings(c.text);
  EXPECT_TRUE(s.has_value()) << c.name << ": " << (s ? "" : s.error().message());
  return s ? *s : Settings{};
}

TEST(DeserializeSettings, Acceptance) {
  // Also used where a document has content that must leave no trace, such as unknown members
  // inside a record, hence the separate look at `unread`.
  const auto is_default = [](const Settings& s) {
    EXPECT_EQ(s, default_settings());
    EXPECT_TRUE(s.unread.empty());
  };
  // A row whose last entry is {} holds an empty function and expects the read to fail. Two pairs
  // of rows are easy to confuse: 1e39 fits a double and becomes infinity as a float, while 1e400
  // fits neither and is refused; a repeated known member is an error, while a repeated unknown one
  // is not.
  const std::vector<Case> cases = {
      {"empty object", "{}", is_default},
      {"whitespace around", " \t\r\n{}\n\n  \r\t", is_default},
      {"empty text", "", {}},
      {"whitespace only", " \n\t", {}},
      {"byte-order mark", "\xef\xbb\xbf{}", {}},
      {"top-level array", "[]", {}},
      {"top-level string", "\"{}\"", {}},
      {"top-level number", "1", {}},
      {"top-level null", "null", {}},
      {"trailing text", "{} x", {}},
      {"second object", "{}{}", {}},
      {"non-breaking space after", "{}\xc2\xa0", {}},
      {"trailing comma", R"({"exposure":1,})", {}},
      {"comment", "{/* */}", {}},
      {"single quotes", "{'exposure':1}", {}},
      {"control character", "{\"x\":\"a\x01\"}", {}},
      {"bad escape", R"({"x":"\q"})", {}},
      {"NaN literal", R"({"exposure":NaN})", {}},
      {"leading zero", R"({"exposure":01})", {}},
      {"exposure integer", R"({"exposure":2})",
       [](const Settings& s) { EXPECT_EQ(s.exposure, 2.0f); }},
      {"exposure string", R"({"exposure":"2"})", {}},
      {"exposure null", R"({"exposure":null})", {}},
      {"exposure true", R"({"exposure":true})", {}},
      {"exposure 1e39", R"({"exposure":1e39})",
       [](const Settings& s) { EXPECT_EQ(s.exposure, std::numeric_limits<float>::infinity()); }},
      {"exposure -1e39", R"({"exposure":-1e39})",
       [](const Settings& s) { EXPECT_EQ(s.exposure, -std::numeric_limits<float>::infinity()); }},
      {"exposure 1e400", R"({"exposure":1e400})", {}},
      {"exposure twice", R"({"exposure":1,"exposure":2})", {}},
      {"unknown twice", R"({"a":1,"b":2,"a":3})",
       [](const Settings& s) {
         // The repeated key keeps its first place and takes its last value: a, b, a gives a = 3 at
         // index 0 and b at index 1.
         ASSERT_EQ(s.unread.size(), 2u);
         EXPECT_EQ(s.unread[0].key, "a");
         EXPECT_EQ(s.unread[0].value, Value(3));
         EXPECT_EQ(s.unread[1].key, "b");
       }},
      {"Exposure is unknown", R"({"Exposure":1.5})",
       [](const Settings& s) {
         // Names match by exact case, so "Exposure" is just another unknown member and the
         // exposure field keeps its default.
         EXPECT_EQ(s.exposure, 0.0f);
         ASSERT_NE(s.unread.find("Exposure"), nullptr);
         EXPECT_EQ(*s.unread.find("Exposure"), Value(1.5));
       }},
      {"escaped name", R"({"exposur\u0065":1.5,"\u0074int":2})",
       [](const Settings& s) {
         EXPECT_EQ(s.exposure, 1.5f);
         EXPECT_EQ(s.tint, 2.0f);
         EXPECT_TRUE(s.unread.empty());
       }},
      {"escaped name twice", R"({"exposure":1,"exposur\u0065":2})", {}},
      {"detail radius only", R"({"detail":{"radius":2}})",
       [](const Settings& s) {
         // Members the document leaves out take the defaults of Detail, so the expected value
         // starts from a default one.
         Detail d;
         d.radius = 2;
         EXPECT_EQ(s.detail, d);
       }},
      {"empty detail", R"({"detail":{}})",
       [](const Settings& s) { EXPECT_EQ(s.detail.radius, 1.0f); }},
      {"detail array of one", R"({"detail":[10]})",
       [](const Settings& s) {
         // A record may also be an array that fills its members by position, and sharpen comes
         // first. A short array leaves the remaining members at their defaults, but one of six
         // elements is refused.
         Detail d;
         d.sharpen = 10;
         EXPECT_EQ(s.detail, d);
       }},
      {"detail array of six", R"({"detail":[1,2,3,4,5,6]})", {}},
      {"detail a number", R"({"detail":5})", {}},
      {"detail null", R"({"detail":null})", {}},
      {"detail repeated member", R"({"detail":{"noise":1,"noise":2}})", {}},
      {"unknown in detail dropped", R"({"detail":{"glow":{"a":[1,{"b":null}]},"noise":3}})",
       [](const Settings& s) {
         // Unknown members inside a record are skipped and lost, unlike those at the top level.
         // They may even repeat, as the row after this one shows, while a repeated "noise" is an
         // error.
         EXPECT_EQ(s.detail.noise, 3.0f);
         EXPECT_TRUE(s.unread.empty());
       }},
      {"unknown in detail repeated", R"({"detail":{"glow":1,"glow":2}})", is_default},
      {"turns 5", R"({"orientation":{"turns":5}})",
       [](const Settings& s) { EXPECT_EQ(s.orientation.turns, 5); }},
      {"turns 255", R"({"orientation":[255,true]})",
       [](const Settings& s) {
         // 255 is the largest value turns can hold, and the reader neither reduces nor clamps it.
         // 256 and -1 are out of range, and 1.0 and 1e0 are refused for their form although their
         // value is whole.
         EXPECT_EQ(s.orientation, (Orientation{255, true}));
       }},
      {"turns 1.0", R"({"orientation":{"turns":1.0}})", {}},
      {"turns 1e0", R"({"orientation":{"turns":1e0}})", {}},
      {"turns -1", R"({"orientation":{"turns":-1}})", {}},
      {"turns 256", R"({"orientation":{"turns":256}})", {}},
      {"turns a string", R"({"orientation":{"turns":"1"}})", {}},
      {"white balance auto", R"({"white_balance":"auto"})",
       [](const Settings& s) { EXPECT_EQ(s.white_balance, WhiteBalance::Auto); }},
      {"white balance object form", R"({"white_balance":{"custom":null}})",
       [](const Settings& s) { EXPECT_EQ(s.white_balance, WhiteBalance::Custom); }},
      {"white balance a number", R"({"white_balance":1})", {}},
      {"white balance Auto", R"({"white_balance":"Auto"})", {}},
      {"white balance empty object", R"({"white_balance":{}})", {}},
      {"white balance two members", R"({"white_balance":{"auto":null,"flash":null}})", {}},
      {"white balance member 1", R"({"white_balance":{"auto":1}})", {}},
      {"white balance member object", R"({"white_balance":{"auto":{}}})", {}},
      {"white balance null", R"({"white_balance":null})", {}},
      {"splits of two", R"({"curve":{"splits":[1,2]}})", {}},
      {"splits of four", R"({"curve":{"splits":[1,2,3,4]}})", {}},
      {"splits of three", R"({"curve":{"splits":[1,2,3]}})",
       [](const Settings& s) {
         // A fixed-size list needs its exact length: two or four numbers fail rather than being
         // filled up or cut.
         EXPECT_EQ(s.curve.splits, (std::array<float, 3>{1, 2, 3}));
       }},
      {"empty point list", R"({"curve":{"rgb":[]}})", is_default},
      {"point of three", R"({"curve":{"rgb":[[1,2,3]]}})", {}},
      {"point an object", R"({"curve":{"rgb":[{"x":1,"y":2}]}})", {}},
      {"many points read", R"({"curve":[0,0,0,0,[5,50,95],[[0,0],[0.5,0.6],[1,1]]]})",
       [](const Settings& s) {
         // The array form of the curve puts four numbers first, then the splits, then the rgb
         // points. A point is exactly two numbers; a third one, or an object with x and y, is
         // refused.
         EXPECT_EQ(s.curve.rgb, (PointList{{0, 0}, {0.5f, 0.6f}, {1, 1}}));
         EXPECT_EQ(s.curve.splits, (std::array<float, 3>{5, 50, 95}));
       }},
      {"bw_mix of seven", R"({"bw_mix":[1,2,3,4,5,6,7]})", {}},
      {"masks an object", R"({"masks":{}})", {}},
      {"masks empty", R"({"masks":[]})", is_default},
      {"mask an empty object", R"({"masks":[{}]})",
       [](const Settings& s) {
         // Comparing with Mask{} alone would still pass if a default in Mask changed. The area,
         // visibility and amount are therefore spelled out as well, because stored documents that
         // lack these members depend on them.
         ASSERT_EQ(s.masks.size(), 1u);
         EXPECT_EQ(s.masks[0], Mask{});
         EXPECT_EQ(s.masks[0].area, (Area{Area::Radial{0.5f, 0.5f, 0.2f, 0.2f, 50}}));
         EXPECT_TRUE(s.masks[0].visible);
         EXPECT_EQ(s.masks[0].amount, 100.0f);
       }},
      {"mask of three elements", R"({"masks":[[7,"sky",["linear",0,0,1,1]]]})",
       [](const Settings& s) {
         // The first three positions of a mask are id, name and area. The area is an array too,
         // led by its kind, so ["linear",0,0,1,1] gives x0, y0, x1 and y1 in that order.
         ASSERT_EQ(s.masks.size(), 1u);
         Mask m;
         m.id = 7;
         m.name = "sky";
         m.area = {Area::Linear{0, 0, 1, 1}};
         EXPECT_EQ(s.masks[0], m);
       }},
      {"mask of eight elements",
       R"({"masks":[[7,"sky",["linear",0,0,1,1],false,true,50,[],1]]})",
       {}},
      {"mask a string", R"({"masks":["sky"]})", {}},
      {"mask id 4294967295", R"({"masks":[{"id":4294967295}]})",
       [](const Settings& s) { EXPECT_EQ(s.masks.at(0).id, 4294967295u); }},
      {"mask id 4294967296", R"({"masks":[{"id":4294967296}]})", {}},
      {"mask name null", R"({"masks":[{"name":null}]})", {}},
      {"mask with a bad area", R"({"masks":[{"area":{"kind":"radial"}}]})", {}},
      {"mask with a bad adjustment", R"({"masks":[{"adjust":{"exposure":"1"}}]})", {}},
      {"spot an empty object", R"({"spots":[{}]})",
       [](const Settings& s) {
         // The default source does not sit on the spot itself: source_x is 0.55 against an x of
         // 0.5, with the same y.
         ASSERT_EQ(s.spots.size(), 1u);
         EXPECT_EQ(s.spots[0].source_x, 0.55f);
         EXPECT_EQ(s.spots[0].source_y, 0.5f);
         EXPECT_EQ(s.spots[0].x, 0.5f);
         EXPECT_EQ(s.spots[0].y, 0.5f);
       }},
      {"spot mode forms", R"({"spots":[{"mode":"red_eye"},[0,0,0,0,0,{"clone":null}]]})",
       [](const Settings& s) {
         // An enum value is either its name or an object with that name as its only member and
         // null as the value. In the array form of a spot the mode is the sixth element.
         ASSERT_EQ(s.spots.size(), 2u);
         EXPECT_EQ(s.spots[0].mode, SpotMode::RedEye);
         EXPECT_EQ(s.spots[1].mode, SpotMode::Clone);
       }},
      {"spot mode Heal", R"({"spots":[{"mode":"Heal"}]})", {}},
      {"126 levels under an unknown member", R"({"deep":)" + nested_arrays(126) + "}",
       [](const Settings& s) { EXPECT_EQ(s.unread.size(), 1u); }},
      {"127 levels under an unknown member", R"({"deep":)" + nested_arrays(127) + "}", {}},
      {"127 levels skipped inside detail", R"({"detail":{"deep":)" + nested_arrays(127) + "}}",
       is_default},
      {"1000 levels skipped inside detail", R"({"detail":{"deep":)" + nested_arrays(1000) + "}}",
       is_default},
      {"unread kept as a member", R"({"unread":{"exposure":"x"},"tint":3})",
       [](const Settings& s) {
         // At this level "unread" has no special meaning: it is stored like any unknown member,
         // and the unreadable exposure inside it does not fail the read.
         EXPECT_EQ(s.tint, 3.0f);
         ASSERT_EQ(s.unread.size(), 1u);
         EXPECT_EQ(s.unread[0].key, "unread");
         EXPECT_TRUE(s.unread[0].value.is_object());
       }},
      {"empty name is an ordinary unknown name", R"({"":1})",
       [](const Settings& s) { EXPECT_NE(s.unread.find(""), nullptr); }},
      {"unread numbers keep their kind", R"({"u":1,"n":-1,"f":1.0,"big":18446744073709551616})",
       [](const Settings& s) {
         // The kind follows from how the number is written, so 1 and 1.0 stay distinct.
         // 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer can hold, and
         // falls back to Float instead of failing.
         EXPECT_EQ(s.unread.find("u")->kind(), base::json::Kind::Unsigned);
         EXPECT_EQ(s.unread.find("n")->kind(), base::json::Kind::Signed);
         EXPECT_EQ(s.unread.find("f")->kind(), base::json::Kind::Float);
         EXPECT_EQ(s.unread.find("big")->kind(), base::json::Kind::Float);
       }},
  };
  for (const Case& c : cases) {
    if (c.check) {
      c.check(expect_read(c));
    } else {
      EXPECT_FALSE(deserialize_settings(c.text).has_value()) << c.name;
    }
  }
}

// Failures carry a kind and the position of the offending token.
TEST(DeserializeSettings, ErrorsCarryKindAndPosition) {
  // Hides the Case declared above for the length of this test; these rows expect failure
  // throughout.
  struct Case {
    std::string text;
    ErrorKind kind;
    std::size_t offset;
  };
  // Offsets count bytes from 0. A duplicate is reported at the second key: {"exposure":1, takes
  // bytes 0 to 13, so the key starts at 14. A list that is too short is reported at its closing
  // bracket, and a missing member at the opening brace of its object. In the depth row the arrays
  // start at 8, so the 127th bracket, which opens level 128, is at 8 + 126 = 134.
  const Case cases[] = {
      {"", ErrorKind::EndOfInput, 0},
      {"\xef\xbb\xbf{}", ErrorKind::ByteOrderMark, 0},
      {" []", ErrorKind::InvalidType, 1},
      {"{}  x", ErrorKind::TrailingCharacters, 4},
      {R"({"exposure":1,"exposure":2})", ErrorKind::DuplicateMember, 14},
      {R"({"tint":"x"})", ErrorKind::InvalidType, 8},
      {R"({"bw_mix":[1,2]})", ErrorKind::InvalidLength, 14},
      {R"({"orientation":{"turns":256}})", ErrorKind::InvalidValue, 24},
      {R"({"white_balance":"Auto"})", ErrorKind::UnknownVariant, 17},
      {R"({"masks":[{"area":{"kind":"radial"}}]})", ErrorKind::MissingMember, 18},
      {R"({"deep":)" + nested_arrays(127) + "}", ErrorKind::DepthLimit, 134},
      {R"({"exposure":1e400})", ErrorKind::NumberOutOfRange, 12},
  };
  for (const Case& c : cases) {
    const auto s = deserialize_settings(c.text);
    // Reading error() is only valid when there is no value, so the test has to stop here
    // otherwise.
    ASSERT_FALSE(s.has_value()) << c.text;
    EXPECT_EQ(s.error().kind, c.kind) << c.text << ": " << s.error().message();
    EXPECT_EQ(s.error().pos.offset, c.offset) << c.text << ": " << s.error().message();
  }
}

// What the writer writes reads back as the same value and writes again as the same bytes, with
// sanitized values and with finite values as they stand (the reader does not clamp).
TEST(DeserializeSettings, ReadsBackWhatIsWritten) {
  // Only finite numbers can make the round trip: JSON has no NaN or infinity, and a NaN would not
  // compare equal to itself.
  testing::SampleMaker make(4242, testing::SampleMaker::Numbers::Finite);
  for (int i = 0; i < 400; ++i) {
    // The two remainders repeat after 24 rounds, so small settings are covered many times over.
    // Round 399 is the one large sample, and being odd it is written without sanitizing.
    Settings s = i == 399 ? make.settings(32, 256) : make.settings(i % 6, i % 8);
    if (i % 2 == 0) sanitize_settings(s);
    const std::string text = settings_to_json(s);
    const auto back = deserialize_settings(text);
    ASSERT_TRUE(back.has_value()) << i << ": " << back.error().message() << "\n" << text;
    EXPECT_EQ(*back, s) << i;
    // Equal values could still print differently, since 0.0 and -0.0 compare equal, so the bytes
    // are compared too.
    EXPECT_EQ(settings_to_json(*back), text) << i;
  }
}

// Values the document gives are quoted in details at most 40 characters long.
TEST(DeserializeSettings, DetailsQuoteLongValuesCut) {
  const std::string word(1'000'000, 'w');
  // The ellipsis is added after the 40 characters and is not counted among them; the quotation
  // marks around a cut string are not counted either.
  const std::string cut = std::string(40, 'w') + "\u2026";
  struct Case {
    std::string text;
    ErrorKind kind;
    std::string detail;
  };
  // The 40 characters include the leading digits: "1" with 39 zeros, or "5." with 38. A 1 with 300
  // zeros still fits a double, so the error is InvalidValue for a u8 and not NumberOutOfRange. The
  // fraction in 5.000 makes it InvalidType, and 300 is short enough to be quoted whole.
  const std::vector<Case> cases = {
      {R"({"white_balance":")" + word + R"("})", ErrorKind::UnknownVariant,
       "\"" + cut +
           "\", expected one of as_shot, auto, daylight, cloudy, shade, tungsten, fluorescent, "
           "flash, custom"},
      {R"({"masks":[{"area":{"kind":")" + word + R"("}}]})", ErrorKind::UnknownVariant,
       "\"" + cut + "\", expected one of linear, radial, brush, detected"},
      {R"({"orientation":{"turns":1)" + std::string(300, '0') + "}}", ErrorKind::InvalidValue,
       "expected u8, found 1" + std::string(39, '0') + "\u2026"},
      {R"({"orientation":{"turns":5.)" + std::string(1'000'000, '0') + "}}", ErrorKind::InvalidType,
       "expected u8, found 5." + std::string(38, '0') + "\u2026"},
      {R"({"orientation":{"turns":300}})", ErrorKind::InvalidValue, "expected u8, found 300"},
  };
  for (const Case& c : cases) {
    const auto s = deserialize_settings(c.text);
    ASSERT_FALSE(s.has_value());
    EXPECT_EQ(s.error().kind, c.kind);
    // The whole text is compared, so adding, renaming or reordering a white balance or area kind
    // in the error's list means changing these rows.
    EXPECT_EQ(s.error().detail, c.detail);
  }
}

}  // namespace
}  // namespace settings
