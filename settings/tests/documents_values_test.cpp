// The small readers and writers of the application's documents: enumeration forms, group
// lists, export options with naming and watermark, the settings object inside a document, and
// the indented settings layout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/json/reader.h"
#include "base/json/write.h"
#include "settings/documents/enums.h"
#include "settings/documents/export_options.h"
#include "settings/documents/looks.h"
#include "settings/read_json.h"
#include "settings/tests/sample_settings.h"
#include "settings/write_json.h"

namespace settings {
namespace {

using base::json::ErrorKind;
using base::json::Reader;
using base::json::ReadError;
using base::json::Token;
using base::json::Writer;

// Runs `read` on the whole text; a success must leave only the end of the text behind.
template <class Read>
auto read_all(std::string_view text, Read&& read) {
  // The reader is made with its default options, unlike the store's, which passes a depth limit of
  // its own.
  Reader r(text);
  auto v = read(r);
  // The end is looked for only after a success; a failed read stops somewhere inside the text. The
  // check shows that `read` consumed its value completely, closing bracket included.
  if (v) {
    auto end = r.next();
    EXPECT_TRUE(end.has_value() && end->token == Token::End) << text;
  }
  return v;
}

// Checks the kind and, when one is given, the detail. An empty `detail` means that it is not
// compared, not that the error must have none.
template <class T>
void expect_error(const base::Result<T, ReadError>& v, ErrorKind kind, std::string_view detail = {},
                  std::string_view context = {}) {
  // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
  ASSERT_FALSE(v.has_value()) << context;
  EXPECT_EQ(v.error().kind, kind) << context << ": " << v.error().message();
  if (!detail.empty()) {
    EXPECT_EQ(v.error().detail, detail) << context;
  }
}

// Goes through the accepted forms of each enumeration: its name as a string and, for most of them,
// an object with the name as its single key and null as the value. Names must match exactly,
// capital letters included, and an index is not accepted in place of a name.
TEST(DocumentEnums, NamesAndForms) {
  struct Case {
    const char* text;
    std::optional<int> index;  // nothing: fails with `kind`
    ErrorKind kind = ErrorKind::ExpectedValue;
  };
  // `read` is a generic parameter so that both plain reader functions and the lambda below can be
  // passed. The value is compared by its number, so reordering an enumeration shows up here.
  const auto check = [](const char* what, const std::vector<Case>& cases, auto read) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(what) + " " + c.text);
      const auto v = read_all(c.text, read);
      if (c.index) {
        ASSERT_TRUE(v.has_value()) << v.error().message();
        EXPECT_EQ(static_cast<int>(*v), *c.index);
      } else {
        expect_error(v, c.kind);
      }
    }
  };
  // The white balance is read inside a settings object.
  check(
      "white balance",
      {{R"({"white_balance": "fluorescent"})", 6},
       {R"({"white_balance": {"fluorescent": null}})", 6},
       {R"({"white_balance": "au\u0074o"})", 1},
       {R"({"white_balance": {"fluorescent": 0}})", {}, ErrorKind::InvalidType},
       {R"({"white_balance": {"fluorescent": null, "auto": null}})", {}, ErrorKind::ExpectedValue},
       {R"({"white_balance": "Auto"})", {}, ErrorKind::UnknownVariant},
       {R"({"white_balance": 1})", {}, ErrorKind::ExpectedValue},
       {R"({"white_balance": null})", {}, ErrorKind::ExpectedValue}},
      [](Reader& r) -> base::Result<int, ReadError> {
        // Takes the one field out of the settings that were read. Errors pass through unchanged,
        // so the kinds expected above are those met while reading the member.
        auto s = read_settings_object(r);
        if (!s) return base::fail(s.error());
        return static_cast<int>(s->white_balance);
      });
  // 4 is the index of "rating", yet the bare number 4 fails: only names are read.
  check("sort",
        {{R"("rating")", 4},
         {R"("label")", 5},
         {R"({"name": null})", 2},
         {R"("Rating")", {}, ErrorKind::UnknownVariant},
         {"4", {}}},
        read_sort);
  check("corner",
        {{R"("center")", 4},
         {R"({"top_right": null})", 1},
         {R"("Center")", {}, ErrorKind::UnknownVariant},
         {"[]", {}}},
        read_watermark_corner);
  // "jpg" is not taken as another spelling of "jpeg".
  check("file type", {{R"("webp")", 4}, {R"("jpg")", {}, ErrorKind::UnknownVariant}, {"true", {}}},
        read_file_type);
  // A known name with a value other than null fails by type, while an unknown name fails as a
  // variant, so the two mistakes can be told apart.
  check("spot mode",
        {{R"("red_eye")", 2},
         {R"({"clone": null})", 1},
         {R"({"clone": 1})", {}, ErrorKind::InvalidType},
         {R"("Clone")", {}, ErrorKind::UnknownVariant},
         {"2", {}}},
        read_spot_mode);
  // The naming kind is read from a string alone. The object form that the other enumerations
  // accept fails here with InvalidType.
  check("naming kind",
        {{R"("numbered")", 1},
         {R"("taken")", 2},
         {R"({"numbered": null})", {}, ErrorKind::InvalidType},
         {R"("Taken")", {}, ErrorKind::UnknownVariant}},
        visit_naming_kind);
  // "language" alone may be null: no language chosen.
  const auto none = read_all("null", read_language);
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
  const auto en = read_all(R"("en")", read_language);
  // There are two layers: the result says that reading worked, and the optional inside says that a
  // language was chosen. Hence the double dereference below.
  ASSERT_TRUE(en.has_value() && en->has_value());
  EXPECT_EQ(**en, Language::En);
  expect_error(read_all("0", read_language), ErrorKind::ExpectedValue);
  // The same null that read_language accepts is an error for an ordinary enumeration.
  expect_error(read_all("null", read_sort), ErrorKind::ExpectedValue);

  // The unknown-variant error quotes the text and lists every name in index order.
  expect_error(read_all(R"("EN")", read_language), ErrorKind::UnknownVariant,
               "\"EN\", expected one of en, de, fr, es, hu, sk, ro");
  expect_error(
      read_all(R"({"newest": null})", read_sort), ErrorKind::UnknownVariant,
      "\"newest\", expected one of taken_newest, taken_oldest, name, edited, rating, label");

  // The matchers and the writers share the tables.
  EXPECT_EQ(*visit_group("calibration"), SettingsGroup::Calibration);
  EXPECT_EQ(*visit_white_balance("custom"), WhiteBalance::Custom);
  EXPECT_EQ(*visit_what("people"), DetectedKind::People);
  EXPECT_EQ(*visit_file_type("heic"), ExportFileType::Heic);
  EXPECT_EQ(*visit_corner("bottom_left"), WatermarkCorner::BottomLeft);
  EXPECT_EQ(*visit_language("ro"), Language::Ro);
  EXPECT_EQ(*visit_sort("taken_oldest"), SortOrder::TakenOldest);
  EXPECT_EQ(visit_what("People").error().detail, "\"People\", expected one of subject, people");
  // Takes each sort order to its name and back. The bound of 6 is the number of names in the error
  // text above and has to grow with them.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(*visit_sort(written_name(static_cast<SortOrder>(i))), static_cast<SortOrder>(i));
  }
  // Unknown has no name to write and gives an empty string.
  EXPECT_EQ(written_name(ExportFileType::Unknown), "");
}

// A group list is a plain sequence and not a set: "tone" appears twice and must be returned twice,
// at its places. The string and object forms may be mixed in one list.
TEST(DocumentGroups, ReadInOrderWithRepeats) {
  const auto groups =
      read_all(R"(["tone", {"masks": null}, "tone", "white_balance"])", read_groups);
  ASSERT_TRUE(groups.has_value()) << groups.error().message();
  const std::vector<SettingsGroup> expected{SettingsGroup::Tone, SettingsGroup::Masks,
                                            SettingsGroup::Tone, SettingsGroup::WhiteBalance};
  EXPECT_EQ(*groups, expected);
  const auto empty = read_all("[]", read_groups);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());

  // Written back as plain names, one per line; an empty list as [].
  std::string out;
  // Starting at depth 1 puts the elements four spaces in and the closing bracket two, as for a
  // list that is the member of an outermost object.
  Writer w(out, base::json::Layout::Pretty, 1);
  write_groups(*groups, w);
  EXPECT_EQ(out, "[\n    \"tone\",\n    \"masks\",\n    \"tone\",\n    \"white_balance\"\n  ]");
  // Both writers append to the same string, so it is emptied before the second one starts.
  out.clear();
  Writer e(out, base::json::Layout::Pretty, 3);
  // An empty list has no inner lines, so the starting depth of 3 leaves no trace in the text.
  write_groups({}, e);
  EXPECT_EQ(out, "[]");

  expect_error(read_all(R"(["tone", 1])", read_groups), ErrorKind::ExpectedValue);
  // Although a single group may be written as an object, the list itself may not.
  expect_error(read_all(R"({"tone": null})", read_groups), ErrorKind::InvalidType,
               "expected a sequence, found an object");
}

// Records may be written as objects, with members in any order and unknown ones ignored, or as
// arrays in a fixed order. Both looks hold the same settings and groups, and the two forms must
// give equal values.
TEST(DocumentLooks, BothFormsAndUnknownKeys) {
  const auto looks = read_all(
      R"([{"groups": ["crop"], "extra": {"a": [1, {}]}, "settings": {"exposure": 1}, "name": "A"},
          ["B", {"exposure": 1.0}, ["crop"]]])",
      read_user_looks);
  ASSERT_TRUE(looks.has_value()) << looks.error().message();
  ASSERT_EQ(looks->size(), 2u);
  Settings one;
  // One look writes the number as 1 and the other as 1.0; for a float field they are the same.
  one.exposure = 1;
  EXPECT_EQ((*looks)[0], (UserLook{"A", one, {SettingsGroup::Crop}}));
  EXPECT_EQ((*looks)[1], (UserLook{"B", one, {SettingsGroup::Crop}}));
  const auto none = read_all("[]", read_user_looks);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());

  const auto presets =
      read_all(R"([{"name": "P", "options": {}, "x": null}, ["Q", []]])", read_presets);
  ASSERT_TRUE(presets.has_value()) << presets.error().message();
  // The options of "Q" are an empty array: elements missing from the end of options take their
  // defaults, just as missing members do. The preset around them has no such freedom and needs
  // both of its elements.
  EXPECT_EQ(*presets, (std::vector<Preset>{{"P", Options{}}, {"Q", Options{}}}));

  const auto copied = read_all(R"([{}, []])", read_copied_settings);
  ASSERT_TRUE(copied.has_value() && copied->has_value());
  // A pair of empty settings and no groups still counts as something copied. Only null, below,
  // reads as nothing copied.
  EXPECT_EQ(**copied, (CopiedSettings{default_settings(), {}}));
  const auto nothing = read_all("null", read_copied_settings);
  ASSERT_TRUE(nothing.has_value());
  EXPECT_FALSE(nothing->has_value());
}

// Inside a document the settings object is one value among others: the reader stops at its
// closing brace, keeps a top-level "unread" like any other unknown key, and clamps nothing.
TEST(DocumentSettings, ObjectInsideADocument) {
  Reader r(R"([{"unread": {"a": 1}, "Exposure": 2, "exposure": 9, "masks": [{}], "spots": [{}],
               "crop": [0.1, 0.2]}, "after"])");
  // Steps into the array by hand, so that read_settings_object starts in front of the object, as
  // it would inside a document.
  ASSERT_EQ(r.next()->token, Token::BeginArray);
  const auto s = read_settings_object(r);
  ASSERT_TRUE(s.has_value()) << s.error().message();
  // Getting the next element here shows that exactly one value was consumed, closing brace
  // included.
  EXPECT_EQ(r.next()->text, "after");
  EXPECT_EQ(s->exposure, 9.0f);
  // Both unknown keys are kept in the order of the text. "Exposure" does not reach the field
  // `exposure`, which takes its 9 from the key in small letters.
  ASSERT_EQ(s->unread.size(), 2u);
  EXPECT_EQ(s->unread[0].key, "unread");
  EXPECT_EQ(s->unread[1].key, "Exposure");
  ASSERT_EQ(s->masks.size(), 1u);
  EXPECT_EQ(s->masks[0], Mask{});
  // An empty mask object gets this radial area, so an area need not be given for a mask to have
  // one.
  EXPECT_EQ(s->masks[0].area, (Area{Area::Radial{0.5f, 0.5f, 0.2f, 0.2f, 50}}));
  ASSERT_EQ(s->spots.size(), 1u);
  EXPECT_EQ(s->spots[0].source_x, 0.55f);
  // The array gives two of the five numbers; the others come from the default crop, which is the
  // full frame: 1, 1 and an angle of 0.
  EXPECT_EQ(s->crop, (Crop{0.1f, 0.2f, 1, 1, 0}));

  // The members alone, from just inside the brace: the closing brace is left for the caller.
  Reader members(R"({"tint": 3})");
  ASSERT_EQ(members.next()->token, Token::BeginObject);
  // This overload expects the opening brace to have been read already and stops in front of the
  // closing one. A caller that forgets to read the closing brace would meet it where the next key
  // or element should be.
  const auto inner = deserialize_settings(members);
  ASSERT_TRUE(inner.has_value());
  EXPECT_EQ(inner->tint, 3.0f);
  EXPECT_EQ(members.next()->token, Token::EndObject);

  expect_error(read_all("null", read_settings_object), ErrorKind::InvalidType,
               "expected struct Settings, found null");
  expect_error(read_all("", read_settings_object), ErrorKind::EndOfInput);
}

TEST(ExportOptions, ReadFormsAndDefaults) {
  const auto defaults = read_all("{}", read_export_options);
  ASSERT_TRUE(defaults.has_value());
  EXPECT_EQ(*defaults, Options{});
  EXPECT_EQ(defaults->quality, 88);
  EXPECT_TRUE(defaults->keep_capture && defaults->write_info);

  // Sets every field, so that in the positional form below an element that is dropped or lands in
  // the wrong field breaks the equality. The positions follow the order in which the members are
  // written, from "file_type" to "folder".
  Options all;
  all.file_type = ExportFileType::Png;
  all.quality = 5;
  all.space = OutputSpace::DisplayP3;
  // A long edge of 0 is a value that was given. It differs from null, which leaves the optional
  // empty.
  all.long_edge = 0;
  all.sharpen = Sharpening::Print;
  all.naming = {NamingKind::Numbered, "Holiday"};
  all.suffix = "-s";
  all.keep_capture = false;
  all.write_info = false;
  all.watermark = Watermark{"w", WatermarkCorner::TopLeft, 1, 2};
  all.folder = std::filesystem::path("/tmp/out");
  const auto by_position = read_all(
      R"(["png", 5, {"display_p3": null}, 0, "print", {"name": "Holiday", "kind": "numbered"},
          "-s", false, false, ["w", "top_left", 1, 2], "/tmp/out"])",
      read_export_options);
  ASSERT_TRUE(by_position.has_value()) << by_position.error().message();
  EXPECT_EQ(*by_position, all);

  struct Case {
    const char* text;
    // Empty when the text must be rejected.
    std::optional<Naming> naming;
  };
  // The name counts only for numbered naming. There it is required; for "taken" and "original" it
  // is dropped, even when it is a number. Repeating the kind or the name is an error whatever
  // their values are.
  const Case namings[] = {
      {R"({"kind": "taken", "name": "x"})", Naming{NamingKind::Taken, ""}},
      {R"({"kind": "original", "name": 5, "other": [1]})", Naming{NamingKind::Original, ""}},
      {R"({"kind": "numbered"})", {}},
      {R"({"kind": "numbered", "kind": "taken"})", {}},
      {R"({"name": "a", "name": "b", "kind": "numbered"})", {}},
  };
  for (const Case& c : namings) {
    const auto n = read_all(c.text, read_naming);
    // Compares only whether reading succeeded; the value itself is checked below when both sides
    // have one.
    EXPECT_EQ(n.has_value(), c.naming.has_value()) << c.text;
    if (n && c.naming) {
      EXPECT_EQ(*n, *c.naming) << c.text;
    }
  }

  const auto no_edge = read_all(R"({"long_edge": null, "folder": null})", read_export_options);
  ASSERT_TRUE(no_edge.has_value());
  // Tests whether the optionals hold anything, not whether their contents are zero or empty.
  EXPECT_FALSE(no_edge->long_edge || no_edge->folder);
  expect_error(read_all(R"({"quality": 1, "quality": 1})", read_export_options),
               ErrorKind::DuplicateMember, "quality");
  // One more than the largest 32-bit unsigned number, so it is rejected instead of wrapping round
  // to 0.
  expect_error(read_all(R"({"long_edge": 4294967296})", read_export_options),
               ErrorKind::InvalidValue, "expected u32, found 4294967296");
  expect_error(read_all(R"({"sharpen": "soft"})", read_export_options), ErrorKind::UnknownVariant,
               "\"soft\", expected one of none, screen, print");
}

TEST(ExportOptions, WatermarkForms) {
  const Watermark defaults{"", WatermarkCorner::BottomRight, 4.0f, 70.0f};
  struct Case {
    const char* text;
    std::optional<Watermark> expected;
  };
  // Missing members and missing trailing elements take the defaults above. 1e39 lies beyond the
  // largest float, about 3.4e38, and is read as infinity rather than rejected. Null means no
  // watermark, which is different from an empty object: that gives a watermark with default
  // values.
  const Case cases[] = {
      {"{}", defaults},
      {R"(["only text"])", Watermark{"only text", WatermarkCorner::BottomRight, 4, 70}},
      {"[]", defaults},
      {R"({"opacity": 5, "size": 1e39, "x": {}})",
       Watermark{"", WatermarkCorner::BottomRight, std::numeric_limits<float>::infinity(), 5}},
      {"null", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto m = read_all(c.text, read_watermark);
    ASSERT_TRUE(m.has_value()) << c.text << ": " << m.error().message();
    // Compares optionals, so the null case passes only when no watermark came back.
    EXPECT_EQ(*m, c.expected) << c.text;
  }
  // The repeated member is rejected even though both values are the same.
  expect_error(read_all(R"({"text": "a", "text": "a"})", read_watermark),
               ErrorKind::DuplicateMember, "text");
}

std::string pretty_options(const Options& o) {
  std::string out;
  Writer w(out, base::json::Layout::Pretty);
  EXPECT_TRUE(write_export_options(o, w).has_value());
  return out;
}

TEST(ExportOptions, WrittenLayout) {
  Options o;
  o.naming = {NamingKind::Numbered, "Holiday"};
  // The whole text is fixed, so the order of the members counts too. Optionals without a value are
  // written as null instead of being left out.
  EXPECT_EQ(pretty_options(o),
            "{\n"
            "  \"file_type\": \"jpeg\",\n"
            "  \"quality\": 88,\n"
            "  \"space\": \"srgb\",\n"
            "  \"long_edge\": null,\n"
            "  \"sharpen\": \"none\",\n"
            "  \"naming\": {\n"
            "    \"kind\": \"numbered\",\n"
            "    \"name\": \"Holiday\"\n"
            "  },\n"
            "  \"suffix\": \"\",\n"
            "  \"keep_capture\": true,\n"
            "  \"write_info\": true,\n"
            "  \"watermark\": null,\n"
            "  \"folder\": null\n"
            "}");

  // A watermark number with no JSON form is written as its default, so the store stays
  // readable; the catalogue's cleaning would put the same value in its place.
  o.naming = {NamingKind::Taken, "ignored"};
  // The size is NaN and the opacity is minus infinity. Written as null, either would make the
  // options unreadable, because a watermark number may not be null.
  o.watermark = Watermark{"w", WatermarkCorner::Center, std::nanf(""),
                          -std::numeric_limits<float>::infinity()};
  const std::string text = pretty_options(o);
  // The name "ignored" must not appear: for Taken the kind is the only member, so no comma follows
  // it.
  EXPECT_NE(text.find("\"naming\": {\n    \"kind\": \"taken\"\n  },"), std::string::npos) << text;
  const auto back = read_all(text, read_export_options);
  ASSERT_TRUE(back.has_value()) << back.error().message();
  EXPECT_EQ(back->watermark, (Watermark{"w", WatermarkCorner::Center, 4, 70}));

  // Bytes that are not UTF-8 cannot stand in a JSON string: nothing is written.
  o.folder = std::filesystem::path("/tmp/\xff\xfe");
  // The string starts with some text, so the check below can show that the failed write neither
  // added to it nor cleared it. The path must therefore be checked before the opening brace is
  // written.
  std::string out = "kept";
  Writer w(out, base::json::Layout::Pretty);
  const auto failed = write_export_options(o, w);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), DocumentWriteError::PathNotUtf8);
  EXPECT_EQ(message(failed.error()), "path contains invalid UTF-8 characters");
  EXPECT_EQ(out, "kept");
  Preset p{"p", o};
  // The failure of one preset's options is passed on by the list's writer. The list is given as a
  // pointer and a count of one.
  EXPECT_FALSE(write_presets({&p, 1}, w).has_value());
}

// Drops whitespace outside strings: what is left of the indented text is the compact text.
std::string without_layout(std::string_view text) {
  std::string out;
  // `escaped` is set for exactly one character after a backslash. In "a\" b" the second quote
  // therefore does not end the string, and the space after it is kept.
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      // The opening quote falls through to the append at the end of the loop, like any other
      // character that is kept.
      in_string = true;
    } else if (c == ' ' || c == '\n') {
      // Only spaces and newlines are dropped; a tab used for layout would stay and make the
      // comparison with the compact text fail.
      continue;
    }
    out += c;
  }
  return out;
}

// `depth` is the level the writer starts from, so the settings can be written as they would stand
// inside a document.
std::string pretty_settings(const Settings& s, int depth = 0) {
  std::string out;
  Writer w(out, base::json::Layout::Pretty, depth);
  write_settings_pretty(s, w);
  return out;
}

TEST(WriteSettingsPretty, SameMembersAsTheCompactText) {
  // No restriction to finite numbers is asked for here, because two texts are compared and nothing
  // is read back.
  testing::SampleMaker make(314);
  for (int i = 0; i < 200; ++i) {
    // The last round uses one large sample; the others go through small ones.
    const Settings s = i == 199 ? make.settings(32, 256) : make.settings(i % 5, i % 7);
    // Starting depths 0, 1 and 2 take turns. The indentation changes with them, but the text
    // without its layout may not.
    const std::string pretty = pretty_settings(s, i % 3);
    EXPECT_EQ(without_layout(pretty), settings_to_json(s)) << i;
    EXPECT_EQ(pretty.find('\t'), std::string::npos);
  }
}

TEST(WriteSettingsPretty, Layout) {
  const std::string defaults = pretty_settings(default_settings());
  EXPECT_TRUE(
      defaults.starts_with("{\n  \"black_white\": false,\n  \"white_balance\": \"as_shot\",\n"));
  EXPECT_NE(defaults.find("\n    \"splits\": [\n      25.0,\n      50.0,\n      75.0\n    ],\n"),
            std::string::npos);
  EXPECT_NE(defaults.find("\n    \"rgb\": [],\n"), std::string::npos);
  // In default settings the masks and spots are the last members, with no unknown ones after them.
  EXPECT_TRUE(defaults.ends_with("\n  \"masks\": [],\n  \"spots\": []\n}"));

  Settings s;
  s.exposure = std::nanf("");
  // Written as 0.05, the short form that reads back to the same float, without the further digits
  // the value has as a double.
  s.contrast = 0.05f;
  s.highlights = 50;
  // 0.000001 is still written out in full, while 1e-7 below switches to an exponent. At the other
  // end 1e13 is written as 1e+13, with a sign.
  s.shadows = 0.000001f;
  s.whites = 1e-7f;
  s.blacks = 1e13f;
  s.texture = -0.0f;
  s.orientation.turns = 3;
  s.curve.red = {{0, 0.1f}, {1, 0.9f}};
  Mask m;
  m.id = 12;
  m.name = "a\"b\nc\x1f";
  m.area = Area{Area::Detected{DetectedKind::People, 2, 3, "AbC="}};
  s.masks = {m};
  // "zz" is inserted before "aa" so that the ending checked below shows insertion order; sorted
  // keys would come out the other way round.
  s.unread.insert("zz", base::json::Array{1});
  s.unread.insert("aa", 0.1);
  const std::string text = pretty_settings(s);
  // Each entry is searched for with a newline on both sides, so its indentation and its trailing
  // comma have to match as well.
  for (const char* line :
       {"  \"exposure\": null,", "  \"contrast\": 0.05,", "  \"highlights\": 50.0,",
        "  \"shadows\": 0.000001,", "  \"whites\": 1e-7,", "  \"blacks\": 1e+13,",
        "  \"texture\": -0.0,", "    \"turns\": 3,", "      \"id\": 12,",
        "      \"name\": \"a\\\"b\\nc\\u001f\","}) {
    EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n"
                                                                             << text;
  }
  // A point is an array of its own, so each of its two numbers takes a line.
  EXPECT_NE(text.find("\n    \"red\": [\n      [\n        0.0,\n        0.1\n      ],\n      [\n"
                      "        1.0,\n        0.9\n      ]\n    ],\n"),
            std::string::npos);
  EXPECT_NE(
      text.find("\"area\": {\n        \"kind\": \"detected\",\n        \"what\": \"people\",\n"
                "        \"width\": 2,\n        \"height\": 3,\n        \"coverage\": \"AbC=\"\n"),
      std::string::npos);
  // Unknown members come after the known ones. The integer 1 stays without a decimal part here,
  // unlike numbers in the settings' float fields.
  EXPECT_TRUE(text.ends_with("\n  \"spots\": [],\n  \"zz\": [\n    1\n  ],\n  \"aa\": 0.1\n}"))
      << text;

  // The value tree has the text's member order, member for member.
  const base::json::Object tree = settings_to_value(default_settings());
  std::string order;
  for (const auto& member : tree) order += "\n  \"" + member.key + "\":";
  std::string keys;
  // A newline, two spaces and a quote match only the keys of the outermost object, since deeper
  // lines have another space where the quote would be. Each match is cut off after its colon,
  // which gives pieces of the same form as those collected in `order`. Advancing by one moves the
  // search past the match just handled.
  for (std::size_t at = 0; (at = defaults.find("\n  \"", at)) != std::string::npos; ++at) {
    keys += defaults.substr(at, defaults.find(':', at) - at + 1);
  }
  EXPECT_EQ(keys, order);
}

}  // namespace
}  // namespace settings
