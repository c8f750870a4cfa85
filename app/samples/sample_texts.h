// The sample photos' texts in every interface language: the size line's template and each
// sample's title and caption, in the order of kSampleRows.
#pragma once

#include <array>
#include <string_view>

#include "ui/texts/texts.h"

namespace photo_app::samples {

struct SampleTexts {
  std::string_view photo_size;  // "{size}": "2048 × 1181 px"
  std::array<std::string_view, 7> titles;
  std::array<std::string_view, 7> captions;
};

extern const std::array<const SampleTexts*, ui::texts::kLanguageCount> SAMPLE_TEXTS;

inline const SampleTexts& sample_texts() {
  return *SAMPLE_TEXTS[ui::texts::current_index()];
}

}  // namespace photo_app::samples
