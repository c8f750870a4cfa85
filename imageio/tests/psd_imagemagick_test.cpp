// PSD and PSB documents written by ImageMagick at test time (RLE merged images; 8 and 16 bit;
// RGB, CMYK, grey; with and without alpha) read back as the source pixels ImageMagick converts
// to the same colour space and depth. CMYK documents store the complement of the ink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "imageio/decoder.h"
#include "imageio/image_format.h"
#include "imageio/psd_reader.h"
#include "imageio/tests/picture_fixtures.h"

namespace imageio {
namespace {

using testing::Bytes;

struct Case {
  const char* name;
  const char* colourspace;  // ImageMagick's
  int depth;
  bool psb;
  bool alpha;
  const char* raw;  // the raw format of the reference pixels
  ColourModel colour;
  std::vector<std::string> options = {};
};

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const bool psb : {false, true})
    for (const int depth : {8, 16}) {
      all.push_back({"rgb", "sRGB", depth, psb, false, "rgb", ColourModel::Rgb});
      all.push_back({"cmyk", "CMYK", depth, psb, false, "cmyk", ColourModel::Cmyk});
      all.push_back({"grey", "Gray", depth, psb, false, "gray", ColourModel::Gray});
      all.push_back({"rgb with alpha", "sRGB", depth, psb, true, "rgba", ColourModel::Rgb});
    }
  all.push_back({"uncompressed rgb",
                 "sRGB",
                 8,
                 false,
                 false,
                 "rgb",
                 ColourModel::Rgb,
                 {"-compress", "none"}});
  return all;
}

TEST(PsdImageMagick, DocumentsMatchTheirSourcePixels) {
  ZV_REQUIRE_TOOLS(testing::have_tool("convert"), "ImageMagick is not installed");
  base::testing::TempFolder dir;
  // 23 × 17 (odd sizes, rows of every length parity), a gradient under a solid block so that
  // runs and literals both occur; the translucent one fades to 20 % at the bottom.
  const std::string source = (dir / "source.png").string();
  const std::string translucent = (dir / "translucent.png").string();
  ASSERT_TRUE(testing::run({"convert", "-size", "23x17", "gradient:#ff2000-#0030ff", "-fill",
                            "#33cc66", "-draw", "rectangle 2,3 9,8", "-depth", "16", source}));
  ASSERT_TRUE(
      testing::run({"convert", "-size", "23x17", "gradient:rgba(255,200,0,1)-rgba(0,40,255,0.2)",
                    "-depth", "16", translucent}));
  for (const Case& c : cases()) {
    SCOPED_TRACE(::testing::Message()
                 << c.name << ", " << c.depth << " bit, " << (c.psb ? "PSB" : "PSD"));
    const std::string from = c.alpha ? translucent : source;
    const std::string file = (dir / (std::string("doc.") + (c.psb ? "psb" : "psd"))).string();
    std::vector<std::string> make = {"convert",     from,
                                     "-colorspace", c.colourspace,
                                     "-depth",      std::to_string(c.depth),
                                     "-units",      "PixelsPerInch",
                                     "-density",    "300"};
    make.insert(make.end(), c.options.begin(), c.options.end());
    make.push_back((c.psb ? "PSB:" : "PSD:") + file);
    ASSERT_TRUE(testing::run(make));
    const auto reference =
        testing::run({"convert", from, "-colorspace", c.colourspace, "-depth",
                      std::to_string(c.depth), "-endian", "MSB", std::string(c.raw) + ":-"});
    ASSERT_TRUE(reference);

    const Bytes bytes = testing::read_file(file);
    ASSERT_EQ(sniff_image_format(bytes), ImageFormat::Psd);
    const auto r = read_psd(bytes, {});
    ASSERT_TRUE(r) << r.error().message();
    const PixelBuffer& px = r->pixels;
    EXPECT_EQ(px.width, 23u);
    EXPECT_EQ(px.height, 17u);
    EXPECT_EQ(px.colour, c.colour);
    EXPECT_EQ(px.has_alpha, c.alpha);
    ASSERT_EQ(px.samples.kind(), c.depth == 8 ? SampleKind::U8 : SampleKind::U16);
    const std::size_t per_sample = c.depth / 8;
    ASSERT_EQ(reference->size(), px.samples.size() * per_sample);
    const auto& ref = *reference;
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < px.samples.size(); ++i) {
      std::uint32_t want = per_sample == 1 ? std::uint8_t(ref[i])
                                           : std::uint32_t(std::uint8_t(ref[2 * i])) << 8 |
                                                 std::uint8_t(ref[2 * i + 1]);
      const std::uint32_t full = c.depth == 8 ? 255 : 65535;
      if (c.colour == ColourModel::Cmyk) want = full - want;
      const std::uint32_t got = per_sample == 1 ? px.samples.u8()[i] : px.samples.u16()[i];
      if (got != want && ++mismatches <= 3)
        ADD_FAILURE() << "sample " << i << ": " << got << " instead of " << want;
    }
    EXPECT_EQ(mismatches, 0u);
    // ImageMagick writes 300 dots per inch as 300 + 1/65536.
    ASSERT_TRUE(r->metadata.resolution);
    EXPECT_NEAR(r->metadata.resolution->first, 300.0, 1e-4);
    EXPECT_NEAR(r->metadata.resolution->second, 300.0, 1e-4);
  }
}

}  // namespace
}  // namespace imageio
