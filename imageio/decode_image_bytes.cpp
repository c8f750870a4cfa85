/*
 * Encoded bytes become a small RGBA picture in stages: refusal by length and signature, a decode
 * under limits, then conversion row by row through floats. Both ways through the conversion, the
 * plain copy and the averaging one, take their pixels from read_row, so colour models are dealt
 * with in one place. The float buffers hold a single row each. A refusal at any stage gives an
 * empty result without a reason.
 */
#include "imageio/decode_image_bytes.h"

#include <algorithm>
#include <cmath>

#include "imageio/decoder.h"
#include "imageio/image_format.h"
#include "imageio/pixel_buffer.h"
#include "imageio/samples.h"

namespace imageio {

namespace {

// A comparison with NaN is false, so NaN takes the 0 branch; std::clamp would let it through to
// the integer cast in to_byte, which is undefined for NaN.
float unit(float v) {
  return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}  // NaN gives 0

// The cast truncates, so adding 0.5 rounds to nearest: 0.5 becomes 128, and 1.0 gives 255.5, cut
// to 255, so the byte cannot overflow.
std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(unit(v) * 255.0f + 0.5f);
}

// The output side for a source side when the longer side `longest` is brought to kDisplaySide.
std::uint32_t reduced_side(std::uint32_t side, std::uint32_t longest) {
  if (longest <= kDisplaySide) return side;
  // A 6000 × 4000 picture becomes 480 × 320. For 8192 × 3 the short side scales to 0.18 and rounds
  // to 0, which the clamp lifts to 1.
  const double scaled = std::round(double(side) * kDisplaySide / double(longest));
  return static_cast<std::uint32_t>(std::clamp(scaled, 1.0, double(kDisplaySide)));
}

// Row y of the picture as straight R, G, B, A in 0..1; `raw` holds one row of samples.
void read_row(const PixelBuffer& picture, std::uint32_t y, std::vector<float>& raw,
              std::vector<float>& rgba) {
  const std::uint32_t channels = picture.channels();
  const std::size_t row_samples = std::size_t{picture.width} * channels;
  samples_to_f32(picture.samples, y * row_samples, raw);
  for (std::uint32_t x = 0; x < picture.width; ++x) {
    const float* s = &raw[std::size_t{x} * channels];
    float* o = &rgba[std::size_t{x} * 4];
    switch (picture.colour) {
      case ColourModel::Gray:
        o[0] = o[1] = o[2] = unit(s[0]);
        break;
      case ColourModel::Cmyk: {
        // The samples are the complements of the inks: full scale is paper white.
        const float k = unit(s[3]);
        // A full K sample leaves the colour as it is and a zero one gives black; 0.5 with K at 0.5
        // gives 0.25.
        o[0] = unit(s[0]) * k;
        o[1] = unit(s[1]) * k;
        o[2] = unit(s[2]) * k;
        break;
      }
      case ColourModel::Rgb:
      case ColourModel::Lab:  // refused before
        o[0] = unit(s[0]);
        o[1] = unit(s[1]);
        o[2] = unit(s[2]);
        break;
    }
    // Alpha is the last channel, so with CMYK it is s[4] and K stays at s[3].
    o[3] = picture.has_alpha ? unit(s[channels - 1]) : 1.0f;
  }
}

Rgba8Picture convert(const PixelBuffer& picture) {
  const std::uint32_t longest = std::max(picture.width, picture.height);
  Rgba8Picture out;
  out.width = reduced_side(picture.width, longest);
  out.height = reduced_side(picture.height, longest);
  out.pixels.resize(std::size_t{out.width} * out.height * 4);

  std::vector<float> raw(std::size_t{picture.width} * picture.channels());
  std::vector<float> rgba(std::size_t{picture.width} * 4);
  // Without reduction the colours are not weighted, so a fully transparent pixel keeps its colour
  // here, while the averaging below writes 0.
  if (out.width == picture.width && out.height == picture.height) {
    for (std::uint32_t y = 0; y < picture.height; ++y) {
      read_row(picture, y, raw, rgba);
      std::uint8_t* o = &out.pixels[std::size_t{y} * out.width * 4];
      for (std::size_t i = 0; i < rgba.size(); ++i) o[i] = to_byte(rgba[i]);
    }
    return out;
  }

  // Area average: every source pixel falls in exactly one output box (x · out ÷ in, floored).
  // Colours are averaged weighted by their alpha, so that transparent pixels add no colour.
  std::vector<std::uint32_t> column_box(picture.width);
  // Boxes can differ in width: from 1000 columns to 480, box 0 takes columns 0 to 2 and box 1 only
  // 3 and 4. No box is empty, because the output is never wider than the source.
  std::vector<std::uint32_t> column_count(out.width, 0);
  for (std::uint32_t x = 0; x < picture.width; ++x) {
    column_box[x] = static_cast<std::uint32_t>(std::uint64_t{x} * out.width / picture.width);
    ++column_count[column_box[x]];
  }
  std::vector<float> sums(std::size_t{out.width} * 4, 0.0f);
  std::uint32_t box_row = 0;
  std::uint32_t rows_in_box = 0;
  const auto flush = [&] {
    std::uint8_t* o = &out.pixels[std::size_t{box_row} * out.width * 4];
    for (std::uint32_t bx = 0; bx < out.width; ++bx) {
      float* s = &sums[std::size_t{bx} * 4];
      // One opaque red and one transparent pixel sum to red 1 and alpha 1 with a count of 2: red
      // is divided by the alpha sum and stays 255, alpha by the count and becomes 128.
      const float count = float(column_count[bx]) * float(rows_in_box);
      const float alpha = s[3] / count;
      for (int c = 0; c < 3; ++c) o[bx * 4 + c] = s[3] > 0.0f ? to_byte(s[c] / s[3]) : 0;
      o[bx * 4 + 3] = to_byte(alpha);
      s[0] = s[1] = s[2] = s[3] = 0.0f;
    }
    rows_in_box = 0;
  };
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    const auto row_box = static_cast<std::uint32_t>(std::uint64_t{y} * out.height / picture.height);
    // Source rows arrive in order, so a new box row means the previous one is complete; it must be
    // written and its sums cleared before this row is added.
    if (row_box != box_row) {
      flush();
      box_row = row_box;
    }
    read_row(picture, y, raw, rgba);
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      const float* p = &rgba[std::size_t{x} * 4];
      float* s = &sums[std::size_t{column_box[x]} * 4];
      s[0] += p[0] * p[3];
      s[1] += p[1] * p[3];
      s[2] += p[2] * p[3];
      s[3] += p[3];
    }
    ++rows_in_box;
  }
  // No later row triggers the write of the last box row.
  flush();
  return out;
}

}  // namespace

std::optional<Rgba8Picture> decode_image_bytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kDisplayInputLimit) return std::nullopt;
  const auto format = sniff_image_format(bytes);
  if (!format) return std::nullopt;
  DecodeLimits limits;
  limits.max_width = kDisplaySourceSide;
  limits.max_height = kDisplaySourceSide;
  limits.max_bytes = kDisplayDecodeBytes;
  auto decoded = decode_image(bytes, *format, limits);
  if (!decoded) return std::nullopt;
  const PixelBuffer& picture = decoded->pixels;
  // read_row would take Lab samples for RGB, a zero side could be raised to 1 with no source
  // pixels to average, and a sample count that disagrees with the size would lead the row offsets
  // outside the buffer.
  if (picture.colour == ColourModel::Lab || picture.width == 0 || picture.height == 0 ||
      picture.samples.size() != picture.sample_count()) {
    return std::nullopt;
  }
  return convert(picture);
}

}  // namespace imageio
