#include "shell/ui/date_label.h"

#include <fmt/format.h>

#include "ui/texts/texts.h"

namespace shell::home {

std::array<std::string_view, 12> split_month_names(std::string_view names) {
  std::array<std::string_view, 12> out{};
  std::size_t i = 0;
  while (i < out.size()) {
    const std::size_t comma = names.find(',');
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
  return {day.year, month, kDays[month - 1] + (month == 2 && leap ? 1 : 0)};
}

std::string date_label(const CalendarDay& date, std::string_view time, const CalendarDay& today) {
  const auto& texts = ui::texts::shell_texts();
  if (date == today) return ui::texts::fill_placeholders(texts.today_at, {{"time", time}});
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

}  // namespace shell::home
