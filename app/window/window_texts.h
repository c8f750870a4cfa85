// The photo window's own texts in every interface language: the title bar's tooltips and
// labels that no other view shows. Texts the menus already have (Home, Undo, Redo, the
// workspace names, Simple and Advanced) are read from ui::texts.
#pragma once

#include <array>
#include <string_view>

#include "ui/texts/texts.h"

namespace photo_app::window {

struct WindowTexts {
  std::string_view undo_step;  // "{step}": the change group's label
  std::string_view redo_step;
  std::string_view photo_count;  // "{n}": the number of photos
  std::string_view library_tip;
  std::string_view edit_tip;
  std::string_view map_tip;
  std::string_view slideshow_tip;
  std::string_view mode_tip;
  std::string_view help;
  std::string_view export_label;
  std::string_view export_tip;
  // The slideshow bar's caption switch and interval slider.
  std::string_view show_captions;  // "Show title and caption"
  std::string_view each_photo;     // "Each photo"
};

extern const std::array<const WindowTexts*, ui::texts::kLanguageCount> WINDOW_TEXTS;

inline const WindowTexts& window_texts() {
  return *WINDOW_TEXTS[ui::texts::current_index()];
}

}  // namespace photo_app::window
