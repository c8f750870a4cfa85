// The store document's records read and written together: errors with their expectation texts
// and positions, a whole fragment written indented and read back, the list limits, and the
// agreement of the documents' settings reader with the stored-settings reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/json/reader.h"
#include "base/json/write.h"
#include "base/tests/run_tool.h"
#include "settings/documents/export_options.h"
#include "settings/documents/looks.h"
#include "settings/load.h"
#include "settings/read_json.h"
#include "settings/sanitize.h"
#include "settings/tests/sample_settings.h"
#include "settings/write_json.h"

namespace settings {
namespace {

using base::json::ErrorKind;
using base::json::Reader;
using base::json::ReadError;
using base::json::Token;
using base::json::Writer;

// The records of the store that these readers own, read the way the store reader reads them:
// one object, its other keys skipped.
struct Fragment {
  // A key that the text leaves out keeps its default here, so a test can read a text with a single
  // key and look at just that member.
  Options export_options;
  std::vector<Preset> presets;
  std::vector<UserLook> looks;
  std::optional<CopiedSettings> copied;
  // Compares all four members, so one EXPECT_EQ on a Fragment covers the whole round trip. A
  // member added here joins the comparison without further work.
  friend bool operator==(const Fragment&, const Fragment&) = default;
};

// Moves a successful value into `into` and reduces the result to success or error. The readers
// called by read_fragment return different types, and this lets its branches share one error
// check. On failure `into` keeps what it held.
template <class T>
base::Result<void, ReadError> take(base::Result<T, ReadError> v, T& into) {
  if (!v) return base::fail(v.error());
  into = std::move(*v);
  return {};
}

// Walks the members of the outermost object. Each branch starts with the reader standing just
// before a value and must consume exactly that value, because the next turn of the loop expects a
// key or the closing brace. The first error ends the reading and is returned unchanged, so its
// kind, detail and position are those of the reader that met it.
base::Result<Fragment, ReadError> read_fragment(std::string_view text) {
  // The documents' own depth limit is passed in here; NestingCountsFromTheOutermostValue measures
  // exactly this limit.
  Reader r(text, {.max_depth = document_max_depth});
  Fragment f;
  auto first = r.next();
  if (!first) return base::fail(first.error());
  // This is an EXPECT because gtest's ASSERT macros return without a value and so cannot stand in
  // a function that returns a Result.
  EXPECT_EQ(first->token, Token::BeginObject);
  while (true) {
    auto k = r.next();
    if (!k) return base::fail(k.error());
    if (k->token == Token::EndObject) break;
    // The key is copied into a string of its own, so the comparisons below do not depend on what
    // the reader does with the token's text.
    const std::string key(k->text);
    base::Result<void, ReadError> v;
    if (key == "export") {
      v = take(read_export_options(r), f.export_options);
    } else if (key == "export_presets") {
      v = take(read_presets(r), f.presets);
    } else if (key == "looks") {
      v = take(read_user_looks(r), f.looks);
    } else if (key == "copied") {
      v = take(read_copied_settings(r), f.copied);
    } else {
      // Steps over one whole value, however deeply nested. This is the path taken by "library",
      // "import_folder" and "print", which write_fragment puts between the records.
      v = r.skip_value();
    }
    // One check serves every branch, including skip_value: malformed JSON inside a skipped value
    // also fails the fragment.
    if (!v) return base::fail(v.error());
  }
  // Reads once more after the closing brace, so that an error the reader reports there fails the
  // whole fragment instead of going unnoticed.
  if (auto end = r.next(); !end) return base::fail(end.error());
  return f;
}

// The counterpart of read_fragment. It writes foreign members ("library", "import_folder",
// "print") around the records, so that reading back must skip a string, a null and an object, and
// so that the records are written with neighbours on both sides. The text ends at the closing
// brace, without a newline.
std::string write_fragment(const Fragment& f) {
  std::string out;
  Writer w(out, base::json::Layout::Pretty);
  w.begin_object();
  w.key("library");
  w.string("/home/ann/Pictures/Library");
  w.key("export");
  // Writing options can fail, because a folder path may have no JSON form, and the same holds for
  // the presets below. The looks and the copied settings have no result to check.
  EXPECT_TRUE(write_export_options(f.export_options, w).has_value());
  w.key("export_presets");
  EXPECT_TRUE(write_presets(f.presets, w).has_value());
  w.key("looks");
  write_user_looks(f.looks, w);
  w.key("import_folder");
  w.null();
  // No key is written before this call: write_copied_settings writes the "copied" key itself.
  // Adding w.key("copied") here would give the member two keys.
  write_copied_settings(f.copied, w);
  w.key("print");
  w.begin_object();
  w.key("paper");
  w.string("a4");
  w.end_object();
  w.end_object();
  return out;
}

// A text with one "@" marking where an error must point: the text without it, and the line
// and column of the mark.
struct Marked {
  std::string text;
  std::size_t line = 1;
  std::size_t column = 1;
};

Marked marked(std::string_view with_mark) {
  Marked m;
  const std::size_t at = with_mark.find('@');
  EXPECT_NE(at, std::string_view::npos) << with_mark;
  for (std::size_t i = 0; i < at; ++i) {
    if (with_mark[i] == '\n') {
      ++m.line;
      m.column = 1;
    } else {
      ++m.column;
    }
  }
  // Removing the mark shifts only what follows it, so the line and column counted above also hold
  // for the text that is really read.
  m.text = std::string(with_mark.substr(0, at)) + std::string(with_mark.substr(at + 1));
  return m;
}

// A look whose settings are `settings`, in a store around it.
std::string look_with(std::string_view settings) {
  return "{\n  \"looks\": [\n    {\"name\": \"a\", \"settings\": " + std::string(settings) +
         ", \"groups\": []}\n  ]\n}";
}

std::string mask_with(std::string_view members) {
  return look_with("{\n      \"masks\": [{" + std::string(members) + "}]}");
}

// Each text breaks one rule, and the resulting error is compared in full: kind, detail, line and
// column. The detail texts are matched word for word, so changing the wording of an expectation in
// a reader means changing it here as well.
TEST(StoreDocument, BadInputsNameTheExpectationAndWhere) {
  struct Case {
    const char* name;
    // The mark is removed by marked() before the text is read.
    std::string text;  // "@" marks the position of the error
    ErrorKind kind;
    std::string detail;
  };
  // These lists repeat every name in order, because the unknown-variant error lists them all. A
  // new enumeration value, or a new order, has to be entered here too.
  const std::string wb_names =
      "as_shot, auto, daylight, cloudy, shade, tungsten, fluorescent, flash, custom";
  const std::string group_names =
      "white_balance, tone, presence, curve, mixer, grading, detail, lens, transform, effects, "
      "calibration, crop, masks, spots";
  // Where the mark stands follows a pattern. A record or tuple that ends too early is reported at
  // its closing bracket, and one that is too long at its first extra element, as
  // TrailingCharacters. Inside a mask's "area" a wrong count or a missing member is reported at
  // the start of the area, stroke or point, as InvalidLength or MissingMember. The counts for an
  // area leave out its tag: ["radial", 0.5] has 1 element. Number wording differs as well: "a
  // number" or the digits outside an area, "an integer" or "a floating number" inside it.
  const Case cases[] = {
      // Enumerations.
      {"wrong white balance tag", look_with(R"({"white_balance": @"Auto"})"),
       ErrorKind::UnknownVariant, "\"Auto\", expected one of " + wb_names},
      {"wrong group tag",
       R"({"looks": [{"name": "a", "settings": {}, "groups": ["tone", @"Masks"]}]})",
       ErrorKind::UnknownVariant, "\"Masks\", expected one of " + group_names},
      {"wrong corner tag",
       "{\"export\": {\n  \"watermark\": {\"text\": \"c\", \"corner\": @\"Center\"}}}",
       ErrorKind::UnknownVariant,
       "\"Center\", expected one of top_left, top_right, bottom_left, bottom_right, center"},
      {"wrong file type tag", R"({"export": {"file_type": @"jpg"}})", ErrorKind::UnknownVariant,
       "\"jpg\", expected one of jpeg, png, tiff, heic, webp"},
      {"wrong area kind tag", mask_with(R"("area": {"kind": @"Radial"})"),
       ErrorKind::UnknownVariant, "\"Radial\", expected one of linear, radial, brush, detected"},
      {"wrong spot mode tag", look_with(R"({"spots": [{"mode": @"Heal"}]})"),
       ErrorKind::UnknownVariant, "\"Heal\", expected one of heal, clone, red_eye"},
      {"wrong naming kind tag", R"({"export": {"naming": {"kind": @"dated"}}})",
       ErrorKind::UnknownVariant, "\"dated\", expected one of original, numbered, taken"},
      {"white balance a number", look_with(R"({"white_balance": @1})"), ErrorKind::ExpectedValue,
       ""},
      {"white balance object with a second key",
       look_with(R"({"white_balance": {"auto": null, @"x": null}})"), ErrorKind::ExpectedValue, ""},
      {"white balance empty object", look_with(R"({"white_balance": {@}})"),
       ErrorKind::ExpectedValue, ""},
      {"group given as a number", R"({"looks": [["a", {}, [@1]]]})", ErrorKind::ExpectedValue, ""},
      // A struct variant with the wrong element count.
      {"radial area of one number", mask_with(R"("area": @["radial", 0.5])"),
       ErrorKind::InvalidLength, "expected struct variant Area::Radial with 5 elements, found 1"},
      {"brush area without strokes", mask_with(R"("area": @["brush"])"), ErrorKind::InvalidLength,
       "expected struct variant Area::Brush with 1 element, found 0"},
      {"linear area of five numbers", mask_with(R"("area": @["linear", 1, 2, 3, 4, 5])"),
       ErrorKind::InvalidLength, "expected 4 elements, found 5"},
      // A record with the wrong element count.
      {"look of two elements", R"({"looks": [["a", {}@]]})", ErrorKind::InvalidLength,
       "expected struct UserLook with 3 elements, found 2"},
      {"preset of one element", R"({"export_presets": [["p"@]]})", ErrorKind::InvalidLength,
       "expected struct Preset with 2 elements, found 1"},
      {"look of four elements", R"({"looks": [["a", {}, [], @"x"]]})",
       ErrorKind::TrailingCharacters, "expected at most 3 elements"},
      {"look object without groups", R"({"looks": [{"name": "a", "settings": {}@}]})",
       ErrorKind::MissingMember, "groups"},
      {"preset object without name", R"({"export_presets": [{"options": {}@}]})",
       ErrorKind::MissingMember, "name"},
      {"look name twice", R"({"looks": [{"name": "a", @"name": "b"}]})", ErrorKind::DuplicateMember,
       "name"},
      {"crop of six numbers", look_with(R"({"crop": [0, 0, 1, 1, 0, @0]})"),
       ErrorKind::TrailingCharacters, "expected at most 5 elements"},
      {"stroke of six fields", mask_with(R"("area": ["brush", [@[[], 1, 2, 3, false, 0]]])"),
       ErrorKind::InvalidLength, "expected 5 elements, found 6"},
      // A tuple of the wrong size.
      {"copied of one element", R"({"copied": [{}@]})", ErrorKind::InvalidLength,
       "expected a tuple of size 2, found 1"},
      {"copied of three elements", R"({"copied": [{}, [], @[]]})", ErrorKind::TrailingCharacters,
       "expected at most 2 elements"},
      {"copied an object", R"({"copied": @{}})", ErrorKind::InvalidType,
       "expected a tuple of size 2, found an object"},
      {"point of one number", look_with(R"({"curve": {"rgb": [[0, 0], [1@]]}})"),
       ErrorKind::InvalidLength, "expected an array of length 2, found 1"},
      {"point of three numbers", look_with(R"({"curve": {"rgb": [[0, 0, @0]]}})"),
       ErrorKind::TrailingCharacters, "expected at most 2 elements"},
      {"stroke point of three numbers", mask_with(R"("area": ["brush", [[[@[0, 0, 0]]]]])"),
       ErrorKind::InvalidLength, "expected an array of length 2, found 3"},
      {"hue of three numbers", look_with(R"({"hsl": {"hue": [1, 2, 3@]}})"),
       ErrorKind::InvalidLength, "expected an array of length 8, found 3"},
      {"splits of four numbers", look_with(R"({"curve": {"splits": [1, 2, 3, @4]}})"),
       ErrorKind::TrailingCharacters, "expected at most 3 elements"},
      // A map with more than one key.
      {"detected kind of two keys",
       mask_with(R"("area": ["detected", @{"subject": null, "people": null}, 1, 1, "EAA="])"),
       ErrorKind::InvalidValue, "expected map with a single key, found 2 keys"},
      {"detected kind of no key", mask_with(R"("area": ["detected", @{}, 1, 1, "EAA="])"),
       ErrorKind::InvalidValue, "expected map with a single key, found 0 keys"},
      // A unit where a value is expected.
      {"white balance with a value", look_with(R"({"white_balance": {"auto": @0}})"),
       ErrorKind::InvalidType, "expected unit, found a number"},
      {"group with a value", R"({"looks": [["a", {}, [{"masks": @[]}]]]})", ErrorKind::InvalidType,
       "expected unit, found an array"},
      {"detected kind with a value", mask_with(R"("area": ["detected", {"people": @1}, 1, 1, ""])"),
       ErrorKind::InvalidType, "expected unit, found an integer"},
      {"spot mode with a value", look_with(R"({"spots": [{"mode": {"clone": @1}}]})"),
       ErrorKind::InvalidType, "expected unit, found a number"},
      // Values of the wrong kind.
      {"settings an array", look_with("@[]"), ErrorKind::InvalidType,
       "expected struct Settings, found an array"},
      {"crop null", look_with(R"({"crop": @null})"), ErrorKind::InvalidType,
       "expected struct Crop, found null"},
      {"wheel a number", look_with(R"({"grading": {"global": @5}})"), ErrorKind::InvalidType,
       "expected struct Wheel, found a number"},
      {"exposure a string", look_with(R"({"exposure": @"1"})"), ErrorKind::InvalidType,
       "expected f32, found a string"},
      {"exposure twice", look_with(R"({"exposure": 1, @"exposure": 1})"),
       ErrorKind::DuplicateMember, "exposure"},
      {"flip a number", look_with(R"({"orientation": {"flip": @1}})"), ErrorKind::InvalidType,
       "expected a boolean, found a number"},
      {"turns 256", look_with(R"({"orientation": {"turns": @256}})"), ErrorKind::InvalidValue,
       "expected u8, found 256"},
      {"turns -1", look_with(R"({"orientation": [@-1]})"), ErrorKind::InvalidValue,
       "expected u8, found -1"},
      {"turns 1.0", look_with(R"({"orientation": {"turns": @1.0}})"), ErrorKind::InvalidType,
       "expected u8, found 1.0"},
      {"mask id a string", mask_with(R"("id": @"7")"), ErrorKind::InvalidType,
       "expected u32, found a string"},
      {"mask name a number", mask_with(R"("name": @7)"), ErrorKind::InvalidType,
       "expected a string, found a number"},
      {"masks null", look_with(R"({"masks": @null})"), ErrorKind::InvalidType,
       "expected a sequence, found null"},
      {"mask a number", look_with(R"({"masks": [@1]})"), ErrorKind::InvalidType,
       "expected struct Mask, found a number"},
      {"area null", mask_with(R"("area": @null)"), ErrorKind::InvalidType,
       "expected internally tagged enum Area, found null"},
      {"area kind a number", mask_with(R"("area": {"kind": @0})"), ErrorKind::InvalidType,
       "expected variant identifier, found an integer"},
      {"area without kind", mask_with(R"("area": @{"cx": 0.5})"), ErrorKind::MissingMember, "kind"},
      {"radial without feather",
       mask_with(R"("area": @{"kind": "radial", "cx": 0, "cy": 0, "rx": 0, "ry": 0})"),
       ErrorKind::MissingMember, "feather"},
      {"width 512.0", mask_with(R"("area": ["detected", "people", @512.0, 1, ""])"),
       ErrorKind::InvalidType, "expected u32, found a floating number"},
      {"width -1", mask_with(R"("area": ["detected", "people", @-1, 1, ""])"),
       ErrorKind::InvalidValue, "expected u32, found -1"},
      {"detected kind a number", mask_with(R"("area": ["detected", @1, 1, 1, ""])"),
       ErrorKind::InvalidType, "expected string or map, found an integer"},
      {"strokes an object", mask_with(R"("area": ["brush", @{}])"), ErrorKind::InvalidType,
       "expected a sequence, found an object"},
      {"stroke a number", mask_with(R"("area": ["brush", [@1]])"), ErrorKind::InvalidType,
       "expected struct Stroke, found an integer"},
      {"erase a number", mask_with(R"("area": ["brush", [{"erase": @1}]])"), ErrorKind::InvalidType,
       "expected a boolean, found an integer"},
      {"adjust null", mask_with(R"("adjust": @null)"), ErrorKind::InvalidType,
       "expected struct Local, found null"},
      {"adjust of fourteen numbers",
       mask_with(R"("adjust": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, @14])"),
       ErrorKind::TrailingCharacters, "expected at most 13 elements"},
      {"looks an object", R"({"looks": @{}})", ErrorKind::InvalidType,
       "expected a sequence, found an object"},
      {"look null", R"({"looks": [@null]})", ErrorKind::InvalidType,
       "expected struct UserLook, found null"},
      {"groups null", R"({"looks": [["a", {}, @null]]})", ErrorKind::InvalidType,
       "expected a sequence, found null"},
      {"watermark a string", R"({"export": {"watermark": @"x"}})", ErrorKind::InvalidType,
       "expected struct Watermark, found a string"},
      {"watermark size null", R"({"export": {"watermark": {"size": @null}}})",
       ErrorKind::InvalidType, "expected f32, found null"},
      {"watermark of five fields", R"({"export": {"watermark": ["", "center", 4, 70, @0]}})",
       ErrorKind::TrailingCharacters, "expected at most 4 elements"},
      {"quality 256", R"({"export": {"quality": @256}})", ErrorKind::InvalidValue,
       "expected u8, found 256"},
      {"quality 90.5", R"({"export": {"quality": @90.5}})", ErrorKind::InvalidType,
       "expected u8, found 90.5"},
      {"numbered naming without name", R"({"export": {"naming": {"kind": "numbered"@}}})",
       ErrorKind::MissingMember, "name"},
      {"naming without kind", R"({"export": {"naming": {"name": "x"@}}})", ErrorKind::MissingMember,
       "kind"},
      {"naming kind a number", R"({"export": {"naming": {"kind": @1}}})", ErrorKind::InvalidType,
       "expected variant identifier, found a number"},
      {"numbered name a number", R"({"export": {"naming": {"name": @1, "kind": "numbered"}}})",
       ErrorKind::InvalidType, "expected a string, found a number"},
      {"naming a string", R"({"export": {"naming": @"original"}})", ErrorKind::InvalidType,
       "expected internally tagged enum Naming, found a string"},
      {"options null", R"({"export_presets": [["p", @null]]})", ErrorKind::InvalidType,
       "expected struct Options, found null"},
      // The JSON reader's own errors end the reading where they occur.
      {"trailing comma in settings", look_with(R"({"exposure": 1,@})"), ErrorKind::TrailingComma,
       ""},
      {"missing colon in a look", R"({"looks": [{"name" @"a"}]})", ErrorKind::ExpectedColon, ""},
  };
  for (const Case& c : cases) {
    // The cases share the assertions below, so the name in the trace is what tells which one
    // failed.
    SCOPED_TRACE(c.name);
    const Marked m = marked(c.text);
    const auto read = read_fragment(m.text);
    // An ASSERT, since there is no error to look at after a successful read. It ends the test, so
    // the cases after this one do not run.
    ASSERT_FALSE(read.has_value()) << m.text;
    const ReadError& e = read.error();
    EXPECT_EQ(e.kind, c.kind) << e.message();
    EXPECT_EQ(e.detail, c.detail) << e.message();
    EXPECT_EQ(e.pos.line, m.line) << e.message() << "\n" << m.text;
    EXPECT_EQ(e.pos.column, m.column) << e.message() << "\n" << m.text;
    EXPECT_NE(e.message().find(" at line " + std::to_string(m.line) + " column " +
                               std::to_string(m.column)),
              std::string::npos)
        << e.message();
  }
}

// The nesting limit counts from the document's outermost value: the store, "looks", the look
// and its settings are four levels before anything inside the settings.
TEST(StoreDocument, NestingCountsFromTheOutermostValue) {
  // Puts n arrays inside each other under a key that the settings do not know, so that only
  // nesting can make the text fail.
  const auto with_arrays = [](int n) {
    return look_with("{\"deep\": " + std::string(n, '[') + std::string(n, ']') + "}");
  };
  // Four levels around the arrays plus 124 arrays make 128, the deepest text that is accepted.
  const auto fits = read_fragment(with_arrays(124));
  ASSERT_TRUE(fits.has_value()) << fits.error().message();
  ASSERT_EQ(fits->looks.size(), 1u);
  // The unknown key is kept in `unread`, arrays included, so the accepted depth holds for values
  // that are stored and not just for skipped ones.
  EXPECT_NE(fits->looks[0].settings.unread.find("deep"), nullptr);
  // One array more makes 129 levels and must fail with the depth error rather than a syntax error.
  const auto deep = read_fragment(with_arrays(125));
  ASSERT_FALSE(deep.has_value());
  EXPECT_EQ(deep.error().kind, ErrorKind::DepthLimit);
}

// Settings for the round trip, filled so that numbers, fixed arrays, points, nested records, all
// four kinds of area and unknown members occur together. Both the look and the copied pair of
// sample_fragment use them.
Settings sample_look_settings() {
  Settings s;
  s.white_balance = WhiteBalance::Fluorescent;
  s.temperature = -12.5f;
  s.exposure = 0.35f;
  s.contrast = 20;
  // Negative zero compares equal to zero, so comparing values cannot show a lost sign. The byte
  // comparison of the rewritten text can, because the writer prints -0.0.
  s.dehaze = -0.0f;
  s.curve.splits = {20, 50, 80};
  s.curve.rgb = {{0, 0.05f}, {0.5f, 0.55f}, {1, 1}};
  s.hsl.hue[2] = 15;
  s.bw_mix[7] = -30;
  s.grading.shadows = {220, 25, -5};
  s.grading.balance = 10;
  s.detail.radius = 1.5f;
  s.lens.remove_fringes = true;
  s.transform.scale = 110;
  s.crop = {0.1f, 0.05f, 0.9f, 0.95f, 2.5f};
  s.orientation = {3, true};
  s.effects.grain = 12;

  Mask linear;
  linear.id = 1;
  // The quotes, the newline and the control character must be escaped in JSON, while the slash and
  // the two-byte letters are written as they are. In the C++ literal a hex escape takes in every
  // hex digit that follows, so the character after each escape must not be one.
  linear.name = "Sky \"top\"\n\x1f/\xc3\xa9t\xc3\xa9";
  linear.area = Area{Area::Linear{0.5f, 0, 0.5f, 0.4f}};
  linear.adjust.exposure = -0.5f;
  Mask brush;
  brush.id = 2;
  brush.name = "Face";
  // One stroke paints through two points; the other erases and has no points, which puts an empty
  // array deep inside the document.
  brush.area = Area{Area::Brush{{Stroke{{{0.25f, 0.5f}, {0.3f, 0.55f}}, 0.04f, 60, 90, false},
                                 Stroke{{}, 0.1f, 50, 100, true}}}};
  brush.invert = true;
  brush.amount = 75;
  Mask detected;
  // The largest 32-bit unsigned number. A float cannot hold it exactly, so the id would change if
  // it passed through one on the way.
  detected.id = 4294967295u;
  detected.area = Area{Area::Detected{DetectedKind::People, 1, 1, "EAA="}};
  detected.visible = false;
  Mask radial;  // the default area
  radial.id = 3;
  // The ids are not in ascending order here, and equality after reading requires the masks to keep
  // this order.
  s.masks = {linear, brush, detected, radial};
  Spot clone;
  clone.mode = SpotMode::Clone;
  clone.x = 0.75f;
  Spot red_eye;
  red_eye.mode = SpotMode::RedEye;
  s.spots = {clone, red_eye};
  // The unknown member holds each JSON kind: object, array, number, string, boolean and null, with
  // an empty object as well. All of it has to come back, since unknown members are kept and
  // written again.
  s.unread.insert("future", base::json::Object{{"levels", base::json::Array{1, -2, 2.5, "x"}},
                                               {"on", true},
                                               {"none", nullptr},
                                               {"empty", base::json::Object{}}});
  // Differs from the known key "exposure" only in its capital letter. It must stay among the
  // unknown members and leave the exposure of 0.35 alone.
  s.unread.insert("Exposure", 7);
  return s;
}

// Fills all four records. The export options, the two presets and the two looks differ in which
// optional parts they set, so both null and filled members appear in the text.
Fragment sample_fragment() {
  Fragment f;
  f.export_options.file_type = ExportFileType::Webp;
  f.export_options.quality = 72;
  f.export_options.long_edge = 2048;
  f.export_options.watermark = Watermark{"(c) Ann \xc3\x85s", WatermarkCorner::TopLeft, 6.5f, 40};

  Preset web;
  web.name = "Web";
  web.options.space = OutputSpace::DisplayP3;
  web.options.sharpen = Sharpening::Screen;
  // Numbered naming is the form that carries a name; the "Print" preset below uses Taken, which is
  // written with its kind alone.
  web.options.naming = {NamingKind::Numbered, "Trip"};
  web.options.suffix = "-web";
  web.options.keep_capture = false;
  web.options.watermark = Watermark{"Ann", WatermarkCorner::Center, 4, 70};
  // A path is stored as a JSON string, so it has to be valid UTF-8 for write_fragment to succeed.
  web.options.folder = std::filesystem::path("/home/ann/Export/Web");
  Preset print;
  print.name = "Print";
  print.options.file_type = ExportFileType::Tiff;
  print.options.sharpen = Sharpening::Print;
  print.options.naming.kind = NamingKind::Taken;
  print.options.write_info = false;
  f.presets = {web, print};

  const Settings s = sample_look_settings();
  // Tone is listed twice on purpose: a group list is kept as it stands, with its order and
  // repeats, and the expected lines in the test below show both entries.
  f.looks.push_back({"Warm fade",
                     s,
                     {SettingsGroup::WhiteBalance, SettingsGroup::Tone, SettingsGroup::Tone,
                      SettingsGroup::Masks}});
  // The empty group list must be written as [] on its key's line and be read back as an empty
  // list, not as a missing member.
  f.looks.push_back({"Nothing yet", default_settings(), {}});
  // The same settings stand one level less deep here than in a look, so the indented writer is
  // exercised at two starting depths.
  f.copied = CopiedSettings{s, {SettingsGroup::Crop, SettingsGroup::Spots}};
  return f;
}

// Runs the script through the shell. It stands between single quotes, so it must not contain one
// itself, and the file's path is passed unquoted, so it must be free of spaces and shell
// characters. Standard error is joined to the output, which brings the text of a sys.exit or a
// traceback into the failure message.
std::string run_python(const std::string& script, const std::filesystem::path& file) {
  const std::string cmd = "/usr/bin/python3 -c '" + script + "' " + file.string() + " 2>&1";
  base::testing::CommandResult r = base::testing::run_command(cmd);
  EXPECT_EQ(r.status, 0) << r.output;
  // The output is a member of a local object, which a plain return would copy; the move avoids
  // that.
  return std::move(r.output);
}

// Python's json module reads the written fragment, and writing what it read with two-space
// indentation gives back the same bytes: the layout is exactly one member or element per line,
// two spaces per level, ": " after keys, and empty containers as [] and {}.
TEST(StoreDocument, FragmentIsIndentedJsonThatReadsBackEqual) {
  const Fragment f = sample_fragment();
  const std::string text = write_fragment(f);

  const auto back = read_fragment(text);
  ASSERT_TRUE(back.has_value()) << back.error().message() << "\n" << text;
  EXPECT_EQ(*back, f);
  // Writing the value that was read must give the same bytes. This catches what equality cannot
  // see, such as the sign of a zero.
  EXPECT_EQ(write_fragment(*back), text);

  // The process id and the test's name keep runs that go on at the same time out of each other's
  // directory.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("documents-store-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(dir);
  const auto file = dir / "photo.json";
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before Python opens it.
  std::ofstream(file, std::ios::binary) << text;
  // parse_constant turns NaN and Infinity, which Python would otherwise accept, into errors. The
  // lines are compared one by one so that the first difference is reported with its number; zip
  // stops at the shorter text, hence the separate comparison of the line counts.
  const std::string script =
      "import json, sys\n"
      "def bad(name): raise ValueError(name)\n"
      "text = open(sys.argv[1], encoding=\"utf-8\").read()\n"
      "doc = json.loads(text, parse_constant=bad)\n"
      "again = json.dumps(doc, indent=2, ensure_ascii=False)\n"
      "mine, theirs = text.split(\"\\n\"), again.split(\"\\n\")\n"
      "for n, (a, b) in enumerate(zip(mine, theirs), 1):\n"
      "    if a != b: sys.exit(f\"line {n}: {a!r} against {b!r}\")\n"
      "if len(mine) != len(theirs): sys.exit(\"line counts differ\")\n"
      "print(len(doc[\"looks\"]), len(doc[\"export_presets\"]), doc[\"copied\"][1])\n";
  // Two looks, two presets and the groups of the copied pair. The single quotes are how Python
  // prints a list of strings, not something found in the file.
  EXPECT_EQ(run_python(script, file), "2 2 ['crop', 'spots']\n");
  // The checks since the directory was made are EXPECTs, so this line is reached and the directory
  // removed even when Python reports a difference.
  std::filesystem::remove_all(dir);

  // A few lines as they stand in the file.
  EXPECT_NE(text.find("\n      \"groups\": [\n        \"white_balance\",\n        \"tone\",\n"
                      "        \"tone\",\n        \"masks\"\n      ]\n"),
            std::string::npos);
  // No comma follows the brackets, because "groups" is the last member written for a look.
  EXPECT_NE(text.find("\n      \"groups\": []\n"), std::string::npos);
  // The copied pair is an array: the settings object comes first, as an element without a key, and
  // its members are indented by six spaces.
  EXPECT_NE(text.find("\n  \"copied\": [\n    {\n      \"black_white\": false,\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n        \"naming\": {\n          \"kind\": \"numbered\",\n"
                      "          \"name\": \"Trip\"\n        },\n"),
            std::string::npos);
  // Whole numbers in float fields keep a decimal part, so the opacity of 40 is written as 40.0.
  // The bytes of the letter outside ASCII are not escaped.
  EXPECT_NE(text.find("\n    \"watermark\": {\n      \"text\": \"(c) Ann \xc3\x85s\",\n"
                      "      \"corner\": \"top_left\",\n      \"size\": 6.5,\n"
                      "      \"opacity\": 40.0\n    },\n"),
            std::string::npos);
}

// Settings of every shape (masks of each kind, spots, unread values, awkward names and
// numbers) survive the fragment, indented in "looks" and in "copied".
TEST(StoreDocument, VariedSettingsReadBackEqual) {
  // Only finite numbers are asked for. NaN is written as null, and the reader rejects null where
  // it expects an f32, so settings holding one could not be read back.
  testing::SampleMaker make(7700, testing::SampleMaker::Numbers::Finite);
  Fragment f;
  for (int i = 0; i < 60; ++i) {
    // 5 and 7 have no common factor, so the first 35 rounds already go through every pair of the
    // two arguments.
    f.looks.push_back({make.name(), make.settings(i % 5, i % 7), {SettingsGroup::Curve}});
  }
  // One much larger sample is enough here; it goes into the copied pair, so that a big settings
  // object is also read from there.
  f.copied = CopiedSettings{make.settings(32, 256), {}};
  const auto back = read_fragment(write_fragment(f));
  ASSERT_TRUE(back.has_value()) << back.error().message();
  EXPECT_EQ(*back, f);
}

// The store keeps the first 200 looks and the first 100 presets, in document order, and the
// settings of the looks it keeps come back sanitized.
TEST(StoreDocument, ListsAreCutAndLooksSanitized) {
  // Builds more looks and presets than the store keeps, with settings outside their ranges, and
  // checks reading and limiting as two separate steps.
  Fragment f;
  for (int i = 1; i <= 250; ++i) {
    Settings s;
    s.exposure = 9;
    s.temperature = static_cast<float>(i);  // out of range from 101 on
    s.detail.radius = 0.1f;
    // Splits that fall and repeat come back as 90, 95, 100: the first stays and the others are
    // raised until the three rise in steps of five.
    s.curve.splits = {90, 20, 20};
    // Five quarter turns come back as one, which is 5 modulo 4.
    s.orientation.turns = 5;
    f.looks.push_back({"Look " + std::to_string(i), s, {SettingsGroup::Tone}});
  }
  for (int i = 1; i <= 120; ++i) {
    Preset p;
    p.name = "Preset " + std::to_string(i);
    // The number doubles as a marker, so a preset kept from the wrong place shows up in the
    // comparison below. 120 still fits into eight bits.
    p.options.quality = static_cast<std::uint8_t>(i);
    f.presets.push_back(p);
  }
  auto read = read_fragment(write_fragment(f));
  ASSERT_TRUE(read.has_value()) << read.error().message();
  // Reading returns all 250 looks; the cut belongs to apply_store_limits alone.
  ASSERT_EQ(read->looks.size(), 250u);
  EXPECT_EQ(read->looks[0].settings.exposure, 9.0f) << "the reader clamps nothing";

  // Changes both lists in place, which is why `read` is not const.
  apply_store_limits(read->looks, read->presets);
  ASSERT_EQ(read->looks.size(), 200u);
  ASSERT_EQ(read->presets.size(), 100u);
  for (std::size_t i = 0; i < 200; ++i) {
    EXPECT_EQ(read->looks[i].name, "Look " + std::to_string(i + 1));
    // The expected value is made from the look at the same index of the original list, so this
    // checks both which looks are kept and that each is cleaned just as sanitized_copy would do
    // it.
    EXPECT_EQ(read->looks[i].settings, sanitized_copy(f.looks[i].settings)) << i;
    EXPECT_EQ(read->looks[i].groups, f.looks[i].groups);
  }
  EXPECT_EQ(read->looks[199].settings.exposure, 5.0f);
  // Index 199 is "Look 200", whose temperature of 200 is brought down to 100.
  EXPECT_EQ(read->looks[199].settings.temperature, 100.0f);
  EXPECT_EQ(read->looks[0].settings.detail.radius, 0.5f);
  EXPECT_EQ(read->looks[0].settings.curve.splits, (std::array<float, 3>{90, 95, 100}));
  EXPECT_EQ(read->looks[0].settings.orientation.turns, 1);
  // The presets that are kept come back unchanged, in contrast to the settings of the looks.
  for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(read->presets[i], f.presets[i]) << i;

  // At the limits nothing is cut.
  std::vector<UserLook> looks(read->looks.begin(), read->looks.begin() + 3);
  // Exactly 100 presets is the boundary itself, while three looks lie well below theirs.
  std::vector<Preset> presets(read->presets.begin(), read->presets.begin() + 100);
  apply_store_limits(looks, presets);
  EXPECT_EQ(looks.size(), 3u);
  EXPECT_EQ(presets.size(), 100u);
}

// The stored-settings reader and the documents' reader are one reader: the same settings
// object gives the same value, or the same failure, in a text of its own and inside a look or
// the copied pair.
TEST(StoreDocument, AgreesWithTheStoredSettingsReader) {
  // Each settings object is read three ways: alone, inside a look and inside the copied pair.
  // Finite numbers are needed because the results are also compared with the settings they were
  // written from.
  testing::SampleMaker make(99, testing::SampleMaker::Numbers::Finite);
  for (int i = 0; i < 120; ++i) {
    SCOPED_TRACE(i);
    const Settings s = make.settings(i % 6, i % 9);
    const std::string compact = settings_to_json(s);
    const auto alone = deserialize_settings(compact);
    ASSERT_TRUE(alone.has_value()) << alone.error().message();

    std::string pretty;
    // Starting at depth 2 gives the text the indentation it has as the first element of "copied".
    // Only whitespace depends on it.
    Writer w(pretty, base::json::Layout::Pretty, 2);
    write_settings_pretty(s, w);
    // The look receives the compact text and the copied pair the indented one, so both layouts are
    // read and must give the same value.
    const auto in_look = read_fragment(look_with(compact));
    const auto in_copy = read_fragment("{\"copied\": [" + pretty + ", []]}");
    ASSERT_TRUE(in_look.has_value()) << in_look.error().message();
    ASSERT_TRUE(in_copy.has_value()) << in_copy.error().message();
    EXPECT_EQ(in_look->looks.at(0).settings, *alone);
    EXPECT_EQ(in_copy->copied->settings, *alone);
    EXPECT_EQ(*alone, s);
    // The stored-settings loader sanitizes what the same reading gives.
    EXPECT_EQ(parse_settings(compact), sanitized_copy(*alone));
  }

  // Each object holds a single fault, and between them they cover wrong types, unknown names,
  // wrong lengths, a number out of range, a map with two keys and a repeated member.
  const char* const bad[] = {
      R"({"exposure":"x"})",
      R"({"crop":null})",
      R"({"white_balance":"Auto"})",
      R"({"white_balance":{"auto":1}})",
      R"({"hsl":{"hue":[1]}})",
      R"({"curve":{"splits":[1,2,3,4]}})",
      R"({"orientation":{"turns":256}})",
      R"({"masks":[{"area":["radial",1]}]})",
      R"({"masks":[{"area":{"kind":"detected","what":{"a":null,"b":null}}}]})",
      R"({"spots":[{"mode":{"clone":0}}]})",
      R"({"tint":1,"tint":2})",
  };
  for (const char* object : bad) {
    SCOPED_TRACE(object);
    const auto alone = deserialize_settings(std::string_view(object));
    const auto in_look = read_fragment(look_with(object));
    ASSERT_FALSE(alone.has_value());
    ASSERT_FALSE(in_look.has_value());
    // The detail must match as well as the kind, so the surrounding document may not add anything
    // to the error's wording.
    EXPECT_EQ(in_look.error().kind, alone.error().kind);
    EXPECT_EQ(in_look.error().detail, alone.error().detail);
    // Where the object starts in the look's text, plus where the error stands in the object.
    const std::size_t start = look_with(object).find(object);
    // Offsets are compared because they differ only by what look_with puts in front: 45 characters
    // for every object here. Lines and columns would not add up so simply, since the object moves
    // from the first line to the third.
    EXPECT_EQ(in_look.error().pos.offset, start + alone.error().pos.offset);
  }
}

}  // namespace
}  // namespace settings
