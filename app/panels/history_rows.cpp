/*
 * Works out what the history list and the look previews need before anything is drawn: a photo's
 * steps, the short text for each time, and a hash of the settings. The functions keep nothing
 * between calls; recent_history_steps stores its parsed settings in a map that the caller owns and
 * passes in again.
 */
#include "app/panels/history_rows.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <unordered_set>
#include <utility>

#include "base/hash.h"
#include "catalog/lists.h"
#include "catalog/stored_settings.h"
#include "settings/write_json.h"

namespace photo_app::editor::panels {

base::Result<std::vector<ListedStep>, catalog::CatalogError> recent_history_steps(
    catalog::Catalog& catalog, std::int64_t photo, std::uint32_t limit,
    std::unordered_map<std::int64_t, Editor::ReadHistoryStep>& read) {
  // The statement recent_history runs; the history_photo index is walked backwards.
  auto query = catalog.connection().prepare(
      "SELECT id, label, at, settings FROM history WHERE photo = ?1 ORDER BY id DESC LIMIT ?2");
  if (!query) return base::fail(catalog::CatalogError(std::move(query.error())));
  query->bind(1, photo);
  query->bind(2, static_cast<std::int64_t>(limit));
  std::vector<ListedStep> steps;
  for (;;) {
    auto row = query->step();
    // Returning here leaves `read` with its old entries and those added so far. The next complete
    // read drops the ones it does not list.
    if (!row) return base::fail(catalog::CatalogError(std::move(row.error())));
    if (!*row) break;
    auto id = query->column_int(0);
    if (!id) return base::fail(catalog::CatalogError(std::move(id.error())));
    auto label = query->column_text(1);
    if (!label) return base::fail(catalog::CatalogError(std::move(label.error())));
    auto at = query->column_int(2);
    if (!at) return base::fail(catalog::CatalogError(std::move(at.error())));
    auto text = query->column_text(3);
    if (!text) return base::fail(catalog::CatalogError(std::move(text.error())));
    // An id can come back for another step once its own is deleted, so the text decides.
    Editor::ReadHistoryStep& step = read[*id];
    // A new entry has null settings and an empty text. Without the null test, a stored text that
    // is empty would pass for one already parsed.
    if (!step.settings || step.text != *text) {
      // A new object replaces the old one, so a row or handler that still shares the earlier
      // settings keeps them unchanged. The text is parsed before it is moved into the entry.
      step.settings =
          std::make_shared<const settings::Settings>(catalog::read_stored_settings(*text));
      step.text = std::move(*text);
    }
    steps.push_back(
        ListedStep{.id = *id, .label = std::move(*label), .at = *at, .settings = step.settings});
  }
  // Only the steps listed stay; each listed id is in `read`, so an equal size means no other.
  if (read.size() != steps.size()) {
    // With 300 steps listed and one more recorded, `read` grows to 301 while 300 are returned, and
    // the oldest is dropped here. After a change of photo, this removes the other photo's steps.
    std::unordered_set<std::int64_t> listed;
    for (const ListedStep& step : steps) listed.insert(step.id);
    std::erase_if(read, [&](const auto& entry) { return !listed.contains(entry.first); });
  }
  return steps;
}

std::string history_time_text(std::int64_t at, std::int64_t now) {
  const std::time_t moment = static_cast<std::time_t>(std::max<std::int64_t>(at, 0));
  std::tm when{};
  // localtime_r fails for a year that does not fit its int (EOVERFLOW).
  if (::localtime_r(&moment, &when) == nullptr) return {};
  const std::time_t current = static_cast<std::time_t>(now);
  std::tm today{};
  // Compares calendar days, not elapsed time: a step from 23:50 looked at 00:10 shows its date,
  // though only 20 minutes have passed.
  const bool same_day = ::localtime_r(&current, &today) != nullptr &&
                        today.tm_year == when.tm_year && today.tm_mon == when.tm_mon &&
                        today.tm_mday == when.tm_mday;
  std::array<char, 64> text{};
  // strftime returns the length without the final zero, or 0 when the text does not fit, which
  // gives an empty string.
  const std::size_t length =
      std::strftime(text.data(), text.size(), same_day ? "%H:%M" : "%Y-%m-%d", &when);
  return std::string(text.data(), length);
}

std::uint64_t look_previews_hash(const settings::Settings& base) {
  // Only what the JSON text contains counts towards the key: settings written as the same text
  // share one.
  std::string text = settings::settings_to_json(base);
  text.push_back('\xff');
  return base::siphash13(0, 0, text);
}

}  // namespace photo_app::editor::panels
