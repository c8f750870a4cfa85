// The texts of the start screen, the learn panel, the welcome sheet and the start screen's
// tour, with a few the title bar's mode switch and the settings window show beside them. One
// static record per language (HOME_TEXTS in texts.h), chosen as the other records are.
#pragma once

#include <string_view>

#include "ui/texts/texts.h"

namespace ui::texts {

struct HomeTexts {
  std::string_view sample_copy_failed;
  std::string_view cannot_open_kind;
  std::string_view start_in;
  std::string_view switch_anytime;
  std::string_view mode_simple;
  std::string_view mode_advanced;
  std::string_view show_guides;
  std::string_view replay_welcome;
  std::string_view replay_welcome_note;
  std::string_view show_tour;
  std::string_view reduce_motion;
  std::string_view reduce_motion_note;
  std::string_view search_tasks_files;
  std::string_view search_tasks_templates_files;
  // The views of the start screen and the learn panel.
  std::string_view nav_home;
  std::string_view nav_templates;
  std::string_view nav_samples;
  std::string_view nav_learn;
  std::string_view nav_settings;
  std::string_view version_label;  // {version}
  std::string_view home_title;
  std::string_view home_subtitle;  // {app}
  std::string_view tasks_title;
  std::string_view task_hint;
  std::string_view see_all;
  std::string_view show_fewer;
  std::string_view new_title;
  std::string_view custom_size;
  std::string_view any_size;
  std::string_view recent_title;
  std::string_view open_ellipsis;
  std::string_view open_label;
  std::string_view recent_empty_title;
  std::string_view recent_empty_body;  // {keys}
  std::string_view show_in_explorer;
  std::string_view remove_from_list;
  std::string_view search_none_title;
  std::string_view search_none_body;
  std::string_view your_files;
  std::string_view templates_body;
  std::string_view templates_empty;
  std::string_view samples_body;
  std::string_view guides_search_hint;
  std::string_view all_guides;
  std::string_view guides_none_title;
  std::string_view templates_title;
  std::string_view samples_title;
  std::string_view learn_title;  // {app}
  std::string_view learn_body;
  std::string_view guides_none_body;
  std::string_view start_here;
  std::string_view read_count;  // {done}, {all}
  std::string_view read_mark;
  std::string_view show_me_label;
  std::string_view show_me_hint;
  std::string_view good_to_know;
  std::string_view previous_guide;
  std::string_view next_guide;
  std::string_view guide_position;  // {n}, {all}
  Plural minutes_read;
  Plural step_count;
  std::string_view welcome_title;  // {app}
  std::string_view welcome_subtitle;
  std::string_view welcome_question;
  std::string_view welcome_new;  // {craft}
  std::string_view welcome_new_body;
  std::string_view welcome_experienced;
  std::string_view welcome_experienced_body;
  std::string_view welcome_start;
  std::string_view welcome_skip;
  std::string_view mode_hint;
  std::string_view tour_tasks_body;
  std::string_view tour_new_title;
  std::string_view tour_new_body;
  std::string_view tour_recent_title;
  std::string_view tour_recent_body;
  std::string_view tour_search_title;
  std::string_view tour_search_body;
};

}  // namespace ui::texts
