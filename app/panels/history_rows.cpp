#include "app/panels/history_rows.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <ctime>

#include "base/hash.h"
#include "settings/write_json.h"

namespace photo_app::editor::panels {

std::string history_time_text(std::int64_t at, std::int64_t now) {
  const std::time_t moment = static_cast<std::time_t>(std::max<std::int64_t>(at, 0));
  std::tm when{};
  // localtime_r fails for a year that does not fit its int (EOVERFLOW).
  if (::localtime_r(&moment, &when) == nullptr) return {};
  const std::time_t current = static_cast<std::time_t>(now);
  std::tm today{};
  const bool same_day = ::localtime_r(&current, &today) != nullptr &&
                        today.tm_year == when.tm_year && today.tm_mon == when.tm_mon &&
                        today.tm_mday == when.tm_mday;
  std::array<char, 64> text{};
  const std::size_t length =
      std::strftime(text.data(), text.size(), same_day ? "%H:%M" : "%Y-%m-%d", &when);
  return std::string(text.data(), length);
}

std::uint64_t look_previews_hash(const settings::Settings& base) {
  std::string text = settings::settings_to_json(base);
  text.push_back('\xff');
  return base::siphash13(0, 0, text);
}

}  // namespace photo_app::editor::panels
