// The texts of the photo application's two settings pages and of its keyboard shortcuts card:
// the rows' titles and descriptions, the library buttons and the shortcut descriptions. One
// record per language, reached from each language's Texts.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace ui::texts {

inline constexpr std::size_t kShortcutRows = 14;

struct SettingsPagesTexts {
  std::string_view import_copy_title;           // "Copy imported photos"
  std::string_view import_copy_description;     // "Start imports with copying into a folder ..."
  std::string_view sidecars_title;              // "Keep an XMP file next to each photo"
  std::string_view sidecars_description;        // "Writes ratings, keywords and edits ..."
  std::string_view confirm_remove_title;        // "Ask before taking photos out of the library"
  std::string_view confirm_remove_description;  // "Without it, removing shows a message ..."
  std::string_view library_description;         // "Where your ratings, keywords and edits ..."
  std::string_view back_up_now;                 // "Back up now"
  std::string_view check_the_library;           // "Check the library"
  std::string_view pro_names_title;             // "Show industry names"
  std::string_view pro_names_description;       // "Labels sliders with the terms ..."
  std::string_view thumbnail_size;              // "Thumbnail size"
  // The shortcuts card's descriptions, in the order of its rows ("Stars" … "Export").
  std::array<std::string_view, kShortcutRows> shortcuts;
};

}  // namespace ui::texts
