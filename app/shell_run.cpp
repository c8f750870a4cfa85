#include "app/shell_run.h"

#include <pthread.h>

#include <algorithm>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "app/editor/window_tasks.h"
#include "app/main_window.h"
#include "app/photo_host.h"
#include "app/recent_colours.h"
#include "base/log.h"
#include "gui/app.h"
#include "gui/widgets/init.h"
#include "gui/window.h"
#include "shell/core/app.h"
#include "shell/ui/actions.h"
#include "shell/ui/host.h"
#include "shell/ui/preferences.h"
#include "shell/ui/settings/settings.h"
#include "shell/ui/update/updates.h"
#include "ui/logo/logo.h"
#include "ui/texts/texts.h"
#include "ui/theme/appearance.h"
#include "ui/theme/overrides.h"

namespace shell {

namespace {

// The interface language of the preferences: a stored index, lowered to the last language, or
// the system's when none is stored.
void install_language(std::uint8_t stored) {
  const unsigned language = stored == kLanguageUnset
                                ? static_cast<unsigned>(ui::texts::detect_system_language())
                                : stored;
  ui::texts::set_current_language(static_cast<ui::texts::Language>(
      std::min<unsigned>(language, ui::texts::kLanguageCount - 1)));
}

// The brand logo's master (its SVG drawn at 1024 px), the one costly step of the title bar's
// first frame, made on a thread of its own ("logo-master", joined before shell::run returns)
// while the main window opens and its library loads.
struct PreparedLogo {
  std::string_view source;
  std::optional<ui::logo::SvgDocument> document;
  std::variant<std::monostate, ui::logo::LogoMaster, std::string> master;
};

// After set_logo_svg: the text read is the installed one. No future when no thread could be
// started: the first frame then makes the master itself.
std::future<PreparedLogo> prepare_logo() {
  try {
    return std::async(std::launch::async, [] {
      pthread_setname_np(pthread_self(), "logo-master");
      PreparedLogo logo{.source = ui::logo::logo_svg()};
      auto parsed = ui::logo::parse_logo_svg(logo.source);
      // Unreadable: nothing is handed over, and the logo's first use reports it as before.
      if (!parsed) return logo;
      auto built = ui::logo::build_logo_master(*parsed);
      logo.document = std::move(*parsed);
      if (built) {
        logo.master = std::move(*built);
      } else {
        logo.master = std::move(built.error());
      }
      return logo;
    });
  } catch (...) {
    return {};
  }
}

// Hands the master to the logo cache before the first frame asks for it; a cache that already
// holds a document keeps it.
void install_prepared_logo(std::future<PreparedLogo> prepared, gui::App& app) {
  if (!prepared.valid()) return;
  std::optional<PreparedLogo> logo;
  try {
    logo = prepared.get();
  } catch (...) {
    return;  // the first frame makes the master itself
  }
  if (!logo->document) return;
  if (!app.has_global<ui::logo::BrandLogoCache>()) app.set_global(ui::logo::BrandLogoCache{});
  ui::logo::BrandLogoCache::State& state = *app.global<ui::logo::BrandLogoCache>().state;
  if (state.document) return;
  state.source = logo->source;
  state.document = std::move(logo->document);
  state.master = std::move(logo->master);
}

// Keeps the update check's entity (and with it the automatic loop) for the whole run.
struct UpdatesEntity {
  gui::Entity<update::Updates> entity;
};

// The manual check answers in the main window; without one it only says so in the log.
void check_for_updates_in_main_window(gui::App& app) {
  const auto* main = app.try_global<photo_app::MainWindow>();
  const gui::Result<void> done =
      main == nullptr ? gui::Result<void>(base::fail(gui::Error::WindowNotFound))
                      : main->handle.update(app, [](gui::widgets::Root&, gui::Window& window,
                                                    gui::Context<gui::widgets::Root>& cx) {
                          update::check_for_updates_handler(window, cx);
                        });
  if (!done) {
    base::log(
        base::LogLevel::Error, "shell::update",
        fmt::format("checking for updates found no main window: {}", gui::message(done.error())));
  }
}

void register_action_handlers(gui::App& app) {
  app.on_action<Quit>([](const Quit&, gui::App& a) { handle_quit(a); });
  app.on_action<OpenSettings>(
      [](const OpenSettings&, gui::App& a) { settings::open_settings_window(a); });
  app.on_action<CheckForUpdates>([](const CheckForUpdates&, gui::App& a) {
    a.defer([](gui::App& later) { check_for_updates_in_main_window(later); });
  });
  // The desktops this runs on offer no application-wide hide or show-all: the three actions
  // are handled, so they never fall through to anything else, and do nothing.
  app.on_action<Hide>([](const Hide&, gui::App&) {});
  app.on_action<HideOthers>([](const HideOthers&, gui::App&) {});
  app.on_action<ShowAll>([](const ShowAll&, gui::App&) {});
}

// After any window closes: quit when the main window is no longer open, or when no window is.
// Closing the main window quits through the host, like shell::Quit, so that the Editor (still
// alive while the closed-window listeners run) flushes its open change group and writes
// photo.json first.
void install_quit_rule(gui::App& app) {
  app.on_window_closed([](gui::AnyWindowHandle, gui::App& a) {
       const std::vector<gui::AnyWindowHandle> open = a.windows();
       const auto* main = a.try_global<photo_app::MainWindow>();
       const bool main_gone =
           main != nullptr &&
           std::find(open.begin(), open.end(), gui::AnyWindowHandle(main->handle.window_id())) ==
               open.end();
       if (main_gone) {
         host(a)->quit(a);
       } else if (open.empty()) {
         a.quit();
       }
     })
      .detach();
}

}  // namespace

bool run(gui::App& app, RunInputs inputs) {
  // 1. The start thread's documents; an exception it let escape has already left its crash note.
  std::optional<photo_app::StartupDocuments> documents;
  try {
    documents = inputs.startup.get();
  } catch (...) {
  }
  if (inputs.start_thread.joinable()) inputs.start_thread.join();
  if (!documents) {
    base::log(base::LogLevel::Error, run_log_target, "startup failed");
    app.quit();
    return false;
  }
  const photo_app::Preferences& prefs = documents->preferences;

  set_host(app, std::make_shared<photo_app::PhotoHost>());  // 2
  gui::widgets::init(app);                                  // 3
  ui::logo::set_logo_svg(shell::app().logo);                // 4 (the first call counts)
  std::future<PreparedLogo> logo = prepare_logo();
  install_language(prefs.language);                                           // 5
  ui::theme::set_advanced_mode(prefs.advanced, app);                          // 6
  install_preferences(app, std::make_shared<photo_app::Preferences>(prefs));  // 7
  app.set_global(photo_app::kRecentColourStore);
  ui::theme::install_brand_themes(app);  // 8
  ui::theme::apply_appearance(
      static_cast<ui::theme::Appearance>(std::min<std::uint8_t>(prefs.appearance, kAppearanceDark)),
      app);                             // 9
  apply_reduce_motion(app);             // 10: the photo application always takes part
  app.bind_keys(shell_key_bindings());  // 11
  // 12, 13: the sweep and the loop only when the build configures updates; the entity always.
  app.set_global(UpdatesEntity{update::arm_update_check(app, &update::update_config)});
  register_action_handlers(app);  // 14
  {
    // Quit requests from outside the window reach the host's quit, one at a time.
    auto [quit_sender, quit_receiver] = gui::channel<photo_app::editor::QuitRequest>();
    app.set_global(photo_app::editor::QuitRequests{std::move(quit_sender)});
    photo_app::editor::shell_run_task(std::move(quit_receiver), app).detach();
  }
  install_quit_rule(app);       // 15
  photo_app::open_main_window(  // 16
      photo_app::MainWindowStart{
          .recent_files = std::move(documents->recent),
          .preferences = prefs,
          .start_paths = std::move(inputs.start_paths),
          .arguments = std::move(inputs.arguments),
          .open_requests = std::move(inputs.open_requests),
      },
      app);
  install_prepared_logo(std::move(logo), app);
  return true;
}

}  // namespace shell
