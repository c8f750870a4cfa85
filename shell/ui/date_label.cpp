/*
 * Turns a file's write time into a short label in the current language. recent_date_label checks
 * the range, converts file time to whole seconds and then to local calendar days, and passes them
 * to date_label. That function compares the days, with day_before for yesterday, and fills one of
 * four texts. Nothing is cached, so a label holds for the moment and language it was made for.
 */
#include "shell/ui/date_label.h"

#include <fmt/format.h>
#include <time.h>

#include <ctime>
#include <limits>

#include "ui/texts/texts.h"

namespace shell::home {

std::array<std::string_view, 12> split_month_names(std::string_view names) {
  std::array<std::string_view, 12> out{};
  std::size_t i = 0;
  while (i < out.size()) {
    const std::size_t comma = names.find(',');
    // With no comma left, substr takes the whole rest and the loop ends: "Jan,Feb" fills two
    // entries and leaves ten empty. The views point into the caller's text, which must outlive
    // them.
    out[i++] = names.substr(0, comma);
    if (comma == std::string_view::npos) break;
    names.remove_prefix(comma + 1);
  }
  return out;
}

CalendarDay day_before(const CalendarDay& day) {
  if (day.day > 1) return {day.year, day.month, day.day - 1};
  if (day.month == 1) return {day.year - 1, 12, 31};
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int month = day.month - 1;
  const bool leap = (day.year % 4 == 0 && day.year % 100 != 0) || day.year % 400 == 0;
  // 1 March 2024 gives month 2 and 28 + 1 = 29 days; for 1 March 1900 the result is 28.
  return {day.year, month, kDays[month - 1] + (month == 2 && leap ? 1 : 0)};
}

std::string date_label(const CalendarDay& date, std::string_view time, const CalendarDay& today) {
  const auto& texts = ui::texts::shell_texts();
  if (date == today) return ui::texts::fill_placeholders(texts.today_at, {{"time", time}});
  // Tested before the year, so on 1 January the 31 December before it still reads as yesterday.
  if (date == day_before(today)) {
    return ui::texts::fill_placeholders(texts.yesterday_at, {{"time", time}});
  }
  const auto months = split_month_names(texts.month_names);
  const std::string_view month =
      date.month >= 1 && date.month <= 12 ? months[static_cast<std::size_t>(date.month - 1)] : "";
  const std::string day = fmt::format("{}", date.day);
  if (date.year == today.year) {
    return ui::texts::fill_placeholders(texts.date_short, {{"day", day}, {"month", month}});
  }
  const std::string year = fmt::format("{}", date.year);
  return ui::texts::fill_placeholders(texts.date_long,
                                      {{"day", day}, {"month", month}, {"year", year}});
}

std::optional<std::string> recent_date_label(std::uint64_t file_time,
                                             std::chrono::system_clock::time_point now) {
  // 1970-01-01 in file time units; the system clock counts nanoseconds in 64 bits.
  constexpr std::int64_t kUnixEpoch = 116444736000000000;
  constexpr std::int64_t kTicksPerSecond = 10'000'000;
  if (file_time > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return std::nullopt;
  }
  const std::int64_t ticks = static_cast<std::int64_t>(file_time) - kUnixEpoch;
  // A tick is 100 ns, so a count beyond a hundredth of the 64-bit range would overflow as
  // nanoseconds. A file_time of 0 lies below the lower limit and gives none.
  if (ticks > std::numeric_limits<std::int64_t>::max() / 100 ||
      ticks < std::numeric_limits<std::int64_t>::min() / 100) {
    return std::nullopt;
  }
  std::int64_t seconds = ticks / kTicksPerSecond;
  // Division rounds towards zero; this step makes it round down, so one tick before 1970 gives
  // second -1, not 0.
  if (ticks % kTicksPerSecond < 0) --seconds;
  const std::time_t written = static_cast<std::time_t>(seconds);
  const std::time_t seen = std::chrono::system_clock::to_time_t(now);
  std::tm local{}, today{};
  if (localtime_r(&written, &local) == nullptr || localtime_r(&seen, &today) == nullptr) {
    return std::nullopt;
  }
  return date_label({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                    fmt::format("{:02}:{:02}", local.tm_hour, local.tm_min),
                    {today.tm_year + 1900, today.tm_mon + 1, today.tm_mday});
}

}  // namespace shell::home
