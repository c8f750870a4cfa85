// The start screen's date labels of recent documents: "Today, 14:05", "Yesterday, …", or the
// day and month (and the year when it is not this one) in the current language's order.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell::home {

struct CalendarDay {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;
  bool operator==(const CalendarDay&) const = default;
};

// The twelve names of a month_names text, January first; a missing name reads as empty.
std::array<std::string_view, 12> split_month_names(std::string_view names);

// The label of a document changed on `date` at `time` (already formatted), seen on `today`,
// from the current language's ShellTexts.
std::string date_label(const CalendarDay& date, std::string_view time, const CalendarDay& today);

// The day before `day` in the Gregorian calendar.
CalendarDay day_before(const CalendarDay& day);

// The label of a recent file last written at `file_time` (100-ns units since 1601-01-01 UTC),
// seen at `now`, both in the system's time zone (TZ honoured; UTC when none is known). None for
// a time the system clock cannot hold.
std::optional<std::string> recent_date_label(std::uint64_t file_time,
                                             std::chrono::system_clock::time_point now);

}  // namespace shell::home
