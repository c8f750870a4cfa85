/*
 * Classifies, trims, cuts, counts and folds text; the loops that cut and count let decode_utf8
 * move the byte position on, one character per pass.
 */
#include "catalog/text.h"

namespace photo_app::catalog {

bool is_control_character(char32_t c) {
  return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

std::string trim_white_space(std::string_view text) {
  return to_valid_utf8(base::trim_unicode_white_space(text));
}

std::string truncate_chars(std::string_view text, std::size_t limit) {
  std::string out;
  // No character needs more than four bytes. This is only a first size, since a single ill-formed
  // byte grows to three.
  out.reserve(text.size() < limit * 4 ? text.size() : limit * 4);
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size() && count < limit; ++count) {
    append_utf8(out, decode_utf8(text, pos));
  }
  return out;
}

std::size_t count_chars(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) (void)decode_utf8(text, pos);
  return count;
}

std::string fold_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace photo_app::catalog
