/*
 * Builds the menu bar from scratch on each run: small helpers wrap a label and an action as a menu
 * item, one function per menu arranges the items, and app_menus gathers the state they show and
 * installs the finished list. An item carries its check mark as a plain value, so it cannot follow
 * a later change by itself. Choosing an item dispatches its action; the handlers live elsewhere,
 * such as the AI Connect ones in open_main_window.
 */
#include "app/menus.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ai/session/session.h"
#include "app/actions.h"
#include "app/editor/menus_chips.h"
#include "app/preferences.h"
#include "base/text.h"
#include "gui/widgets/app_menus.h"
#include "shell/core/app.h"
#include "shell/ui/actions.h"
#include "ui/texts/texts.h"
#include "ui/theme/appearance.h"

namespace photo_app {
namespace {

using gui::widgets::ActionItem;
using gui::widgets::Menu;
using gui::widgets::MenuItem;
using gui::widgets::MenuSeparator;
using gui::widgets::Submenu;

// The label is copied into the item, so a view of a temporary or local string, such as the filled
// quit text, may be passed. Without a third argument the item has no check mark.
MenuItem item(std::string_view label, gui::BoxedAction action, bool checked = false) {
  return ActionItem{std::string(label), std::move(action), checked};
}
MenuItem separator() {
  return MenuSeparator{};
}
// A submenu is a complete Menu wrapped in an item, so its title is shown as the entry and its
// items can be made with the same helpers.
MenuItem submenu(std::string_view title, std::vector<MenuItem> items) {
  return Submenu{Menu{std::string(title), std::move(items)}};
}

// Import and the other photo actions come from the application, while settings and quit are the
// shell's. The quit text has its "app" placeholder filled with the descriptor's name, which is why
// shell::app() must be ready before the menus are built.
Menu file_menu(const ui::texts::Texts& t, const ui::texts::ShellTexts& s) {
  const std::string quit = base::fill_placeholders(s.quit_app, {{"app", shell::app().name}});
  return Menu{
      std::string(s.file_menu),
      {item(t.import_photos, photo::Import{}), separator(),
       item(t.new_library, photo::NewLibrary{}), item(t.open_library, photo::OpenLibrary{}),
       item(t.home, photo::ShowStart{}), separator(), item(t.export_item, photo::Export{}),
       item(t.export_again, photo::ExportAgain{}), item(t.print, photo::Print{}), separator(),
       item(t.show_in_file_manager, photo::ShowInFinder{}),
       item(t.sync_folder, photo::SyncFolder{}), item(t.write_sidecars, photo::WriteSidecars{}),
       item(t.remove_from_library, photo::RemoveFromLibrary{}), separator(),
       item(s.settings_menu, shell::OpenSettings{}), separator(), item(quit, shell::Quit{})}};
}

// The last entry pairs the text select_only_current with the action SelectNone, so text and action
// have to be looked up under different names.
Menu edit_menu(const ui::texts::Texts& t) {
  return Menu{
      std::string(t.menu_edit),
      {item(t.undo, photo::Undo{}), item(t.redo, photo::Redo{}), separator(),
       item(t.select_all, photo::SelectAll{}), item(t.select_only_current, photo::SelectNone{})}};
}

// Labels come from two tables, the application's texts and their library part. The two submenus
// are built first as local lists and then moved into place, so neither list may be used after the
// return expression.
Menu photo_menu(const ui::texts::Texts& t) {
  const photo_app::library::Texts& l = t.library;
  std::vector<MenuItem> stars;
  // Runs from 0 to 5 inclusive and so gives six entries. They come from the editor's
  // rating_menu_entry, not from item().
  for (std::uint8_t n = 0; n <= 5; ++n) stars.push_back(editor::rating_menu_entry(n));
  // The numbers are those label_colour_hsla takes, with 0 for no colour. A label 6 added here
  // would need a seventh colour in that function's table, because it aborts on a number beyond the
  // table's end.
  std::vector<MenuItem> labels{
      item(t.no_colour, photo::SetLabel{0}),    item(t.label_red, photo::SetLabel{1}),
      item(t.label_yellow, photo::SetLabel{2}), item(t.label_green, photo::SetLabel{3}),
      item(t.label_blue, photo::SetLabel{4}),   item(t.label_purple, photo::SetLabel{5})};
  return Menu{std::string(t.menu_photo),
              {item(t.edit_the_photo, photo::ShowEdit{}),
               separator(),
               item(l.auto_tone, photo::AutoTone{}),
               item(t.auto_colour_balance, photo::AutoWhiteBalance{}),
               item(l.black_and_white, photo::BlackWhite{}),
               item(t.reset, photo::ResetPhoto{}),
               separator(),
               item(l.turn_left, photo::RotateLeft{}),
               item(l.turn_right, photo::RotateRight{}),
               item(l.mirror, photo::FlipPhoto{}),
               separator(),
               item(l.copy_edits, photo::CopySettings{}),
               item(t.paste_edits, photo::PasteSettings{}),
               item(t.use_previous_edits, photo::PastePrevious{}),
               item(t.match_selected, photo::SyncSettings{}),
               separator(),
               submenu(t.stars_menu, std::move(stars)),
               submenu(t.colour_label_menu, std::move(labels)),
               item(t.pick, photo::Pick{}),
               item(t.not_used, photo::Reject{}),
               item(t.clear_flag, photo::Unflag{}),
               separator(),
               item(t.make_another_version, photo::VirtualCopy{}),
               item(l.keep_this_version, photo::TakeSnapshot{}),
               item(l.save_as_look, photo::SaveLook{})}};
}

Menu library_menu(const ui::texts::Texts& t) {
  return Menu{
      std::string(t.menu_library),
      {item(t.new_album, photo::NewAlbum{}), item(t.new_smart_album, photo::NewSmartAlbum{}),
       item(t.library.add_to_album, photo::AddToAlbum{}),
       item(t.remove_from_album, photo::RemoveFromAlbum{})}};
}

// The filmstrip and appearance states arrive as arguments, already read by app_menus. `app` is
// needed just for the AI Connect session at the end.
Menu view_menu(const ui::texts::Texts& t, const ui::texts::ShellTexts& s, bool filmstrip,
               ui::theme::Appearance appearance, const gui::App& app) {
  using ui::theme::Appearance;
  // The action's number and the compared enumerator must describe the same choice: 0 is system, 1
  // light and 2 dark. With the appearance at Dark, the third entry alone is checked.
  std::vector<MenuItem> appearances{
      item(s.appearance_system, shell::SetAppearance{0}, appearance == Appearance::System),
      item(s.appearance_light, shell::SetAppearance{1}, appearance == Appearance::Light),
      item(s.appearance_dark, shell::SetAppearance{2}, appearance == Appearance::Dark)};
  Menu menu{std::string(s.view_menu),
            {item(t.view_library, photo::ShowLibrary{}),
             item(t.view_edit, photo::ShowEdit{}),
             item(t.view_map, photo::ShowMap{}),
             item(t.view_slideshow, photo::ShowSlideshow{}),
             item(t.play_slideshow, photo::PlaySlideshow{}),
             separator(),
             item(t.view_grid, photo::GridView{}),
             item(t.view_loupe, photo::LoupeView{}),
             item(t.view_compare, photo::CompareView{}),
             item(t.view_survey, photo::SurveyView{}),
             separator(),
             item(t.before_after, photo::ToggleBefore{}),
             item(t.split, photo::ToggleSplit{}),
             item(t.side_by_side, photo::ToggleSideBySide{}),
             item(t.show_lost_detail, photo::ToggleClipping{}),
             item(t.actual_or_fit, photo::ZoomOneToOne{}),
             item(t.fit_to_window, photo::FitPhoto{}),
             separator(),
             item(t.tool_crop, photo::CropTool{}),
             item(t.tool_spots, photo::SpotsTool{}),
             item(t.tool_masks, photo::MasksTool{}),
             item(t.tool_red_eye, photo::RedEyeTool{}),
             separator(),
             item(t.toggle_panels, photo::TogglePanels{}),
             item(t.filmstrip, photo::ToggleFilmstrip{}, filmstrip),
             item(t.keyboard_shortcuts, photo::ShowShortcuts{}),
             separator(),
             submenu(s.appearance_title, std::move(appearances))}};
  // The presence test guards read_session below. When no session exists, the separator is left out
  // together with the submenu, so the menu does not end in a stray line.
  if (shell::ai::has_session(app)) {
    const ui::texts::AiConnectTexts& a = ui::texts::ai_connect_texts();
    menu.items.push_back(separator());
    // The label names what a click will do: a session that reads true offers menu_turn_off. The
    // action carries no target state; its handler reads the session again and inverts it.
    menu.items.push_back(
        submenu(a.ai_connect, {item(shell::ai::read_session(app) ? a.menu_turn_off : a.menu_turn_on,
                                    shell::ToggleAiConnect{}),
                               item(a.menu_settings, shell::AiConnectSettings{})}));
  }
  return menu;
}

Menu help_menu(const ui::texts::ShellTexts& s) {
  const std::string about = base::fill_placeholders(s.about_app, {{"app", shell::app().name}});
  return Menu{std::string(s.help_menu),
              {item(s.check_for_updates_menu, shell::CheckForUpdates{}),
               item(s.contact_support_menu, shell::ContactSupport{}), separator(),
               item(about, shell::About{})}};
}

}  // namespace

// Order matters twice: the state is read before the menus that show it, and the push order is the
// order of the installed list, from File to Help.
void app_menus(gui::App& app) {
  const ui::texts::Texts& t = ui::texts::texts();
  const ui::texts::ShellTexts& s = ui::texts::shell_texts();
  const bool filmstrip = current_preferences(app).filmstrip;
  std::vector<Menu> menus;
  menus.reserve(6);
  menus.push_back(file_menu(t, s));
  menus.push_back(edit_menu(t));
  menus.push_back(photo_menu(t));
  menus.push_back(library_menu(t));
  menus.push_back(view_menu(t, s, filmstrip, ui::theme::current_appearance(app), app));
  menus.push_back(help_menu(s));
  // The whole list is handed over at once. Changing a single check mark therefore means running
  // this function again.
  gui::widgets::set_app_menus(app, std::move(menus));
}

}  // namespace photo_app
