// Card pictures: imageio's bounded decode handed to the painter in its byte order, each decode
// its own image. The decode's own limits are imageio's tests.
#include "ui/display_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/tests/run_tool.h"

namespace ui {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What ImageMagick writes for `args` (an image description and an output format), or nothing.
Bytes magick(const std::vector<std::string>& args) {
  std::vector<std::string> line{"convert"};
  line.insert(line.end(), args.begin(), args.end());
  const auto out = base::testing::run_tool(line);
  return out ? Bytes(out->begin(), out->end()) : Bytes{};
}

class DisplayImage : public testing::Test {
 protected:
  void SetUp() override {
    ZV_REQUIRE_TOOLS(base::testing::have_tool("convert"), "ImageMagick's convert is missing");
  }
};

TEST_F(DisplayImage, PicturesArriveInThePaintersOrderAtMost480ASide) {
  const Bytes red = magick({"-size", "3x2", "xc:#ff0000", "png:-"});
  ASSERT_FALSE(red.empty());
  const auto image = decode_image_bytes(red);
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->is_valid());
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ((Bytes(image->bgra.begin(), image->bgra.begin() + 4)), (Bytes{0, 0, 255, 255}));

  // Red and blue trade places; green and alpha stay.
  const Bytes mixed = magick({"-size", "1x1", "xc:rgba(10,20,30,0.5)", "png32:-"});
  const auto one = decode_image_bytes(mixed);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->bgra[0], 30);
  EXPECT_EQ(one->bgra[1], 20);
  EXPECT_EQ(one->bgra[2], 10);
  EXPECT_NEAR(one->bgra[3], 128, 1);

  const Bytes wide = magick({"-size", "1000x500", "xc:#3366cc", "-quality", "90", "jpg:-"});
  ASSERT_FALSE(wide.empty());
  const auto reduced = decode_image_bytes(wide);
  ASSERT_TRUE(reduced);
  EXPECT_EQ(reduced->width, 480);
  EXPECT_EQ(reduced->height, 240);
  EXPECT_EQ(reduced->bgra.size(), std::size_t{480} * 240 * 4);
}

TEST_F(DisplayImage, EveryDecodeIsANewImage) {
  const Bytes red = magick({"-size", "2x2", "xc:red", "png:-"});
  const auto a = decode_image_bytes(red);
  const auto b = decode_image_bytes(red);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->id, b->id);
  EXPECT_EQ(a->bgra, b->bgra);
}

TEST(DisplayImageRefusals, WhatTheDecodeRefusesGivesNone) {
  const std::string text = "this is not a picture";
  const Bytes cases[] = {Bytes(std::size_t{16777217}, 0), Bytes(text.begin(), text.end()), Bytes{}};
  for (const Bytes& bytes : cases) EXPECT_FALSE(decode_image_bytes(bytes)) << bytes.size();
  EXPECT_FALSE(to_render_image(imageio::Rgba8Picture{}));
  // Pixels short of the stated size.
  EXPECT_FALSE(to_render_image(imageio::Rgba8Picture{Bytes(12, 0), 2, 2}));
}

}  // namespace
}  // namespace ui
