// The colour management that picture loading (imageio) calls through imageio::ColourProfiles,
// served by the profile cache and the staged transforms of render/colour.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "imageio/colour_profiles.h"

namespace render::colour {

class IccColourProfiles final : public imageio::ColourProfiles {
 public:
  // The declared space of a profile that profile_from_icc accepts (Lab and Other for the
  // spaces it refuses); none when the bytes do not parse or the profile cannot be used.
  std::optional<imageio::ProfileSpace> profile_space(
      std::span<const std::uint8_t> icc) const override;
  bool has_system_cmyk() const override;
  // A staged transform from the source to sRGB; null when the source is missing, its model
  // does not have `channels` channels, or the transform cannot be made.
  std::unique_ptr<imageio::ColourTransform> make_srgb_transform(
      imageio::SourceProfile source, std::span<const std::uint8_t> embedded,
      std::uint32_t channels) const override;
};

// The process-wide instance, which every caller of imageio::load_image passes.
const IccColourProfiles& icc_colour_profiles();

}  // namespace render::colour
