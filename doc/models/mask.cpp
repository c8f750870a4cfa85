/*
 * Resamples pictures into model input and model output into 8-bit coverage, using the same
 * bilinear scheme both ways. axis_taps works out neighbours and weights per axis, then a parallel
 * loop blends along two source rows and between them. A caller gets the size from fed_size, passes
 * it to mask_input_tensor, and gives the model's values to check_mask_output with the original
 * picture size. Sizes are checked before buffers are allocated, and tasks write to separate rows,
 * so the loops need no locks.
 */
#include "doc/models/mask.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <fmt/core.h>

namespace doc::models {

namespace {

// Rows per task: a thumbnail-sized plane stays on the calling thread.
constexpr std::size_t kRowGrain = 16;

// Where each target position along one axis samples the source: the neighbours i0 and i1 and
// the weight of i1. Made once per call, so the pixel loops only look up.
struct AxisTaps {
  std::vector<std::size_t> i0;
  std::vector<std::size_t> i1;
  std::vector<float> f;
};

// `source` must be at least 1, since source - 1 would wrap around for 0; both callers check this
// first.
AxisTaps axis_taps(std::uint64_t target, std::uint64_t source) {
  AxisTaps taps;
  taps.i0.resize(target);
  taps.i1.resize(target);
  taps.f.resize(target);
  const float s = static_cast<float>(source);
  const float t = static_cast<float>(target);
  const float last = static_cast<float>(source - 1);
  for (std::uint64_t i = 0; i < target; ++i) {
    // In this order, (i + 0.5) x S / T: a scale taken first would round 1.5 x 2/3 above 1.
    float c = (static_cast<float>(i) + 0.5f) * s / t - 0.5f;
    // Sampling at pixel centres puts the outer positions beyond the source. From 2 to 4 samples, c
    // is -0.25, 0.25, 0.75 and 1.25, clamped to 0, 0.25, 0.75 and 1.
    c = std::clamp(c, 0.0f, last);
    const auto i0 = static_cast<std::size_t>(c);
    taps.i0[i] = i0;
    // At the last source sample there is no right neighbour, so i1 repeats i0 and the index stays
    // in range; the weight is 0 there.
    taps.i1[i] = std::min<std::size_t>(i0 + 1, source - 1);
    taps.f[i] = c - static_cast<float>(i0);
  }
  return taps;
}

inline float mix(float a, float b, float f) {
  return (1.0f - f) * a + f * b;
}

// The value an output sample stands for in the mask: logistic when asked, NaN as 0, in 0..1.
inline float coverage_value(float v, bool logistic) {
  if (logistic) v = 1.0f / (1.0f + std::exp(-v));
  // Clamping lets a NaN through, so it has to be replaced before coverage_byte converts to an
  // integer.
  if (std::isnan(v)) return 0.0f;
  return std::clamp(v, 0.0f, 1.0f);
}

inline std::uint8_t coverage_byte(float v) {
  // Adding 0.5 before the cut rounds to the nearest byte: 0.5 becomes 128, and 1.0 gives 255.5,
  // clamped to 255.
  return static_cast<std::uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
}

std::uint32_t round_up_to_step(float side, std::uint32_t step) {
  const double rounded = std::round(static_cast<double>(side));  // half away from zero
  const auto v = static_cast<std::uint64_t>(std::max(rounded, 0.0));
  // `step` must not be 0, which fed_size ensures. A side of 341.33 rounds to 341, needs 11 steps
  // of 32 and becomes 352; a side that rounds to 0 still gets one step.
  const std::uint64_t steps = std::max<std::uint64_t>((v + step - 1) / step, 1);
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(steps * step, UINT32_MAX));
}

}  // namespace

base::Result<void, ModelError> check_mask_picture_size(std::uint32_t width, std::uint32_t height) {
  const bool sides_ok =
      width >= 1 && width <= kMaxMaskSide && height >= 1 && height <= kMaxMaskSide;
  // The pixel limit is separate from the side limit: 20000 x 20000 is just accepted, while 30000 x
  // 30000 has valid sides but too many pixels.
  if (!sides_ok || static_cast<std::uint64_t>(width) * height > kMaxMaskPixels) {
    return base::fail(ModelError::input(fmt::format("{} x {} pixels", width, height)));
  }
  return {};
}

PixelSize fed_size(const MaskModelSpec& mask_spec, std::uint32_t width, std::uint32_t height) {
  // A fixed size ignores the picture's proportions; the picture is stretched to fit.
  if (mask_spec.fixed_size) {
    return {std::max<std::uint32_t>(mask_spec.fixed_size->width, 1),
            std::max<std::uint32_t>(mask_spec.fixed_size->height, 1)};
  }
  const std::uint32_t step = std::max<std::uint32_t>(mask_spec.size_step, 1);
  const float s = static_cast<float>(mask_spec.longest_side) /
                  static_cast<float>(std::max<std::uint32_t>(std::max(width, height), 1));
  // The sides are rounded separately, so proportions can shift a little. With a longest side of
  // 512 and steps of 32, a 1500 x 1000 picture is fed as 512 x 352. Smaller pictures are enlarged.
  return {round_up_to_step(static_cast<float>(width) * s, step),
          round_up_to_step(static_cast<float>(height) * s, step)};
}

base::Result<std::vector<float>, ModelError> mask_input_tensor(const MaskModelSpec& mask_spec,
                                                               const MaskPicture& picture,
                                                               PixelSize fed) {
  if (auto ok = check_mask_picture_size(picture.width, picture.height); !ok) {
    return base::fail(ok.error());
  }
  // The size check above keeps this product far below the 64-bit limit. Extra bytes after the last
  // row are ignored.
  if (picture.rgba.size() < static_cast<std::uint64_t>(picture.width) * picture.height * 4) {
    return base::fail(ModelError::input("the picture data is shorter than its size"));
  }
  const std::size_t plane = static_cast<std::size_t>(fed.width) * fed.height;
  std::vector<float> out(plane * 3);
  const AxisTaps xs = axis_taps(fed.width, picture.width);
  const AxisTaps ys = axis_taps(fed.height, picture.height);
  const std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
  tbb::parallel_for(
      tbb::blocked_range<std::size_t>(0, fed.height, kRowGrain), [&](const auto& rows) {
        for (std::size_t y = rows.begin(); y < rows.end(); ++y) {
          const std::uint8_t* top = picture.rgba.data() + ys.i0[y] * stride;
          const std::uint8_t* bottom = picture.rgba.data() + ys.i1[y] * stride;
          const float fy = ys.f[y];
          for (std::size_t x = 0; x < fed.width; ++x) {
            const std::size_t a = xs.i0[x] * 4;
            const std::size_t b = xs.i1[x] * 4;
            const float fx = xs.f[x];
            // Stops before the fourth byte, the alpha value.
            for (std::size_t c = 0; c < 3; ++c) {
              const float upper = mix(top[a + c], top[b + c], fx);
              const float lower = mix(bottom[a + c], bottom[b + c], fx);
              const float v = mix(upper, lower, fy) / 255.0f;
              // The interleaved pixels become separate planes: for a 4 x 2 input, green at x 1, y
              // 1 goes to 8 + 4 + 1 = 13.
              out[c * plane + y * fed.width + x] = (v - mask_spec.mean[c]) / mask_spec.spread[c];
            }
          }
        }
      });
  return out;
}

base::Result<MaskPlane, ModelError> check_mask_output(std::span<const float> values, bool logistic,
                                                      std::uint64_t output_width,
                                                      std::uint64_t output_height,
                                                      std::uint32_t picture_width,
                                                      std::uint32_t picture_height) {
  // Dividing avoids the overflow that multiplying two huge sizes could cause, and the zero test
  // has to precede it. For a 3 x 2 output, 5 values give 5 / 2 = 2 and are refused, 6 give 3 and
  // pass.
  if (output_width == 0 || output_height == 0 || output_width > values.size() / output_height) {
    return base::fail(ModelError::model("the model answered with too little"));
  }
  if (auto ok = check_mask_picture_size(picture_width, picture_height); !ok) {
    return base::fail(ok.error());
  }
  // Each sample is mapped once here instead of four times per target pixel below; the result
  // is the same, since every neighbour is mapped on its own before the interpolation.
  const std::size_t samples = output_width * output_height;
  std::vector<float> source(samples);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, samples, 1 << 16), [&](const auto& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) {
      // Mapping before blending keeps a NaN from spreading: in mix, even a weight of 0 times NaN
      // is NaN.
      source[i] = coverage_value(values[i], logistic);
    }
  });

  MaskPlane plane{
      picture_width, picture_height,
      std::vector<std::uint8_t>(static_cast<std::size_t>(picture_width) * picture_height)};
  // The roles are swapped compared with the input: the picture is now the target and the model's
  // output the source, which also undoes any stretching.
  const AxisTaps xs = axis_taps(picture_width, output_width);
  const AxisTaps ys = axis_taps(picture_height, output_height);
  tbb::parallel_for(
      tbb::blocked_range<std::size_t>(0, picture_height, kRowGrain), [&](const auto& rows) {
        for (std::size_t y = rows.begin(); y < rows.end(); ++y) {
          const float* top = source.data() + ys.i0[y] * output_width;
          const float* bottom = source.data() + ys.i1[y] * output_width;
          const float fy = ys.f[y];
          std::uint8_t* out = plane.coverage.data() + y * picture_width;
          for (std::size_t x = 0; x < picture_width; ++x) {
            const std::size_t a = xs.i0[x];
            const std::size_t b = xs.i1[x];
            const float fx = xs.f[x];
            out[x] = coverage_byte(mix(mix(top[a], top[b], fx), mix(bottom[a], bottom[b], fx), fy));
          }
        }
      });
  return plane;
}

ModelError error_no_output() {
  return ModelError::model("no output");
}

}  // namespace doc::models
