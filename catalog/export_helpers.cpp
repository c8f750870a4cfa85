/*
 * Turns words into format and label codes, capture fields into a summary line, and export options
 * into values within their limits. Words are lowered before they are compared, so the tables hold
 * lower-case spellings only. Text is cleaned one decoded character at a time, which makes the
 * length limits count characters and never cut a UTF-8 sequence in two.
 */
#include "catalog/export_helpers.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "catalog/text.h"

namespace photo_app::catalog {

namespace {

// Changes the bytes A to Z only, whatever the locale; the bytes of multi-byte UTF-8 characters are
// all above that range and pass through.
std::string ascii_lower(std::string_view word) {
  std::string out(word);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// One decimal, rounded to the nearest tenth, without a trailing ".0".
std::string one_decimal(double value) {
  // 50.0 gives "50.0" and then "50", while 2.8 stays "2.8". A small negative such as -0.04 gives
  // "-0.0", then "-0", which the last test turns into "0".
  std::string text = fmt::format("{:.1f}", value);
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  if (text == "-0") text = "0";
  return text;
}

bool is_forbidden_in_file_name(char32_t c) {
  switch (c) {
    case U'"':
    case U'*':
    case U'/':
    case U':':
    case U'<':
    case U'>':
    case U'?':
    case U'\\':
    case U'|':
      return true;
    default:
      return is_control_character(c);
  }
}

// Has to run before std::clamp, which hands NaN back unchanged because every comparison with it is
// false. An infinity also takes the fallback, not the nearer limit.
float finite_or(float value, float fallback) {
  return std::isfinite(value) ? value : fallback;
}

}  // namespace

ExportFormat export_format_from_name(std::string_view word) {
  const std::string w = ascii_lower(word);
  if (w == "jpg" || w == "jpeg") return ExportFormat::Jpeg;
  if (w == "png") return ExportFormat::Png;
  if (w == "tif" || w == "tiff") return ExportFormat::Tiff;
  if (w == "heic") return ExportFormat::Heic;
  if (w == "webp") return ExportFormat::Webp;
  return ExportFormat::Unknown;
}

ColorLabel color_label_from_name(std::string_view word) {
  const std::string w = ascii_lower(trim_white_space(word));
  if (w == "none") return ColorLabel::None;
  if (w == "red") return ColorLabel::Red;
  if (w == "yellow") return ColorLabel::Yellow;
  if (w == "green") return ColorLabel::Green;
  if (w == "blue") return ColorLabel::Blue;
  if (w == "purple") return ColorLabel::Purple;
  return ColorLabel::Unknown;
}

std::string exposure_summary(const Photo& photo) {
  std::vector<std::string> parts;
  if (!photo.shutter.empty()) parts.push_back(fmt::format("{} s", photo.shutter));
  if (photo.aperture) parts.push_back("f/" + one_decimal(*photo.aperture));
  if (photo.iso) parts.push_back(fmt::format("ISO {}", *photo.iso));
  if (photo.focal) parts.push_back(one_decimal(*photo.focal) + " mm");
  std::string line;
  for (const std::string& part : parts) {
    // Testing the line rather than an index puts separators only between parts that exist:
    // aperture 2.8 and focal length 50 alone give "f/2.8, 50 mm".
    if (!line.empty()) line += ", ";
    line += part;
  }
  return line;
}

std::string sanitize_file_name(std::string_view text, std::size_t limit) {
  std::string kept;
  kept.reserve(text.size());
  std::size_t count = 0;
  // The loop has no step of its own: decode_utf8 moves pos past the character it reads, so skipped
  // characters advance too. They do not count towards the limit: "a:b" with a limit of 2 gives
  // "ab".
  for (std::size_t pos = 0; pos < text.size() && count < limit;) {
    const char32_t c = decode_utf8(text, pos);
    if (is_forbidden_in_file_name(c)) continue;
    append_utf8(kept, c);
    ++count;
  }
  std::string trimmed = trim_white_space(kept);
  const std::size_t first = trimmed.find_first_not_of('.');
  // Nothing but dots, or nothing at all, is left; the substr below needs a valid start.
  if (first == std::string::npos) return {};
  const std::size_t last = trimmed.find_last_not_of('.');
  // For ".a.b." first is 1 and last is 3, so three characters remain, "a.b"; inner dots stay.
  return trimmed.substr(first, last - first + 1);
}

Options sanitize_export_options(Options options) {
  options.quality = std::clamp<std::uint8_t>(options.quality, 10, 100);
  // An absent long edge stays absent and gets no default.
  if (options.long_edge)
    options.long_edge = std::clamp<std::uint32_t>(*options.long_edge, 16, 30000);
  options.suffix = sanitize_file_name(options.suffix, 60);
  if (options.naming.kind == NamingKind::Numbered) {
    options.naming.name = sanitize_file_name(options.naming.name, 100);
  }
  if (options.watermark) {
    Watermark& w = *options.watermark;
    std::string text;
    text.reserve(w.text.size());
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < w.text.size() && count < 200;) {
      const char32_t c = decode_utf8(w.text, pos);
      // Characters that file names forbid are kept here, since this text is not used as a name.
      if (is_control_character(c)) continue;
      append_utf8(text, c);
      ++count;
    }
    w.text = std::move(text);
    w.size = std::clamp(finite_or(w.size, 4.0f), 1.0f, 30.0f);
    w.opacity = std::clamp(finite_or(w.opacity, 70.0f), 5.0f, 100.0f);
    // Tested after the cleaning, so a text of control characters alone also drops the watermark.
    // The reset ends the life of what w refers to, so w must not be used after it.
    if (trim_white_space(w.text).empty()) options.watermark.reset();
  }
  return options;
}

}  // namespace photo_app::catalog
