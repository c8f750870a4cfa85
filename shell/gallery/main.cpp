// shell_gallery: the shell's own views in a window of their own, in the light or (`--dark`)
// the dark mode and any language. `--page about` opens the About box through the About action;
// `--page search` shows the start screen's search field over a list of tasks and guides,
// clicks into the field and types `--type TEXT` (default "crop wh"; "" leaves the placeholder
// beside the caret), the list keeping the entries the query finds, best first.
// `--screenshot FILE` writes a PNG once everything has settled (and `--bounds FILE` where each
// element with an id lies) and quits. `--view settings` and `--view start` show the settings
// window and the start screen instead (settings_view.cpp, start_view.cpp).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "gui/widgets/input.h"
#include "gui/widgets/root.h"
#include "shell/core/app.h"
#include "shell/core/search.h"
#include "shell/gallery/learn_view.h"
#include "shell/gallery/settings_view.h"
#include "shell/gallery/start_view.h"
#include "shell/gallery/welcome_view.h"
#include "shell/ui/about.h"
#include "shell/ui/actions.h"
#include "shell/ui/search_field.h"
#include "ui/gallery/shots.h"
#include "ui/logo/logo.h"
#include "ui/texts/texts.h"
#include "ui/theme/appearance.h"
#include "ui/theme/overrides.h"
#include "ui/theme/palette.h"

namespace {

// Turns a command line into one gallery window and, if asked, a picture of it. `main` first hands
// `--view` runs to the function for that view; otherwise it reads its own options, installs the
// app info, logo and language, and starts the application. `run_page` then drives either page the
// same way: open the window, wait, act on it (dispatch About, or click and type), wait again, save
// a frame. The option strings and `status` are locals of `main` that the waiting task holds by
// reference, so they have to live until `run` returns.
constexpr shell::AppInfo kGalleryApp{
    .short_key = "photo",
    .name = "Zorv Vantorra",
    .app_id = "org.zorv.vantorra.gallery",
    .website = "https://zorv.example",
    .product = "zorv-photo",
    .temp_prefix = "zorv-photo",
};

// Points at string literals, which live as long as the program, so entries can be passed around by
// address.
struct Entry {
  const char* title;
  const char* secondary;
};

// What a start screen lists: tasks, guides and recent documents, some of them accented.
constexpr Entry kEntries[] = {
    {"Crop to a white border", "Frame a photo with an even margin for printing."},
    {"Crop and straighten", "Trim the edges and level the horizon while you look."},
    {"Black and white", "Crop first, then turn the photo into a monochrome one."},
    {"White balance", "Correct a colour cast with the picker or the temperature slider."},
    {"Élő színek", "Erősebb színek a fakó képeken; crop marks while you work."},
    {"Schärfe und Kontrast", "Details hervorheben, ohne Rauschen zu verstärken."},
    {"Harbour at dawn.jpg", "Recent document · Pictures/2025/Crop tests"},
    {"Export for the web", "Smaller files in sRGB, with or without the photo's metadata."},
};

// The results are worked out afresh in each render from the text in `input`. `changes` ties the
// two together: its handler calls `notify`, which asks for the render that picks up the new text.
struct SearchPage {
  gui::Entity<gui::widgets::InputState> input;
  gui::Subscription changes;

  gui::AnyElement render(gui::Window& window, gui::Context<SearchPage>& cx) {
    const auto& palette = ui::theme::accent_palette(cx);
    const std::string query = input.read(cx).value();
    std::vector<std::pair<std::uint32_t, const Entry*>> found;
    for (const Entry& e : kEntries) {
      // With no query each entry gets the same score of 0, so the sort below leaves the table's
      // order as it is. With a query, an entry without a score is left out.
      if (query.empty()) {
        found.emplace_back(0, &e);
      } else if (auto score = shell::search_match_score(query, e.title, e.secondary)) {
        found.emplace_back(*score, &e);
      }
    }
    // Stable, so equal scores keep the order of `kEntries`: scores 5, 9, 5 for the first three
    // entries list the second, then the first, then the third.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    auto list = gui::div().id("results").flex().flex_col().gap(gui::px(2));
    for (std::size_t i = 0; i < found.size(); ++i) {
      // The id follows the position, not the entry: result 0 is whichever entry leads now. That
      // row also gets the darker `well` ground, even when the query is empty and nothing has been
      // ranked.
      list = std::move(list).child(gui::div()
                                       .id(gui::ElementId("result", i))
                                       .flex()
                                       .flex_col()
                                       .px(gui::px(10))
                                       .py(gui::px(6))
                                       .rounded(gui::px(6))
                                       .bg(i == 0 ? palette.well : palette.background)
                                       .child(gui::div()
                                                  .text_size(gui::px(13))
                                                  .text_color(palette.text)
                                                  .child(std::string(found[i].second->title)))
                                       .child(gui::div()
                                                  .truncate()
                                                  .text_size(gui::px(12))
                                                  .text_color(palette.text_muted)
                                                  .child(std::string(found[i].second->secondary))));
    }
    return gui::div()
        .id("search-page")
        .size_full()
        .flex()
        .flex_col()
        .gap(gui::px(12))
        .p(gui::px(16))
        .bg(palette.background)
        .child(gui::div().id("search").child(
            shell::search_field(input, "Search guides, tasks, templates and recent documents",
                                query.empty(), std::nullopt, window, cx)))
        .child(std::move(list));
  }
};

// The About page: an empty window whose content handles the About action as the shell does.
struct AboutPage {
  // Shared with the act in `main`, which focuses this same handle before it sends the action. It
  // has to be the handle tracked below for the focus to land on the element that holds the
  // handler.
  std::shared_ptr<gui::FocusHandle> focus;
  gui::AnyElement render(gui::Window&, gui::Context<AboutPage>& cx) {
    return gui::div()
        .size_full()
        .bg(ui::theme::accent_palette(cx).background)
        .track_focus(*focus)
        .on_action<shell::About>(
            [](const shell::About&, gui::Window& w, gui::App& a) { shell::open_about_box(w, a); });
  }
};

// Each character of `text` as a key press that types it.
void type(gui::Window& window, std::string_view text) {
  // Walks the text by UTF-8 sequence, not by byte, since half a letter is no valid key text. Empty
  // text sends no keys.
  for (std::size_t pos = 0; pos < text.size();) {
    // Starts at one, so the loop moves forward even if the text begins with a stray continuation
    // byte.
    std::size_t n = 1;
    // Continuation bytes have the form 10xxxxxx. For "é", bytes C3 A9, the second gives A9 & C0 =
    // 80, so `n` becomes 2 and both bytes go out as one key.
    while (pos + n < text.size() && (static_cast<unsigned char>(text[pos + n]) & 0xC0) == 0x80) {
      ++n;
    }
    const std::string ch(text.substr(pos, n));
    gui::Keystroke k;
    // The space bar goes by a name as a key, while `key_char` keeps the character that is to be
    // inserted.
    k.key = ch == " " ? "space" : ch;
    k.key_char = ch;
    window.on_input(gui::KeyDownEvent{k});
    window.on_input(gui::KeyUpEvent{k});
    pos += n;
  }
}

// `open` builds the root view while the window is being made; `act` runs once, after the first
// wait, whether or not a screenshot was asked for. `act` is copied into the task, so what it
// captures by value stays with it; `screenshot`, `bounds` and `status` are only referred to and
// must outlast the application's run.
template <class Open, class Act>
void run_page(gui::App& app, gui::Size<gui::Pixels> size, Open open, Act act,
              const std::string& screenshot, const std::string& bounds, int& status) {
  gui::WindowOptions options;
  options.bounds = gui::centered_bounds(size, app);
  options.title = "shell gallery";
  auto window = app.open_window<gui::widgets::Root>(options, [&](gui::Window& w, gui::App& a) {
    return gui::widgets::Root::create(gui::AnyView::from(open(w, a)), w, a);
  });
  // Quitting here lets `run` return, so that `main` can pass the 1 on as the exit status.
  if (!window) {
    std::fprintf(stderr, "shell_gallery: %s\n", std::string(gui::message(window.error())).c_str());
    status = 1;
    app.quit();
    return;
  }
  // The task keeps this handle rather than a reference to the window, because the user may close
  // the window during the waits. The results of `update` are dropped for the same reason.
  const gui::AnyWindowHandle handle(window->window_id());
  (void)handle.update(app, [](gui::Window& w, gui::App&) { w.set_recording(true); });
  // Real time: the first frames lay the page out; the dialog takes a moment to appear.
  app.spawn([handle, act, &screenshot, &bounds, &status](gui::AsyncApp cx) -> gui::Task<void> {
       // Gives the page its first layout before `act` runs; the click on the search field needs an
       // element that has already been placed.
       co_await cx.background_executor().timer(std::chrono::milliseconds(400));
       (void)cx.update([&](gui::App& a) {
         (void)handle.update(a, [&](gui::Window& w, gui::App& wa) { act(w, wa); });
       });
       // Without a file name the task ends here and the window stays open to be used by hand.
       if (screenshot.empty()) co_return;
       co_await cx.background_executor().timer(std::chrono::milliseconds(500));
       (void)cx.update([&](gui::App& a) {
         (void)handle.update(a, [&](gui::Window& w, gui::App&) {
           // Runs 500 ms after the act, so the dialog or the typed text has had time to show. A
           // failure can reach the exit status through `status`.
           ui_gallery::save_next_frame(w, screenshot, bounds, status, "shell_gallery");
         });
       });
     })
      .detach();
}

}  // namespace

// Called by LeakSanitizer's runtime, which finds it by this exact name; hence the C linkage, and
// no caller in the program.
extern "C" const char* __lsan_default_suppressions() {
  return ui_gallery::kLeakSuppressions;
}

int main(int argc, char** argv) {
  // `--view` counts only as the first argument with its name as the second. In `--dark --view
  // start`, or with an unknown view name, none of these tests match and the option loop below ends
  // in the usage text.
  if (argc > 2 && std::strcmp(argv[1], "--view") == 0 && std::strcmp(argv[2], "settings") == 0) {
    return shell_gallery::run_settings_view(argc, argv);
  }
  if (argc > 2 && std::strcmp(argv[1], "--view") == 0 && std::strcmp(argv[2], "start") == 0) {
    return shell_gallery::run_start_view(argc, argv);
  }
  if (argc > 2 && std::strcmp(argv[1], "--view") == 0 && std::strcmp(argv[2], "welcome") == 0) {
    return shell_gallery::run_welcome_view(argc, argv);
  }
  if (argc > 2 && std::strcmp(argv[1], "--view") == 0 && std::strcmp(argv[2], "learn") == 0) {
    return shell_gallery::run_learn_view(argc, argv);
  }
  std::string screenshot, bounds, page = "about", typed = "crop wh";
  bool dark = false;
  ui::texts::Language language = 0;
  auto usage = [] {
    std::fprintf(stderr,
                 "usage: shell_gallery [--page about|search] [--type TEXT] [--dark] "
                 "[--lang en|de|fr|es|hu|sk|ro] [--screenshot FILE [--bounds FILE]]\n");
    return 2;
  };
  // An option that takes a value matches only if an argument follows, so a trailing `--page` falls
  // through to the usage text. The value is taken as it stands: `--type --dark` types "--dark" and
  // leaves the light mode on.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--bounds") == 0 && i + 1 < argc) {
      bounds = argv[++i];
    } else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      page = argv[++i];
      // Checked here so that the plain `else` further down can stand for the search page. A new
      // page needs a place in this test, in the usage text and in that branch.
      if (page != "about" && page != "search") return usage();
    } else if (std::strcmp(argv[i], "--type") == 0 && i + 1 < argc) {
      typed = argv[++i];
    } else if (std::strcmp(argv[i], "--dark") == 0) {
      dark = true;
    } else if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
      auto code = ui::texts::language_from_code(argv[++i]);
      if (!code) return usage();
      language = *code;
    } else {
      return usage();
    }
  }
  // App info, logo and language are all set before `run`, so they are in place when the first view
  // is built.
  shell::set_app(kGalleryApp);
  // The application's artwork, as the application installs it; without it the built-in logo.
  static const std::string logo = [] {
    // The path is fixed at build time from the source directory. If the file can't be opened the
    // string is simply empty, which the test below takes as no artwork.
    std::ifstream f(ZV_SOURCE_DIR "/ui/logo/logo.svg");
    return std::string(std::istreambuf_iterator<char>(f), {});
  }();
  if (!logo.empty()) ui::logo::set_logo_svg(logo);
  ui::texts::set_current_language(language);
  int status = 0;
  gui::Application::create({"shell-gallery"})
      .with_assets(std::make_unique<gui::widgets::IconAssets>())
      .run([&](gui::App& app) {
        ui_gallery::start_app(app, dark);
        if (page == "about") {
          // Both lambdas copy this pointer, so the page and the act share one focus handle.
          auto focus = std::make_shared<gui::FocusHandle>(app.focus_handle());
          run_page(
              app, {560, 400},
              [focus](gui::Window&, gui::App& a) {
                return a.new_entity<AboutPage>(
                    [&](gui::Context<AboutPage>&) { return AboutPage{focus}; });
              },
              [focus](gui::Window& w, gui::App&) {
                // Focus first, then the action: the page's handler sits on the element that tracks
                // this handle.
                focus->focus(w);
                w.dispatch_action(gui::BoxedAction(shell::About{}));
              },
              screenshot, bounds, status);
        } else {
          run_page(
              app, {480, 440},
              [](gui::Window& w, gui::App& a) {
                return a.new_entity<SearchPage>([&](gui::Context<SearchPage>& cx) {
                  // The subscription starts empty because it needs `p.input`, which exists only
                  // once this line has run.
                  SearchPage p{gui::widgets::InputState::create(w, a), {}};
                  // The kind of event isn't looked at; each one causes a redraw, and `render`
                  // reads the text itself.
                  p.changes = cx.subscribe<gui::widgets::InputEvent>(
                      p.input, [](SearchPage&, gui::Entity<gui::widgets::InputState>,
                                  const gui::widgets::InputEvent&,
                                  gui::Context<SearchPage>& c) { c.notify(); });
                  return p;
                });
              },
              [typed](gui::Window& w, gui::App&) {
                // Focused even when nothing is typed: the placeholder shows beside the caret.
                if (ui_gallery::press(w, "search", "shell_gallery")) type(w, typed);
              },
              screenshot, bounds, status);
        }
      });
  return status;
}
