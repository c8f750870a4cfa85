// Bringing develop settings into their valid ranges. After `sanitize_settings` every number
// lies in its range, every list within its bound, curve points sorted and apart, the crop box
// open and every detected bitmap decodable, so that storing, rendering and the geometry need
// no further tests. Sanitizing a sanitized value changes nothing.
#pragma once

#include <cstddef>

#include "settings/settings.h"

namespace settings {

// The longest mask and spot lists a sanitized value holds; later entries are cut.
inline constexpr std::size_t max_masks = 32;
inline constexpr std::size_t max_spots = 256;
// The most points a tone curve channel keeps; later ones are cut.
inline constexpr std::size_t max_curve_points = 16;

// Clamps every number (a non-finite one takes its field's fallback, not the nearer bound),
// cuts over-long lists and names, sorts and thins the curve points, keeps the split points
// apart, resets a collapsed crop box and replaces an undecodable detected bitmap by the empty
// one ("EAA=", 1 x 1). Never fails; `unread` is left as it is.
void sanitize_settings(Settings& s);

// A deep copy of `s` with `sanitize_settings` applied; `s` is unchanged.
Settings sanitized_copy(const Settings& s);

}  // namespace settings
