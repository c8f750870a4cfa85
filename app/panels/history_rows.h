// The pieces of the left edit column that are worked out rather than drawn: the time a
// history step shows, how many steps the list shows, and the key of the look previews.
#pragma once

#include <cstdint>
#include <string>

#include "settings/settings.h"

namespace photo_app::editor::panels {

// The history list shows this many of the newest steps.
inline constexpr std::uint32_t kHistoryRows = 300;

// The time of a step recorded `at` Unix seconds (a negative one counts as 0), in the
// computer's time zone (UTC when none can be told): "%H:%M" when it falls on the calendar day
// of `now`, else "%Y-%m-%d"; the date form also when `now` cannot be converted, and empty when
// `at` cannot be.
std::string history_time_text(std::int64_t at, std::int64_t now);

// The key the look previews are rendered for: SipHash-1-3 with both keys zero over the
// settings' JSON text followed by the byte 0xFF.
std::uint64_t look_previews_hash(const settings::Settings& base);

}  // namespace photo_app::editor::panels
