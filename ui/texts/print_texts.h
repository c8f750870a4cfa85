// The print sheet's texts: its title, the labels of its controls, the summary, the hint and
// the cut-down message, its two action buttons and the suggested PDF name. One record per
// language, in language order, looked up in the current language.
#pragma once

#include <array>
#include <string_view>

#include "ui/texts/texts.h"

namespace ui::texts {

struct PrintTexts {
  std::string_view title;         // "Print"
  std::string_view paper;         // "Paper"
  std::string_view letter;        // "Letter", the paper segment beside "A4"
  std::string_view per_page;      // "Photos per page"
  std::string_view margin;        // "Margin"
  std::string_view millimetres;   // "mm", the margin's unit
  std::string_view fill;          // "Fill each place (crops)"
  std::string_view names;         // "Name under each photo"
  std::string_view summary;       // "Photos: {photos}, pages: {pages}"
  std::string_view hint;          // "Select the photos to print in the grid first. ..."
  std::string_view cut_down;      // "This print takes the first {photos} of the {selected} ..."
  std::string_view save_as_pdf;   // "Save as PDF …"
  std::string_view print_button;  // "Print …"
  std::string_view file_name;     // "Photos": the suggested PDF is this followed by ".pdf"
};

extern const std::array<const PrintTexts*, kLanguageCount> PRINT_TEXTS;

inline const PrintTexts& print_texts() {
  return *PRINT_TEXTS[current_index()];
}

}  // namespace ui::texts
