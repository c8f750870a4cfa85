/*
 * Checks the bytes of settings_to_json and the value tree of settings_to_value against each other
 * and against fixed expectations. The default document is compared with a stored file; other tests
 * start from the defaults, change a few members and look for the affected fragment or the tail of
 * the text, so they depend on member order and, in one case, on the default document's size. The
 * final test writes sample texts and trees to a temporary directory and has a Python script
 * compare them there.
 */
#include "settings/write_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/json/write.h"
#include "base/tests/run_tool.h"
#include "settings/tests/sample_settings.h"

namespace settings {
namespace {

using base::json::Kind;
using base::json::Object;
using base::json::Value;

// Top-level members in document order. A position here is the member's index in the tree, so
// exposure is at 4, which the test on duplicate keys relies on too.
const char* const member_names[28] = {
    "black_white", "white_balance", "temperature", "tint",   "exposure",  "contrast",
    "highlights",  "shadows",       "whites",      "blacks", "texture",   "clarity",
    "dehaze",      "vibrance",      "saturation",  "curve",  "hsl",       "bw_mix",
    "grading",     "calibration",   "detail",      "lens",   "transform", "crop",
    "orientation", "effects",       "masks",       "spots"};

// Reads in binary mode, so the bytes come back unchanged. A file that cannot be opened gives an
// empty string, which the caller's size assertion then reports.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string tree_text(const Object& o) {
  return base::json::write_compact(Value(o));
}

// Every number of a tree is a float except at the integer members.
void expect_number_kinds(const Value& v, const std::string& key) {
  if (const Object* o = v.if_object()) {
    for (const auto& m : *o) expect_number_kinds(m.value, m.key);
  } else if (const auto* a = v.if_array()) {
    // Elements are checked under the key of the array that holds them, since they have none of
    // their own; a failure then names the member. Nulls and strings pass unchecked.
    for (const Value& e : *a) expect_number_kinds(e, key);
  } else if (v.is_number()) {
    const bool integer_member = key == "turns" || key == "id" || key == "width" || key == "height";
    EXPECT_EQ(v.kind(), integer_member ? Kind::Unsigned : Kind::Float) << key;
  }
}

TEST(SettingsToJson, DefaultsGiveTheCanonicalDocument) {
  const std::string golden =
      read_file(std::filesystem::path(ZV_TEST_DIR) / "tests/data/default_settings.json");
  // A missing file, or one of another length, stops the test here before a long text comparison.
  // NumberForms builds on the same size.
  ASSERT_EQ(golden.size(), 1508u);
  const std::string text = settings_to_json(default_settings());
  EXPECT_EQ(text, golden);
  // Equal values give equal bytes.
  EXPECT_EQ(settings_to_json(clone_settings(default_settings())), text);
}

TEST(SettingsToValue, DefaultsHoldTheSameMembersAsFloats) {
  const Object tree = settings_to_value(default_settings());
  ASSERT_EQ(tree.size(), 28u);
  for (std::size_t i = 0; i < 28; ++i) EXPECT_EQ(tree[i].key, member_names[i]);
  EXPECT_EQ(tree.find("exposure")->kind(), Kind::Float);
  EXPECT_EQ(tree.find("orientation")->as_object().find("turns")->kind(), Kind::Unsigned);
  EXPECT_EQ(tree.find("orientation")->as_object().find("turns")->as_unsigned(), 0u);
  expect_number_kinds(Value(tree), "");
  // Every default is whole, so the 64-bit form of the tree reads exactly like the text.
  EXPECT_EQ(tree_text(tree), settings_to_json(default_settings()));
}

TEST(SettingsToJson, NumberForms) {
  struct Case {
    float value;
    const char* text;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The cases mark where plain notation gives way to an exponent: 1e-6f and 1e12f are still
  // written out, 1e-7f and 1e13f are not. Digits are the shortest that read back as the same
  // float, so 0.1f gives 0.1 and not its widened value.
  const Case cases[] = {
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {0.1f, "0.1"},
      {0.5f, "0.5"},
      {25.0f, "25.0"},
      {50.0f, "50.0"},
      {100.0f, "100.0"},
      {-100.0f, "-100.0"},
      {12.5f, "12.5"},
      {-12.5f, "-12.5"},
      {1.1f, "1.1"},
      {0.3f, "0.3"},
      {1e-6f, "0.000001"},
      {1e-7f, "1e-7"},
      {1e12f, "1000000000000.0"},
      {1e13f, "1e+13"},
      {2.5e13f, "2.5e+13"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {16777216.0f, "16777216.0"},
      // Halfway between 1.0039062 and 1.0039063: the even last digit wins.
      {1.00390625f, "1.0039062"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {inf, "null"},
      {-inf, "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Settings s = default_settings();
    s.exposure = c.value;
    const std::string text = settings_to_json(s);
    // The key of the next member closes the pattern; without it, an expected 1.1 would also match
    // a longer number such as 1.10000002.
    EXPECT_NE(text.find(std::string("\"exposure\":") + c.text + ",\"contrast\""), std::string::npos)
        << text.substr(0, 120);
    // The default exposure 0.0 takes 3 bytes, and nothing else may change: for 1e12f the value has
    // 15 characters, so the text has 1508 - 3 + 15 = 1520.
    EXPECT_EQ(text.size(), 1508u - 3u + std::string(c.text).size());

    const Object tree = settings_to_value(s);
    const Value& v = *tree.find("exposure");
    if (std::isfinite(c.value)) {
      ASSERT_EQ(v.kind(), Kind::Float);
      EXPECT_EQ(v.as_float(), static_cast<double>(c.value));
      // Equality treats 0.0 and -0.0 as the same, so the sign is compared separately.
      EXPECT_EQ(std::signbit(v.as_float()), std::signbit(c.value));
    } else {
      EXPECT_TRUE(v.is_null());
    }
  }
}

TEST(SettingsToValue, FloatsAreTheExactWideningOfThe32BitValue) {
  Settings s = default_settings();
  s.exposure = 0.1f;
  s.contrast = -100.0f;
  const Object tree = settings_to_value(s);
  const Value& exposure = *tree.find("exposure");
  // The nearest 32-bit float to 0.1 is slightly above it, and as a double it shows those extra
  // digits. settings_to_json writes the same member as 0.1, so the two forms differ in text though
  // they come from the same float.
  EXPECT_EQ(exposure.as_float(), 0.10000000149011612);
  EXPECT_NE(exposure.as_float(), 0.1);
  EXPECT_EQ(base::json::write_compact(exposure), "0.10000000149011612");
  // A whole value is still a float, never an integer.
  EXPECT_EQ(tree.find("contrast")->kind(), Kind::Float);
  EXPECT_EQ(base::json::write_compact(*tree.find("contrast")), "-100.0");
}

TEST(SettingsToJson, NonFiniteMembersAreNullAndTheRestIsWritten) {
  Settings s = default_settings();
  s.temperature = std::numeric_limits<float>::quiet_NaN();
  s.crop.right = std::numeric_limits<float>::infinity();
  s.curve.rgb = {{std::numeric_limits<float>::quiet_NaN(), 1.0f}};
  const std::string text = settings_to_json(s);
  // A non-finite number becomes null where it stands and does not empty the whole document.
  EXPECT_NE(text, "{}");
  EXPECT_NE(text.find("\"temperature\":null,\"tint\":0.0"), std::string::npos);
  EXPECT_NE(text.find("\"right\":null,"), std::string::npos);
  EXPECT_NE(text.find("\"rgb\":[[null,1.0]]"), std::string::npos);
  const Object tree = settings_to_value(s);
  EXPECT_TRUE(tree.find("temperature")->is_null());
  EXPECT_TRUE(tree.find("crop")->as_object().find("right")->is_null());
}

TEST(SettingsToJson, TurnsAreWrittenAsStored) {
  Settings s = default_settings();
  // Five comes back as 5: the writer neither wraps nor clamps the count.
  s.orientation.turns = 5;
  s.orientation.flip = true;
  EXPECT_NE(settings_to_json(s).find("\"orientation\":{\"turns\":5,\"flip\":true}"),
            std::string::npos);
  const Object tree = settings_to_value(s);
  const Value& turns = *tree.find("orientation")->as_object().find("turns");
  EXPECT_EQ(turns.kind(), Kind::Unsigned);
  EXPECT_EQ(turns.as_unsigned(), 5u);
}

TEST(SettingsToJson, MaskNamesAreEscaped) {
  struct Case {
    const char* name;
    const char* written;
  };
  // The left side is the name in memory, the right side the JSON text. Quotes, backslashes and
  // control bytes are escaped, with the short form where JSON has one and a four-digit hex escape
  // otherwise; the slash, byte 0x7f and UTF-8 bytes pass through unchanged.
  const Case cases[] = {
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\\b", R"("a\\b")"},
      {"line\nfeed", R"("line\nfeed")"},
      {"tab\there", R"("tab\there")"},
      {"\x01", R"("\u0001")"},
      {"\x1f", R"("\u001f")"},
      {"\b\f\r", R"("\b\f\r")"},
      {"a/b", R"("a/b")"},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"\x7f", "\"\x7f\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    Settings s = default_settings();
    s.masks.emplace_back();
    s.masks[0].name = c.name;
    EXPECT_NE(settings_to_json(s).find(std::string("\"name\":") + c.written + ",\"area\""),
              std::string::npos);
  }
}

TEST(SettingsToJson, MaskAndSpotForms) {
  Settings s = default_settings();
  Mask radial;
  radial.id = 7;
  radial.name = "Sky";
  Mask brush;
  brush.area = {Area::Brush{}};
  Mask linear;
  linear.area = {Area::Linear{0.25f, 0.5f, 0.75f, 0.5f}};
  linear.invert = true;
  linear.visible = false;
  Mask painted;
  painted.area = {Area::Brush{{Stroke{{{0, 0}, {1, 1}}, 0.05f, 50, 100, true}}}};
  Mask detected;
  detected.area = {Area::Detected{DetectedKind::People, 3, 2, "AQID"}};
  s.masks = {radial, brush, linear, painted, detected};
  s.spots = {Spot{.mode = SpotMode::RedEye}};

  const std::string text = settings_to_json(s);
  // None of the five masks touches its adjustments, so this fragment is shared by them.
  const std::string zeros =
      R"("adjust":{"exposure":0.0,"contrast":0.0,"highlights":0.0,"shadows":0.0,"whites":0.0,)"
      R"("blacks":0.0,"temperature":0.0,"tint":0.0,"saturation":0.0,"texture":0.0,)"
      R"("clarity":0.0,"dehaze":0.0,"sharpness":0.0})";
  // Masks and spots come last when unread is empty, so comparing the tail covers both lists in
  // full.
  const std::string want =
      R"("masks":[{"id":7,"name":"Sky","area":{"kind":"radial","cx":0.5,"cy":0.5,"rx":0.2,)"
      R"("ry":0.2,"feather":50.0},"invert":false,"visible":true,"amount":100.0,)" +
      zeros + "}," +
      R"({"id":0,"name":"","area":{"kind":"brush","strokes":[]},"invert":false,"visible":true,)"
      R"("amount":100.0,)" +
      zeros + "}," +
      R"({"id":0,"name":"","area":{"kind":"linear","x0":0.25,"y0":0.5,"x1":0.75,"y1":0.5},)"
      R"("invert":true,"visible":false,"amount":100.0,)" +
      zeros + "}," +
      R"({"id":0,"name":"","area":{"kind":"brush","strokes":[{"points":[[0.0,0.0],[1.0,1.0]],)"
      R"("size":0.05,"feather":50.0,"flow":100.0,"erase":true}]},"invert":false,"visible":true,)"
      R"("amount":100.0,)" +
      zeros + "}," +
      R"({"id":0,"name":"","area":{"kind":"detected","what":"people","width":3,"height":2,)"
      R"("coverage":"AQID"},"invert":false,"visible":true,"amount":100.0,)" +
      zeros + "}]," +
      R"("spots":[{"x":0.5,"y":0.5,"radius":0.02,"source_x":0.55,"source_y":0.5,)"
      R"("mode":"red_eye","feather":50.0,"opacity":100.0}]})";
  // Guards the subtraction below: with a shorter text it would wrap around and substr would throw.
  ASSERT_GE(text.size(), want.size());
  EXPECT_EQ(text.substr(text.size() - want.size()), want);

  const Object tree = settings_to_value(s);
  const Object& area = tree.find("masks")->as_array()[4].as_object().find("area")->as_object();
  EXPECT_EQ(area[0].key, "kind");
  EXPECT_EQ(area.find("width")->kind(), Kind::Unsigned);
  EXPECT_EQ(tree.find("masks")->as_array()[0].as_object().find("id")->as_unsigned(), 7u);
}

TEST(SettingsToJson, UnreadEntriesFollowSpotsAsStored) {
  Settings s = default_settings();
  EXPECT_TRUE(settings_to_json(s).ends_with(R"("masks":[],"spots":[]})"));

  s.unread.insert("future", Object{{"b", 1u}, {"a", base::json::Array{true, nullptr}}});
  EXPECT_TRUE(settings_to_json(s).ends_with(R"("spots":[],"future":{"b":1,"a":[true,null]}})"));

  s.unread.insert("negative", -3);
  s.unread.insert("big", std::uint64_t{18446744073709551615u});
  // Stored numbers are doubles and switch notation at other points than the 32-bit members: 1e-5
  // and 1e15 are written out, 1e-6 and 1e16 take an exponent, while the float 1e-6f in NumberForms
  // is written as 0.000001.
  s.unread.insert("tenth", 0.1);
  s.unread.insert("whole", 2.0);
  s.unread.insert("small", 1e-5);
  s.unread.insert("smaller", 1e-6);
  s.unread.insert("large", 1e15);
  s.unread.insert("larger", 1e16);
  s.unread.insert("text", "tab\t\"");
  s.unread.insert("unread", Object{{"exposure", "high"}});
  EXPECT_TRUE(settings_to_json(s).ends_with(
      R"("spots":[],"future":{"b":1,"a":[true,null]},"negative":-3,"big":18446744073709551615,)"
      R"("tenth":0.1,"whole":2.0,"small":0.00001,"smaller":1e-6,"large":1000000000000000.0,)"
      R"("larger":1e+16,"text":"tab\t\"","unread":{"exposure":"high"}})"));

  const Object tree = settings_to_value(s);
  ASSERT_EQ(tree.size(), 28u + s.unread.size());
  for (std::size_t i = 0; i < s.unread.size(); ++i) {
    EXPECT_EQ(tree[28 + i].key, s.unread[i].key);
    EXPECT_EQ(tree[28 + i].value, s.unread[i].value);
    EXPECT_EQ(tree[28 + i].value.kind(), s.unread[i].value.kind());
  }
  EXPECT_EQ(tree.find("future")->as_object()[0].key, "b");
  EXPECT_EQ(tree.find("future")->as_object().find("b")->kind(), Kind::Unsigned);
  EXPECT_EQ(tree.find("negative")->kind(), Kind::Signed);
  EXPECT_EQ(tree.find("tenth")->as_float(), 0.1);
  // The tree is a copy: changing the source afterwards leaves it as it was.
  s.unread.find("future")->as_object().insert("c", 3);
  EXPECT_EQ(tree.find("future")->as_object().size(), 2u);
}

TEST(SettingsToJson, UnreadKeyNamingAFieldIsWrittenTwiceButHeldOnceInTheTree) {
  Settings s = default_settings();
  s.exposure = 1.5f;
  // The text writer appends without looking back, so the key occurs twice. The tree replaces the
  // value in place: the size stays 28 and the index stays 4.
  s.unread.insert("exposure", "from the map");
  const std::string text = settings_to_json(s);
  EXPECT_NE(text.find("\"exposure\":1.5,\"contrast\""), std::string::npos);
  EXPECT_TRUE(text.ends_with(R"("spots":[],"exposure":"from the map"})"));

  const Object tree = settings_to_value(s);
  ASSERT_EQ(tree.size(), 28u);
  EXPECT_EQ(tree.index_of("exposure"), 4u);
  EXPECT_EQ(tree.find("exposure")->as_string(), "from the map");
}

// Runs Python's json module over texts the writer produced and checks it reads each one as
// the tree settings_to_value builds (32-bit members compared as 32-bit floats, unread values
// exactly).
TEST(SettingsToJson, PythonReadsTheTextAsTheTree) {
  // The process id and test name keep runs in parallel from using the same directory.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("settings-json-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);

  std::vector<Settings> samples{default_settings()};
  {
    // Covers a duplicate key: Python's json keeps the last value it reads, which matches the
    // replacement done in the tree.
    Settings dup = default_settings();
    dup.unread.insert("tint", "shadowed");
    samples.push_back(dup);
  }
  testing::SampleMaker make(20240601);
  // 5 and 7 share no factor, so 300 rounds pass through each of the 35 argument pairs, from (0, 0)
  // to (4, 6), at least eight times.
  for (int i = 0; i < 300; ++i) samples.push_back(make.settings(i % 5, i % 7));
  samples.push_back(make.settings(32, 256));

  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before Python reads it.
    std::ofstream(dir / (std::to_string(i) + ".text"), std::ios::binary)
        << settings_to_json(samples[i]);
    std::ofstream(dir / (std::to_string(i) + ".tree"), std::ios::binary)
        << tree_text(settings_to_value(samples[i]));
  }
  // Error output is folded into the captured text, so the exact comparison below also fails on a
  // warning, and a traceback shows up in the message.
  const std::string cmd = "/usr/bin/python3 " + std::string(ZV_TEST_DIR) + "/tests/json_check.py " +
                          dir.string() + " " + std::to_string(samples.size()) + " 2>&1";
  const base::testing::CommandResult r = base::testing::run_command(cmd);
  const std::string& output = r.output;
  EXPECT_EQ(r.status, 0) << output;
  // There are 303 samples: the defaults, the duplicate key, 300 from the loop and the large one.
  // The script has to print checked 303.
  EXPECT_EQ(output, "checked " + std::to_string(samples.size()) + "\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace settings
