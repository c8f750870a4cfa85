// What picture loading needs of colour management: telling an embedded ICC profile's colour
// space, and float transforms from a source profile to sRGB. The colour-management code
// (render::colour::icc_colour_profiles()) implements it; every load is handed one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace imageio {

// The data colour space an ICC profile declares.
enum class ProfileSpace : std::uint8_t { Gray, Rgb, Cmyk, Lab, Other };

// Where the source profile of a transform comes from.
enum class SourceProfile : std::uint8_t {
  Embedded,     // the picture's own profile bytes
  LabD50,       // the built-in Lab profile (D50 white)
  SystemCmyk,   // the system's CMYK profile, when has_system_cmyk() holds
  GenericCmyk,  // the built-in generic CMYK profile
};

// One transform, made once per picture and applied to rows from many threads at once.
class ColourTransform {
 public:
  virtual ~ColourTransform() = default;
  // Converts whole pixels: `source` holds n pixels of the source channels (3 for RGB and Lab,
  // 4 for CMYK), `target` n pixels of R, G, B (sRGB, encoded). False when the runs are not
  // whole pixels of matching count or the transform fails; `target` is then undefined.
  virtual bool apply(std::span<const float> source, std::span<float> target) const = 0;
};

class ColourProfiles {
 public:
  virtual ~ColourProfiles() = default;
  // The colour space of a profile's bytes, or none when they do not parse as a profile.
  virtual std::optional<ProfileSpace> profile_space(std::span<const std::uint8_t> icc) const = 0;
  // Whether the system's CMYK profile exists and parses (decided once per process).
  virtual bool has_system_cmyk() const = 0;
  // A transform to sRGB from `source` (with `embedded` as its bytes for SourceProfile::Embedded)
  // for `channels` source channels; null when it cannot be made.
  virtual std::unique_ptr<ColourTransform> make_srgb_transform(
      SourceProfile source, std::span<const std::uint8_t> embedded,
      std::uint32_t channels) const = 0;
};

}  // namespace imageio
