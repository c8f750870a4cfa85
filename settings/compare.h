// The edited test: whether a develop settings value differs from the unedited state.
// Equality itself is `operator==` on `Settings` and its records (settings.h).
#pragma once

#include "settings/settings.h"

namespace settings {

// True when `s` differs from `default_settings()` in any field but `unread`. Judges the
// value as given: an out-of-range or NaN field counts as a difference.
bool is_edited(const Settings& s);

}  // namespace settings
