// Test support for the export encoder: pictures of every sample kind, EXIF blocks and ICC
// profiles to embed, and walkers over the segments, chunks and directories of the files made.
#pragma once

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "imageio/decoder.h"
#include "imageio/export_encoder.h"
#include "imageio/pixel_buffer.h"
#include "imageio/samples.h"
#include "imageio/tests/tiff_builder.h"

namespace imageio::testing {

using Bytes = std::vector<std::uint8_t>;

// A smooth picture with a little fine structure, every sample a normalised value in [0, 1]
// (alpha too, when asked for: a ramp from 0 to 1 across the picture, so that fully transparent
// and fully opaque pixels both occur). Integer kinds hold their values exactly.
inline PixelBuffer make_picture(SampleKind kind, ColourModel colour, bool alpha,
                                std::uint32_t width, std::uint32_t height) {
  PixelBuffer p;
  p.width = width;
  p.height = height;
  p.colour = colour;
  p.has_alpha = alpha;
  p.samples = *alloc_samples(kind, p.sample_count(), UINT64_MAX);
  const std::uint32_t c = colour_channels(colour);
  const std::uint32_t stride = p.channels();
  std::uint32_t seed = 7;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = (std::size_t{y} * width + x) * stride;
      for (std::uint32_t i = 0; i < c; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double wave = 0.5 + 0.4 * std::sin(0.07 * x + 1.3 * i) * std::cos(0.05 * y + 0.7 * i);
        const double noise = ((seed >> 24) & 7) / 255.0;
        set_sample(p.samples, at + i, static_cast<float>(std::clamp(wave + noise, 0.0, 1.0)));
      }
      if (alpha) {
        const float a = width > 1 ? static_cast<float>(x) / static_cast<float>(width - 1) : 1.0f;
        set_sample(p.samples, at + c, a);
      }
    }
  }
  return p;
}

// A picture whose samples are the given values, in order.
inline PixelBuffer picture_of(std::vector<float> values, SampleKind kind, ColourModel colour,
                              bool alpha, std::uint32_t width, std::uint32_t height) {
  PixelBuffer p;
  p.width = width;
  p.height = height;
  p.colour = colour;
  p.has_alpha = alpha;
  p.samples = *alloc_samples(kind, values.size(), UINT64_MAX);
  for (std::size_t i = 0; i < values.size(); ++i) set_sample(p.samples, i, values[i]);
  return p;
}

inline DecodedImage decode(const Bytes& bytes, ImageFormat format) {
  auto decoded = decode_image(bytes, format, DecodeLimits{});
  EXPECT_TRUE(decoded.has_value()) << (decoded ? "" : decoded.error().message());
  if (!decoded) return {};
  return std::move(*decoded);
}

// A little-endian EXIF block: Make "Zorv", Model "Vantorra V1", Orientation `orientation`.
inline Bytes exif_block(std::uint16_t orientation) {
  TiffBuilder b(false);
  b.ascii(0, 0x010F, "Zorv").ascii(0, 0x0110, "Vantorra V1").short_(0, 0x0112, orientation);
  return b.build().bytes;
}

// The same block after "Exif" 00 00, as a JPEG APP1 segment carries it. Built byte by byte:
// GCC 12 at -O3 misreads the vector insert of the builder's own helper as out of bounds.
inline Bytes prefixed_exif_block(std::uint16_t orientation) {
  const Bytes block = exif_block(orientation);
  Bytes out = {'E', 'x', 'i', 'f', 0, 0};
  out.reserve(6 + block.size());
  for (const std::uint8_t b : block) out.push_back(b);
  return out;
}

// A real ICC profile (lcms2's sRGB), or one stretched past `min_size` bytes by long tabulated
// tone curves, so that it is still a valid profile that other programs read.
inline Bytes icc_profile(std::size_t min_size = 0) {
  cmsHPROFILE profile = nullptr;
  if (min_size == 0) {
    profile = cmsCreate_sRGBProfile();
  } else {
    // Three different curves: equal ones would be stored once.
    const cmsUInt32Number entries = static_cast<cmsUInt32Number>(min_size / 6 + 16);
    std::vector<cmsUInt16Number> table(entries);
    cmsToneCurve* curves[3] = {};
    for (int c = 0; c < 3; ++c) {
      for (cmsUInt32Number i = 0; i < entries; ++i)
        table[i] = static_cast<cmsUInt16Number>(
            std::lround(65535.0 * std::pow(double(i) / (entries - 1), 2.0 + 0.1 * c)));
      curves[c] = cmsBuildTabulatedToneCurve16(nullptr, entries, table.data());
    }
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(description, "en", "US", "Long Curves");
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, description);
    cmsMLUfree(description);
    for (cmsToneCurve* c : curves) cmsFreeToneCurve(c);
  }
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  Bytes bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

struct Segment {
  std::uint8_t marker = 0;
  Bytes payload;  // without the length bytes
};

// The marker segments of a JPEG up to and including SOS, then EOI when the file ends with it.
inline std::vector<Segment> jpeg_segments(const Bytes& jpeg) {
  std::vector<Segment> out;
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return out;
  out.push_back({0xD8, {}});
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const std::uint8_t marker = jpeg[at + 1];
    const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    if (length < 2 || at + 2 + length > jpeg.size()) break;
    out.push_back({marker, Bytes(jpeg.begin() + std::ptrdiff_t(at + 4),
                                 jpeg.begin() + std::ptrdiff_t(at + 2 + length))});
    at += 2 + length;
    if (marker == 0xDA) break;
  }
  if (jpeg.size() >= 2 && jpeg[jpeg.size() - 2] == 0xFF && jpeg.back() == 0xD9)
    out.push_back({0xD9, {}});
  return out;
}

struct Chunk {
  std::string type;
  Bytes data;
};

// The chunks of a PNG after its signature.
inline std::vector<Chunk> png_chunks(const Bytes& png) {
  std::vector<Chunk> out;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                               std::size_t{png[at + 2]} << 8 | png[at + 3];
    if (at + 12 + length > png.size()) break;
    out.push_back(
        {std::string(png.begin() + std::ptrdiff_t(at + 4), png.begin() + std::ptrdiff_t(at + 8)),
         Bytes(png.begin() + std::ptrdiff_t(at + 8),
               png.begin() + std::ptrdiff_t(at + 8 + length))});
    at += 12 + length;
  }
  return out;
}

inline std::uint32_t le32_at(const Bytes& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

// The chunks of a RIFF file after "RIFF", size, form type; every chunk padded to even length.
inline std::vector<Chunk> riff_chunks(const Bytes& riff) {
  std::vector<Chunk> out;
  std::size_t at = 12;
  while (at + 8 <= riff.size()) {
    const std::size_t size = le32_at(riff, at + 4);
    if (at + 8 + size > riff.size()) break;
    out.push_back(
        {std::string(riff.begin() + std::ptrdiff_t(at), riff.begin() + std::ptrdiff_t(at + 4)),
         Bytes(riff.begin() + std::ptrdiff_t(at + 8),
               riff.begin() + std::ptrdiff_t(at + 8 + size))});
    at += 8 + size + (size & 1);
  }
  return out;
}

inline std::vector<std::string> types_of(const std::vector<Chunk>& chunks) {
  std::vector<std::string> out;
  for (const auto& c : chunks) out.push_back(c.type);
  return out;
}

inline EncodeOptions options_with(std::optional<Bytes> icc, std::optional<Bytes> exif,
                                  std::uint8_t quality = 90) {
  EncodeOptions o;
  o.icc_profile = std::move(icc);
  o.exif = std::move(exif);
  o.quality = quality;
  return o;
}

}  // namespace imageio::testing
