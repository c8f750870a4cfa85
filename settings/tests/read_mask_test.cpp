/*
 * Runs the area and adjustment readers over tables of JSON snippets and checks what they return.
 * Most snippets take two routes: straight from text through a Reader, and through a tree built
 * first by the JSON parser. Both routes must give the same value or both must fail, except for a
 * repeated key, which is an error in text but no longer visible in a tree. Further tests pin the
 * kind, offset and detail of text errors, the nesting limit, and the numbers that key names map
 * to.
 */
#include "settings/read_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "base/json/parse.h"

namespace settings {
namespace {

using base::json::ErrorKind;
using base::json::Reader;
using base::json::ReadError;

constexpr float inf = std::numeric_limits<float>::infinity();

// The text form, which must consume the whole value and leave only the end behind.
base::Result<Area, ReadError> area_from_text(std::string_view text) {
  // The reader keeps its position after read_area returns, which lets the helper ask it for one
  // more token. Anything but End means that the area stopped short of its closing bracket or that
  // text follows it.
  Reader r(text);
  auto area = read_area(r);
  // The end is checked only on success, because a failed read may stop anywhere in the text.
  if (area) {
    auto end = r.next();
    EXPECT_TRUE(end.has_value() && end->token == base::json::Token::End) << text;
  }
  return area;
}

// The tree route for the same text. The text must be valid JSON even in cases where the area is
// expected to fail, since the parsed tree is dereferenced right after the check.
base::Result<Area, ReadError> area_from_value(std::string_view text) {
  auto v = base::json::parse(text);
  EXPECT_TRUE(v.has_value()) << text;
  return read_area(*v);
}

// Builds balanced empty arrays inside one another: depth 3 gives [[[]]].
std::string nested_arrays(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// One snippet with the outcome wanted from both routes. The name is printed on failure to find the
// row.
struct AreaCase {
  const char* name;
  std::string text;
  std::optional<Area> expected;   // nothing: both forms fail
  bool value_form_reads = false;  // a repeated key, which a tree cannot hold
};

TEST(ReadArea, Cases) {
  // These coordinates are exact in binary, so the comparison needs no tolerance.
  const Area linear{Area::Linear{0.25f, 0.5f, 0.75f, 0.5f}};
  const Area radial{Area::Radial{0.5f, 0.5f, 0.2f, 0.2f, 50}};
  // Height and coverage stay fixed, so that a row varies only the width and the kind.
  const auto detected = [](std::uint32_t w, DetectedKind what = DetectedKind::People) {
    return Area{Area::Detected{what, w, 1, "EAA="}};
  };
  const auto brush = [](std::vector<Stroke> strokes) {
    return Area{Area::Brush{std::move(strokes)}};
  };
  // The first element of an array or the "kind" key, wherever it stands, picks the area type.
  // Widths probe the u32 range: 4294967295 is the largest that fits, 4294967296 is refused, and
  // 640.0 is refused for being written as a floating number. Coordinates are more lenient: 3 is
  // taken as a float, and 1e39, beyond the float range, becomes infinity. An area needs all its
  // fields, while a stroke fills absent ones with defaults, such as size 0.05. "what" may be a
  // name or an object with exactly one entry holding null or {}.
  const std::vector<AreaCase> cases = {
      {"tag last", R"({"x0":0.25,"y0":0.5,"x1":0.75,"y1":0.5,"kind":"linear"})", linear},
      {"tag between", R"({"x0":0.25,"y0":0.5,"kind":"linear","x1":0.75,"y1":0.5})", linear},
      {"array form", R"(["radial",0.5,0.5,0.2,0.2,50])", radial},
      {"array form too short", R"(["linear",1,2,3])", {}},
      {"array form too long", R"(["linear",1,2,3,4,5])", {}},
      {"tag in capitals", R"({"kind":"Linear","x0":0,"y0":0,"x1":1,"y1":1})", {}},
      {"radial without feather", R"({"kind":"radial","cx":0.5,"cy":0.5,"rx":0.2,"ry":0.2})", {}},
      {"no tag", R"({"x0":0,"y0":0,"x1":1,"y1":1})", {}},
      {"empty array", "[]", {}},
      {"tag a number", R"({"kind":2,"strokes":[]})", {}},
      {"array tag a number", R"([2,[]])", {}},
      {"not an object or array", "\"linear\"", {}},
      {"null", "null", {}},
      {"extra key skipped",
       R"({"kind":"linear","x0":0.25,"y0":0.5,"x1":0.75,"y1":0.5,"z":{"a":[1]}})", linear},
      {"repeated x0",
       R"({"kind":"linear","x0":1,"x0":0.25,"y0":0.5,"x1":0.75,"y1":0.5})",
       {},
       true},
      {"repeated kind",
       R"({"kind":"linear","kind":"linear","x0":0.25,"y0":0.5,"x1":0.75,"y1":0.5})",
       {},
       true},
      {"null coordinate", R"({"kind":"linear","x0":null,"y0":0.5,"x1":0.75,"y1":0.5})", {}},
      {"integer and huge coordinates", R"({"kind":"linear","x0":3,"y0":1e39,"x1":-1e39,"y1":0})",
       Area{Area::Linear{3, inf, -inf, 0}}},
      {"width 640",
       R"({"kind":"detected","what":"people","width":640,"height":1,"coverage":"EAA="})",
       detected(640)},
      {"width 4294967295",
       R"({"kind":"detected","what":"people","width":4294967295,"height":1,"coverage":"EAA="})",
       detected(4294967295u)},
      {"width 640.0",
       R"({"kind":"detected","what":"people","width":640.0,"height":1,"coverage":"EAA="})",
       {}},
      {"width -1",
       R"({"kind":"detected","what":"people","width":-1,"height":1,"coverage":"EAA="})",
       {}},
      {"width 4294967296",
       R"({"kind":"detected","what":"people","width":4294967296,"height":1,"coverage":"EAA="})",
       {}},
      {"coverage not a string",
       R"({"kind":"detected","what":"people","width":1,"height":1,"coverage":1})",
       {}},
      {"coverage not examined", R"(["detected","subject",1,1,"%%"])",
       Area{Area::Detected{DetectedKind::Subject, 1, 1, "%%"}}},
      {"what object with null", R"(["detected",{"people":null},7,1,"EAA="])", detected(7)},
      {"what object with empty object", R"(["detected",{"people":{}},7,1,"EAA="])", detected(7)},
      {"what with two entries", R"(["detected",{"subject":null,"people":null},7,1,"EAA="])", {}},
      {"what empty object", R"(["detected",{},7,1,"EAA="])", {}},
      {"what object with 1", R"(["detected",{"people":1},7,1,"EAA="])", {}},
      {"what a number", R"(["detected",1,7,1,"EAA="])", {}},
      {"what unknown name", R"(["detected","person",7,1,"EAA="])", {}},
      {"empty stroke object and array", R"({"kind":"brush","strokes":[{},[]]})",
       brush({Stroke{}, Stroke{}})},
      {"stroke array of points and size", R"(["brush",[[[[0.1,0.2]],0.1]]])",
       brush({Stroke{{{0.1f, 0.2f}}, 0.1f}})},
      {"stroke object", R"(["brush",[{"erase":true,"flow":3,"points":[[1,2],[3,4]],"q":1}]])",
       brush({Stroke{{{1, 2}, {3, 4}}, 0.05f, 50, 3, true}})},
      {"stroke with six fields", R"(["brush",[[[],1,2,3,false,0]]])", {}},
      {"stroke size null", R"(["brush",[{"size":null}]])", {}},
      {"stroke erase 1", R"(["brush",[{"erase":1}]])", {}},
      {"stroke repeated key", R"(["brush",[{"size":1,"size":2}]])", {}, true},
      {"point of three numbers", R"(["brush",[{"points":[[1,2,3]]}]])", {}},
      {"point of one number", R"(["brush",[{"points":[[1]]}]])", {}},
      {"point an object", R"(["brush",[{"points":[{"x":1,"y":2}]}]])", {}},
      {"empty points", R"(["brush",[{"points":[]}]])", brush({Stroke{}})},
      {"strokes an object", R"({"kind":"brush","strokes":{}})", {}},
      {"stroke a number", R"(["brush",[1]])", {}},
      {"empty strokes", R"({"kind":"brush","strokes":[]})", brush({})},
  };
  for (const AreaCase& c : cases) {
    const auto text = area_from_text(c.text);
    const auto value = area_from_value(c.text);
    // Success is asserted before each dereference. The error text after an assertion is evaluated
    // only when that assertion fails, so error() is not called on a good result.
    if (c.expected) {
      ASSERT_TRUE(text.has_value()) << c.name << ": " << text.error().message();
      EXPECT_EQ(*text, *c.expected) << c.name;
      ASSERT_TRUE(value.has_value()) << c.name << ": " << value.error().message();
      EXPECT_EQ(*value, *c.expected) << c.name;
    } else {
      EXPECT_FALSE(text.has_value()) << c.name;
      // For a repeated key only the fact that the tree route succeeds is checked, not which of the
      // two values it holds.
      EXPECT_EQ(value.has_value(), c.value_form_reads) << c.name;
      // The expectation above does not stop the test, so a read that wrongly succeeded would have
      // no error to ask for.
      if (!text) {
        EXPECT_FALSE(text.error().message().empty());
      }
    }
  }
}

// The text form's failures name what went wrong, and where.
TEST(ReadArea, ErrorsCarryKindAndPosition) {
  struct Case {
    std::string text;
    ErrorKind kind;
    // Counted in bytes from the start of the text, with leading blanks included: the radial row
    // starts with a space, so its object stands at 1.
    std::size_t offset;
    std::string detail;
  };
  // Offsets point at the value at fault. In the repeated x0 row the second key starts at 24, but
  // the error is placed at its value, 29. A missing member or a wrong length is placed at the
  // opening bracket of the object or array concerned, such as 21 for the point with three numbers.
  // In the last row the unknown kind at 8 comes first in the text, yet the syntax error at 24 is
  // the one reported.
  const Case cases[] = {
      {R"({"kind":"Linear"})", ErrorKind::UnknownVariant, 8,
       "\"Linear\", expected one of linear, radial, brush, detected"},
      {R"( {"kind":"radial","cx":0,"cy":0,"rx":0,"ry":0})", ErrorKind::MissingMember, 1, "feather"},
      {R"({"x0":1})", ErrorKind::MissingMember, 0, "kind"},
      {R"({"kind":"linear","x0":1,"x0":2})", ErrorKind::DuplicateMember, 29, "x0"},
      {R"(["linear",1,2,3])", ErrorKind::InvalidLength, 0,
       "expected struct variant Area::Linear with 4 elements, found 3"},
      {R"(["detected","people",640.0,1,""])", ErrorKind::InvalidType, 21,
       "expected u32, found a floating number"},
      {R"(["detected","people",4294967296,1,""])", ErrorKind::InvalidValue, 21,
       "expected u32, found 4294967296"},
      {R"(["brush",[{"points":[[1,2,3]]}]])", ErrorKind::InvalidLength, 21,
       "expected an array of length 2, found 3"},
      {R"(["linear",1,2,3,null])", ErrorKind::InvalidType, 16, "expected f32, found null"},
      // Checked as JSON in full before any field is read.
      {R"({"kind":"Linear","z":[1,]})", ErrorKind::TrailingComma, 24, ""},
  };
  for (const Case& c : cases) {
    const auto area = area_from_text(c.text);
    // Has to stop the test on success, because the lines below read the error.
    ASSERT_FALSE(area.has_value()) << c.text;
    EXPECT_EQ(area.error().kind, c.kind) << c.text << ": " << area.error().message();
    EXPECT_EQ(area.error().pos.offset, c.offset) << c.text << ": " << area.error().message();
    EXPECT_EQ(area.error().detail, c.detail) << c.text;
  }
}

// Inside an area every value counts against the nesting limit, also under a skipped key;
// inside an adjustment set a skipped value may nest to any depth.
TEST(ReadArea, NestingLimitCoversSkippedKeys) {
  // The area stands at level 1 here: a skipped value of 126 arrays reaches level 127.
  const std::string fields = R"("kind":"linear","x0":0,"y0":0,"x1":1,"y1":1,"z":)";
  EXPECT_TRUE(area_from_text("{" + fields + nested_arrays(126) + "}").has_value());
  // One array more puts the innermost at level 128, which is over the limit although the key "z"
  // is unknown and its value is dropped.
  const auto deep = area_from_text("{" + fields + nested_arrays(127) + "}");
  ASSERT_FALSE(deep.has_value());
  EXPECT_EQ(deep.error().kind, ErrorKind::DepthLimit);

  // 500 levels would be far over the limit inside an area.
  const std::string adjust = R"({"exposure":1,"z":)" + nested_arrays(500) + "}";
  Reader r(adjust);
  const auto local = read_local(r);
  ASSERT_TRUE(local.has_value()) << local.error().message();
  EXPECT_EQ(local->exposure, 1);
}

TEST(ReadLocal, Cases) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<Local> expected;
    bool value_form_reads = false;
  };
  // Fields left unset keep their defaults, which is what a short array must give too.
  Local one_two;
  one_two.exposure = 1;
  one_two.contrast = 2;
  Local all;
  // Numbers the fields 1 to 13 in the order in which the array form lists them: exposure gets 1
  // and sharpness 13. The pointer list must follow that order, or the row with thirteen numbers
  // fails.
  float n = 1;
  for (float* f : {&all.exposure, &all.contrast, &all.highlights, &all.shadows, &all.whites,
                   &all.blacks, &all.temperature, &all.tint, &all.saturation, &all.texture,
                   &all.clarity, &all.dehaze, &all.sharpness}) {
    *f = n++;
  }
  // Set in the order of the JSON keys, which differs from the field order: the object form goes by
  // name.
  Local named;
  named.sharpness = -3;
  named.tint = 1e10f;
  // An array may stop early, even at zero elements, but a fourteenth number is an error. Null is
  // refused and does not stand for a default.
  const std::vector<Case> cases = {
      {"empty object", "{}", Local{}},
      {"empty array", "[]", Local{}},
      {"two numbers", "[1,2]", one_two},
      {"thirteen numbers", "[1,2,3,4,5,6,7,8,9,10,11,12,13]", all},
      {"fourteen numbers", "[1,2,3,4,5,6,7,8,9,10,11,12,13,14]", {}},
      {"by name, unknown key dropped", R"({"sharpness":-3,"tint":1e10,"glow":{"x":[]}})", named},
      {"exposure a string", R"({"exposure":"1"})", {}},
      {"exposure null", R"({"exposure":null})", {}},
      {"array element null", "[1,null]", {}},
      {"repeated key", R"({"tint":1,"tint":1e10,"sharpness":-3})", {}, true},
      {"a number", "5", {}},
  };
  for (const Case& c : cases) {
    Reader r(c.text);
    const auto text = read_local(r);
    const auto tree = base::json::parse(c.text);
    // Rows with a repeated key must get through the parser as well, or the tree route could not be
    // tried.
    ASSERT_TRUE(tree.has_value()) << c.name;
    const auto value = read_local(*tree);
    if (c.expected) {
      ASSERT_TRUE(text.has_value()) << c.name << ": " << text.error().message();
      EXPECT_EQ(*text, *c.expected) << c.name;
      // The reader must have consumed the whole value, closing bracket included.
      EXPECT_EQ(r.next()->token, base::json::Token::End) << c.name;
      ASSERT_TRUE(value.has_value()) << c.name;
      EXPECT_EQ(*value, *c.expected) << c.name;
    } else {
      EXPECT_FALSE(text.has_value()) << c.name;
      EXPECT_EQ(value.has_value(), c.value_form_reads) << c.name;
    }
  }
}

// A known key gives its position in the field order, counted from 0. An unknown key gives the
// number of fields, one past the last position: 5 for radial and stroke, 4 for detected, 13 for
// local. Matching is case-sensitive, so "Feather" is unknown.
TEST(ReadMask, KeyIdentifiers) {
  EXPECT_EQ(visit_radial_field("cx"), 0u);
  EXPECT_EQ(visit_radial_field("feather"), 4u);
  EXPECT_EQ(visit_radial_field("Feather"), 5u);
  EXPECT_EQ(visit_stroke_field("erase"), 4u);
  EXPECT_EQ(visit_stroke_field("kind"), 5u);
  EXPECT_EQ(visit_detected_field("coverage"), 3u);
  EXPECT_EQ(visit_detected_field(""), 4u);
  EXPECT_EQ(visit_local_field("sharpness"), 12u);
  EXPECT_EQ(visit_local_field("sharpen"), 13u);
  EXPECT_EQ(visit_area_kind("brush"), AreaKind::Brush);
  EXPECT_EQ(visit_area_kind("detected"), AreaKind::Detected);
  // An unknown kind is an error and has no catch-all number, unlike an unknown field, which can be
  // skipped.
  ASSERT_FALSE(visit_area_kind("Brush").has_value());
  EXPECT_EQ(visit_area_kind("Brush").error().kind, ErrorKind::UnknownVariant);
}

}  // namespace
}  // namespace settings
