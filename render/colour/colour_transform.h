// A colour transform over runs of interleaved float pixels, made once and then run by any
// number of threads at once: either one Little CMS transform between two ICC profiles, or the
// program's staged conversion through the connection space (endpoints, black-point
// compensation, an optional round trip through a third profile, a paper-white rule).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "base/result.h"
#include "render/colour/colour_error.h"
#include "render/colour/connection.h"
#include "render/colour/profile_cache.h"

namespace render::colour {

enum class TransformForm : std::uint8_t {
  Direct = 0,  // the library converts the input run straight into the output run
  Copied = 1,  // the library writes into a zeroed temporary, which is then copied out
  Staged = 2,  // the program's stages, below
};

// Form 2, for each block of up to 256 pixels: device decode, input endpoint to connection
// values, `first`, then (with an intermediate endpoint) out to its device and back, with the
// optional difference test, `second`, and the output endpoint.
struct StagedConversion {
  // Per input colour channel: value × scale + offset before the input endpoint, for device
  // values stored in another encoding than the endpoint's (neutral by default).
  std::array<float, 4> decode_scale = {1.0f, 1.0f, 1.0f, 1.0f};
  std::array<float, 4> decode_offset = {0.0f, 0.0f, 0.0f, 0.0f};
  std::shared_ptr<const ColorEndpoint> input;
  ScaleOffset first;                                  // black-point compensation, when there is one
  std::shared_ptr<const ColorEndpoint> intermediate;  // optional; needs both its transforms
  bool difference_test = false;  // mark pixels the round trip moves by more than `threshold`
  float threshold = 0.0f;        // CIE76 ΔE
  ScaleOffset second;
  std::shared_ptr<const ColorEndpoint> output;
  std::array<float, 4> replacement = {0.0f, 0.0f, 0.0f, 0.0f};  // colour of marked pixels
};

struct ColourTransform {
  std::uint32_t input_channels = 3;   // samples per input pixel, alpha included
  std::uint32_t output_channels = 3;  // samples per output pixel, alpha included
  TransformForm form = TransformForm::Staged;
  std::shared_ptr<const IccTransform> library;  // forms 0 and 1
  StagedConversion staged;                      // form 2
  bool input_alpha = false;                     // the last input sample of a pixel is alpha
  bool output_alpha = false;                    // the last output sample of a pixel is alpha
  // With four output channels: pixels of no colour (grey or RGB input all ≥ 0.999999, CMYK
  // input all ≤ 1e-6) get 0 in every output channel. Holds the input's colour model.
  std::optional<ColorModel> paper_white;
};

// Converts the pixels of `input` into `output`. Fails with NotWholePixels (nothing written) when
// the input is not whole pixels or the output does not hold as many, UnsupportedConversion when
// a stage lacks its transform.
base::Result<void, ColourError> apply_colour_transform(const ColourTransform& transform,
                                                       std::span<const float> input,
                                                       std::span<float> output);

// One library transform from an Icc handle to another (forms 0 and 1), grey or RGB on both
// sides, relative colorimetric with the library's black-point compensation. Fails with
// UnsupportedConversion for another kind of handle or model, TransformFailed when the library
// cannot make it.
base::Result<ColourTransform, ColourError> make_icc_transform(const ProfileHandle& from,
                                                              const ProfileHandle& to,
                                                              TransformForm form, bool alpha);

// The staged transform picture loading uses: colour channels of `from` (no alpha) to the
// device values of `to`, through the connection space, with black-point compensation when both
// are ICC profiles. Lab input is taken in its stored encoding (L × 100, a and b × 255 − 128).
// Fails with the endpoint's or the black point's error.
base::Result<ColourTransform, ColourError> make_picture_transform(const ProfileHandle& from,
                                                                  const ProfileHandle& to);

}  // namespace render::colour
