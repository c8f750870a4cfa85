/*
 * Cuts and formats stored photo values for display. An odd capture time is no error: one that
 * cannot be cut into fields comes back unchanged, and a month that cannot be named keeps its
 * stored characters. The month goes through parse_month to a number, then through month_name to
 * its place in the list.
 */
#include "app/panels/inspector_rows.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "base/utf8.h"

namespace photo_app::editor::panels {

namespace {

// A byte that does not start a UTF-8 character continues one.
bool on_boundary(std::string_view text, std::size_t at) {
  // Continuation bytes have the form 10xxxxxx. The end of the text counts as a boundary, so a time
  // of exactly 16 bytes passes the check at offset 16.
  return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// A whole number made of digits only, with one leading "+" allowed.
std::optional<unsigned> parse_month(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // The caller passes two bytes, so the value stays at 99 or below and cannot overflow.
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value;
}

// The `index`-th (0-based) name of a comma-separated list, trimmed; none past its end.
std::optional<std::string_view> month_name(std::string_view names, unsigned index) {
  for (unsigned i = 0;; ++i) {
    const std::size_t comma = names.find(',');
    const std::string_view name = names.substr(0, comma);
    if (i == index) return base::trim_unicode_white_space(name);
    if (comma == std::string_view::npos) return std::nullopt;
    names.remove_prefix(comma + 1);
  }
}

}  // namespace

std::string format_capture_time(std::string_view taken, std::string_view month_names) {
  if (taken.size() < 16) return std::string(taken);
  // The edges of the fields cut below: year 0-4, month 5-7, day 8-10, time 11-16.
  for (const std::size_t at : {4, 5, 7, 8, 10, 11, 16}) {
    if (!on_boundary(taken, at)) return std::string(taken);
  }
  const std::string_view year = taken.substr(0, 4);
  const std::string_view time = taken.substr(11, 5);
  std::string_view day = taken.substr(8, 2);
  while (!day.empty() && day.front() == '0') day.remove_prefix(1);
  const std::string_view digits = taken.substr(5, 2);
  std::string_view month = digits;
  if (const std::optional<unsigned> number = parse_month(digits); number && *number >= 1) {
    // With twelve names, "07" becomes index 6, the seventh name, while "13" finds none and stays
    // "13". "00" fails the test above, which also keeps the subtraction from wrapping.
    if (const auto name = month_name(month_names, *number - 1)) month = *name;
  }
  return fmt::format("{} {} {}, {}", day, month, year, time);
}

std::string format_file_size(std::uint64_t bytes) {
  const double size = static_cast<double>(bytes);
  if (bytes > 999'999'999) return fmt::format("{:.1f} GB", size / 1e9);
  if (bytes > 999'999) return fmt::format("{:.1f} MB", size / 1e6);
  return fmt::format("{:.0f} KB", std::max(size / 1e3, 1.0));
}

std::string format_pixel_size(std::uint32_t width, std::uint32_t height) {
  // Converted before multiplying, because the product of two 32-bit sizes can exceed 32 bits.
  const double megapixels = static_cast<double>(width) * static_cast<double>(height) / 1e6;
  return fmt::format("{} \u00d7 {} px, {:.1f} MP", width, height, megapixels);
}

std::string format_place(double lat, double lon) {
  return fmt::format("{:.5f}, {:.5f}", lat, lon);
}

}  // namespace photo_app::editor::panels
