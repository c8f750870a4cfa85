// Moving develop settings between photos by settings groups, and applying a look at a
// strength by blending the value trees. Inputs are never changed; every result is loaded
// back leniently, so it is complete and sanitized.
#pragma once

#include <span>

#include "base/json/value.h"
#include "settings/groups.h"
#include "settings/settings.h"

namespace settings {

// `target` with the keys of each listed group (in list order) taken from `source`. The
// target's `unread` entries stay; the source's are never copied.
Settings copy_settings_groups(const Settings& source, const Settings& target,
                              std::span<const SettingsGroup> groups);

// `base` moved towards `base` with the look's groups copied onto it: strength 0 gives the
// base, 1 the full look; the strength is clamped to 0..1 (NaN acts as 0). Floats move
// linearly, everything else switches whole to the look's value from 0.5 on.
Settings blend_look(const Settings& look, std::span<const SettingsGroup> look_groups,
                    const Settings& base, float strength);

// A value between `a` (t = 0) and `b` (t = 1): floats interpolated (b where the result is not
// finite), equal-length arrays element by element, objects key by key in b's order (keys only
// in a are left out) unless both carry unequal "kind" tags; any other pair is a below t = 0.5
// and b from there on.
base::json::Value blend_values(const base::json::Value& a, const base::json::Value& b, double t);

}  // namespace settings
