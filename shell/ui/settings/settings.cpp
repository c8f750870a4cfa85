#include "shell/ui/settings/settings.h"

#include <fmt/format.h>

#include <utility>

#include "gui/app.h"
#include "gui/div.h"
#include "gui/view.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/theme.h"
#include "shell/core/app.h"
#include "shell/ui/preferences.h"
#include "shell/ui/settings/ai_connect_hook.h"
#include "shell/ui/settings/blocks.h"
#include "ui/texts/texts.h"

namespace shell::settings {

namespace {

// The app global of the open settings window.
struct SettingsWindow {
  gui::WindowHandle<gui::widgets::Root> window;
  gui::WeakEntity<Settings> settings;
};

constexpr std::string_view kDefaultIcon = "icons/sliders-horizontal.svg";
constexpr std::string_view kAiConnectIcon = "icons/bot.svg";

std::string page_id(const SettingsPage& page) {
  switch (page.kind) {
    case SettingsPage::Kind::General:
      return "settings-General";
    case SettingsPage::Kind::Appearance:
      return "settings-Appearance";
    case SettingsPage::Kind::AiConnect:
      return "settings-AiConnect";
    case SettingsPage::Kind::Models:
      return "settings-Models";
    case SettingsPage::Kind::About:
      return "settings-About";
    case SettingsPage::Kind::Custom:
      break;
  }
  return fmt::format("settings-{}", page.name);
}

const SettingsPageInfo* find_host_page(const SettingsPage& page,
                                       std::span<const SettingsPageInfo> pages) {
  if (page.kind != SettingsPage::Kind::Custom) return nullptr;
  for (const SettingsPageInfo& info : pages) {
    if (info.name == page.name) return &info;
  }
  return nullptr;
}

gui::AnyElement nav_item(const SettingsEntry& entry, bool selected,
                         const gui::widgets::Theme& theme) {
  return gui::div()
      .id(gui::ElementId(gui::SharedString(page_id(entry.page))))
      .flex()
      .flex_row()
      .items_center()
      .gap(gui::px(8))
      .h(gui::px(30))
      .px(gui::px(10))
      .rounded(gui::px(6))
      .text_size(gui::px(13))
      .text_color(theme.color("foreground"))
      .when(selected,
            [&](gui::Div&& d) { return std::move(d).bg(theme.color("sidebar.accent.background")); })
      .cursor(gui::CursorStyle::PointingHand)
      .on_click([page = entry.page](const gui::ClickEvent&, gui::Window&, gui::App& app) {
        open_settings_page(page, app);
      })
      .child(gui::widgets::icon_path(gui::SharedString(entry.icon))
                 .text_color(theme.color("muted.foreground")))
      .child(entry.title ? entry.title() : std::string());
}

// One settings row, drawn with the theme of the moment.
struct SettingsItem {
  std::string title;
  std::optional<std::string> description;
  gui::AnyElement control;

  gui::AnyElement render(gui::Window&, gui::App& app) && {
    const auto& theme = gui::widgets::Theme::global(app);
    gui::Div label = gui::div()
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
        .child(gui::div().id("control").child(std::move(control)));
  }
};

}  // namespace

gui::AnyElement settings_item(std::string title, std::optional<std::string> description,
                              gui::AnyElement control) {
  return gui::component(SettingsItem{std::move(title), std::move(description), std::move(control)});
}
std::optional<std::string> settings_page_title(const SettingsPage& page,
                                               std::span<const SettingsPageInfo> pages) {
  const SettingsPageInfo* info = find_host_page(page, pages);
  if (!info || !info->title) return std::nullopt;
  return info->title();
}

std::vector<SettingsEntry> settings_entries(std::span<const SettingsPageInfo> host_pages,
                                            gui::App& app) {
  std::vector<SettingsEntry> entries;
  for (const SettingsPageInfo& info : host_pages) {
    const SettingsPage page{.kind = SettingsPage::Kind::Custom, .name = info.name};
    std::vector<SettingsPageInfo> pages(host_pages.begin(), host_pages.end());
    entries.push_back(SettingsEntry{
        .page = page,
        .title = [page, pages] { return settings_page_title(page, pages).value_or(std::string()); },
        .icon = std::string(info.icon.value_or(kDefaultIcon)),
        .rows = [page](gui::Window& window,
                       gui::App& app) { return host(app)->settings_rows(page, window, app); },
    });
  }
  if (ai_connect_has_session(app)) {
    entries.push_back(SettingsEntry{
        .page = kAiConnectPage,
        .title = [] { return std::string(ui::texts::ai_connect_texts().ai_connect); },
        .icon = std::string(kAiConnectIcon),
        .rows = [](gui::Window& window,
                   gui::App& app) { return ai_connect_page_blocks(window, app); },
        .blocks = true,
    });
  }
  return entries;
}

Settings::Settings(std::vector<SettingsPageInfo> host_pages, gui::Context<Settings>& cx)
    : host_pages_(std::move(host_pages)) {
  // The first listed page is shown at first.
  const std::vector<SettingsEntry> entries = settings_entries(host_pages_, cx);
  if (!entries.empty()) page_ = entries.front().page;
  subscriptions_.push_back(cx.template observe_global<PreferencesGlobal>(
      [](Settings&, gui::Context<Settings>& c) { c.notify(); }));
  // The AI Connect page follows the session (on, off, assistants connecting).
  std::optional<gui::Subscription> session =
      observe_ai_connect(cx, [weak = cx.weak_entity()](gui::App& app) {
        (void)weak.update(app, [](Settings&, gui::Context<Settings>& c) { c.notify(); });
      });
  if (session) subscriptions_.push_back(std::move(*session));
}

bool Settings::show(const SettingsPage& page, gui::App& app) {
  for (const SettingsEntry& entry : settings_entries(host_pages_, app)) {
    if (entry.page == page) {
      page_ = page;
      return true;
    }
  }
  return false;
}

gui::AnyElement Settings::render(gui::Window& window, gui::Context<Settings>& cx) {
  const auto& theme = gui::widgets::Theme::global(cx);
  const std::string title(ui::texts::shell_texts().settings_title);
  window.set_window_title(title);

  const std::vector<SettingsEntry> entries = settings_entries(host_pages_, cx);
  gui::Div nav = gui::div()
                     .id("settings-nav")
                     .flex()
                     .flex_col()
                     .flex_shrink_0()
                     .w(gui::px(200))
                     .h_full()
                     .py(gui::px(10))
                     .px(gui::px(10))
                     .gap(gui::px(2))
                     .bg(theme.color("sidebar.background"))
                     .border_r(1)
                     .border_color(theme.color("sidebar.border"));
  gui::Div rows = gui::div().id("settings-rows").flex().flex_col().gap(gui::px(16));
  std::string page_title;
  for (const SettingsEntry& entry : entries) {
    const bool shown = entry.page == page_;
    nav = std::move(nav).child(nav_item(entry, shown, theme));
    if (!shown) continue;
    page_title = entry.title ? entry.title() : std::string();
    std::vector<gui::AnyElement> page_rows = entry.rows(window, cx);
    if (entry.blocks) {
      for (gui::AnyElement& block : page_rows) rows = std::move(rows).child(std::move(block));
    } else {
      rows = std::move(rows).child(settings_block(std::move(page_rows), cx));
    }
  }
  gui::Div body = gui::div()
                      .id("settings-body")
                      .flex()
                      .flex_col()
                      .flex_1()
                      .min_w(gui::px(0))
                      .h_full()
                      .overflow_y_scroll()
                      .p(gui::px(24))
                      .gap(gui::px(16))
                      .child(gui::div()
                                 .id("settings-page-title")
                                 .text_size(gui::px(18))
                                 .line_height(gui::px(24))
                                 .font_weight(600)
                                 .child(std::move(page_title)))
                      .child(std::move(rows));
  return gui::div()
      .id("settings")
      .size_full()
      .flex()
      .flex_row()
      .bg(theme.color("background"))
      .text_color(theme.color("foreground"))
      .child(std::move(nav))
      .child(std::move(body));
}

std::optional<gui::WindowHandle<gui::widgets::Root>> settings_window(gui::App& app) {
  const SettingsWindow* open = app.try_global<SettingsWindow>();
  if (!open || !open->window.root(app)) return std::nullopt;
  return open->window;
}

void open_settings_window(gui::App& app) {
  if (const SettingsWindow* open = app.try_global<SettingsWindow>()) {
    // A window the user has closed reports itself gone; a new one opens then.
    if (open->window.update(app, [](gui::widgets::Root&, gui::Window& window,
                                    gui::Context<gui::widgets::Root>&) { window.activate(); })) {
      return;
    }
  }
  std::optional<gui::WeakEntity<Settings>> made;
  const std::string title(ui::texts::shell_texts().settings_title);
  auto opened = app.open_window<gui::widgets::Root>(
      gui::WindowOptions{
          .bounds = gui::centered_bounds(kSettingsWindowSize, app),
          .min_size = kSettingsWindowMinSize,
          .title = title,
          .app_id = std::string(shell::app().app_id),
      },
      [&](gui::Window& window, gui::App& a) {
        gui::Entity<Settings> view = a.new_entity<Settings>([&](gui::Context<Settings>& cx) {
          return Settings(host(a)->host_settings_pages(), cx);
        });
        made = view.downgrade();
        return gui::widgets::Root::create(gui::AnyView::from(view), window, a);
      });
  if (!opened || !made) return;
  app.set_global(SettingsWindow{*opened, *made});
}

void open_settings_page(const SettingsPage& page, gui::App& app) {
  open_settings_window(app);
  const SettingsWindow* open = app.try_global<SettingsWindow>();
  if (!open) return;
  (void)open->settings.update(app, [&](Settings& s, gui::Context<Settings>& cx) {
    if (s.show(page, cx)) cx.notify();
  });
}

}  // namespace shell::settings
