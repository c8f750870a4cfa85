/*
 * Turns a decoded picture into reduced linear-light RGB, one output row at a time. For an output
 * row, each source row of its block is converted to floats, brought to encoded sRGB, laid over
 * white where there is alpha, linearised and added to per-column sums, which are divided by their
 * pixel counts at the end. Blending thus happens on encoded values and averaging on linear ones,
 * and swapping these steps changes the picture. Tasks share one Converter but own their scratch
 * buffers and write separate output rows. Failed rows are counted atomically and reported in one
 * warning after the parallel loop.
 */
#include "render/colour/picture_conversion.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "imageio/samples.h"
#include "render/colour/colour_log.h"
#include "render/transfer.h"

namespace render::colour {

namespace {

[[noreturn]] void broken_promise(const char* what) {
  std::fprintf(stderr, "render::colour: program error: %s\n", what);
  std::abort();
}

// An encoded value: it still passes through linearisation, so an opaque failed row comes out at
// about 0.214 in linear light.
constexpr float kMidGrey = 0.5f;
constexpr std::size_t kSamplesPerTask = 16384;  // below this a thumbnail stays on one thread

const char* model_name(ColorModel model) {
  switch (model) {
    case ColorModel::Gray:
      return "grey";
    case ColorModel::Rgb:
      return "RGB";
    case ColorModel::Cmyk:
      return "CMYK";
    case ColorModel::Lab:
      return "Lab";
  }
  return "RGB";
}

float linearise_computed(float x) {
  // NaN and negative values count as 0; there is no upper clamp.
  return srgb_decode(x > 0.0f ? x : 0.0f);
}

// Unlike linearise_computed this clamps at the top, so values above 1 give entry 255. An input of
// 0.5 becomes 127.5 and picks entry 128. The negated comparison also sends NaN to entry 0, before
// the cast to an index.
float linearise_by_table(const LinearTable& table, float x) {
  const float v = x * 255.0f;
  if (!(v > 0.0f)) return table[0];
  if (v >= 255.0f) return table[255];
  return table[static_cast<std::size_t>(std::round(v))];  // halves away from zero
}

// The scratch of one task, made once per chunk of rows and reused for each.
struct RowScratch {
  std::vector<float> samples;  // one source row, every channel
  std::vector<float> colour;   // its colour channels, in the transform's layout
  std::vector<float> rgb;      // encoded R, G, B of the row
  std::vector<float> sums;     // output width × (R, G, B, count)
};

// Shared by the tasks of one call. After construction only failed_ changes, which is why
// convert_row needs no lock as long as each task brings its own scratch. The picture, transform
// and table are borrowed and must outlive it.
class Converter {
 public:
  Converter(const imageio::PixelBuffer& picture, std::uint32_t factor, std::uint32_t output_width,
            const ColourTransform* transform, const LinearTable* table)
      : picture_(picture),
        factor_(factor),
        output_width_(output_width),
        transform_(transform),
        table_(table),
        stride_(picture.channels()),
        colour_count_(imageio::colour_channels(picture.colour)),
        row_length_(std::size_t{picture.width} * stride_) {}

  // For an RGB picture colour and rgb have the same length, width × 3, which the whole-buffer
  // copies in to_rgb rely on.
  RowScratch make_scratch() const {
    const std::size_t w = picture_.width;
    return {std::vector<float>(row_length_), std::vector<float>(w * colour_count_),
            std::vector<float>(w * 3), std::vector<float>(std::size_t{output_width_} * 4)};
  }

  void convert_row(std::uint32_t r, RowScratch& s, float* out) {
    std::fill(s.sums.begin(), s.sums.end(), 0.0f);
    // Computed in 64 bits so that a large factor cannot wrap. With factor 4 and height 10, row 2
    // covers source rows 8 and 9; row 3 would begin at 12, past the end at 10, so its loop does
    // not run and the output row is 0.
    const std::uint64_t begin = std::uint64_t{r} * factor_;
    const std::uint64_t end = std::min<std::uint64_t>(begin + factor_, picture_.height);
    for (std::uint64_t y = begin; y < end; ++y) {
      imageio::samples_to_f32(picture_.samples, static_cast<std::size_t>(y) * row_length_,
                              s.samples);
      to_rgb(s);
      accumulate(s);
    }
    for (std::uint32_t x = 0; x < output_width_; ++x) {
      const float* sum = s.sums.data() + std::size_t{x} * 4;
      // An output column with no source pixels has a count of 0; dividing by at least 1 makes it
      // black instead of NaN.
      const float count = std::max(sum[3], 1.0f);
      for (std::size_t c = 0; c < 3; ++c) out[std::size_t{x} * 3 + c] = sum[c] / count;
    }
  }

  std::size_t failed_rows() const { return failed_.load(std::memory_order_relaxed); }

 private:
  void to_rgb(RowScratch& s) {
    const std::size_t w = picture_.width;
    const float* in = s.samples.data();
    float* rgb = s.rgb.data();
    switch (picture_.colour) {
      case ColorModel::Gray:
        for (std::size_t x = 0; x < w; ++x)
          rgb[x * 3] = rgb[x * 3 + 1] = rgb[x * 3 + 2] = in[x * stride_];
        return;
      case ColorModel::Rgb:
        for (std::size_t x = 0; x < w; ++x) std::copy_n(in + x * stride_, 3, rgb + x * 3);
        if (transform_ != nullptr) {
          // The transform reads from colour and writes to rgb, so the untouched input is still
          // there to restore the row, whatever a failed call left in rgb.
          std::copy(s.rgb.begin(), s.rgb.end(), s.colour.begin());
          // A row the transform cannot convert keeps its values, taken as sRGB.
          if (!apply_colour_transform(*transform_, s.colour, s.rgb)) {
            failed_.fetch_add(1, std::memory_order_relaxed);
            std::copy(s.colour.begin(), s.colour.end(), s.rgb.begin());
          }
        }
        return;
      case ColorModel::Cmyk:
      case ColorModel::Lab: {
        const bool cmyk = picture_.colour == ColorModel::Cmyk;
        float* colour = s.colour.data();
        for (std::size_t x = 0; x < w; ++x) {
          for (std::uint32_t c = 0; c < colour_count_; ++c) {
            const float v = in[x * stride_ + c];
            // Stored CMYK is the complement of the ink.
            colour[x * colour_count_ + c] = cmyk ? 1.0f - v : v;
          }
        }
        // A missing transform counts each row as failed, which is how the final warning learns of
        // it. The count is in source rows, so one output row can add up to factor_ of them.
        if (transform_ == nullptr || !apply_colour_transform(*transform_, s.colour, s.rgb)) {
          failed_.fetch_add(1, std::memory_order_relaxed);
          std::fill(s.rgb.begin(), s.rgb.end(), kMidGrey);
        }
        return;
      }
    }
  }

  void accumulate(RowScratch& s) {
    const std::size_t w = picture_.width;
    float* rgb = s.rgb.data();
    if (picture_.has_alpha) {
      // Laid over white.
      for (std::size_t x = 0; x < w; ++x) {
        // Alpha is the sample straight after the colour channels.
        const float alpha = s.samples[x * stride_ + colour_count_];
        // NaN fails the first comparison and counts as transparent. With alpha 0.25 a value of 0.4
        // becomes 0.75 + 0.1 = 0.85.
        const float a = alpha > 0.0f ? (alpha < 1.0f ? alpha : 1.0f) : 0.0f;
        for (std::size_t c = 0; c < 3; ++c) rgb[x * 3 + c] = (1.0f - a) + a * rgb[x * 3 + c];
      }
    }
    for (std::size_t x = 0; x < w; ++x) {
      // With width 10 and factor 4, pixels 0 to 3 go to column 0, 4 to 7 to column 1, and 8 and 9
      // to column 2, whose count is then 2 per row.
      float* sum = s.sums.data() + (x / factor_) * 4;
      for (std::size_t c = 0; c < 3; ++c) {
        const float v = rgb[x * 3 + c];
        sum[c] += table_ != nullptr ? linearise_by_table(*table_, v) : linearise_computed(v);
      }
      sum[3] += 1.0f;
    }
  }

  const imageio::PixelBuffer& picture_;
  std::uint32_t factor_;
  std::uint32_t output_width_;
  const ColourTransform* transform_;
  const LinearTable* table_;
  std::uint32_t stride_;
  std::uint32_t colour_count_;
  std::size_t row_length_;
  std::atomic<std::size_t> failed_{0};
};

}  // namespace

const LinearTable& linear_table() {
  static const LinearTable table = [] {
    LinearTable t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = srgb_decode(static_cast<float>(i) / 255.0f);
    return t;
  }();
  return table;
}

void transform_pixels_parallel(const imageio::PixelBuffer& picture, std::uint32_t factor,
                               std::span<float> output, std::uint32_t output_width,
                               const ColourTransform* transform, const LinearTable* table) {
  if (factor == 0) broken_promise("reduction factor must be at least 1");
  if (picture.samples.size() != picture.sample_count())
    broken_promise("samples do not match the picture size");
  if (output.empty()) return;
  if (output_width == 0 || output.size() % (std::size_t{output_width} * 3) != 0)
    broken_promise("output is not whole rows");
  // Rounds up: width 10 and factor 4 need 3 columns. A narrower output would make accumulate write
  // past the end of sums. A wider one is accepted.
  if ((std::uint64_t{picture.width} + factor - 1) / factor > output_width)
    broken_promise("output is narrower than the reduced picture");
  const std::size_t rows = output.size() / (std::size_t{output_width} * 3);
  Converter converter(picture, factor, output_width, transform, table);
  // Source samples behind one output row, at least 1 so that a picture of width 0 does not divide
  // by zero. Width 1000 with factor 2 gives 6000, hence a grain of 16384 / 6000 = 2 rows.
  const std::size_t row_work = std::max<std::size_t>(std::size_t{picture.width} * factor * 3, 1);
  const std::size_t grain = std::max<std::size_t>(1, kSamplesPerTask / row_work);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, rows, grain),
                    [&](const tbb::blocked_range<std::size_t>& range) {
                      RowScratch scratch = converter.make_scratch();
                      for (std::size_t r = range.begin(); r < range.end(); ++r) {
                        converter.convert_row(static_cast<std::uint32_t>(r), scratch,
                                              output.data() + r * output_width * 3);
                      }
                    });
  // parallel_for has returned, so the tasks are finished and the relaxed count is final.
  const std::size_t failed = converter.failed_rows();
  if (failed == 0) return;
  const std::string model = model_name(picture.colour);
  const std::string rows_text = std::to_string(failed) + (failed == 1 ? " row" : " rows");
  // An RGB row can fail only when a transform was given, so this case needs no wording for a
  // missing one. Grey rows are never counted.
  if (picture.colour == ColorModel::Rgb) {
    warn("colour transform failed on " + rows_text + " of an RGB picture; kept as sRGB");
  } else if (transform == nullptr) {
    warn("no colour transform for a " + model + " picture; " + rows_text + " left mid grey");
  } else {
    warn("colour transform failed on " + rows_text + " of a " + model + " picture; left mid grey");
  }
}

}  // namespace render::colour
