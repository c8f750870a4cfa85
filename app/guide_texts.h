// The texts of the built-in guides, the part help their practices show, the start tasks and
// their checklists, in every interface language. Markup is the guide renderer's: "[name]" marks
// a button or panel and "{key:binding}" a key chip; every language keeps the English markup of
// each text.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "ui/texts/texts.h"

namespace photo_app {

inline constexpr std::size_t kGuideCount = 13;
inline constexpr std::size_t kMaxGuideSteps = 5;
inline constexpr std::size_t kStartTaskCount = 7;

struct GuideText {
  std::string_view title;
  std::string_view summary;
  std::string_view paragraph;
  std::array<std::string_view, kMaxGuideSteps> steps;  // unused slots stay empty
  std::string_view tip;
};

struct StartTaskText {
  std::string_view title;
  std::string_view subtitle;
};

struct GuideTexts {
  // In the order of guide_list: import, tour, edit, export, rate, compare, albums, dark, looks,
  // black-white, crop, masks, spots.
  std::array<GuideText, kGuideCount> guides;
  std::string_view section_sort;
  std::string_view section_light;
  std::string_view section_frame;
  // The part help of the practices ("develop" and "workspaces" are ui::texts').
  std::string_view help_sources_title;
  std::string_view help_sources_body;  // also the albums help's body
  std::string_view help_albums_title;
  std::string_view help_export_title;
  std::string_view help_export_body;
  std::string_view help_filters_title;
  std::string_view help_filters_body;
  std::string_view help_looks_title;
  std::string_view help_looks_body;
  std::string_view help_crop_title;
  std::string_view help_crop_body;
  std::string_view help_masks_title;
  std::string_view help_masks_body;
  std::string_view help_spots_title;
  std::string_view help_spots_body;
  // The start screen: what the application does, and its seven tasks in index order.
  std::string_view craft;
  std::array<StartTaskText, kStartTaskCount> tasks;
  // The checklist labels of the tasks' guided runs.
  std::string_view step_import;
  std::string_view step_rate;
  std::string_view step_keywords;
  std::string_view step_album;
  std::string_view step_open;
  std::string_view step_auto;
  std::string_view step_look;
  std::string_view step_compare;
  std::string_view step_export;
  std::string_view step_brighten;
  std::string_view step_straighten;
  std::string_view step_crop;
  std::string_view step_bw;
  std::string_view step_crop_4_5;
  std::string_view step_export_instagram;
  std::string_view step_pick;
  std::string_view step_compare_two;
};

extern const std::array<const GuideTexts*, ui::texts::kLanguageCount> GUIDE_TEXTS;

inline const GuideTexts& guide_texts() {
  return *GUIDE_TEXTS[ui::texts::current_index()];
}

}  // namespace photo_app
