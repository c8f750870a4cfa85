// The ICC data of the built-in profiles checked by outside tools: exiftool reads their header
// and tags, and Little CMS's transicc converts colours through them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "render/colour/profile_cache.h"
#include "render/tests/colour_fixtures.h"

namespace render::colour {
namespace {

// A non-zero status is recorded with the command, and the output is returned all the same, so
// callers check its shape. The move is written out because returning a member of a local would
// otherwise copy it.
std::string run(const std::string& command) {
  base::testing::CommandResult r = base::testing::run_command(command);
  EXPECT_EQ(r.status, 0) << command;
  return std::move(r.output);
}

// Empty fields between separators are kept, but nothing follows a final separator: "a,,b" split at
// commas gives 3 parts, "a," gives 1.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// Reads until the first thing that is not a number, treating spaces and newlines alike. Callers
// compare the count, so text that stops the reading early is noticed.
std::vector<double> numbers(const std::string& text) {
  std::vector<double> values;
  std::stringstream in(text);
  double v = 0;
  while (in >> v) values.push_back(v);
  return values;
}

// The ASSERT leaves only this helper; the calling test goes on with its next check.
void expect_numbers(const std::string& text, const std::vector<double>& want, double tolerance) {
  const std::vector<double> got = numbers(text);
  ASSERT_EQ(got.size(), want.size()) << text;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << text;
}

// GoogleTest makes a new fixture object for each test, so each one starts with its own folder and
// freshly written profiles.
class BuiltInIcc : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::write_bytes(srgb_, *srgb_profile()->icc_data());
    fixture::write_bytes(p3_, *display_p3_profile()->icc_data());
  }
  // transicc reads RGB as 0..255 and Lab as L, a, b, one colour a line.
  std::string transicc(const std::string& from, const std::string& to, const std::string& colours) {
    const auto input = dir_ / "colours.txt";
    // The temporary stream is closed at the end of this statement, so the colours are on disk
    // before the command reads them. A later call overwrites the file.
    std::ofstream(input) << colours;
    // -n asks for bare numbers and -t1 for the relative colorimetric intent, which maps white to
    // white. Error output is dropped so that it cannot mix with the numbers.
    return run("transicc -n -t1 -i'" + from + "' -o'" + to + "' < '" + input.string() +
               "' 2>/dev/null");
  }

  // Must stay the first member: the two paths below are initialised from it, in order of
  // declaration.
  base::testing::TempFolder dir_;
  std::filesystem::path srgb_ = dir_ / "srgb.icc";
  std::filesystem::path p3_ = dir_ / "p3.icc";
};

TEST_F(BuiltInIcc, ExiftoolReadsHeaderAndTags) {
  struct Case {
    std::filesystem::path file;
    const char* description;
    std::vector<std::vector<double>> primaries;
  };
  const Case cases[] = {
      {srgb_, "sRGB IEC61966-2.1", {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}},
      {p3_, "Display P3", {{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // With -T the tags come as one tab-separated line in the order asked for, and a missing tag
    // prints as a dash, so the field positions hold.
    const std::string out =
        run("exiftool -T -ProfileVersion -ProfileClass -ColorSpaceData -ProfileConnectionSpace "
            "-ConnectionSpaceIlluminant -ProfileDescription -ProfileCopyright -MediaWhitePoint "
            "-ChromaticityChannel1 -ChromaticityChannel2 -ChromaticityChannel3 '" +
            c.file.string() + "'");
    // Cutting at the newline keeps it out of the last field.
    const std::vector<std::string> f = split(out.substr(0, out.find('\n')), '\t');
    ASSERT_EQ(f.size(), 11u) << out;
    EXPECT_EQ(f[0], "4.4.0");
    EXPECT_EQ(f[1], "Display Device Profile");
    EXPECT_EQ(f[2], "RGB");
    EXPECT_EQ(f[3], "XYZ");
    expect_numbers(f[4], {0.9642, 1.0, 0.8249}, 1e-4);
    EXPECT_EQ(f[5], c.description);
    EXPECT_EQ(f[6], "Public Domain");
    expect_numbers(f[7], {0.9642, 1.0, 0.8249}, 1e-4);
    for (std::size_t i = 0; i < 3; ++i) expect_numbers(f[8 + i], c.primaries[i], 2e-5);
    // The three curves: parametric function type 3 (g, a, b, c, d) with the sRGB parameters.
    for (const char* tag : {"RedTRC", "GreenTRC", "BlueTRC"}) {
      SCOPED_TRACE(tag);
      const std::string curve =
          run(std::string("exiftool -b -") + tag + " '" + c.file.string() + "'");
      // 4 bytes of signature, 4 reserved, 2 of function type, 2 reserved and five 4-byte
      // parameters make 32.
      ASSERT_EQ(curve.size(), 32u);
      EXPECT_EQ(curve.substr(0, 4), "para");
      // Plain char may be signed; a byte above 127 would then spread its sign over the higher bits
      // when combined.
      const auto u = [&](std::size_t at) { return static_cast<unsigned char>(curve[at]); };
      EXPECT_EQ(u(8) << 8 | u(9), 3);
      const double want[5] = {2.4, 0.947867, 0.0521327, 0.0773994, 0.04045};
      for (std::size_t i = 0; i < 5; ++i) {
        // The parameters start at byte 12, big-endian with 16 fractional bits. 2.4 × 65536 =
        // 157286.4 has no exact form, hence a tolerance of one step.
        const std::size_t at = 12 + 4 * i;
        const auto fixed =
            static_cast<std::int32_t>(u(at) << 24 | u(at + 1) << 16 | u(at + 2) << 8 | u(at + 3));
        EXPECT_NEAR(fixed / 65536.0, want[i], 1.0 / 65536) << i;
      }
    }
  }
}

// The final check expects values outside 0..255, because the red is not clipped: 1.0931 × 255 =
// 278.7 and -0.5439 × 255 = -138.7.
TEST_F(BuiltInIcc, TransiccRoundTripsColours) {
  const std::string rgb = "255 255 255\n128 128 128\n51 127.5 204\n250 20 60\n0 0 0\n";
  for (const auto& profile : {srgb_, p3_}) {
    SCOPED_TRACE(profile.string());
    const std::string lab = transicc(profile.string(), "*Lab", rgb);
    const std::vector<double> l = numbers(lab);
    // Five colours of three values.
    ASSERT_EQ(l.size(), 15u) << lab;
    EXPECT_NEAR(l[0], 100.0, 0.01);  // white is the D50 white
    EXPECT_NEAR(l[1], 0.0, 0.01);
    EXPECT_NEAR(l[2], 0.0, 0.01);
    EXPECT_NEAR(l[3], 53.585, 0.01);  // both use the sRGB curve
    // The printed Lab text goes straight back in as input, so the tolerance also covers the
    // rounding of the printed digits.
    expect_numbers(transicc("*Lab", profile.string(), lab), numbers(rgb), 0.02);
  }
  // Our sRGB is sRGB: the library's own gives the same numbers within half a step.
  expect_numbers(transicc(srgb_.string(), "*sRGB", rgb), numbers(rgb), 0.6);
  // Display P3 red lies beyond sRGB red: (1.0931, -0.5439, -0.2532) encoded.
  expect_numbers(transicc(p3_.string(), "*sRGB", "255 0 0\n"), {278.7, -138.7, -64.6}, 1.0);
}

}  // namespace
}  // namespace render::colour
