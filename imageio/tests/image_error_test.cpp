/*
 * Pins the wording of image errors, the way codec failures turn into them, the order in which a
 * picture's size is held against the limits, and the dropping of long metadata blocks. The tests
 * share no state: each builds its own inputs and can run alone. The mapping and size tests go
 * through tables and compare whole ImageError values, with a trace naming the case that failed.
 */
#include <gtest/gtest.h>

#include "imageio/image_error.h"
#include "imageio/limits.h"
#include "imageio/metadata.h"

namespace imageio {
namespace {

TEST(ImageError, Messages) {
  EXPECT_EQ(ImageError::unsupported().message(), "this kind of image is not supported");
  EXPECT_EQ(ImageError::damaged("bad huffman table").message(),
            "the image is damaged: bad huffman table");
  EXPECT_EQ(ImageError::too_large("decoder limits").message(),
            "the image is too large: decoder limits");
  EXPECT_EQ(ImageError::write_failed("disk full").message(),
            "the image could not be written: disk full");
  EXPECT_EQ(ImageError::no_codec("HEIF").message(),
            "this computer cannot read or write HEIF images");
}

TEST(ImageError, CodecFailuresMapOntoKinds) {
  using K = CodecFailure::Kind;
  struct Case {
    K kind;
    ImageError expected;
  };
  // The codec's own text survives only where the error has room for a cause. Limits and
  // Unsupported replace it with fixed words, while Parameter and Io count as damage to the image,
  // just like Decoding.
  const Case cases[] = {
      {K::Limits, ImageError::too_large("decoder limits")},
      {K::Unsupported, ImageError::unsupported()},
      {K::Encoding, ImageError::write_failed("codec text")},
      {K::Decoding, ImageError::damaged("codec text")},
      {K::Parameter, ImageError::damaged("codec text")},
      {K::Io, ImageError::damaged("codec text")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(image_error_from_codec({c.kind, "codec text"}), c.expected);
  }
}

TEST(PictureSize, LimitsInTheirOrder) {
  const DecodeLimits load;  // the limits the library's picture loading uses
  struct Case {
    const char* name;
    std::uint32_t w, h;
    std::uint64_t bpp;
    DecodeLimits limits;
    std::optional<ImageError> expected;
  };
  DecodeLimits tight = load;
  tight.max_bytes = 1000;
  DecodeLimits unlimited = load;
  unlimited.max_bytes = UINT64_MAX;
  unlimited.max_pixels = UINT64_MAX;
  unlimited.max_width = UINT32_MAX;
  unlimited.max_height = UINT32_MAX;
  // UINT64_MAX as the byte limit means no limit, so one less is the largest limit that still
  // counts. 0xFFFFFFFF squared just fits in 64 bits, but times 2 bytes it does not: such a size is
  // refused here and accepted under unlimited.
  DecodeLimits almost = unlimited;
  almost.max_bytes = UINT64_MAX - 1;
  const auto no_pixels = ImageError::damaged("the image has no pixels");
  const auto side = ImageError::too_large("one side is longer than allowed");
  const auto pixels = ImageError::too_large("more pixels than allowed");
  const auto memory = ImageError::too_large("decoded pixels exceed the memory limit");
  // Sizes sit on both sides of each limit, which is itself allowed: 10 x 25 x 4 is 1000 bytes and
  // passes, 251 x 1 x 4 is 1004 and fails. 50,000 x 50,000 is 10 GB, under the 16 GiB memory
  // limit, so only its pixel count can refuse it.
  const Case cases[] = {
      // No pixels is looked at before any limit, even a broken one.
      {"0 x 10", 0, 10, 4, load, no_pixels},
      {"10 x 0 beyond every limit", 400'000, 0, UINT64_MAX, tight, no_pixels},
      {"300,001 x 1", 300'001, 1, 4, load, side},
      {"1 x 300,001", 1, 300'001, 4, load, side},
      {"300,000 x 1", 300'000, 1, 4, load, std::nullopt},
      {"50,000 x 50,000", 50'000, 50'000, 4, load, pixels},
      {"40,000 x 50,000 is exactly the pixel limit", 40'000, 50'000, 4, load, std::nullopt},
      {"1000 bytes kept", 10, 25, 4, tight, std::nullopt},
      {"1004 bytes", 251, 1, 4, tight, memory},
      {"exactly 16 GiB", 32768, 32768, 16, load, std::nullopt},
      {"16 GiB and a row more", 32768, 32769, 16, load, memory},
      {"overflow with a large but finite limit", 0xFFFFFFFF, 0xFFFFFFFF, 2, almost, memory},
      {"overflow without a limit", 0xFFFFFFFF, 0xFFFFFFFF, 2, unlimited, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = check_picture_size(c.w, c.h, c.bpp, c.limits);
    if (c.expected) {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error(), *c.expected);
    } else {
      EXPECT_TRUE(r.has_value()) << r.error().message();
    }
  }
}

TEST(Metadata, BlocksLongerThanTheLimitAreDropped) {
  DecodeLimits limits;
  limits.max_metadata_bytes = 4;
  ImageMetadata m;
  m.resolution = std::pair{300.0, 72.0};
  m.icc_profile = Bytes(4, 1);  // exactly the limit: kept
  m.exif = Bytes(5, 2);         // one byte more: dropped
  // An empty block is within the limit and stays present but empty, which is not the same as the
  // nullopt left by a dropped one.
  m.xmp = Bytes{};
  m.iptc = Bytes(1000, 3);
  const ImageMetadata kept = keep_metadata_within(m, limits);
  EXPECT_EQ(kept.resolution, m.resolution);
  EXPECT_EQ(kept.icc_profile, m.icc_profile);
  EXPECT_EQ(kept.exif, std::nullopt);
  EXPECT_EQ(kept.xmp, Bytes{});
  EXPECT_EQ(kept.iptc, std::nullopt);
  EXPECT_EQ(keep_metadata_within(m, DecodeLimits{}), m);  // 64 MiB keeps them all
}

}  // namespace
}  // namespace imageio
