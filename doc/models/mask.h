// The pixel side of the mask models: how a picture is fed to a model and how the model's answer
// becomes an 8-bit mask plane of the picture's size. No runtime here: session.h runs the models.
// Both resamplings are bilinear in 32-bit floats and run in parallel over rows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/result.h"
#include "doc/models/model_error.h"

namespace doc::models {

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PixelSize&) const = default;
};

// How one mask model wants its input.
struct MaskModelSpec {
  std::optional<PixelSize> fixed_size;   // when set, the model is fed exactly this size
  std::uint32_t longest_side = 0;        // otherwise: the fed picture's longest side
  std::uint32_t size_step = 1;           // otherwise: both fed sides are multiples of it
  std::array<float, 3> mean{};           // subtracted from red, green, blue in 0..1
  std::array<float, 3> spread{1, 1, 1};  // then divides them
  bool logistic = false;                 // the output goes through 1 / (1 + e^-v)
};

// ImageNet channel statistics, a fixed 1024 x 1024 input and a logistic output.
inline constexpr MaskModelSpec kSubjectMaskSpec{
    PixelSize{1024, 1024}, 1024, 32, {0.485f, 0.456f, 0.406f}, {0.229f, 0.224f, 0.225f}, true};
// Longest side 512 in steps of 32; channels mapped from 0..1 to -1..1.
inline constexpr MaskModelSpec kPeopleMaskSpec{std::nullopt,       512,  32, {0.5f, 0.5f, 0.5f},
                                               {0.5f, 0.5f, 0.5f}, false};

// Accepted pictures: 1 to 30000 pixels a side and at most 400000000 pixels.
inline constexpr std::uint32_t kMaxMaskSide = 30000;
inline constexpr std::uint64_t kMaxMaskPixels = 400000000;

// A picture to find a mask in: 4 bytes a pixel (red, green, blue, alpha; alpha unused), rows
// from the top, no padding.
struct MaskPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> rgba;
};

// One coverage byte a pixel, rows from the top, of the picture's size.
struct MaskPlane {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> coverage;
};

// Fails with Input "{w} x {h} pixels" when the size is outside the accepted pictures.
base::Result<void, ModelError> check_mask_picture_size(std::uint32_t width, std::uint32_t height);

// The size the model is fed for a picture of `width` x `height` (both at least 1).
PixelSize fed_size(const MaskModelSpec& mask_spec, std::uint32_t width, std::uint32_t height);

// The model's input: the picture resampled to `fed`, each channel divided by 255, less its
// mean, divided by its spread, laid out as [1, 3, H, W] (the red plane, then green, then blue).
// Fails with Input "{w} x {h} pixels" or "the picture data is shorter than its size".
base::Result<std::vector<float>, ModelError> mask_input_tensor(const MaskModelSpec& mask_spec,
                                                               const MaskPicture& picture,
                                                               PixelSize fed);

// The mask plane of the picture's size from the first output_width x output_height values,
// each first passed through the logistic function when `logistic` is set, a NaN taken as 0 and
// clamped to 0..1. Fails with Model "the model answered with too little" when fewer values are
// given (or the output has no pixels), or Input when the picture size is not accepted.
base::Result<MaskPlane, ModelError> check_mask_output(std::span<const float> values, bool logistic,
                                                      std::uint64_t output_width,
                                                      std::uint64_t output_height,
                                                      std::uint32_t picture_width,
                                                      std::uint32_t picture_height);

// The failure of a run that produced no output: Model "no output".
ModelError error_no_output();

}  // namespace doc::models
