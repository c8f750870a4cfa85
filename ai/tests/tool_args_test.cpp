// The argument reader: its messages as one table, the values it reads, and the size limit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ai/tests/json_text.h"
#include "ai/tools/tool_args.h"

namespace photo_app::ai {
namespace {

using base::json::Value;
using testing::json;

// "ok", or the code's wire name and the message.
template <class T>
std::string outcome(const Value& args) {
  // Each instantiation has the same signature whatever T is, so the table below can hold pointers
  // to the readers of different argument structs. The values read are dropped here; only success
  // or the error text comes back.
  auto r = read_tool_args<T>(args);
  if (r) return "ok";
  // The code and the message are joined by one space, so an expected text such as
  // "invalid_arguments Invalid arguments: missing field `id`" checks both in a single comparison.
  return std::string(wire_name(r.error().code)) + " " + r.error().message;
}

// The texts are compared whole, so a change in wording, quoting or number format fails here.
// "invalid type" means the wrong kind of JSON value, while "invalid value" means an integer
// outside the field's range. A null passes for the optional `strength` but not for the required
// `look`.
TEST(ToolArgs, ReaderMessages) {
  struct Case {
    const char* args;
    std::string (*read)(const Value&);
    std::string expected;
  };
  const std::string invalid = "invalid_arguments Invalid arguments: ";
  // The integer rows sit just past a type's range. 9223372036854775808 is 2^63, one above the i64
  // maximum, and is still seen as an integer, so `id` reports an invalid value.
  // 18446744073709551616 is 2^64, one above the u64 maximum, and is seen as floating point, so
  // `limit` reports an invalid type. The `2e0` row prints as `2.0`: the message follows the parsed
  // number, not its spelling.
  const Case cases[] = {
      {"null", &outcome<NoArgs>, "ok"},
      {"{}", &outcome<NoArgs>, "ok"},
      {R"({"x":1})", &outcome<NoArgs>, invalid + "unknown field `x`, there are no fields"},
      {"{}", &outcome<LookArgs>, invalid + "missing field `look`"},
      {"null", &outcome<IdArgs>, invalid + "missing field `id`"},
      {R"({"ids":null})", &outcome<SelectArgs>,
       invalid + "invalid type: null, expected a sequence"},
      {R"({"ids":[]})", &outcome<SelectArgs>, "ok"},
      {R"({"ids":7})", &outcome<SelectArgs>,
       invalid + "invalid type: integer `7`, expected a sequence"},
      {R"({"ids":[1,"2",true]})", &outcome<SelectArgs>,
       invalid + "invalid type: string \"2\", expected i64"},
      {R"({"ids":[1,null]})", &outcome<IdsArgs>, invalid + "invalid type: null, expected i64"},
      {R"({"rating":300})", &outcome<TagArgs>,
       invalid + "invalid value: integer `300`, expected u8"},
      {R"({"rating":-1})", &outcome<TagArgs>, invalid + "invalid value: integer `-1`, expected u8"},
      {R"({"rating":2.0})", &outcome<TagArgs>,
       invalid + "invalid type: floating point `2.0`, expected u8"},
      {R"({"rating":2e0})", &outcome<TagArgs>,
       invalid + "invalid type: floating point `2.0`, expected u8"},
      {R"({"rating":5})", &outcome<TagArgs>, "ok"},
      {R"({"add_keywords":["a",1]})", &outcome<TagArgs>,
       invalid + "invalid type: integer `1`, expected a string"},
      {R"({"add_keywords":"a"})", &outcome<TagArgs>,
       invalid + "invalid type: string \"a\", expected a sequence"},
      {R"({"title":{"a":1}})", &outcome<TagArgs>, invalid + "invalid type: map, expected a string"},
      {R"({"exposure":1})", &outcome<AdjustArgs>, "ok"},
      {R"({"exposure":true})", &outcome<AdjustArgs>,
       invalid + "invalid type: boolean `true`, expected f32"},
      {R"({"exposure":"1"})", &outcome<AdjustArgs>,
       invalid + "invalid type: string \"1\", expected f32"},
      {R"({"black_white":1})", &outcome<AdjustArgs>,
       invalid + "invalid type: integer `1`, expected a boolean"},
      {R"({"black_white":"true"})", &outcome<AdjustArgs>,
       invalid + "invalid type: string \"true\", expected a boolean"},
      {R"({"id":"12"})", &outcome<IdArgs>, invalid + "invalid type: string \"12\", expected i64"},
      {R"({"id":12,"extra":1})", &outcome<IdArgs>,
       invalid + "unknown field `extra`, expected `id`"},
      {R"({"id":9223372036854775808})", &outcome<IdArgs>,
       invalid + "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"id":[12]})", &outcome<IdArgs>, invalid + "invalid type: sequence, expected i64"},
      {R"({"limit":18446744073709551616})", &outcome<SearchArgs>,
       invalid + "invalid type: floating point `1.8446744073709552e+19`, expected usize"},
      {R"({"limit":0.5})", &outcome<SearchArgs>,
       invalid + "invalid type: floating point `0.5`, expected usize"},
      {R"({"long_edge":4294967296})", &outcome<ExportArgs>,
       invalid + "invalid value: integer `4294967296`, expected u32"},
      {R"({"quality":"high"})", &outcome<ExportArgs>,
       invalid + "invalid type: string \"high\", expected u8"},
      {R"({"format":"a\"b\\c"})", &outcome<ExportArgs>, "ok"},
      {R"({"format":5})", &outcome<ExportArgs>,
       invalid + "invalid type: integer `5`, expected a string"},
      {R"({"quality":"a\"b\\c"})", &outcome<ExportArgs>,
       invalid + R"(invalid type: string "a\"b\\c", expected u8)"},
      {R"({"look":null})", &outcome<LookArgs>, invalid + "invalid type: null, expected a string"},
      {R"({"look":"vivid","strength":null})", &outcome<LookArgs>, "ok"},
      {R"({"id":1,"left":0.25,"angle":-3})", &outcome<CropArgs>, "ok"},
      {R"({"left":0.25})", &outcome<CropArgs>, invalid + "missing field `id`"},
      // Whatever comes first in the object is reported.
      {R"({"color":1,"rating":300})", &outcome<TagArgs>,
       invalid + "unknown field `color`, expected one of `ids`, `rating`, `flag`, `label`, "
                 "`add_keywords`, `remove_keywords`, `title`, `caption`"},
      {R"({"rating":300,"color":1})", &outcome<TagArgs>,
       invalid + "invalid value: integer `300`, expected u8"},
      {R"({"strength":"x","looks":"vivid"})", &outcome<LookArgs>,
       invalid + "invalid type: string \"x\", expected f32"},
      {R"({"look":"vivid","Look":"x"})", &outcome<LookArgs>,
       invalid + "unknown field `Look`, expected one of `ids`, `look`, `strength`"},
      // A bad value is reported before a missing required field.
      {R"({"strength":true})", &outcome<LookArgs>,
       invalid + "invalid type: boolean `true`, expected f32"},
      // Anything but an object or null.
      {"[]", &outcome<TagArgs>, invalid + "invalid type: sequence, expected struct TagArgs"},
      {"\"ids\"", &outcome<IdsArgs>,
       invalid + "invalid type: string \"ids\", expected struct IdsArgs"},
      {"3.0", &outcome<AdjustArgs>,
       invalid + "invalid type: floating point `3.0`, expected struct AdjustArgs"},
      {"false", &outcome<NoArgs>,
       invalid + "invalid type: boolean `false`, expected struct NoArgs"},
      {"0", &outcome<ExportArgs>,
       invalid + "invalid type: integer `0`, expected struct ExportArgs"},
  };
  // EXPECT_EQ does not stop the loop, so one run reports each failing row, and the trace names it
  // by its JSON.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(c.read(json(c.args)), c.expected);
  }
}

// Values at the edges of their types must arrive without rounding or clamping, and a field that
// was given must stay distinct from one that was not.
TEST(ToolArgs, ReadsValuesAsGiven) {
  // `caption` comes first here although the unknown-field message lists it last: the order of keys
  // in the object must not matter.
  auto tag = read_tool_args<TagArgs>(
      json(R"({"caption":"","ids":[-9223372036854775808,9223372036854775807,0],"rating":0,)"
           R"("add_keywords":[],"remove_keywords":["a","ü"],"flag":null,"title":"T"})"));
  ASSERT_TRUE(tag) << tag.error().message;
  // `flag` and `label` are left as constructed, because the JSON gives null for the first and
  // omits the second. Comparing the whole struct also catches a field that was set by mistake.
  TagArgs want;
  want.ids = PhotoIds{std::numeric_limits<std::int64_t>::min(),
                      std::numeric_limits<std::int64_t>::max(), 0};
  want.rating = 0;
  want.add_keywords = std::vector<std::string>{};
  want.remove_keywords = std::vector<std::string>{"a", "ü"};
  want.title = "T";
  want.caption = "";  // an empty text is given, unlike a null
  EXPECT_EQ(*tag, want);

  auto search =
      read_tool_args<SearchArgs>(json(R"({"limit":18446744073709551615,"edited":false})"));
  ASSERT_TRUE(search);
  // This is 2^64 - 1. A trip through a double would round it up to 2^64, so the check shows that
  // the integer is read as an integer.
  EXPECT_EQ(search->limit, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(search->edited, false);
  EXPECT_EQ(search->query, std::nullopt);

  auto exp = read_tool_args<ExportArgs>(json(R"({"long_edge":4294967295,"quality":255})"));
  ASSERT_TRUE(exp);
  // The largest u32 and, below it, the largest u8. The reader applies only the range of the type,
  // so a quality of 255 passes at this stage.
  EXPECT_EQ(exp->long_edge, 4294967295u);
  EXPECT_EQ(exp->quality, 255);
}

// A number too large or too small for a float is not an error to the reader: it becomes infinity
// or zero with the sign kept.
TEST(ToolArgs, NumbersBecomeTheNearestSingleFloat) {
  struct Case {
    const char* text;
    float expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218, and the one with the
  // even mantissa wins. 18446744073709551615 is 2^64 - 1 and rounds up to 2^64.
  const Case cases[] = {
      {"1", 1.0f},
      {"-7", -7.0f},
      {"0.1", 0.1f},
      {"16777217", 16777216.0f},  // ties to even
      {"18446744073709551615", 18446744073709551616.0f},
      {"-9223372036854775808", -9223372036854775808.0f},
      {"3.4028235e38", std::numeric_limits<float>::max()},
      // Half an ulp above the largest float is the tie, which goes to infinity.
      {"3.4028235677973362e38", std::numeric_limits<float>::max()},
      {"3.4028235677973366e38", inf},
      {"1e39", inf},
      {"-1e300", -inf},
      {"1e-50", 0.0f},
      {"-0.0", -0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The number is spliced in as text instead of being printed from a float, so the reader meets
    // exactly the digits in the table.
    auto r = read_tool_args<AdjustArgs>(json(std::string(R"({"exposure":)") + c.text + "}"));
    ASSERT_TRUE(r) << r.error().message;
    ASSERT_TRUE(r->exposure);
    EXPECT_EQ(*r->exposure, c.expected);
    // -0.0 and 0.0 compare equal, so the sign of a zero needs this separate check.
    EXPECT_EQ(std::signbit(*r->exposure), std::signbit(c.expected));
  }
}

TEST(ToolArgs, CompactSizeIsCheckedFirst) {
  // {"title":"…"} is 12 bytes around the text; "ü" is two bytes of UTF-8, written unescaped.
  std::string text;
  // 32,762 times 2 bytes is 65,524, and the 12 bytes around the text bring it to 65,536, exactly
  // the limit.
  for (int i = 0; i < 32'762; ++i) text += "ü";
  base::json::Object at{{"title", text}};
  ASSERT_TRUE(read_tool_args<TagArgs>(at)) << "65,536 bytes are read";

  // One more ASCII character makes 65,537 bytes, the smallest size that is refused.
  base::json::Object over{{"title", text + "!"}};
  auto r = read_tool_args<TagArgs>(over);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, ToolErrorCode::TooLarge);
  EXPECT_EQ(r.error().message, "The arguments are larger than 65536 bytes.");

  // The size fails before any field is read, even an unknown one first in the object.
  base::json::Object unknown_first{{"zzz", 1}, {"title", text}};
  // Were the fields read first, `zzz` would give an invalid_arguments error instead of this code.
  EXPECT_EQ(read_tool_args<TagArgs>(unknown_first).error().code, ToolErrorCode::TooLarge);
  // Escapes count as written: 65,536 bytes of compact text made of "\n" escapes.
  base::json::Object escapes{{"title", std::string(32'762, '\n')}};
  // A newline is one byte in memory but two when written as an escape, so 32,762 of them plus 12
  // reach the limit although the string itself is half that size.
  EXPECT_TRUE(read_tool_args<TagArgs>(escapes));
  // This adds `,"caption":""`, 13 bytes, for a total of 65,549. The empty value still costs its
  // key and punctuation.
  escapes.insert("caption", "");
  EXPECT_EQ(read_tool_args<TagArgs>(escapes).error().code, ToolErrorCode::TooLarge);
}

TEST(ToolArgs, InputIsLeftUnchanged) {
  const Value args = json(R"({"ids":[3,4],"mode":"set","grain":20})");
  // Taken before the read, so the comparison at the end also covers the nested array and strings.
  const Value copy = args;
  auto r = read_tool_args<AdjustArgs>(args);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ids, (PhotoIds{3, 4}));
  EXPECT_EQ(r->mode, "set");
  EXPECT_EQ(r->grain, 20.0f);
  EXPECT_EQ(args, copy);
}

}  // namespace
}  // namespace photo_app::ai
