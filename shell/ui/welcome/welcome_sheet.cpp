#include "shell/ui/welcome/welcome_sheet.h"

#include <array>
#include <string_view>
#include <utility>

#include "gui/action.h"
#include "gui/app.h"
#include "gui/div.h"
#include "gui/widgets/button.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/menu.h"
#include "gui/window.h"
#include "shell/core/app.h"
#include "shell/ui/home/start_parts.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/home/start_tour.h"
#include "shell/ui/host.h"
#include "shell/ui/preferences.h"
#include "ui/component.h"
#include "ui/components/button.h"
#include "ui/components/segmented.h"
#include "ui/components/tooltip.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace shell_welcome {

// The language menu's choice; the sheet stores it.
struct ChooseLanguage {
  std::uint8_t value = 0;
  bool operator==(const ChooseLanguage&) const = default;
};

}  // namespace shell_welcome

GUI_ACTION(shell_welcome, ChooseLanguage,
           "Stores the interface language chosen on the welcome sheet.");

namespace shell::welcome {

namespace {

using gui::px;
using home::view::keep_focus;
using home::view::text_style;
using ui::theme::AccentPalette;

// The seven interface languages by their own names, in language order.
constexpr std::array<std::string_view, 7> kNativeNames{
    "English", "Deutsch", "Français", "Español", "Magyar", "Slovenčina", "Română"};

// A value kept in the window's per-element state under `id`, made by `make` on first use.
template <class T, class Make>
T kept_state(const gui::ElementId& id, gui::Window& window, Make make) {
  return window.with_id(id, [&] {
    return window.with_element_state<T>([&](std::optional<T> kept, gui::Window&) {
      T value = kept ? std::move(*kept) : make();
      return std::pair<T, T>{value, value};
    });
  });
}

// The focus of the language menu while it is open: Escape there closes the menu only.
using MenuFocus = std::shared_ptr<std::optional<gui::FocusHandle>>;

void call(const FlagCallback& f, bool value, gui::Window& w, gui::App& a) {
  if (f && *f) (*f)(value, w, a);
}

// Enter or Space with no modifier, not a repeat: the key stops here and `f` runs with `value`.
auto activation_key(FlagCallback f, bool value) {
  return [f = std::move(f), value](const gui::KeyDownEvent& e, gui::Window& w, gui::App& a) {
    const std::string& key = e.keystroke.key;
    if (e.is_held || e.keystroke.modifiers.any() || (key != "enter" && key != "space")) return;
    w.stop_propagation();
    call(f, value, w, a);
  };
}

auto activation_click(FlagCallback f, bool value) {
  return [f = std::move(f), value](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
    call(f, value, w, a);
  };
}

std::vector<gui::BoxShadow> sheet_shadows(bool dark) {
  if (dark) {
    return {{gui::black().opacity(0.6f), {0, 20}, 60, 0},
            {gui::white().opacity(0.08f), {0, 0}, 0, 1}};
  }
  return {{gui::black().opacity(0.18f), {0, 16}, 48, 0},
          {gui::black().opacity(0.06f), {0, 0}, 0, 1}};
}

gui::AnyElement icon_box(std::string icon, gui::Hsla fill, gui::Hsla colour) {
  return gui::AnyElement(
      gui::div()
          .w(px(40))
          .h(px(40))
          .flex_shrink_0()
          .flex()
          .items_center()
          .justify_center()
          .rounded(px(12))
          .bg(fill)
          .text_color(colour)
          .child(gui::widgets::icon_path(gui::SharedString(std::move(icon))).size(px(20))));
}

gui::AnyElement skip_button(const FlagCallback& finish, const AccentPalette& p, gui::Window& window,
                            gui::App& app) {
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  const gui::ElementId id("welcome-skip");
  const gui::FocusHandle focus = ui::element_focus_handle(id, window, app);
  return gui::AnyElement(
      text_style(gui::div(), 13, 18, 400, p.text_muted)
          .id(id)
          .track_focus(focus)
          .focus_visible(ui::FocusRing{p})
          .role(gui::Role::Button)
          .aria_label(std::string(t.welcome_skip))
          .h(px(28))
          .px(px(10))
          .flex()
          .items_center()
          .flex_shrink_0()
          .rounded(px(6))
          .cursor(gui::CursorStyle::PointingHand)
          .hover([&](gui::StyleRefinement s) {
            return std::move(s).bg(p.hover_overlay).text_color(p.text);
          })
          .tooltip(ui::components::tooltip::Tip::builder(ui::components::tooltip::Tip{
              .title = gui::SharedString(std::string(t.welcome_skip)),
              .key_binding = gui::SharedString("escape"),
          }))
          .on_mouse_down(gui::MouseButton::Left, keep_focus)
          .on_click(activation_click(finish, false))
          .on_key_down(activation_key(finish, false))
          .child(std::string(t.welcome_skip)));
}

gui::AnyElement language_button(std::uint8_t current, const gui::FocusHandle& sheet_focus,
                                MenuFocus menu_focus) {
  std::vector<LanguageChoice> choices = language_choices();
  std::string shown;
  for (const LanguageChoice& c : choices) {
    if (c.value == current) {
      shown = c.label;
      break;
    }
  }
  return gui::AnyElement(
      gui::widgets::DropdownButton("welcome-language")
          .label(std::move(shown))
          .icon(gui::widgets::IconName::ChevronsUpDown)
          .variant(gui::widgets::ButtonVariant::Plain)
          .dropdown_menu([choices = std::move(choices), current, sheet_focus, menu_focus](
                             gui::widgets::PopupMenu menu, gui::Window&, gui::App&) {
            // The choice goes to the sheet, and the focus back to it.
            menu = std::move(menu).action_context(sheet_focus);
            *menu_focus = menu.focus_handle();
            for (const LanguageChoice& c : choices) {
              menu = std::move(menu).entry(c.label, c.value == current,
                                           shell_welcome::ChooseLanguage{c.value});
            }
            return menu;
          }));
}

}  // namespace

std::vector<LanguageChoice> language_choices() {
  const std::string_view system =
      kNativeNames[ui::texts::detect_system_language() % kNativeNames.size()];
  std::vector<LanguageChoice> list;
  list.reserve(kNativeNames.size() + 1);
  list.push_back({ui::texts::fill_placeholders(ui::texts::shell_texts().language_system,
                                               {{"language", system}}),
                  kLanguageUnset});
  for (std::size_t i = 0; i < kNativeNames.size(); ++i) {
    list.push_back({std::string(kNativeNames[i]), static_cast<std::uint8_t>(i)});
  }
  return list;
}

void set_language_pref(std::uint8_t language, gui::App& app) {
  update_preferences(app, [&](ShellPreferences& p) { p.language = language; });
}

void set_appearance_pref(std::size_t segment, gui::App& app) {
  const std::uint8_t appearance = segment == 0   ? kAppearanceSystem
                                  : segment == 1 ? kAppearanceLight
                                                 : kAppearanceDark;
  update_preferences(app, [&](ShellPreferences& p) { p.appearance = appearance; });
}

gui::AnyElement welcome_choice_card(std::string id, std::string icon, std::string title,
                                    std::string description, bool selected,
                                    const FlagCallback& choose, bool value, gui::Window& window,
                                    gui::App& app) {
  const AccentPalette& p = ui::theme::accent_palette(app);
  const gui::ElementId element(std::move(id));
  const gui::FocusHandle focus = ui::element_focus_handle(element, window, app);
  auto card = gui::div()
                  .id(element)
                  .track_focus(focus)
                  .focus_visible(ui::FocusRing{p})
                  .role(gui::Role::RadioButton)
                  .aria_label(title)
                  .aria_checked(selected)
                  .w_full()
                  .p(px(14))
                  .flex()
                  .flex_row()
                  .items_start()
                  .gap(px(14))
                  .rounded(px(12))
                  .border_1()
                  .border_color(selected ? p.accent : p.border)
                  .cursor(gui::CursorStyle::PointingHand)
                  .on_mouse_down(gui::MouseButton::Left, keep_focus)
                  .on_click(activation_click(choose, value))
                  .on_key_down(activation_key(choose, value));
  if (selected) {
    card = std::move(card).bg(p.accent_tint);
  } else {
    card = std::move(card).hover(
        [&](gui::StyleRefinement s) { return std::move(s).bg(p.hover_overlay); });
  }
  return gui::AnyElement(
      std::move(card)
          .child(icon_box(std::move(icon), p.well, p.text_muted))
          .child(gui::div()
                     .flex_grow(1)
                     .flex_shrink(1)
                     .flex_basis(gui::relative(0))
                     .min_w(px(0))
                     .flex()
                     .flex_col()
                     .gap(px(2))
                     .child(text_style(gui::div(), 13, 18, 600, p.text).child(std::move(title)))
                     .child(text_style(gui::div(), 12, 16, 400, p.text_muted)
                                .child(std::move(description)))));
}

gui::AnyElement welcome_sheet(WelcomeInputs in, gui::Window& window, gui::App& app) {
  const AccentPalette& p = ui::theme::accent_palette(app);
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  const ui::texts::ShellTexts& st = ui::texts::shell_texts();
  const ShellPreferences prefs = preferences(app)->shell_part();
  const gui::ElementId sheet_id("welcome-sheet");
  // Not a Tab stop: the language menu gives the focus back to it, and its choice reaches the
  // overlay from there.
  const gui::FocusHandle sheet_focus =
      kept_state<gui::FocusHandle>(sheet_id, window, [&] { return app.focus_handle(); });
  const MenuFocus menu_focus =
      kept_state<MenuFocus>(gui::ElementId("welcome-language-menu"), window,
                            [] { return std::make_shared<std::optional<gui::FocusHandle>>(); });

  auto header = gui::div()
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(px(14))
                    .mb(px(18))
                    .child(icon_box(std::move(in.app_icon), in.app_colour, p.on_accent))
                    .child(gui::div()
                               .flex_grow(1)
                               .flex_shrink(1)
                               .flex_basis(gui::relative(0))
                               .min_w(px(0))
                               .flex()
                               .flex_col()
                               .child(text_style(gui::div(), 18, 24, 600, p.text)
                                          .child(ui::texts::fill_placeholders(
                                              t.welcome_title, {{"app", in.app_name}})))
                               .child(text_style(gui::div(), 13, 18, 400, p.text_muted)
                                          .child(std::string(t.welcome_subtitle))))
                    .child(skip_button(in.on_finish, p, window, app));

  auto choices =
      gui::div()
          .flex()
          .flex_col()
          .gap(px(10))
          .child(welcome_choice_card(
              "new", "icons/compass.svg",
              ui::texts::fill_placeholders(t.welcome_new, {{"craft", in.craft}}),
              std::string(t.welcome_new_body), !in.advanced, in.on_choose, false, window, app))
          .child(welcome_choice_card("pro", "icons/sliders-horizontal.svg",
                                     std::string(t.welcome_experienced),
                                     std::string(t.welcome_experienced_body), in.advanced,
                                     in.on_choose, true, window, app));

  auto settings_row =
      gui::div()
          .mt(px(18))
          .flex()
          .flex_row()
          .gap(px(16))
          .child(gui::div()
                     .flex_grow(1)
                     .flex_shrink(1)
                     .flex_basis(gui::relative(0))
                     .min_w(px(0))
                     .flex()
                     .flex_col()
                     .gap(px(6))
                     .child(text_style(gui::div(), 12, 16, 600, p.text_muted)
                                .child(std::string(st.language_title)))
                     .child(gui::div().flex().child(
                         language_button(prefs.language, sheet_focus, menu_focus))))
          .child(
              gui::div()
                  .flex_shrink_0()
                  .flex()
                  .flex_col()
                  .gap(px(6))
                  .child(text_style(gui::div(), 12, 16, 600, p.text_muted)
                             .child(std::string(st.appearance_title)))
                  .child(ui::components::segmented::SegmentedControl{
                      .id = "welcome-appearance",
                      .segments = {{.label = gui::SharedString(std::string(st.appearance_system))},
                                   {.label = gui::SharedString(std::string(st.appearance_light))},
                                   {.label = gui::SharedString(std::string(st.appearance_dark))}},
                      .selected = prefs.appearance,
                      .on_change = ui::components::segmented::change_handler(
                          [](std::size_t index, gui::Window&, gui::App& a) {
                            set_appearance_pref(index, a);
                          }),
                  }
                             .into_element()));

  FlagCallback finish = in.on_finish;
  auto footer =
      gui::div()
          .mt(px(24))
          .flex()
          .flex_row()
          .items_center()
          .gap(px(12))
          .child(gui::div().flex_grow(1).flex_shrink(1).flex_basis(gui::relative(0)).min_w(px(0)))
          .child(ui::components::button::Button{
              .id = "welcome-start",
              .label = gui::SharedString(std::string(t.welcome_start)),
              .variant = ui::components::button::ButtonVariant::Primary,
              .size = ui::components::button::ButtonSize::Large,
              .on_click = ui::window_action(
                  [finish](gui::Window& w, gui::App& a) { call(finish, true, w, a); }),
          }
                     .into_element());

  auto sheet = gui::div()
                   .id(sheet_id)
                   .track_focus(sheet_focus)
                   .role(gui::Role::Dialog)
                   .w(px(580))
                   .max_w(gui::relative(1))
                   .p(px(28))
                   .flex()
                   .flex_col()
                   .rounded(px(16))
                   .bg(p.surface)
                   .shadow(sheet_shadows(p.dark))
                   .child(std::move(header))
                   .child(text_style(gui::div().mb(px(8)), 12, 16, 600, p.text_muted)
                              .child(std::string(t.welcome_question)))
                   .child(std::move(choices))
                   .child(std::move(settings_row))
                   .child(std::move(footer));

  return gui::AnyElement(gui::div()
                             .id("welcome")
                             .absolute()
                             .top(px(0))
                             .left(px(0))
                             .size_full()
                             .flex()
                             .items_center()
                             .justify_center()
                             .bg(p.scrim)
                             .occlude()
                             .on_key_down([finish, menu_focus](const gui::KeyDownEvent& e,
                                                               gui::Window& w, gui::App& a) {
                               if (e.keystroke.key != "escape") return;
                               if (*menu_focus && (*menu_focus)->is_focused(w)) return;
                               w.stop_propagation();
                               call(finish, false, w, a);
                             })
                             .on_action<shell_welcome::ChooseLanguage>(
                                 [](const shell_welcome::ChooseLanguage& choice, gui::Window&,
                                    gui::App& a) { set_language_pref(choice.value, a); })
                             .child(std::move(sheet)));
}

std::vector<gui::AnyElement> welcome_child(const home::view::StartScreen& screen,
                                           const StartContent& content, gui::Window& window,
                                           gui::Context<home::view::StartScreen>& cx) {
  std::vector<gui::AnyElement> out;
  if (preferences(cx)->shell_part().welcomed || !content.wants_welcome()) return out;
  const gui::Entity<home::view::StartScreen> self = cx.entity();
  // The choice is kept by the screen until Start; each re-renders it.
  auto set_welcome_advanced = std::make_shared<gui::Function<void(bool, gui::Window&, gui::App&)>>(
      [self](bool advanced, gui::Window&, gui::App& a) {
        self.update(a, [&](home::view::StartScreen& s, gui::Context<home::view::StartScreen>& c) {
          s.welcome_advanced = advanced;
          c.notify();
        });
      });
  auto welcome_finished = std::make_shared<gui::Function<void(bool, gui::Window&, gui::App&)>>(
      [self](bool start, gui::Window& w, gui::App& a) {
        self.update(a, [&](home::view::StartScreen& s, gui::Context<home::view::StartScreen>& c) {
          finish_welcome(start, s, w, c);
        });
      });
  out.push_back(welcome_sheet(
      WelcomeInputs{
          .app_name = std::string(shell::app().name),
          .craft = content.craft_name(),
          .app_icon = content.icon(),
          .app_colour = content.accent_color(),
          .advanced = screen.welcome_advanced,
          .on_choose = std::move(set_welcome_advanced),
          .on_finish = std::move(welcome_finished),
      },
      window, cx));
  return out;
}

void finish_welcome(bool start, home::view::StartScreen& screen, gui::Window& window,
                    gui::Context<home::view::StartScreen>& cx) {
  const bool advanced = screen.welcome_advanced;
  update_preferences(cx, [&](ShellPreferences& p) {
    p.welcomed = true;
    if (start) p.advanced = advanced;
  });
  // The screen holds the focus first, so that the tour gives it back there at its end: the
  // button that ended the sheet is gone by then.
  window.focus(screen.focus_handle);
  if (start && !advanced) home::view::start_screen_tour(screen, window, cx);
  cx.notify();
}

}  // namespace shell::welcome
