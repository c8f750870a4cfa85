/*
 * Opens and draws the settings window, and provides the row, title and address helpers that its
 * pages use. The SettingsWindow global remembers the last window, so that opening again brings it
 * to the front and open_settings_page can switch the page of the existing view. The view redraws
 * when preferences, the updater or the AI Connect session change, and each render rebuilds the
 * navigation list and the body. Menu choices arrive at the root element as ChoosePreference
 * actions and are written through update_preferences.
 */
#include "shell/ui/settings/settings.h"

#include <fmt/format.h>

#include <utility>

#include "base/log.h"
#include "gui/app.h"
#include "gui/div.h"
#include "gui/view.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/theme.h"
#include "gui/widgets/tooltip.h"
#include "shell/core/app.h"
#include "shell/ui/actions.h"
#include "shell/ui/ml/models.h"
#include "shell/ui/ml/names.h"
#include "shell/ui/preferences.h"
#include "shell/ui/settings/ai_connect_hook.h"
#include "shell/ui/settings/body.h"
#include "shell/ui/update/updates.h"
#include "ui/chrome/title_bar.h"
#include "ui/fit/fit_label.h"
#include "ui/texts/texts.h"
#include "ui/theme/appearance.h"

namespace shell::settings {

namespace {

// The app global of the last settings window opened; stale once the user has closed it.
struct SettingsWindow {
  // Used to activate the window and to tell whether it still exists.
  gui::WindowHandle<gui::widgets::Root> window;
  // Weak, so that this global does not keep the view alive after its window is gone; users must
  // expect the upgrade or update to fail.
  gui::WeakEntity<Settings> settings;
};

// Shared by the General page and by host pages that bring no icon.
constexpr std::string_view kDefaultIcon = "icons/sliders-horizontal.svg";

// A name for element ids, not for display: it does not change with the interface language, unlike
// settings_page_title. A host page answers with its own name, so the General entry has the id
// "settings-General" and a host page "Sync" has "settings-Sync".
std::string_view page_name(const SettingsPage& page) {
  switch (page.kind) {
    case SettingsPage::Kind::General:
      return "General";
    case SettingsPage::Kind::Appearance:
      return "Appearance";
    case SettingsPage::Kind::AiConnect:
      return "AiConnect";
    case SettingsPage::Kind::Models:
      return "Models";
    case SettingsPage::Kind::About:
      return "About";
    case SettingsPage::Kind::Custom:
      break;
  }
  return page.name;
}

// Null for the built-in pages and for a host page that is not in `pages`. The result points into
// `pages` and is valid only as long as that storage. Names should be unique, since the first match
// wins.
const SettingsPageInfo* find_host_page(const SettingsPage& page,
                                       std::span<const SettingsPageInfo> pages) {
  if (page.kind != SettingsPage::Kind::Custom) return nullptr;
  for (const SettingsPageInfo& info : pages) {
    if (info.name == page.name) return &info;
  }
  return nullptr;
}

std::string_view page_icon(const SettingsPage& page, std::span<const SettingsPageInfo> pages) {
  switch (page.kind) {
    case SettingsPage::Kind::General:
      return kDefaultIcon;
    case SettingsPage::Kind::Appearance:
      return "icons/sun-moon.svg";
    case SettingsPage::Kind::AiConnect:
      return "icons/bot.svg";
    case SettingsPage::Kind::Models:
      return "icons/hard-drive-download.svg";
    case SettingsPage::Kind::About:
      return "icons/info.svg";
    case SettingsPage::Kind::Custom:
      break;
  }
  const SettingsPageInfo* info = find_host_page(page, pages);
  // Falls back twice: when the page is unknown, and when the host gave it no icon.
  return info && info->icon ? *info->icon : kDefaultIcon;
}

gui::AnyElement nav_item(const SettingsPage& page, std::span<const SettingsPageInfo> pages,
                         bool selected, bool compact, gui::WeakEntity<Settings> settings,
                         gui::App& app) {
  const auto& theme = gui::widgets::Theme::global(app);
  // Worked out now and captured by value, because the hover style is applied later, when the theme
  // reference of this call should no longer be relied on.
  const gui::Hsla hover = theme.color("foreground").opacity(0.05f);
  std::string label = settings_page_title(page, pages);
  gui::Div item =
      gui::div()
          .id(gui::ElementId(gui::SharedString(fmt::format("settings-{}", page_name(page)))))
          .flex()
          .flex_row()
          .items_center()
          .flex_shrink_0()
          .gap(gui::px(10))
          .h(gui::px(32))
          .rounded(gui::px(6))
          .text_size(gui::px(13))
          .text_color(theme.color("sidebar.foreground"))
          .cursor(gui::CursorStyle::PointingHand)
          .when(selected,
                [&](gui::Div&& d) {
                  return std::move(d).bg(theme.color("sidebar.accent.background")).font_weight(500);
                })
          .when(!selected,
                [&](gui::Div&& d) {
                  return std::move(d).hover_deferred(
                      [hover](gui::StyleRefinement s) { return std::move(s).bg(hover); });
                })
          .on_click([page, settings](const gui::ClickEvent&, gui::Window&, gui::App& a) {
            (void)settings.update(a, [&](Settings& s, gui::Context<Settings>& cx) {
              // Changing the page is followed by a notify so that the view redraws. The handler
              // holds the view weakly, and a click that arrives after the view is gone has no
              // effect.
              s.set_page(page);
              cx.notify();
            });
          })
          .child(gui::widgets::icon_path(gui::SharedString(std::string(page_icon(page, pages))))
                     .size(gui::px(16))
                     .text_color(theme.color("muted.foreground")));
  // In the narrow layout the label survives only as a tooltip. The bar is 52 px wide with 8 px
  // padding on each side, which leaves about 36 px for the centred 16 px icon.
  if (compact) {
    return std::move(item).justify_center().tooltip(gui::widgets::Tooltip::text(std::move(label)));
  }
  return std::move(item)
      .px(gui::px(10))
      .child(ui::fit::FitLabel("label", gui::SharedString(std::move(label)))
                 .flex_1()
                 .min_w(gui::px(0)));
}

// One settings row, drawn with the theme of the moment.
struct SettingsItem {
  std::string title;
  std::optional<std::string> description;
  gui::AnyElement control;

  // Callable on an rvalue only, because it moves the title, description and control out of the
  // item; an item can be rendered once.
  gui::AnyElement render(gui::Window&, gui::App& app) && {
    const auto& theme = gui::widgets::Theme::global(app);
    gui::Div label = gui::div();
    // The minimum width works together with the wrapping of the row: when 180 px of text, the 20
    // px gap and the control do not fit side by side, the control moves to a line below instead of
    // squeezing the text.
    label = std::move(label)
                .flex()
                .flex_col()
                .flex_1()
                .min_w(gui::px(180))
                .gap(gui::px(2))
                .child(gui::div()
                           .text_size(gui::px(13))
                           .font_weight(500)
                           .text_color(theme.color("foreground"))
                           .child(std::move(title)));
    // An absent description adds no element, so the title alone is centred against the control.
    if (description) {
      label = std::move(label).child(gui::div()
                                         .text_size(gui::px(12))
                                         .line_height(gui::px(16))
                                         .text_color(theme.color("muted.foreground"))
                                         .whitespace_normal()
                                         .child(std::move(*description)));
    }
    return gui::div()
        .flex()
        .flex_row()
        .flex_wrap()
        .items_center()
        .gap_x(gui::px(20))
        .gap_y(gui::px(8))
        .px(gui::px(16))
        .py(gui::px(12))
        .child(std::move(label))
        // The control is the row's second item even when there is none, as an empty box.
        .child(control ? std::move(control) : gui::AnyElement(gui::div()));
  }
};

// Asks for the same list that models_page draws, so the navigation does not offer a models page
// without rows.
bool uses_models(gui::App& app) {
  return !ml::models_with_dependencies(app).empty();
}

}  // namespace

// Wraps the row as a component, which delays reading the theme until the row is rendered; callers
// therefore need not pass the app.
gui::AnyElement settings_item(std::string title, std::optional<std::string> description,
                              gui::AnyElement control) {
  return gui::component(SettingsItem{std::move(title), std::move(description), std::move(control)});
}

std::string settings_page_title(const SettingsPage& page, std::span<const SettingsPageInfo> pages) {
  const ui::texts::ShellTexts& t = ui::texts::shell_texts();
  switch (page.kind) {
    case SettingsPage::Kind::General:
      return std::string(t.page_general);
    case SettingsPage::Kind::Appearance:
      return std::string(t.page_appearance);
    case SettingsPage::Kind::AiConnect:
      return std::string(ui::texts::ai_connect_texts().ai_connect);
    case SettingsPage::Kind::Models:
      return std::string(t.models_title);
    case SettingsPage::Kind::About:
      return std::string(t.page_about);
    case SettingsPage::Kind::Custom:
      break;
  }
  const SettingsPageInfo* info = find_host_page(page, pages);
  // An unknown host page, or one without a title function, gets an empty title. The function is
  // called at each use, so a host can return a title in the current language.
  if (!info || !info->title) return {};
  return info->title();
}

// The order here is the order in the navigation. General, Appearance and About are always present,
// the host's pages keep their own order after Appearance, and the other two depend on the state of
// the moment. One host page, no session and no models give four entries: General, Appearance, the
// host page and About.
std::vector<SettingsPage> settings_pages(std::span<const SettingsPageInfo> host_pages,
                                         gui::App& app) {
  std::vector<SettingsPage> pages{{.kind = SettingsPage::Kind::General},
                                  {.kind = SettingsPage::Kind::Appearance}};
  for (const SettingsPageInfo& info : host_pages) {
    pages.push_back({.kind = SettingsPage::Kind::Custom, .name = info.name});
  }
  // Tested at each render, so the entry comes and goes with the session; the constructor's
  // observer causes that redraw.
  if (ai_connect_has_session(app)) pages.push_back(kAiConnectPage);
  if (uses_models(app)) pages.push_back({.kind = SettingsPage::Kind::Models});
  pages.push_back({.kind = SettingsPage::Kind::About});
  return pages;
}

// Sets up what makes the view redraw. The subscriptions are kept in the view itself, so they last
// as long as it does.
Settings::Settings(std::vector<SettingsPageInfo> host_pages, gui::Window& window,
                   gui::Context<Settings>& cx)
    : host_pages_(std::move(host_pages)), focus_(cx.focus_handle()) {
  subscriptions_.push_back(cx.template observe_global<PreferencesGlobal>(
      [](Settings&, gui::Context<Settings>& c) { c.notify(); }));
  // A change of the system's light or dark appearance is passed on to the theme code instead of
  // merely redrawing, since the colours themselves may have to change.
  subscriptions_.push_back(window.observe_appearance(
      [](gui::Window& w, gui::App& app) { ui::theme::reapply_appearance(w.appearance(), app); }));
  // The updater is optional: without the global, or once its entity has been released, nothing is
  // observed and the page works without it. The lookup happens once per view.
  if (const auto* updates = cx.template try_global<update::UpdatesGlobal>()) {
    if (std::optional<gui::Entity<update::Updates>> entity = updates->updates.upgrade()) {
      subscriptions_.push_back(cx.observe(*entity, [](Settings&, gui::Entity<update::Updates>,
                                                      gui::Context<Settings>& c) { c.notify(); }));
    }
  }
  // The AI Connect page follows the session (on, off, assistants connecting).
  std::optional<gui::Subscription> session =
      observe_ai_connect(cx, [weak = cx.weak_entity()](gui::App& app) {
        (void)weak.update(app, [](Settings&, gui::Context<Settings>& c) { c.notify(); });
      });
  // Empty when there is nothing to observe, so it is added only if present.
  if (session) subscriptions_.push_back(std::move(*session));
}

gui::AnyElement Settings::render(gui::Window& window, gui::Context<Settings>& cx) {
  return render_settings_window(*this, window, cx);
}

gui::AnyElement render_settings_window(Settings& settings, gui::Window& window,
                                       gui::Context<Settings>& cx) {
  const auto& theme = gui::widgets::Theme::global(cx);
  const std::string title(ui::texts::shell_texts().settings_title);
  // Set at each render, so the title follows a change of the interface language while the window
  // is open.
  window.set_window_title(title);
  // Decided anew from the current width, so resizing switches the layout; navigation and body
  // receive the same value and cannot disagree.
  const bool compact = window.viewport_size().width < kCompactBelow;

  gui::Div nav = gui::div();
  nav = std::move(nav)
            .id("settings-nav")
            .flex()
            .flex_col()
            .flex_shrink_0()
            .w(gui::px(compact ? 52 : 200))
            .h_full()
            .py(gui::px(10))
            .px(gui::px(compact ? 8 : 10))
            .gap(gui::px(2))
            .bg(theme.color("sidebar.background"))
            .border_r(1)
            .border_color(theme.color("sidebar.border"));
  // Page equality decides the highlight. A shown page that has dropped out of the list leaves no
  // entry highlighted.
  for (const SettingsPage& page : settings_pages(settings.host_pages(), cx)) {
    nav = std::move(nav).child(nav_item(page, settings.host_pages(), page == settings.page(),
                                        compact, cx.weak_entity(), cx));
  }
  // A handle is captured rather than the window reference, which must not outlive this call.
  const gui::AnyWindowHandle self = window.handle();
  return gui::div()
      .id("settings")
      .track_focus(settings.focus_handle())
      .on_action<ChoosePreference>([](const ChoosePreference& choice, gui::Window&, gui::App& a) {
        // A default-made ChoosePreference has a null setter and is ignored.
        if (choice.set)
          update_preferences(a, [&](ShellPreferences& p) { choice.set(p, choice.value); });
      })
      .on_action<CloseDocument>([self](const CloseDocument&, gui::Window& w, gui::App&) {
        // Acts only when the action comes from this very window, so that another window is not
        // closed by it.
        if (w.handle() == self) w.close();
      })
      .size_full()
      .flex()
      .flex_col()
      .bg(theme.color("background"))
      .text_color(theme.color("foreground"))
      .child(ui::chrome::TitleBar{
          .center = gui::AnyElement(gui::div()
                                        .id("settings-title")
                                        .text_size(gui::px(13))
                                        .font_weight(600)
                                        .text_color(theme.color("foreground"))
                                        .child(title)),
      })
      .child(gui::div()
                 .flex()
                 .flex_row()
                 .flex_1()
                 .min_h(gui::px(0))
                 .child(std::move(nav))
                 .child(render_settings_body(settings, compact, window, cx)));
}

// A recorded window counts only while its root can still be reached; the global itself is not
// cleared when the user closes the window.
std::optional<gui::WindowHandle<gui::widgets::Root>> settings_window(gui::App& app) {
  const SettingsWindow* open = app.try_global<SettingsWindow>();
  if (!open || !open->window.root(app)) return std::nullopt;
  return open->window;
}

// Goes through the weak view rather than the window handle, and gives none both before the first
// opening and after the view is released.
std::optional<gui::FocusHandle> settings_focus(gui::App& app) {
  const SettingsWindow* open = app.try_global<SettingsWindow>();
  if (!open) return std::nullopt;
  std::optional<gui::Entity<Settings>> settings = open->settings.upgrade();
  if (!settings) return std::nullopt;
  return settings->read(app).focus_handle();
}

// At most one settings window is wanted: an existing one is activated and keeps its page, and a
// new one is made only when there is none or the recorded one no longer answers.
void open_settings_window(gui::App& app) {
  if (const SettingsWindow* open = app.try_global<SettingsWindow>()) {
    // A window the user has closed reports itself gone; a new one opens then.
    if (open->window.update(app, [](gui::widgets::Root&, gui::Window& window,
                                    gui::Context<gui::widgets::Root>&) { window.activate(); })) {
      return;
    }
  }
  // Filled by the callback below, because open_window returns the window's handle but not the view
  // inside it.
  std::optional<gui::WeakEntity<Settings>> made;
  const std::string title(ui::texts::shell_texts().settings_title);
  auto opened = app.open_window<gui::widgets::Root>(
      gui::WindowOptions{
          .bounds = gui::centered_bounds(kSettingsWindowSize, app),
          .min_size = kSettingsWindowMinSize,
          .title = title,
          .titlebar = {.transparent = true, .traffic_light_position = gui::Point<>{18, 13}},
          .app_id = std::string(shell::app().app_id),
      },
      [&](gui::Window& window, gui::App& a) {
        gui::Entity<Settings> view = a.new_entity<Settings>([&](gui::Context<Settings>& cx) {
          // The host is asked for its pages once, when the view is made; they stay the same until
          // the window is opened anew.
          return Settings(host(a)->host_settings_pages(), window, cx);
        });
        // Only a weak reference leaves the callback; the view is handed to the window's root,
        // which displays it.
        made = view.downgrade();
        window.focus(view.read(a).focus_handle());
        return gui::widgets::Root::create(gui::AnyView::from(view), window, a);
      });
  // On failure the global is left as it was, and nothing is reported to the caller.
  if (!opened || !made) return;
  // Replaces the entry of an earlier, closed window, so later calls reach the new one.
  app.set_global(SettingsWindow{*opened, *made});
}

// The window has to be opened first, since the page is set on the view the global names. This
// works for a new window and an existing one alike; if opening failed, the update finds no live
// view and its result is dropped.
void open_settings_page(const SettingsPage& page, gui::App& app) {
  open_settings_window(app);
  const SettingsWindow* open = app.try_global<SettingsWindow>();
  if (!open) return;
  (void)open->settings.update(app, [&](Settings& s, gui::Context<Settings>& cx) {
    s.set_page(page);
    cx.notify();
  });
}

void open_ai_connect_on_click(const gui::ClickEvent&, gui::Window&, gui::App& app) {
  open_settings_page(kAiConnectPage, app);
}

bool open_address(std::string_view address, gui::App& app) {
  if (!address.starts_with("https://") && !address.starts_with("mailto:")) {
    // The address is cut to 200 characters and written in quoted, escaped form, so that a long or
    // odd one cannot flood or break up the log.
    base::log(base::LogLevel::Warn, log_target,
              fmt::format("not opening an address that is neither https nor mailto: {:?}",
                          std::string(address.substr(0, 200))));
    return false;
  }
  app.open_url(std::string(address));
  return true;
}

// The handler owns the address, so the caller's string may go away. A refused address shows
// nothing to the user and leaves only the warning in the log.
gui::Function<void(const gui::ClickEvent&, gui::Window&, gui::App&)> open_address_on_click(
    std::string address) {
  return [address = std::move(address)](const gui::ClickEvent&, gui::Window&, gui::App& app) {
    (void)open_address(address, app);
  };
}

}  // namespace shell::settings
