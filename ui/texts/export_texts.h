// The texts of the export sheet: its title, field labels, choices, sliders, check rows,
// placeholders, hints and buttons. One record per language, reached from each language's
// Texts. The file types' names are not translated and are not here.
#pragma once

#include <string_view>

namespace ui::texts {

struct ExportTexts {
  std::string_view title_one;   // "Export the photo"
  std::string_view title_many;  // "Export photos: {n}"
  // The field labels.
  std::string_view file_type;
  std::string_view colours_for;
  std::string_view size;
  std::string_view long_side;
  std::string_view long_side_hint;  // "Never more than twice the photo’s own size."
  std::string_view sharpen_for;
  std::string_view file_names;
  std::string_view name;
  std::string_view add_to_name;
  std::string_view include;
  std::string_view watermark;  // the field and its check row
  std::string_view folder;
  // The choices.
  std::string_view space_srgb;
  std::string_view space_p3;
  std::string_view size_full;
  std::string_view size_web;
  std::string_view size_social;
  std::string_view size_print;
  std::string_view size_own;
  std::string_view sharpen_none;
  std::string_view sharpen_screen;
  std::string_view sharpen_paper;
  std::string_view naming_original;
  std::string_view naming_numbered;
  std::string_view naming_taken;
  std::string_view corner_top_left;
  std::string_view corner_top_right;
  std::string_view corner_bottom_left;
  std::string_view corner_bottom_right;
  std::string_view corner_middle;
  // The sliders and the check rows.
  std::string_view quality;
  std::string_view text_size;
  std::string_view opacity;
  std::string_view keep_capture;  // "Camera, date and place"
  std::string_view write_info;    // "Keywords, title and stars"
  // The inputs' placeholders.
  std::string_view name_placeholder;
  std::string_view suffix_placeholder;
  std::string_view mark_placeholder;
  std::string_view preset_placeholder;
  // The folder row, the hint under it and the preset save.
  std::string_view no_folder;  // "No folder chosen"
  std::string_view choose;     // "Choose…"
  std::string_view originals_hint;
  std::string_view save_settings;  // "Save these settings"
};

namespace lang {
extern const ExportTexts export_en;
extern const ExportTexts export_de;
extern const ExportTexts export_fr;
extern const ExportTexts export_es;
extern const ExportTexts export_hu;
extern const ExportTexts export_sk;
extern const ExportTexts export_ro;
}  // namespace lang

}  // namespace ui::texts
