/*
 * Gives each error its fixed English text; the views point at string literals, so they stay valid
 * for the whole run.
 */
#include "render/colour/colour_error.h"

namespace render::colour {

std::string_view message(ColourError error) {
  switch (error) {
    case ColourError::ProfileUnreadable:
      return "the colour profile could not be read";
    case ColourError::UnsupportedProfile:
      return "the colour profile is not supported";
    case ColourError::TransformFailed:
      return "the colour transform could not be made";
    case ColourError::UnsupportedConversion:
      return "the colour conversion is not supported";
    case ColourError::NotWholePixels:
      return "the colour samples are not whole pixels";
  }
  // Reached only by a value outside the enum, as the switch covers every enumerator.
  return "the colour conversion is not supported";
}

}  // namespace render::colour
