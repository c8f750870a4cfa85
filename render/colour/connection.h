// Conversions between profile handles through one connection space, XYZ relative to the D50
// white, in single precision: an endpoint per handle takes device values into that space and
// back out, and black-point compensation maps one black onto another between the two.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "base/result.h"
#include "render/colour/colour_error.h"
#include "render/colour/profile_cache.h"

namespace render::colour {

// A finished Little CMS transform (a cmsHTRANSFORM), shared read-only by any number of threads.
class IccTransform {
 public:
  // Takes ownership of a transform between single-precision formats.
  explicit IccTransform(void* transform);
  ~IccTransform();
  IccTransform(const IccTransform&) = delete;
  IccTransform& operator=(const IccTransform&) = delete;
  void* get() const { return transform_; }
  // Floats per pixel the transform reads and writes, extra channels included.
  std::uint32_t input_samples() const { return input_samples_; }
  std::uint32_t output_samples() const { return output_samples_; }

 private:
  void* transform_;
  std::uint32_t input_samples_;
  std::uint32_t output_samples_;
};

// The connection profile: RGB whose device values are D50-relative XYZ (a cmsHPROFILE), built
// on first use.
void* xyz_connection_profile();

// Device samples per pixel, single precision, interleaved: grey 1; RGB 3; CMYK 4, each an ink
// amount from 0 to 1; Lab 3 (L 0..100, a, b). Connection-space pixels are X, Y, Z.
struct ColorEndpoint {
  ProfileSource source = ProfileSource::Icc;
  std::shared_ptr<const IccTransform> to_pcs;    // device → connection (Icc handles, on request)
  std::shared_ptr<const IccTransform> from_pcs;  // connection → device (Icc handles, on request)
  ColorModel model = ColorModel::Rgb;
};

// An endpoint for a handle, with the library transforms asked for (Icc handles only). Fails with
// UnsupportedConversion for an Icc handle of model Lab, TransformFailed when the library cannot
// make a transform.
base::Result<ColorEndpoint, ColourError> make_endpoint(const ProfileHandle& profile,
                                                       bool want_to_pcs, bool want_from_pcs);

// Device samples to connection values; converts as many whole pixels as both runs hold and
// returns that count. Fails with UnsupportedConversion when the endpoint lacks the transform.
base::Result<std::size_t, ColourError> endpoint_to_pcs(const ColorEndpoint& endpoint,
                                                       std::span<const float> device,
                                                       std::span<float> pcs);

// Connection values to device samples (values clamped to 0..1 first for Icc endpoints); as
// many whole pixels as both hold. Fails with UnsupportedConversion without the transform.
base::Result<std::size_t, ColourError> endpoint_from_pcs(const ColorEndpoint& endpoint,
                                                         std::span<const float> pcs,
                                                         std::span<float> device);

// value × scale + offset per connection channel X, Y, Z.
struct ScaleOffset {
  std::array<float, 3> scale = {1.0f, 1.0f, 1.0f};
  std::array<float, 3> offset = {0.0f, 0.0f, 0.0f};

  bool is_neutral() const;
  // Every scale within 0.000001 of 1 and every offset within 1e-7 of 0.
  bool is_negligible() const;
  void apply(float* xyz) const {
    for (std::size_t c = 0; c < 3; ++c) xyz[c] = xyz[c] * scale[c] + offset[c];
  }
};

using BlackPointCompensation = ScaleOffset;

// The Y of the darkest colour the profile reproduces (≥ 0), found once per handle and cached;
// 0 for Lab. Fails with the conversion's error (nothing is cached then).
base::Result<float, ColourError> black_point_y(const ProfileHandle& profile);

// The linear map that sends the neutral black of Y `source_black` to that of `destination_black`
// and keeps the D50 white; neutral when the two differ by less than 0.0001.
BlackPointCompensation compensation_between(float source_black, float destination_black);

// compensation_between the two handles' black points. Fails as black_point_y does.
base::Result<BlackPointCompensation, ColourError> black_point_compensation(
    const ProfileHandle& source, const ProfileHandle& destination);

}  // namespace render::colour
