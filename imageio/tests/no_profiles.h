// Test and benchmark support: colour management that parses no profile and makes no transform,
// for loads of grey and sRGB pictures, whose colours need none (the program's colour management
// is render::colour::icc_colour_profiles(), above imageio).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "imageio/colour_profiles.h"

namespace imageio::testing {

class NoProfiles final : public ColourProfiles {
 public:
  std::optional<ProfileSpace> profile_space(std::span<const std::uint8_t>) const override {
    return std::nullopt;
  }
  bool has_system_cmyk() const override { return false; }
  std::unique_ptr<ColourTransform> make_srgb_transform(SourceProfile, std::span<const std::uint8_t>,
                                                       std::uint32_t) const override {
    return nullptr;
  }
};
inline const NoProfiles kNoProfiles;

}  // namespace imageio::testing
