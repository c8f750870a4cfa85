// The one error enum of colour management: profiles that cannot be read or used, transforms the
// ICC library cannot make, and sample runs that are not whole pixels.
#pragma once

#include <cstdint>
#include <string_view>

namespace render::colour {

enum class ColourError : std::uint8_t {
  ProfileUnreadable,      // "the colour profile could not be read"
  UnsupportedProfile,     // "the colour profile is not supported"
  TransformFailed,        // "the colour transform could not be made"
  UnsupportedConversion,  // "the colour conversion is not supported"
  NotWholePixels,         // "the colour samples are not whole pixels"
};

std::string_view message(ColourError error);

}  // namespace render::colour
