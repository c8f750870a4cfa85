// The pieces of the left edit column that are worked out rather than drawn: the steps the
// history list shows and the time each shows, and the key of the look previews.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/editor/editor.h"
#include "base/result.h"
#include "catalog/catalog.h"
#include "catalog/error.h"
#include "settings/settings.h"

namespace photo_app::editor::panels {

// The history list shows this many of the newest steps.
inline constexpr std::uint32_t kHistoryRows = 300;

// A history step as the list shows it; its settings are shared with the Editor's record of
// the steps read.
struct ListedStep {
  std::int64_t id = 0;
  std::string label;
  std::int64_t at = 0;  // Unix seconds
  std::shared_ptr<const settings::Settings> settings;
};

// The photo's `limit` newest history steps, newest first, read as catalog::recent_history
// reads them (a text that cannot be read gives the defaults). A step's settings text is parsed
// only when `read` does not hold that same text for its id; `read` is left holding the steps
// returned. A list that cannot be read fails with Sqlite.
base::Result<std::vector<ListedStep>, catalog::CatalogError> recent_history_steps(
    catalog::Catalog& catalog, std::int64_t photo, std::uint32_t limit,
    std::unordered_map<std::int64_t, Editor::ReadHistoryStep>& read);

// The time of a step recorded `at` Unix seconds (a negative one counts as 0), in the
// computer's time zone (UTC when none can be told): "%H:%M" when it falls on the calendar day
// of `now`, else "%Y-%m-%d"; the date form also when `now` cannot be converted, and empty when
// `at` cannot be.
std::string history_time_text(std::int64_t at, std::int64_t now);

// The key the look previews are rendered for: SipHash-1-3 with both keys zero over the
// settings' JSON text followed by the byte 0xFF.
std::uint64_t look_previews_hash(const settings::Settings& base);

}  // namespace photo_app::editor::panels
