// Our packets as another application sees them: exiftool reads the sidecar we store and the
// packet we embed in a JPEG that ImageMagick makes at test time, including the largest packet
// one segment holds, and reports the values we wrote.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/json/parse.h"
#include "base/tests/run_tool.h"
#include "catalog/xmp_write.h"

namespace photo_app::catalog {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Command lines are made of our own arguments (paths in our own temporary folder, fixed
// tag names).
using base::testing::have_tool;
using base::testing::run_tool;

// Gives each test a fresh temporary folder and the steps between our writer and the outside tools:
// make a picture, write bytes to disk, run exiftool, hand back its record. The folder goes in
// TearDown, so tests may use fixed file names.
class ExifToolReads : public ::testing::Test {
 protected:
  void SetUp() override {
    ZV_REQUIRE_TOOLS(have_tool("convert") && have_tool("exiftool"),
                     "ImageMagick convert or exiftool is not installed");
    std::string pattern = (fs::temp_directory_path() / "zv-xmp-tool-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs the string's own mutable
    // buffer; afterwards pattern holds the name of the new folder.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // dir_ is still empty when SetUp stopped before the folder existed, and gtest calls TearDown
    // even then. The error_code overload keeps a failed removal from throwing.
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  // exiftool's JSON record of the file's XMP tags and warnings.
  base::json::Object read_tags(const fs::path& file) {
    // -j prints an array with one object per file, and -G1 puts the group before each name, which
    // gives keys such as XMP-dc:Title.
    auto out = run_tool({"exiftool", "-j", "-G1", "-XMP:all", "-Warning", file.string()});
    EXPECT_TRUE(out.has_value()) << "exiftool failed on " << file;
    // The ASSERT macros need a void function, so a failure is recorded here and an empty record
    // returned, in which the caller's expected values then count as missing.
    if (!out) return {};
    auto parsed = base::json::parse(*out);
    EXPECT_TRUE(parsed.has_value()) << *out;
    if (!parsed || !parsed->is_array() || parsed->as_array().size() != 1 ||
        !parsed->as_array()[0].is_object()) {
      ADD_FAILURE() << *out;
      return {};
    }
    return parsed->as_array()[0].as_object();
  }

  fs::path make_jpeg() {
    const fs::path jpeg = dir_ / "plain.jpg";
    EXPECT_TRUE(run_tool({"convert", "-size", "16x12", "xc:#3070b0", jpeg.string()}).has_value());
    return jpeg;
  }

  static Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  static void write_file(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  static XmpValues photo_values() {
    XmpValues values;
    values.title = "Harbour at dawn & \"the\" <quay>";
    values.caption = "Fishing boats\nleaving";
    // The last keyword is split into two literals because b and e are hex digits: written
    // together, the escape for 9C would run on into them.
    values.keywords = {"Sky", "sea",
                       "\xC3\x9C"
                       "ber"};
    values.rating = 4;
    values.label = ColorLabel::Blue;
    return values;
  }

  fs::path dir_;
};

// Renders a scalar as text, so one comparison serves whichever JSON type exiftool picked: it
// prints what looks like a number bare, so the rating arrives as the number 4, while +0.50 is no
// valid JSON number and stays a string. A missing key or a non-scalar gives a marker text that
// shows in the failure output.
std::string text_of(const base::json::Object& tags, std::string_view key) {
  const base::json::Value* value = tags.find(key);
  if (value == nullptr) return "<missing " + std::string(key) + ">";
  if (value->is_string()) return std::string(value->as_string());
  if (const auto* n = value->if_signed()) return std::to_string(*n);
  if (const auto* n = value->if_unsigned()) return std::to_string(*n);
  if (const auto* n = value->if_float()) return fmt::format("{}", *n);
  if (const auto* b = value->if_bool()) return *b ? "true" : "false";
  return "<not a scalar>";
}

std::vector<std::string> list_of(const base::json::Object& tags, std::string_view key) {
  std::vector<std::string> out;
  const base::json::Value* value = tags.find(key);
  if (value == nullptr) return out;
  // exiftool prints a list with a single item as a plain string, which counts here as a list of
  // one.
  if (value->is_string()) return {std::string(value->as_string())};
  if (value->is_array()) {
    for (const base::json::Value& item : value->as_array()) {
      if (item.is_string()) out.emplace_back(item.as_string());
    }
  }
  return out;
}

void expect_photo_values(const base::json::Object& tags) {
  EXPECT_EQ(text_of(tags, "XMP-xmp:Rating"), "4");
  EXPECT_EQ(text_of(tags, "XMP-xmp:Label"), "Blue");
  EXPECT_EQ(text_of(tags, "XMP-dc:Title"), "Harbour at dawn & \"the\" <quay>");
  EXPECT_EQ(text_of(tags, "XMP-dc:Description"), "Fishing boats\nleaving");
  EXPECT_EQ(list_of(tags, "XMP-dc:Subject"), (std::vector<std::string>{"Sky", "sea",
                                                                       "\xC3\x9C"
                                                                       "ber"}));
  EXPECT_EQ(tags.find("ExifTool:Warning"), nullptr) << text_of(tags, "ExifTool:Warning");
}

TEST_F(ExifToolReads, StoredSidecar) {
  XmpValues values = photo_values();
  values.flag = Flag::Picked;
  settings::Settings s = settings::default_settings();
  s.exposure = 0.5f;
  s.contrast = -12;
  s.crop = {0.1f, 0.2f, 0.9f, 0.8f, 0};
  values.settings = s;
  const fs::path picture = dir_ / "IMG_0042.JPG";
  ASSERT_TRUE(store_sidecar(picture, values).has_value());

  const base::json::Object tags = read_tags(sidecar_path(picture));
  expect_photo_values(tags);
  EXPECT_EQ(text_of(tags, "XMP-crs:Exposure2012"), "+0.50");
  EXPECT_EQ(text_of(tags, "XMP-crs:Contrast2012"), "-12");
  EXPECT_EQ(text_of(tags, "XMP-crs:HasCrop"), "true");  // a JSON boolean
  // The packet holds 0.100000, which comes back from the JSON number as 0.1.
  EXPECT_EQ(text_of(tags, "XMP-crs:CropLeft"), "0.1");
}

TEST_F(ExifToolReads, PacketEmbeddedInJpeg) {
  const fs::path plain = make_jpeg();
  auto embedded = embed_xmp_in_jpeg(read_file(plain), write_sidecar(photo_values()));
  ASSERT_TRUE(embedded.has_value());
  const fs::path tagged = dir_ / "tagged.jpg";
  write_file(tagged, *embedded);
  expect_photo_values(read_tags(tagged));
  // The picture itself still decodes.
  EXPECT_EQ(run_tool({"identify", "-format", "%wx%h", tagged.string()}), "16x12");
}

TEST_F(ExifToolReads, LargestPacketOneSegmentHolds) {
  XmpValues values = photo_values();
  const std::size_t base_size = write_sidecar(values).size();
  // An x needs no escaping, so each one adds exactly one byte and the packet grows from base_size
  // to the limit. The subtraction is unsigned and relies on the base packet being shorter than the
  // limit.
  values.title += std::string(jpeg_xmp_packet_limit - base_size, 'x');
  const std::string packet = write_sidecar(values);
  ASSERT_EQ(packet.size(), 65'504u);

  const Bytes jpeg = read_file(make_jpeg());
  auto embedded = embed_xmp_in_jpeg(jpeg, packet);
  ASSERT_TRUE(embedded.has_value());
  const fs::path tagged = dir_ / "largest.jpg";
  write_file(tagged, *embedded);
  const base::json::Object tags = read_tags(tagged);
  EXPECT_EQ(text_of(tags, "XMP-dc:Title"), values.title);
  EXPECT_EQ(text_of(tags, "XMP-xmp:Rating"), "4");
  EXPECT_EQ(tags.find("ExifTool:Warning"), nullptr) << text_of(tags, "ExifTool:Warning");

  // One byte more makes 65505, which would need a segment length of 65536, too large for the
  // 16-bit field.
  values.title += 'x';
  EXPECT_FALSE(embed_xmp_in_jpeg(jpeg, write_sidecar(values)).has_value());
}

}  // namespace
}  // namespace photo_app::catalog
