/*
 * Checks how the store document photo.json is turned into a library::Store at start, and what
 * happens when it can't be read. Most tests write a text into a temporary folder through load()
 * and compare the resulting store. Two steps are also tested without the folder:
 * apply_start_limits on a store built in memory, and read_store on text whose values must be seen
 * before cleaning. The last test hands the written file to Python, so the number texts are judged
 * by a second JSON reader.
 */
#include "app/store_loader.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"

namespace photo_app {
namespace {

namespace fs = std::filesystem;
using base::testing::list_names;
using base::testing::TempFolder;
using base::testing::write_text;

library::Store load(const TempFolder& data, const std::string& text) {
  write_text(data / "photo.json", text);
  return load_store_at_start(data.path());
}

TEST(StoreAtStart, NothingUsableGivesTheDefaultStore) {
  EXPECT_EQ(load_store_at_start(std::nullopt), library::Store{});
  TempFolder data;
  EXPECT_EQ(load_store_at_start(data.path()), library::Store{});
  EXPECT_EQ(load(data, "{}"), library::Store{});
  EXPECT_EQ(load(data, " \n[]\t"), library::Store{});
  // An empty object or array counts as a valid document, so the file keeps its name; a broken one
  // would have been renamed.
  EXPECT_EQ(list_names(data.path()), std::set<std::string>{"photo.json"});
  EXPECT_EQ(library::Store{}.export_options.quality, 88);
}

TEST(StoreAtStart, ListsAreCutAndOnlyLooksAreClamped) {
  library::Store written;
  // Both counts exceed the limits of 200 looks and 100 presets. The numbered names show that the
  // cut keeps the first entries in order and drops the tail.
  for (int i = 0; i < 250; ++i) written.looks.push_back({fmt::format("look {}", i), {}, {}});
  for (int i = 0; i < 120; ++i) written.export_presets.push_back({fmt::format("preset {}", i), {}});
  TempFolder data;
  const library::Store read = load(data, library::store_document(written));
  ASSERT_EQ(read.looks.size(), 200u);
  ASSERT_EQ(read.export_presets.size(), 100u);
  EXPECT_EQ(read.looks.front().name, "look 0");
  EXPECT_EQ(read.looks.back().name, "look 199");
  EXPECT_EQ(read.export_presets.back().name, "preset 99");

  // Out-of-range numbers: clamped in a look and in the export options, kept under "copied"
  // and in a preset's options (their users clean what they take).
  const library::Store hot = load(data, R"({
    "looks": [{"name": "hot", "settings": {"exposure": 9}, "groups": ["tone"]}],
    "copied": [{"exposure": 9}, []],
    "export": {"quality": 5, "long_edge": 0},
    "export_presets": [{"name": "small", "options": {"quality": 5}}],
    "extra": {"kept": false}
  })");
  // The unknown "extra" key must not make the document broken: that would give the default store,
  // and this list would be empty.
  ASSERT_EQ(hot.looks.size(), 1u);
  EXPECT_EQ(hot.looks[0].settings.exposure, 5.0f);
  // "copied" is written as an array here, settings first and groups second, so its empty second
  // element gives empty groups.
  ASSERT_TRUE(hot.copied);
  EXPECT_EQ(hot.copied->settings.exposure, 9.0f);
  EXPECT_TRUE(hot.copied->groups.empty());
  EXPECT_EQ(hot.export_options.quality, 10);
  EXPECT_EQ(hot.export_options.long_edge, 16u);
  EXPECT_EQ(hot.export_presets[0].options.quality, 5);
}

TEST(StoreAtStart, PrintSettingsComeInRange) {
  struct Case {
    double margin;
    std::uint8_t per_page;
    double margin_used;
    std::uint8_t per_page_used;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // A finite margin goes to the nearer end of 0 to 50, while NaN and minus infinity fall back to
  // 10. The count per page drops to the nearest of 1, 2 and 4, so 3 gives 2 and 255 gives 4; only
  // 0 is raised, to 1.
  const std::vector<Case> cases{{80, 0, 50, 1},   {-3, 1, 0, 1},      {nan, 2, 10, 2},
                                {-inf, 3, 10, 2}, {12.5, 4, 12.5, 4}, {50, 9, 50, 4},
                                {0, 255, 0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.margin, c.per_page));
    library::Store s;
    s.print.margin_mm = c.margin;
    s.print.per_page = c.per_page;
    // Called directly because JSON has no number for NaN or infinity, so those cases can't come
    // from a file.
    apply_start_limits(s);
    EXPECT_EQ(s.print.margin_mm, c.margin_used);
    EXPECT_EQ(s.print.per_page, c.per_page_used);
  }
  TempFolder data;
  const library::Store read =
      load(data, R"({"print": {"margin_mm": 80, "per_page": 3, "paper": {"letter": null}}})");
  EXPECT_EQ(read.print.margin_mm, 50.0);
  EXPECT_EQ(read.print.per_page, 2);
  // An enum value may also be written as an object with the name as its key and null as its value.
  EXPECT_EQ(read.print.paper, settings::Paper::Letter);
  EXPECT_EQ(load(data, R"({"print": {"margin_mm": 12}})").print.margin_mm, 12.0);
}

TEST(StoreAtStart, ABrokenDocumentGivesTheDefaultsAndIsSetAside) {
  // One fault per text, among them a repeated key, an unknown enum name, a missing name for
  // "numbered", text after the end and an empty file. A quality of 256 breaks the whole document,
  // whereas the 5 used earlier is read and then raised to 10.
  const std::vector<std::string> broken{
      R"({"export": {"quality": 90}, "looks": [], "looks": []})",
      R"({"export": {"file_type": "jpg"}})",
      R"({"export": {"quality": 256}})",
      R"({"export": {"quality": 90.5}})",
      R"({"export": {"naming": {"kind": "numbered"}}})",
      R"({"print": {"paper": "A4"}})",
      R"({"print": {"margin_mm": null}})",
      R"({"library": 3})",
      R"({} {})",
      R"({"library": "/a")",
      "",
  };
  for (const std::string& text : broken) {
    SCOPED_TRACE(text);
    // A new folder for each text, since the set-aside file stays behind and the check below
    // expects exactly one name.
    TempFolder data;
    // Nothing is kept from the readable part: the first text holds a quality of 90, yet the result
    // is the plain default.
    EXPECT_EQ(load(data, text), library::Store{});
    const auto names = list_names(data.path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(*names.begin(), std::regex(R"(photo\.broken-\d{8}-\d{6}\.json)")));
    // The renamed file must hold the text unchanged, so the user's data can still be recovered by
    // hand.
    EXPECT_EQ(base::testing::read_text(data / *names.begin()), text);
  }
}

TEST(StoreAtStart, TheArrayFormAndTheRecordsReadLikeTheirObjects) {
  TempFolder data;
  const library::Store from_object = load(data, R"({
    "library": "/photos/lib.tarnu",
    "export": {"naming": {"name": "Holiday", "kind": "numbered"}, "file_type": "png"},
    "export_presets": [],
    "looks": [],
    "import_folder": null,
    "copied": null,
    "print": {"paper": "letter", "per_page": 4, "margin_mm": 5.5, "fill": true, "names": true}
  })");
  // Without keys, position decides the field: library comes first, export second and print last.
  // Print is itself an array that starts with paper, per_page and margin_mm.
  const library::Store from_array = load(data, R"([
    "/photos/lib.tarnu",
    {"naming": {"name": "Holiday", "kind": "numbered"}, "file_type": "png"},
    [], [], null, null,
    ["letter", 4, 5.5, true, true]
  ])");
  // Equality alone would also hold if both texts were rejected and gave defaults, so the values
  // are checked one by one below.
  EXPECT_EQ(from_object, from_array);
  EXPECT_EQ(from_object.library, fs::path("/photos/lib.tarnu"));
  EXPECT_EQ(from_object.export_options.naming.kind, settings::NamingKind::Numbered);
  EXPECT_EQ(from_object.export_options.naming.name, "Holiday");
  EXPECT_EQ(from_object.export_options.file_type, settings::ExportFileType::Png);
  EXPECT_TRUE(from_object.print.fill && from_object.print.names);
  EXPECT_EQ(from_object.print.margin_mm, 5.5);

  // Here "kind" comes before "name", the reverse of the texts above; the order of keys must not
  // matter.
  EXPECT_EQ(load(data, R"({"export": {"naming": {"kind": "taken", "name": "x"}}})")
                .export_options.naming.kind,
            settings::NamingKind::Taken);
  // As read, before the cleaning (which drops a watermark without text).
  const auto plain =
      read_store(R"({"export": {"watermark": {}, "long_edge": null, "folder": null}})");
  ASSERT_TRUE(plain);
  // An empty record still creates a watermark, filled with its field defaults, whereas null leaves
  // the optional fields below empty.
  EXPECT_EQ(plain->export_options.watermark,
            (settings::Watermark{"", settings::WatermarkCorner::BottomRight, 4.0f, 70.0f}));
  EXPECT_FALSE(plain->export_options.long_edge);
  EXPECT_FALSE(plain->export_options.folder);
}

TEST(StoreAtStart, SingleFloatTextsReadBackToTheSameBitsInPython) {
  if (!base::testing::check_tool("python3")) GTEST_SKIP() << "python3 is missing";
  library::Store s;
  s.export_options.watermark =
      settings::Watermark{"© me", settings::WatermarkCorner::Center, 0.1f, 33.333332f};
  s.looks.push_back({"soft", {}, {}});
  // One third has no exact binary or short decimal form, so the text needs enough digits to lead
  // back to the same float.
  s.looks[0].settings.exposure = 1.0f / 3.0f;
  s.looks[0].settings.contrast = -17.3f;
  TempFolder data;
  write_text(data / "photo.json", library::store_document(s));
  // Same order as the list vs in the script, because the two outputs are compared as one string.
  const std::vector<float> values{0.1f, 33.333332f, 1.0f / 3.0f, -17.3f};
  std::string bits;
  // Eight hex digits, highest first, match what Python's big-endian '>f' packing prints; 0.1f
  // gives 3dcccccd.
  for (float v : values) bits += fmt::format("{:08x} ", std::bit_cast<std::uint32_t>(v));
  const auto out = base::testing::run_tool(
      {"python3", "-c",
       "import json, struct, sys\n"
       "d = json.load(open(sys.argv[1]))\n"
       "vs = [d['export']['watermark']['size'], d['export']['watermark']['opacity'],\n"
       "      d['looks'][0]['settings']['exposure'], d['looks'][0]['settings']['contrast']]\n"
       "print(' '.join(struct.pack('>f', v).hex() for v in vs))",
       (data / "photo.json").string()});
  ASSERT_TRUE(out);
  // The loop leaves a space after the last value, where Python's print ends with a newline.
  EXPECT_EQ(*out, bits.substr(0, bits.size() - 1) + "\n");
  EXPECT_EQ(load_store_at_start(data.path()).looks[0].settings.contrast, -17.3f);
}

}  // namespace
}  // namespace photo_app
