/*
 * Builds the scrolling content of the settings window for the page selected in Settings.
 * render_settings_body reads the shell preferences, asks the host for its rows and hands both to
 * the page's builder, then stacks the returned blocks under the title. The controls hold no state
 * of their own: they show the value read for this render and write through update_preferences,
 * whose redraw shows the new one. Choice lists and labels are made from the current texts, so they
 * follow a language switch.
 */
#include "shell/ui/settings/body.h"

#include <fmt/format.h>

#include <array>
#include <memory>
#include <utility>

#include "gui/app.h"
#include "gui/div.h"
#include "gui/widgets/button.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/menu.h"
#include "gui/widgets/switch.h"
#include "gui/widgets/theme.h"
#include "shell/ui/host.h"
#include "shell/ui/preferences.h"
#include "shell/ui/settings/ai_connect_hook.h"
#include "shell/ui/settings/blocks.h"
#include "shell/ui/settings/pages.h"
#include "shell/ui/settings/settings.h"
#include "ui/components/button.h"
#include "ui/components/segmented.h"
#include "ui/texts/texts.h"

namespace shell::settings {

namespace {

// The seven interface languages by their own names, in index order.
constexpr std::array<std::string_view, 7> kLanguageNames{
    "English", "Deutsch", "Français", "Español", "Magyar", "Slovenčina", "Română"};

// Menu choices travel as 64-bit numbers whatever field they are for, and the setter narrows them.
// A value offered for this field must therefore fit in 8 bits: 256 would be stored as 0.
void set_language(ShellPreferences& p, std::uint64_t v) {
  p.language = static_cast<std::uint8_t>(v);
}
void set_on_launch(ShellPreferences& p, std::uint64_t v) {
  p.on_launch = static_cast<std::uint8_t>(v);
}
// No narrowing here, unlike the two setters above; 0 is the choice that keeps no recent documents.
void set_recent_limit(ShellPreferences& p, std::uint64_t v) {
  p.recent_limit = v;
}
void set_show_guides(ShellPreferences& p, bool on) {
  p.show_guides = on;
}

// The host may have no start content at all, which counts as offering no guides. The answer
// decides whether the second block of the general page and the reduced motion row are shown.
bool offers_guides(const ShellHost& host) {
  const std::shared_ptr<StartContent> content = host.start_content();
  return content && content->offers_guides();
}

// Returns one or two blocks: the first with the language, the recent document settings and the
// host's rows, the second with the mode and the guides. The host's rows are taken by value because
// they are moved into the block.
std::vector<gui::AnyElement> general_page(const ShellPreferences& prefs, ShellHost& host,
                                          std::vector<gui::AnyElement> host_rows, gui::App& app) {
  const ui::texts::ShellTexts& t = ui::texts::shell_texts();
  std::vector<gui::AnyElement> blocks;
  std::vector<gui::AnyElement> first;
  // The list maker and the setter are passed as function pointers, so the choices are made when
  // the menu is built, while the button's label is worked out now.
  first.push_back(settings_item(std::string(t.language_title), std::string(t.language_note),
                                preference_menu("language", language_label(prefs.language),
                                                &language_choices, prefs.language, &set_language)));
  // A host that keeps no recent documents has no use for either row, so both are left out
  // together.
  if (host.keeps_recent_documents(app)) {
    first.push_back(settings_item(
        std::string(t.on_launch_title), std::nullopt,
        preference_menu("on-launch", choice_label(on_launch_choices(), prefs.on_launch),
                        &on_launch_choices, prefs.on_launch, &set_on_launch)));
    // One row carries two controls, the limit menu and the clear button. The button's handler
    // looks the host up again at the click instead of holding this function's reference, which
    // need not last until then.
    first.push_back(settings_item(
        std::string(t.recent_documents), std::string(t.recent_documents_note),
        gui::div()
            .flex()
            .flex_row()
            .items_center()
            .gap(gui::px(8))
            .child(preference_menu("recent-limit",
                                   choice_label(recent_limit_choices(), prefs.recent_limit),
                                   &recent_limit_choices, prefs.recent_limit, &set_recent_limit))
            .child(ui::components::button::Button{
                .id = "clear-recent-list",
                .label = gui::SharedString(std::string(t.clear_button)),
                .on_click = ui::window_action(
                    [](gui::Window&, gui::App& a) { shell::host(a)->clear_recent_documents(a); }),
                .disabled = !host.has_recent_documents(app),
            })));
  }
  // Added to the same list before the block is made, so the host's rows share its frame and
  // parting lines.
  for (gui::AnyElement& row : host_rows) first.push_back(std::move(row));
  blocks.push_back(settings_block(std::move(first), app));

  if (offers_guides(host)) {
    const ui::texts::HomeTexts& h = ui::texts::home_texts();
    std::vector<gui::AnyElement> second;
    // The segment order is the meaning: index 0 is simple and 1 is advanced, both for the
    // selection shown here and in the handler that turns the index back into the flag. Reordering
    // the segments means changing both.
    second.push_back(settings_item(
        std::string(h.start_in), std::string(h.switch_anytime),
        ui::components::segmented::SegmentedControl{
            .id = "setting-mode",
            .segments = {{.label = gui::SharedString(std::string(h.mode_simple))},
                         {.label = gui::SharedString(std::string(h.mode_advanced))}},
            .selected = prefs.advanced ? 1u : 0u,
            .on_change = ui::components::segmented::change_handler(
                [](std::size_t index, gui::Window&, gui::App& a) {
                  // Capturing by reference is fine here because update_preferences calls the
                  // change before it returns.
                  update_preferences(a, [&](ShellPreferences& p) { p.advanced = index == 1; });
                }),
        }));
    second.push_back(
        settings_item(std::string(h.show_guides), std::nullopt,
                      preference_switch("show-guides", prefs.show_guides, &set_show_guides)));
    // The button starts no tour itself; it clears the welcomed field and leaves the rest to
    // whatever reads that field.
    second.push_back(
        settings_item(std::string(h.replay_welcome), std::string(h.replay_welcome_note),
                      ui::components::button::Button{
                          .id = "replay-tour",
                          .label = gui::SharedString(std::string(h.show_tour)),
                          .on_click = ui::window_action([](gui::Window&, gui::App& a) {
                            update_preferences(a, [](ShellPreferences& p) { p.welcomed = false; });
                          }),
                      }));
    blocks.push_back(settings_block(std::move(second), app));
  }
  return blocks;
}

// Changes the preference alone. Turning it off need not bring motion back, since
// apply_reduce_motion then goes by the desktop's own animation setting.
void set_reduce_motion(ShellPreferences& p, bool on) {
  p.reduce_motion = on;
}

// Returns a single block: the colour scheme, then reduced motion if guides are offered, then the
// host's rows.
std::vector<gui::AnyElement> appearance_page(const ShellPreferences& prefs, ShellHost& host,
                                             std::vector<gui::AnyElement> host_rows,
                                             gui::App& app) {
  const ui::texts::ShellTexts& t = ui::texts::shell_texts();
  // The name is fixed English text for the element id, while the label is the translated text the
  // user sees.
  struct Option {
    std::uint8_t value;
    std::string_view name;
    std::string_view label;
    std::string_view icon;
  };
  const Option options[] = {
      {kAppearanceSystem, "System", t.appearance_system, "icons/monitor.svg"},
      {kAppearanceLight, "Light", t.appearance_light, "icons/sun.svg"},
      {kAppearanceDark, "Dark", t.appearance_dark, "icons/moon.svg"},
  };
  gui::Div group = gui::div().id("colour-scheme").flex().flex_row().gap(gui::px(2));
  // The views in the options are copied into strings here, since the built element outlives this
  // array.
  for (const Option& o : options) {
    group = std::move(group).child(appearance_option(
        o.value, prefs.appearance, o.name, std::string(o.label), std::string(o.icon), app));
  }
  std::vector<gui::AnyElement> rows;
  rows.push_back(settings_item(std::string(t.colour_scheme), std::nullopt, std::move(group)));
  if (offers_guides(host)) {
    const ui::texts::HomeTexts& h = ui::texts::home_texts();
    rows.push_back(
        settings_item(std::string(h.reduce_motion), std::string(h.reduce_motion_note),
                      preference_switch("reduce-motion", prefs.reduce_motion, &set_reduce_motion)));
  }
  for (gui::AnyElement& row : host_rows) rows.push_back(std::move(row));
  std::vector<gui::AnyElement> blocks;
  blocks.push_back(settings_block(std::move(rows), app));
  return blocks;
}

}  // namespace

// The first entry follows the system and the others are the fixed languages in index order, eight
// entries in all.
ChoiceList language_choices() {
  // The remainder keeps the index inside the array, so an index of 8 would pick entry 1,
  // "Deutsch".
  const std::string_view system =
      kLanguageNames[ui::texts::detect_system_language() % kLanguageNames.size()];
  ChoiceList list;
  list.push_back({gui::SharedString(ui::texts::fill_placeholders(
                      ui::texts::shell_texts().language_system, {{"language", system}})),
                  kLanguageUnset});
  // The stored value is the array index, which set_preferences passes on as the text language, so
  // the names must keep the order of the texts.
  for (std::size_t i = 0; i < kLanguageNames.size(); ++i) {
    list.push_back({gui::SharedString(std::string(kLanguageNames[i])), i});
  }
  return list;
}

ChoiceList on_launch_choices() {
  const ui::texts::ShellTexts& t = ui::texts::shell_texts();
  return {{gui::SharedString(std::string(t.on_launch_start_screen)), kOnLaunchStartScreen},
          {gui::SharedString(std::string(t.on_launch_last_document)), kOnLaunchLastDocument}};
}

// Offers 0, 5, 10, 15 and 20; zero is shown as a word, the others as plain digits. A stored limit
// outside this list, such as 7, is kept but has no label and no ticked entry.
ChoiceList recent_limit_choices() {
  ChoiceList list{{gui::SharedString(std::string(ui::texts::shell_texts().recent_none)), 0}};
  for (std::uint64_t n : {5, 10, 15, 20})
    list.push_back({gui::SharedString(fmt::format("{}", n)), n});
  return list;
}

// The switch is drawn from the given value, and a click passes the wanted state to the setter. The
// handler keeps a copy of the setter because it runs long after this function has returned.
gui::AnyElement preference_switch(gui::ElementId id, bool on, FlagSetter set) {
  return gui::AnyElement(gui::widgets::Switch(std::move(id))
                             .checked(on)
                             .on_click([set](bool next, gui::Window&, gui::App& app) {
                               update_preferences(app, [&](ShellPreferences& p) { set(p, next); });
                             }));
}

// Finds the label of the stored value by searching the list; a value not in it gives an empty
// text, so the menu button then shows just its icon.
std::string choice_label(const ChoiceList& choices, std::uint64_t current) {
  for (const Choice& c : choices) {
    if (c.value == current) return std::string(c.label.view());
  }
  return {};
}

// Gives the same text as the matching entry of language_choices without building the list.
std::string language_label(std::uint64_t current) {
  // Unset is a marker and not an index, so it is handled before the array is used. A number past
  // the last name gives an empty text below.
  if (current == kLanguageUnset) {
    const std::string_view system =
        kLanguageNames[ui::texts::detect_system_language() % kLanguageNames.size()];
    return ui::texts::fill_placeholders(ui::texts::shell_texts().language_system,
                                        {{"language", system}});
  }
  if (current < kLanguageNames.size()) return std::string(kLanguageNames[current]);
  return {};
}

// The button shows the text given by the caller, so that text and the current value must belong
// together: the first labels the button, the second ticks the entry.
gui::AnyElement preference_menu(std::string id, std::string shown, ChoiceMaker make,
                                std::uint64_t current, ChoiceSetter set) {
  return gui::AnyElement(gui::widgets::DropdownButton(std::move(id))
                             .label(std::move(shown))
                             .icon(gui::widgets::IconName::ChevronsUpDown)
                             .variant(gui::widgets::ButtonVariant::Plain)
                             .dropdown_menu([make, current, set](gui::widgets::PopupMenu menu,
                                                                 gui::Window&, gui::App& app) {
                               // The entries carry an action instead of a click handler, so the
                               // menu is given the settings focus as the place to send it from.
                               // When settings_focus has none, the menu stays as it came.
                               if (std::optional<gui::FocusHandle> focus = settings_focus(app))
                                 menu = std::move(menu).action_context(*focus);
                               // The loop keeps the temporary list alive until it ends, so the
                               // references to its entries stay valid.
                               for (const Choice& c : make()) {
                                 // The action holds both the setter and the value, so its handler
                                 // needs no knowledge of which menu it came from.
                                 menu = std::move(menu).entry(std::string(c.label.view()),
                                                              c.value == current,
                                                              ChoosePreference{set, c.value});
                               }
                               return menu;
                             }));
}

// One button of the colour scheme group. Which one is selected follows from comparing its value
// with the stored one, so at most one is highlighted as long as the values differ.
gui::AnyElement appearance_option(std::uint8_t value, std::uint8_t current, std::string_view name,
                                  std::string label, std::string icon, gui::App& app) {
  const auto& theme = gui::widgets::Theme::global(app);
  const bool selected = value == current;
  return gui::div()
      .id(gui::ElementId(gui::SharedString(fmt::format("appearance-{}", name))))
      .flex()
      .flex_row()
      .items_center()
      .gap(gui::px(6))
      .h(gui::px(26))
      .px(gui::px(10))
      .rounded(gui::px(6))
      .cursor(gui::CursorStyle::PointingHand)
      .text_size(gui::px(12))
      .font_weight(500)
      .when(selected,
            [&](gui::Div&& d) {
              return std::move(d)
                  .bg(theme.color("accent"))
                  .text_color(theme.color("accent.foreground"))
                  .aria_selected(true);
            })
      .when(!selected,
            [&](gui::Div&& d) { return std::move(d).text_color(theme.color("muted.foreground")); })
      .on_click([value](const gui::ClickEvent&, gui::Window&, gui::App& a) {
        update_preferences(a, [&](ShellPreferences& p) { p.appearance = value; });
      })
      .child(gui::widgets::icon_path(gui::SharedString(std::move(icon))).size(gui::px(13)))
      .child(std::move(label));
}

gui::AnyElement render_settings_body(const Settings& settings, bool compact, gui::Window& window,
                                     gui::App& app) {
  // This is a copy, so it stays valid after the temporary shared pointer is gone and the whole
  // body is drawn from one set of values.
  const ShellPreferences prefs = preferences(app)->shell_part();
  // Held for the whole function because the page builders receive a plain reference to the host.
  const std::shared_ptr<ShellHost> shell_host = host(app);
  const SettingsPage& page = settings.page();
  // Asked for whatever the page is, but placed only on the general, appearance and custom pages;
  // on the others the rows are dropped with the vector.
  std::vector<gui::AnyElement> host_rows = shell_host->settings_rows(page, window, app);
  std::vector<gui::AnyElement> blocks;
  // There is no default case: a kind without a case here would leave the blocks empty and show the
  // title alone.
  switch (page.kind) {
    case SettingsPage::Kind::General:
      blocks = general_page(prefs, *shell_host, std::move(host_rows), app);
      break;
    case SettingsPage::Kind::Appearance:
      blocks = appearance_page(prefs, *shell_host, std::move(host_rows), app);
      break;
    case SettingsPage::Kind::Custom:
      // A custom page is made up of the host's rows alone; if the host returns none, an empty
      // frame is drawn.
      blocks.push_back(settings_block(std::move(host_rows), app));
      break;
    case SettingsPage::Kind::AiConnect:
      // This can be empty, when no hook is installed or it has no session, and then just the title
      // is drawn.
      blocks = ai_connect_page_blocks(window, app);
      break;
    case SettingsPage::Kind::Models:
      blocks.push_back(models_page(app));
      break;
    case SettingsPage::Kind::About:
      blocks = about_page(prefs, app);
      break;
  }
  gui::Div rows = gui::div().id("settings-rows").flex().flex_col().gap(gui::px(16));
  for (gui::AnyElement& block : blocks) rows = std::move(rows).child(std::move(block));
  // The outer box takes the free width and height and does the scrolling, while the inner column
  // stops growing at 640 px so that lines stay readable in a wide window. The title is inside the
  // column and scrolls away with the rows. A compact window halves the side padding from 32 to 16
  // px.
  return gui::div()
      .id("settings-body")
      .flex_1()
      .min_w(gui::px(0))
      .h_full()
      .overflow_y_scroll()
      .child(gui::div()
                 .id("settings-column")
                 .flex()
                 .flex_col()
                 .w_full()
                 .max_w(gui::px(640))
                 .px(gui::px(compact ? 16 : 32))
                 .py(gui::px(24))
                 .gap(gui::px(16))
                 .child(gui::div()
                            .id("settings-page-title")
                            .text_size(gui::px(18))
                            .line_height(gui::px(24))
                            .font_weight(600)
                            .child(settings_page_title(page, settings.host_pages())))
                 .child(std::move(rows)));
}

}  // namespace shell::settings
