/*
 * Answers the shell for the photo application: quitting, recent documents, the start screen and
 * the rows of two settings pages. It stores nothing; the answers come from the main window's
 * Editor, the installed preferences and the current texts. A settings page is known by its name:
 * host_settings_pages announces it, and settings_rows compares the name it is given to pick the
 * function that builds the rows. Without a main Editor, the recent-document calls answer false or
 * do nothing, and the library block shows its fallback text.
 */
#include "app/photo_host.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <utility>

#include "app/document_host.h"
#include "app/editor/startup.h"
#include "app/editor/title_listeners.h"
#include "app/preference_switch.h"
#include "app/preferences.h"
#include "app/setters.h"
#include "gui/app.h"
#include "gui/div.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/popover.h"
#include "gui/widgets/theme.h"
#include "shell/ui/settings/settings.h"
#include "ui/components/button.h"
#include "ui/components/menu.h"
#include "ui/texts/texts.h"

namespace photo_app {

namespace {

namespace button = ui::components::button;

// These names are identifiers, not display text: settings_rows compares page.name with them, while
// the visible titles come from the texts. They must stay the same in every language.
constexpr std::string_view kLibraryPage = "Library";
constexpr std::string_view kEditingPage = "Editing";

// The id does two jobs: it names the element and finds the setter in preference_switch_setters(),
// so a new switch needs an entry there under exactly this spelling. The ids use hyphens
// ("import-copy") where preferences.json uses underscores ("import_copy").
gui::AnyElement switch_control(std::string_view id, bool on) {
  const std::optional<SwitchSetter> set = find_setter(preference_switch_setters(), id);
  // `on` is only the state to draw. A click applies the setter to a fresh copy of the current
  // preferences, so the snapshot the page was built from is not written back.
  return labeled_switch(gui::ElementId(gui::SharedString(id)), on, *set);
}

gui::AnyElement small_button(const char* id, std::string_view label, ui::WindowAction action) {
  return button::Button{
      .id = gui::ElementId(id),
      .label = gui::SharedString(label),
      .variant = button::ButtonVariant::Secondary,
      .size = button::ButtonSize::Small,
      .on_click = std::move(action),
  }
      .into_element();
}

// The open library's folder (or "No library is open.") above the four maintenance buttons.
gui::AnyElement library_block(gui::App& app) {
  const library::Texts& lib = ui::texts::texts().library;
  const ui::texts::SettingsPagesTexts& t = ui::texts::texts().settings_pages;
  // The fallback text covers two cases, no main Editor and an Editor without an open library.
  std::string folder(lib.no_library_open);
  if (std::optional<gui::Entity<editor::Editor>> main = editor::main_editor(app)) {
    // `open` refers into the Editor's state, so the folder is copied to a string at once and the
    // elements below hold no reference to the library.
    const std::optional<library::Library>& open = main->read(app).state.library;
    if (open) folder = open->catalog.folder().string();
  }
  const auto& theme = gui::widgets::Theme::global(app);
  return gui::div()
      .id("lib-block")
      .flex()
      .flex_col()
      .gap(gui::px(6))
      .child(gui::div()
                 .id("lib-folder")
                 .text_size(gui::px(12))
                 .line_height(gui::px(16))
                 .text_color(theme.color("muted.foreground"))
                 .child(std::move(folder)))
      .child(
          gui::div()
              .flex()
              .flex_row()
              .flex_wrap()
              .gap(gui::px(8))
              .child(
                  small_button("lib-open", lib.prompt_open_library, editor::on_pref_open_library()))
              .child(small_button("lib-new", lib.prompt_new_library, editor::on_pref_new_library()))
              .child(small_button("lib-backup", t.back_up_now, editor::on_pref_backup_library()))
              .child(
                  small_button("lib-check", t.check_the_library, editor::on_pref_check_library())));
}

// The trigger shows the label of the stored size (empty for a size the menu does not offer)
// and the up-down chevrons; its entries are the sizes, the stored one ticked.
gui::AnyElement thumb_size_menu(std::uint32_t current, gui::App& app) {
  // read_field accepts any 32-bit thumb_size, so a stored 200 matches none of the choices and
  // leaves this empty, while 180 finds "180 px".
  std::string shown;
  for (const editor::ThumbSizeChoice& c : thumbnail_size_choices()) {
    if (c.size == current) {
      shown = c.label;
      break;
    }
  }
  const auto& theme = gui::widgets::Theme::global(app);
  // The trigger and content closures outlive this call, so they own what they need: the label, the
  // three colours and the current size are captured by value.
  return gui::widgets::popover("thumb-size-menu")
      .anchor(gui::Corner::TopRight)
      .trigger([shown = std::move(shown), fg = theme.color("foreground"),
                border = theme.color("border"),
                bg = theme.color("background")](bool, gui::Window&, gui::App&) -> gui::AnyElement {
        return gui::div()
            .id("thumb-size")
            .flex()
            .flex_row()
            .items_center()
            .gap(gui::px(6))
            .h(gui::px(28))
            .min_w(gui::px(96))
            .px(gui::px(10))
            .justify_between()
            .rounded(gui::px(6))
            .border_1()
            .border_color(border)
            .bg(bg)
            .text_size(gui::px(13))
            .text_color(fg)
            .cursor(gui::CursorStyle::PointingHand)
            .child(gui::div().id("thumb-size-label").child(shown))
            .child(gui::widgets::icon(gui::widgets::IconName::ChevronsUpDown).text_color(fg));
      })
      .content([current](gui::widgets::PopoverClose close, gui::Window&, gui::App&) {
        // The menu gets the stored size to tick its entry, and `close` so that it has the means to
        // dismiss the popover.
        return editor::on_thumb_size_menu(thumbnail_size_choices(), current, std::move(close))
            .into_element();
      });
}

std::vector<gui::AnyElement> library_rows(const Preferences& prefs, gui::App& app) {
  const ui::texts::SettingsPagesTexts& t = ui::texts::texts().settings_pages;
  std::vector<gui::AnyElement> rows;
  rows.push_back(shell::settings::settings_item(std::string(t.import_copy_title),
                                                std::string(t.import_copy_description),
                                                switch_control("import-copy", prefs.import_copy)));
  rows.push_back(shell::settings::settings_item(std::string(t.sidecars_title),
                                                std::string(t.sidecars_description),
                                                switch_control("sidecars", prefs.sidecars)));
  rows.push_back(shell::settings::settings_item(
      std::string(t.confirm_remove_title), std::string(t.confirm_remove_description),
      switch_control("confirm-remove", prefs.confirm_remove)));
  // The maintenance block takes the same row form as the switches above; its title is the Library
  // tab's own text.
  rows.push_back(shell::settings::settings_item(std::string(ui::texts::texts().tab_library),
                                                std::string(t.library_description),
                                                library_block(app)));
  return rows;
}

std::vector<gui::AnyElement> editing_rows(const Preferences& prefs, gui::App& app) {
  const ui::texts::SettingsPagesTexts& t = ui::texts::texts().settings_pages;
  std::vector<gui::AnyElement> rows;
  rows.push_back(shell::settings::settings_item(std::string(t.pro_names_title),
                                                std::string(t.pro_names_description),
                                                switch_control("pro-names", prefs.pro_names)));
  // This row has no description, hence nullopt. Its control gets the stored number, not a label,
  // because the menu derives both the label and the tick from it.
  rows.push_back(shell::settings::settings_item(std::string(t.thumbnail_size), std::nullopt,
                                                thumb_size_menu(prefs.thumb_size, app)));
  return rows;
}

}  // namespace

std::vector<editor::ThumbSizeChoice> thumbnail_size_choices() {
  std::vector<editor::ThumbSizeChoice> choices;
  // The labels are derived from kThumbnailSizes, so a size added there reaches the trigger and the
  // menu together; 240 becomes "240 px".
  for (std::uint32_t size : kThumbnailSizes) choices.push_back({fmt::format("{} px", size), size});
  return choices;
}

void PhotoHost::quit(gui::App& app) {
  editor::save_main_editor_before_quit(app);
  app.quit();
}

// True even while the list is empty or no main Editor exists; has_recent_documents tells whether
// there is anything in it.
bool PhotoHost::keeps_recent_documents(gui::App&) const {
  return true;
}

bool PhotoHost::has_recent_documents(gui::App& app) const {
  std::optional<gui::Entity<editor::Editor>> main = editor::main_editor(app);
  // Without a main Editor the && stops before the read, and the answer is false, as for an empty
  // list.
  return main && !main->read(app).state.recent_libraries.empty();
}

void PhotoHost::clear_recent_documents(gui::App& app) {
  std::optional<gui::Entity<editor::Editor>> main = editor::main_editor(app);
  // The list lives in the Editor, so with no Editor there is nothing to clear and the request is
  // dropped.
  if (!main) return;
  (void)main->update(app, [](editor::Editor& e, gui::Context<editor::Editor>& cx) {
    editor::clear_recent_files(e, cx);
  });
}

std::shared_ptr<shell::StartContent> PhotoHost::start_content() const {
  return std::make_shared<DocumentHost>();
}

// The titles are functions rather than strings, so the text is looked up when the title is asked
// for and follows a change of language.
std::vector<shell::SettingsPageInfo> PhotoHost::host_settings_pages() const {
  return {
      {.name = kLibraryPage,
       .title = [] { return std::string(ui::texts::texts().tab_library); },
       .icon = "icons/library.svg"},
      {.name = kEditingPage,
       .title = [] { return std::string(ui::texts::texts().tab_editing); },
       .icon = "icons/sliders-horizontal.svg"},
  };
}

std::vector<gui::AnyElement> PhotoHost::settings_rows(const shell::SettingsPage& page, gui::Window&,
                                                      gui::App& app) {
  // The kind is checked before the name, so a page of another kind that happens to be called
  // "Library" gets no rows from here.
  if (page.kind != shell::SettingsPage::Kind::Custom) return {};
  // Read once: every control of the page shows the same preferences.
  const Preferences prefs = current_preferences(app);
  if (page.name == kLibraryPage) return library_rows(prefs, app);
  if (page.name == kEditingPage) return editing_rows(prefs, app);
  return {};
}

}  // namespace photo_app

// The document side's start-screen answers that are not one-liners in its header.
namespace photo_app {

std::string DocumentHost::icon() const {
  // The view is copied into a string of its own, so the result does not depend on the path object
  // it came from.
  return std::string(gui::widgets::icon_asset_path(app_icon()).view());
}

std::vector<shell::StartItem> DocumentHost::tasks() const {
  std::vector<shell::StartItem> items;
  // The strings and the action are moved out of the task, so it must not be used after its turn;
  // the icon is only read, to look up its asset path.
  for (StartTask& task : start_tasks()) {
    items.push_back(shell::StartItem{
        .key = std::move(task.id),
        .title = std::move(task.title),
        .summary = std::move(task.subtitle),
        .words = std::move(task.keywords),
        .action = std::move(task.action),
        .icon = std::string(gui::widgets::icon_asset_path(task.icon).view()),
    });
  }
  return items;
}

}  // namespace photo_app
