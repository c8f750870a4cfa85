// Real JPEG files made with ImageMagick and tagged with exiftool at test time: the reader must
// report what exiftool reports, and a reset block must read as orientation 1 to exiftool too.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "imageio/exif.h"

namespace imageio {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Command lines are made of our own arguments (paths in our own temporary folder, fixed
// tag values).
using base::testing::have_tool;
using base::testing::run_tool;

// Reads raw bytes without skipping white space. A file that cannot be opened gives an empty
// vector, which exif_segment answers with nullopt.
Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The stream is flushed and closed when it goes out of scope, so the file is complete before
// exiftool is started on it.
void write_file(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The payload of the first APP1 segment that begins "Exif" 00 00, as a JPEG decoder hands it on.
std::optional<Bytes> exif_segment(const Bytes& jpeg) {
  // Starts behind the two-byte start-of-image marker FF D8, which the next line checks.
  std::size_t at = 2;
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return std::nullopt;
  // Four bytes must remain for the marker and its length field. A byte other than FF where a
  // marker is due ends the walk.
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const std::uint8_t marker = jpeg[at + 1];
    // The length is big-endian and counts its own two bytes but not the marker. With 00 10 it is
    // 16: the payload has 14 bytes and the next segment starts 18 bytes further on.
    const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    // After start of scan (DA) comes compressed image data, not a list of segments. A length below
    // 2 would make the size below wrap around, and the last test keeps the payload inside the
    // file.
    if (marker == 0xDA || length < 2 || at + 2 + length > jpeg.size()) break;
    const auto payload = jpeg.begin() + std::ptrdiff_t(at + 4);
    const std::size_t size = length - 2;
    // APP1 also carries XMP, so a segment without the signature is stepped over. The six signature
    // bytes stay in the returned block; code that needs the bare TIFF structure has to skip them.
    if (marker == 0xE1 && size >= 6 && std::equal(payload, payload + 6, "Exif\0\0"))
      return Bytes(payload, payload + std::ptrdiff_t(size));
    at += 2 + length;
  }
  return std::nullopt;
}

// Gives each test its own temporary folder, so file names may repeat between tests.
class ExifTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ZV_REQUIRE_TOOLS(have_tool("convert") && have_tool("exiftool"),
                     "ImageMagick convert or exiftool is not installed");
    // mkdtemp replaces the six X characters in place, so it needs a writable string. The folder is
    // stored in dir_ only once it exists.
    std::string pattern = (fs::temp_directory_path() / "zv-exif-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp; dir_ is then still empty and there is nothing to
    // remove.
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // A 4 × 3 JPEG made by ImageMagick, then tagged by exiftool with `tags` (-TAG=VALUE).
  fs::path make_jpeg(const std::string& name, const std::vector<std::string>& tags) {
    const fs::path path = dir_ / name;
    EXPECT_TRUE(run_tool({"convert", "-size", "4x3", "xc:#3366cc", path.string()}));
    // Without -overwrite_original exiftool would leave a backup copy of the untagged file in the
    // folder.
    std::vector<std::string> args{"exiftool", "-q", "-overwrite_original"};
    args.insert(args.end(), tags.begin(), tags.end());
    args.push_back(path.string());
    EXPECT_TRUE(run_tool(args));
    return path;
  }

  fs::path dir_;
};

// What exiftool reports, by tag name, with "-" for an absent tag (numbers as numbers, -n).
std::vector<std::string> exiftool_values(const fs::path& file,
                                         const std::vector<std::string>& tags) {
  // With -T the values come on one line, separated by tabs, in the order the tags were asked for.
  std::vector<std::string> args{"exiftool", "-T", "-n"};
  for (const auto& t : tags) args.push_back("-" + t);
  args.push_back(file.string());
  const auto out = run_tool(args);
  EXPECT_TRUE(out) << "exiftool could not read " << file;
  std::vector<std::string> values;
  std::stringstream line(out.value_or(""));
  for (std::string v; std::getline(line, v, '\t');) {
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    values.push_back(v);
  }
  // Pads a short or empty report, so callers may index every requested tag even after a failed
  // run.
  values.resize(tags.size(), "-");
  return values;
}

// The order is a contract: expect_same_as_exiftool reads these by index, and the reset test
// replaces index 2. The Composite coordinates carry the sign of the S or W reference, as
// ExifData's position does.
const std::vector<std::string> kReported = {
    "EXIF:Make",        "EXIF:Model",        "EXIF:Orientation",      "EXIF:DateTimeOriginal",
    "EXIF:ModifyDate",  "EXIF:ExposureTime", "EXIF:FNumber",          "EXIF:ISO",
    "EXIF:FocalLength", "EXIF:LensModel",    "Composite:GPSLatitude", "Composite:GPSLongitude",
};

// Every field of `d` against exiftool's report of the same file.
void expect_same_as_exiftool(const ExifData& d, const std::vector<std::string>& v) {
  // An absent field becomes "-", exiftool's own mark, so absent on both sides compares equal.
  const auto text = [](const std::optional<std::string>& s) { return s.value_or("-"); };
  const auto number = [](const std::string& s) { return s == "-" ? NAN : std::stod(s); };
  EXPECT_EQ(text(d.make), v[0]);
  EXPECT_EQ(text(d.model), v[1]);
  EXPECT_EQ(d.orientation ? std::to_string(*d.orientation) : "-", v[2]);
  // DateTimeOriginal wins when present; otherwise ModifyDate, exiftool's name for tag 0x0132, is
  // expected.
  EXPECT_EQ(text(d.date_time), v[3] != "-" ? v[3] : v[4]);
  if (v[5] == "-") {
    EXPECT_FALSE(d.exposure_time);
  } else {
    ASSERT_TRUE(d.exposure_time);
    EXPECT_NEAR(double(d.exposure_time->first) / d.exposure_time->second, number(v[5]), 1e-12);
  }
  // The tolerance is relative above 1 and absolute below: about 1.5e-7 for 151.2093, but 1e-9 for
  // 0.5. A missing value ends only this lambda, so the later fields are still compared.
  const auto same_number = [&](const std::optional<double>& mine, const std::string& theirs) {
    if (theirs == "-") {
      EXPECT_FALSE(mine);
    } else {
      ASSERT_TRUE(mine);
      EXPECT_NEAR(*mine, number(theirs), 1e-9 * std::max(1.0, std::abs(number(theirs))));
    }
  };
  same_number(d.f_number, v[6]);
  EXPECT_EQ(d.iso ? std::to_string(*d.iso) : "-", v[7]);
  same_number(d.focal_length, v[8]);
  EXPECT_EQ(text(d.lens_model), v[9]);
  // A position needs both coordinates; no-orientation.jpg has a latitude alone and must give none.
  if (v[10] == "-" || v[11] == "-") {
    EXPECT_FALSE(d.position);
  } else {
    ASSERT_TRUE(d.position);
    same_number(d.position->first, v[10]);
    same_number(d.position->second, v[11]);
  }
}

TEST_F(ExifTool, RealJpegsReadAsExiftoolReportsThem) {
  struct Case {
    const char* name;
    std::vector<std::string> tags;
  };
  // The "#" after Orientation makes exiftool take the raw number. big-endian.jpg has no
  // DateTimeOriginal, so its date comes from ModifyDate. Its Make is split into two literals
  // because "b" and "e" are hex digits and would extend the \x9C escape.
  const std::vector<Case> cases = {
      {"full.jpg",
       {"-ExifByteOrder=II", "-Make=Velko Optics", "-Model=VX-100", "-Orientation#=6",
        "-ModifyDate=2021:05:01 10:00:00", "-DateTimeOriginal=2021:04:30 09:00:00",
        "-ExposureTime=1/250", "-FNumber=2.8", "-ISO=400", "-FocalLength=35",
        "-LensModel=Prime 35 f/1.4", "-GPSLatitude=33.8688", "-GPSLatitudeRef=S",
        "-GPSLongitude=151.2093", "-GPSLongitudeRef=E"}},
      {"big-endian.jpg",
       {"-ExifByteOrder=MM",
        "-Make=Kamera \xC3\x9C"
        "bel",
        "-Model=M 7", "-Orientation#=8", "-ModifyDate=2019:12:31 23:59:59", "-ExposureTime=2",
        "-FNumber=16", "-ISO=12800", "-FocalLength=200.5", "-GPSLatitude=48.8566",
        "-GPSLatitudeRef=N", "-GPSLongitude=2.3522", "-GPSLongitudeRef=W"}},
      {"plain.jpg", {"-Make=Plain", "-Orientation#=3"}},
      {"no-orientation.jpg", {"-Model=Only a model", "-GPSLatitude=10", "-GPSLatitudeRef=N"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path jpeg = make_jpeg(c.name, c.tags);
    const auto block = exif_segment(read_file(jpeg));
    ASSERT_TRUE(block) << "no EXIF segment in " << jpeg;
    const auto d = parse_exif(*block);
    ASSERT_TRUE(d) << d.error().message();
    expect_same_as_exiftool(*d, exiftool_values(jpeg, kReported));
  }
}

TEST_F(ExifTool, ResetBlockReadsAsOrientation1AndOtherwiseTheSame) {
  for (const char* order : {"II", "MM"}) {
    SCOPED_TRACE(order);
    const fs::path jpeg = make_jpeg(std::string(order) + ".jpg",
                                    {std::string("-ExifByteOrder=") + order, "-Make=Velko",
                                     "-Orientation#=6", "-DateTimeOriginal=2021:04:30 09:00:00",
                                     "-ISO=800", "-GPSLatitude=1.5", "-GPSLatitudeRef=S"});
    const Bytes block = exif_segment(read_file(jpeg)).value();
    const Bytes reset = reset_exif_orientation(block);
    // Equal sizes are asserted first because the loop indexes both blocks with one counter.
    ASSERT_EQ(reset.size(), block.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < block.size(); ++i) changed += block[i] != reset[i];
    EXPECT_EQ(changed, 1u);  // 6 becomes 1 in the low byte of a SHORT

    // exiftool reads the raw TIFF structure of a ".exif" file.
    const fs::path before = dir_ / (std::string(order) + "-before.exif");
    const fs::path after = dir_ / (std::string(order) + "-after.exif");
    // Skips the six prefix bytes, so the file starts at the TIFF byte-order mark.
    write_file(before, Bytes(block.begin() + 6, block.end()));
    write_file(after, Bytes(reset.begin() + 6, reset.end()));
    std::vector<std::string> expected = exiftool_values(before, kReported);
    // Makes sure exiftool saw the old orientation; otherwise the next line could cover up a tag it
    // never read.
    EXPECT_EQ(expected[2], "6");
    expected[2] = "1";
    EXPECT_EQ(exiftool_values(after, kReported), expected);
    // Our reader gets the block with its prefix, exiftool had the one without; both must report
    // the same fields.
    expect_same_as_exiftool(parse_exif(reset).value(), expected);
  }
}

}  // namespace
}  // namespace imageio
