// `shell_gallery --view settings`: the settings window on one page, with a host of two pages
// (Library and Editing) that keeps recent documents and offers guides, and two local models.
// `--compact` draws the window 600 px wide, below the width where the page column turns to
// icons. `--screenshot FILE` (and `--bounds FILE`) as for the other views; `--colours FILE`
// writes the theme colours the shots are checked against.
#include "shell/gallery/settings_view.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/json/value.h"
#include "base/json/write.h"
#include "doc/models/manifest.h"
#include "gui/gui.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "gui/widgets/root.h"
#include "gui/widgets/switch.h"
#include "gui/widgets/theme.h"
#include "shell/core/app.h"
#include "shell/core/ml/models.h"
#include "shell/ui/host.h"
#include "shell/ui/ml/downloads.h"
#include "shell/ui/settings/settings.h"
#include "ui/gallery/shots.h"
#include "ui/logo/logo.h"
#include "ui/texts/texts.h"

namespace shell_gallery {

namespace {

// Shows the settings window, or a narrower window around the same view, filled from a made-up host
// and model list. `run_settings_view` reads the options, installs the app info, logo, language and
// model source, then starts the application and sets the host, from which the settings take their
// extra pages and rows. Both ways of opening end in one window handle, which the screenshot task
// uses once the page is laid out. Page names are the keys that tie it together: the option check,
// `page_named` and `GalleryHost` must spell them alike.
constexpr shell::AppInfo kSettingsGalleryApp{
    .short_key = "photo",
    .name = "Zorv Vantorra",
    .app_id = "org.zorv.vantorra.gallery",
    .website = "https://zorv.example",
    .product = "zorv-photo",
    .temp_prefix = "zorv-photo",
    .support_email = "support@zorv.example",
};

// Says that it offers guides while its list is empty: enough for settings that depend on guides
// being offered, without any articles behind them.
class GalleryGuides final : public shell::StartContent {
 public:
  void open_paths(std::vector<std::filesystem::path>, gui::Window&, gui::App&) override {}
  shell::learn::GuideList guides() const override {
    // An empty list behind a real pointer, so a caller can go through it without a null check.
    return std::make_shared<const std::vector<shell::learn::Guide>>();
  }
  bool can_open_path(const std::filesystem::path&) const override { return false; }
  bool offers_guides() const override { return true; }
};

// Two pages of switches, a recent list of two documents and the guides.
class GalleryHost final : public shell::DefaultHost {
 public:
  // This and the next answer are fixed; no list of documents stands behind them here.
  bool keeps_recent_documents(gui::App&) const override { return true; }
  bool has_recent_documents(gui::App&) const override { return true; }
  // `name` is the key that `settings_rows` compares with and `page_named` fills in; `title` is the
  // text for display, made on call, and stays English in every language.
  std::vector<shell::SettingsPageInfo> host_settings_pages() const override {
    return {{.name = "Library",
             .title = [] { return std::string("Library"); },
             .icon = "icons/images.svg"},
            {.name = "Editing",
             .title = [] { return std::string("Editing"); },
             .icon = "icons/sliders-horizontal.svg"}};
  }
  std::shared_ptr<shell::StartContent> start_content() const override {
    return std::make_shared<GalleryGuides>();
  }
  std::vector<gui::AnyElement> settings_rows(const shell::SettingsPage& page, gui::Window&,
                                             gui::App&) override {
    std::vector<gui::AnyElement> rows;
    // The built-in kinds, such as General or Models, get no rows from this host.
    if (page.kind != shell::SettingsPage::Kind::Custom) return rows;
    // A null note becomes no note at all, as for "sidecars". The id belongs to the switch, so it
    // should differ between rows of one page. The state is the fixed `on` value, and no handler is
    // attached here.
    const auto row = [&](const char* id, const char* title, const char* note, bool on) {
      rows.push_back(shell::settings::settings_item(
          title, note ? std::optional<std::string>(note) : std::nullopt,
          gui::AnyElement(gui::widgets::Switch(id).checked(on))));
    };
    if (page.name == "Library") {
      row("import-copy", "Copy photos into the library", "Leave the originals where they are.",
          false);
      row("sidecars", "Keep an XMP file next to each photo", nullptr, true);
    } else if (page.name == "Editing") {
      row("pro-names", "Use the professional names", "Exposure, highlights and shadows.", false);
    }
    return rows;
  }
};

// Two models: the people finder (which needs the runtime) and the subject finder.
doc::models::ModelManifest gallery_manifest() {
  doc::models::ModelManifest manifest;
  manifest.format = 1;
  manifest.base_url = "https://models.example";
  // The checksum is 64 digits long, the length of a SHA-256 written in hex.
  const auto file = [](const char* name, std::uint64_t size) {
    doc::models::ModelFile f;
    f.name = name;
    f.size = size;
    f.sha256 = std::string(64, '0');
    return f;
  };
  // Fills in what the entries have in common: the id doubles as the name, the project as the
  // source, and there is one file per model. Dependencies aren't covered; the caller adds them to
  // the result.
  const auto model = [&](const char* id, doc::models::ModelKind kind, const char* file_name,
                         std::uint64_t size, const char* project, const char* licence) {
    doc::models::Model m;
    m.id = id;
    m.name = id;
    m.version = "1";
    m.kind = kind;
    m.licence = licence;
    m.project = project;
    m.source = project;
    m.file.push_back(file(file_name, size));
    return m;
  };
  // The runtime is an entry like the models, with the id that `people.needs` refers to below.
  // Renaming it means changing both.
  manifest.model.push_back(model("runtime", doc::models::ModelKind::Runtime, "runtime.so",
                                 18'000'000, "https://onnxruntime.ai", "MIT"));
  doc::models::Model people = model("people", doc::models::ModelKind::People, "people.onnx",
                                    12'000'000, "https://github.com/acme/finders", "MIT");
  // Set before the push, since `push_back` stores a copy and a later change to `people` wouldn't
  // reach the manifest.
  people.needs = "runtime";
  manifest.model.push_back(people);
  manifest.model.push_back(model("subject", doc::models::ModelKind::Subject, "subject.onnx",
                                 176'000'000, "https://github.com/acme/finders", "Apache-2.0"));
  return manifest;
}

// A name without a match gives General. `run_settings_view` has already turned unknown names away,
// so only "General" itself gets that far; a page added to that check but not here would quietly
// show General.
shell::SettingsPage page_named(const std::string& name) {
  using Kind = shell::SettingsPage::Kind;
  if (name == "Appearance") return {.kind = Kind::Appearance};
  if (name == "Models") return {.kind = Kind::Models};
  if (name == "About") return {.kind = Kind::About};
  if (name == "Library") return {.kind = Kind::Custom, .name = "Library"};
  if (name == "Editing") return {.kind = Kind::Custom, .name = "Editing"};
  return {.kind = Kind::General};
}

// The compact shot: the same view in a window of its own, narrower than the settings window.
// The theme's colours the shots are checked against, as {"key": [r, g, b]} in 0 to 255.
bool write_colours(gui::App& app, const std::string& path) {
  // Reads the theme in force at the time of the call, so the light or dark mode must have been
  // chosen before.
  const auto& theme = gui::widgets::Theme::global(app);
  base::json::Object colours;
  for (const char* key : {"background", "foreground", "sidebar.background",
                          "sidebar.accent.background", "sidebar.foreground", "border"}) {
    // Channels run from 0 to 1 and are rounded, not cut off: 0.5 × 255 = 127.5 is written as 128.
    const gui::Rgba c = theme.color(key).to_rgba();
    colours.insert(key, base::json::Array{std::round(c.r * 255), std::round(c.g * 255),
                                          std::round(c.b * 255)});
  }
  return base::write_file_atomically(path, base::json::write_pretty(std::move(colours)))
      .has_value();
}

std::optional<gui::AnyWindowHandle> open_compact(const shell::SettingsPage& page, gui::App& app) {
  gui::WindowOptions options;
  options.bounds = gui::centered_bounds({600, 540}, app);
  options.title = "shell gallery";
  auto window = app.open_window<gui::widgets::Root>(options, [&](gui::Window& w, gui::App& a) {
    gui::Entity<shell::settings::Settings> view =
        a.new_entity<shell::settings::Settings>([&](gui::Context<shell::settings::Settings>& cx) {
          // Takes its pages from the installed host, so `set_host` must have run before this
          // window is opened.
          shell::settings::Settings s(shell::host(a)->host_settings_pages(), w, cx);
          // Chosen before the view is handed over, so the first frame already shows the wanted
          // page.
          s.set_page(page);
          return s;
        });
    return gui::widgets::Root::create(gui::AnyView::from(view), w, a);
  });
  // Says nothing itself; the caller reports a missing window in the same way for both sizes.
  if (!window) return std::nullopt;
  return gui::AnyWindowHandle(window->window_id());
}

}  // namespace

int run_settings_view(int argc, char** argv) {
  std::string screenshot, bounds, colours, page = "General";
  bool dark = false, compact = false;
  ui::texts::Language language = 0;
  auto usage = [] {
    std::fprintf(
        stderr,
        "usage: shell_gallery --view settings [--page "
        "General|Appearance|Models|About|Library|Editing] [--dark] [--compact] "
        "[--lang en|de|fr|es|hu|sk|ro] [--screenshot FILE [--bounds FILE] [--colours FILE]]\n");
    return 2;
  };
  // Starts at 3, after the program name, `--view` and `settings`.
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--bounds") == 0 && i + 1 < argc) {
      bounds = argv[++i];
    } else if (std::strcmp(argv[i], "--colours") == 0 && i + 1 < argc) {
      colours = argv[++i];
    } else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      page = argv[++i];
      // Keep this list in step with `page_named` and the usage text.
      if (page != "General" && page != "Appearance" && page != "Models" && page != "About" &&
          page != "Library" && page != "Editing")
        return usage();
    } else if (std::strcmp(argv[i], "--dark") == 0) {
      dark = true;
    } else if (std::strcmp(argv[i], "--compact") == 0) {
      compact = true;
    } else if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
      auto code = ui::texts::language_from_code(argv[++i]);
      if (!code) return usage();
      language = *code;
    } else {
      return usage();
    }
  }
  shell::set_app(kSettingsGalleryApp);
  static const std::string logo = [] {
    std::ifstream f(ZV_SOURCE_DIR "/ui/logo/logo.svg");
    return std::string(std::istreambuf_iterator<char>(f), {});
  }();
  if (!logo.empty()) ui::logo::set_logo_svg(logo);
  ui::texts::set_current_language(language);
  // Static because the model source is given its address, which must stay valid after this block
  // of setup.
  static const doc::models::ModelManifest manifest = gallery_manifest();
  shell::ml::set_model_source({&manifest, false});
  int status = 0;
  gui::Application::create({"shell-gallery"})
      .with_assets(std::make_unique<gui::widgets::IconAssets>())
      .run([&](gui::App& app) {
        // Comes before `write_colours`, so the file holds the colours of the mode asked for with
        // `dark`.
        ui_gallery::start_app(app, dark);
        shell::set_host(app, std::make_shared<GalleryHost>());
        // A failed write sets the exit status but doesn't stop the run: the window still opens and
        // a screenshot can still be taken. The colours are written even when no screenshot is
        // wanted.
        if (!colours.empty() && !write_colours(app, colours)) {
          std::fprintf(stderr, "shell_gallery: cannot write %s\n", colours.c_str());
          status = 1;
        }
        // The ids must match those in `gallery_manifest`. The runtime isn't registered itself; it
        // comes in only as what "people" needs.
        shell::ml::register_app_model(app, "people");
        shell::ml::register_app_model(app, "subject");
        const shell::SettingsPage shown = page_named(page);
        std::optional<gui::AnyWindowHandle> handle;
        if (compact) {
          handle = open_compact(shown, app);
        } else {
          // The call gives back no handle that is used here, so the window is looked up
          // afterwards; if there is none, `handle` stays empty and the check below catches it.
          shell::settings::open_settings_page(shown, app);
          if (auto w = shell::settings::settings_window(app))
            handle = gui::AnyWindowHandle(w->window_id());
        }
        if (!handle) {
          std::fprintf(stderr, "shell_gallery: the settings window did not open\n");
          status = 1;
          app.quit();
          return;
        }
        (void)handle->update(app, [](gui::Window& w, gui::App&) { w.set_recording(true); });
        // Without a file name the window stays open for use by hand.
        if (screenshot.empty()) return;
        // The handle is copied because `handle` is a local of this callback, which returns while
        // the task is still waiting. The strings and `status` belong to `run_settings_view`, which
        // is still inside `run` then, so references will do.
        app.spawn(
               [h = *handle, &screenshot, &bounds, &status](gui::AsyncApp cx) -> gui::Task<void> {
                 // Both the page's body and the navigation must be there before the shot, so a
                 // half-built window isn't saved.
                 std::vector<std::string> names{std::string("settings-body"),
                                                std::string("settings-nav")};
                 const bool ready = co_await ui_gallery::wait_for_elements(
                     cx, h, std::move(names), std::chrono::milliseconds(500),
                     std::chrono::seconds(20), "shell_gallery");
                 (void)cx.update([&](gui::App& a) {
                   // If they don't turn up in time, no picture is written, and the run ends with
                   // status 1 instead of hanging.
                   if (!ready) {
                     status = 1;
                     a.quit();
                     return;
                   }
                   (void)h.update(a, [&](gui::Window& w, gui::App&) {
                     ui_gallery::save_next_frame(w, screenshot, bounds, status, "shell_gallery");
                   });
                 });
               })
            .detach();
      });
  return status;
}

}  // namespace shell_gallery
