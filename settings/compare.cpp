#include "settings/compare.h"

#include <tuple>

namespace settings {

namespace {

// Every field of `Settings` except `unread`, so that the edited test needs no copy of the
// value (masks and spots can be large) just to empty its map.
auto known_fields(const Settings& s) {
  return std::tie(s.black_white, s.white_balance, s.temperature, s.tint, s.exposure, s.contrast,
                  s.highlights, s.shadows, s.whites, s.blacks, s.texture, s.clarity, s.dehaze,
                  s.vibrance, s.saturation, s.curve, s.hsl, s.bw_mix, s.grading, s.calibration,
                  s.detail, s.lens, s.transform, s.crop, s.orientation, s.effects, s.masks,
                  s.spots);
}
static_assert(std::tuple_size_v<decltype(known_fields(std::declval<const Settings&>()))> == 28);

}  // namespace

bool is_edited(const Settings& s) {
  static const Settings defaults = default_settings();
  return known_fields(s) != known_fields(defaults);
}

}  // namespace settings
