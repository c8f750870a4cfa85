// The photo application started as the process starts it, in a headless test app: the shell's
// run function, the main window and the photo window's title bar and body, as a person sees
// and uses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <variant>

#include "ai/session/session.h"
#include "app/editor/editor.h"
#include "app/editor/window_tasks.h"
#include "app/main_window.h"
#include "app/tests/window_fixture.h"
#include "app/window/photo_window.h"
#include "base/tests/temp_folder.h"
#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/scene.h"
#include "gui/widgets/input.h"
#include "gui/widgets/root.h"
#include "library/edits.h"
#include "library/navigation.h"
#include "shell/ui/actions.h"
#include "shell/ui/ml/downloads.h"
#include "ui/components/toast.h"
#include "ui/logo/logo.h"

namespace photo_app {
namespace {

using testing::TempHome;

int rows_shown(gui::TestWindow<gui::widgets::Root>& w, const testing::HolidayLibrary& lib) {
  return static_cast<int>(std::count_if(lib.ids.begin(), lib.ids.end(), [&](std::int64_t id) {
    return w.find("photo-" + std::to_string(id)).has_value();
  }));
}

// The tooltip that shows after the pointer rests on `id`.
std::string tooltip_of(gui::TestAppContext& cx, gui::TestWindow<gui::widgets::Root>& w,
                       std::string_view id) {
  auto target = w.find(id);
  if (!target) return "no " + std::string(id);
  w.mouse_move(target->bounds.center());
  cx.run_until_parked();
  cx.advance_clock(std::chrono::milliseconds(600));
  cx.run_until_parked();
  auto tip = w.find("tooltip");
  std::string text = tip ? tip->text : "no tooltip";
  w.mouse_move({1, 500});
  cx.run_until_parked();
  return text;
}

// Runs `f(EditorState&, LibraryHost&)` as a library operation of the main window's Editor.
template <class F>
void in_library(gui::TestAppContext& cx, gui::TestWindow<gui::widgets::Root>& w, F f) {
  auto editor = editor::main_editor(cx.app());
  ASSERT_TRUE(editor);
  (void)w.update([&](gui::widgets::Root&, gui::Window& window, gui::Context<gui::widgets::Root>&) {
    editor->update(cx.app(), [&](editor::Editor& e, gui::Context<editor::Editor>& ecx) {
      e.with_library(&window, ecx, f);
    });
  });
}

// The photo opened in Edit with an exposure: a change group the history keeps.
void expose(library::EditorState& state, library::LibraryHost& host, std::int64_t id) {
  state.library->selection = {id};
  state.library->current = id;
  library::set_mode(state, host, library::Mode::Edit);
  EXPECT_TRUE(
      library::edit_loaded_photo(state, host, "Exposure", "exposure",
                                 [](catalog::PhotoEdits& p) { p.settings.exposure = 0.5f; }));
}

TEST(MainWindow, OpensTheLastLibraryWithThePhotoWindowsTitleBar) {
  TempHome home;
  const testing::HolidayLibrary lib = testing::make_holiday_library(home);
  ASSERT_EQ(lib.ids.size(), 3u);
  gui::TestAppContext cx(app_asset_source());
  ASSERT_TRUE(testing::start_application(cx));
  auto w = testing::main_window(cx);

  EXPECT_EQ(cx.window_state(w.handle().window_id())->title, "Holiday");
  auto doc = w.find("title-bar");
  ASSERT_TRUE(doc);
  EXPECT_NE(doc->text.find("Holiday"), std::string::npos) << doc->text;
  EXPECT_NE(doc->text.find("Photos: 3"), std::string::npos) << doc->text;
  EXPECT_EQ(rows_shown(w, lib), 3);

  // Both history buttons are dimmed and inert, with their plain tooltips.
  const float enabled_alpha = w.find("home")->text_color.a;
  for (const char* id : {"undo", "redo"}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(w.find(id));
    EXPECT_LT(w.find(id)->text_color.a, enabled_alpha * 0.6f);
  }
  EXPECT_TRUE(tooltip_of(cx, w, "undo").starts_with("Undo")) << tooltip_of(cx, w, "undo");
  EXPECT_TRUE(tooltip_of(cx, w, "redo").starts_with("Redo"));
  EXPECT_FALSE(tooltip_of(cx, w, "undo").starts_with("Undo "));

  // The workspace switch shows Library; Edit, Map and Slideshow are not selected.
  ASSERT_TRUE(w.find("workspace/0"));
  EXPECT_EQ(w.find("workspace/0")->a11y.selected, std::optional<bool>(true));
  EXPECT_EQ(w.find("workspace/1")->a11y.selected, std::optional<bool>(false));
  for (const char* id : {"home", "export", "help", "mode-switch", "workspaces", "mode"}) {
    EXPECT_TRUE(w.find(id)) << id;
  }

  // Advanced in the mode switch is saved at once, in the photo form of the file.
  ASSERT_TRUE(w.find("mode-switch/1"));
  EXPECT_EQ(w.find("mode-switch/1")->a11y.selected, std::optional<bool>(false));
  const auto prefs_file = home.data() / "preferences.json";
  std::filesystem::remove(prefs_file);
  ASSERT_TRUE(w.click("mode-switch/1"));
  cx.run_until_parked();
  EXPECT_EQ(w.find("mode-switch/1")->a11y.selected, std::optional<bool>(true));
  EXPECT_TRUE(testing::eventually([&] {
    return std::filesystem::exists(prefs_file) &&
           base::testing::read_text(prefs_file).find("\"advanced\": true") != std::string::npos;
  })) << (std::filesystem::exists(prefs_file) ? base::testing::read_text(prefs_file) : "none");

  // ctrl-q saves photo.json before the application quits.
  const auto store_file = home.data() / "photo.json";
  std::filesystem::remove(store_file);
  ASSERT_TRUE(w.keystrokes("ctrl-q"));
  cx.run_until_parked();
  EXPECT_TRUE(cx.platform().quit_requested());
  ASSERT_TRUE(std::filesystem::exists(store_file));
  EXPECT_NE(base::testing::read_text(store_file).find("Holiday.tarnu"), std::string::npos);
}

// The logo's master is made beside the start and is in the cache when shell::run returns,
// before any frame; the title bar's first frame shows the same pixels as a logo made when
// first drawn.
TEST(MainWindow, TheFirstFrameShowsTheLogoMadeBesideTheStart) {
  TempHome home;
  testing::make_holiday_library(home);
  gui::TestAppContext cx(app_asset_source());
  std::promise<StartupDocuments> promise;
  std::future<StartupDocuments> documents = promise.get_future();
  std::thread loader([p = std::move(promise)]() mutable { p.set_value(load_startup_documents()); });
  auto [sender, receiver] = gui::channel<OpenRequest>();
  (void)sender;
  ASSERT_TRUE(shell::run(cx.app(), shell::RunInputs{.start_thread = std::move(loader),
                                                    .startup = std::move(documents),
                                                    .open_requests = std::move(receiver)}));
  const auto* cache = cx.app().try_global<ui::logo::BrandLogoCache>();
  ASSERT_NE(cache, nullptr);
  EXPECT_TRUE(std::holds_alternative<ui::logo::LogoMaster>(cache->state->master));
  EXPECT_TRUE(cache->state->images.empty());  // no frame has asked for a size yet

  cx.run_until_parked();
  auto w = testing::main_window(cx);
  auto logo = w.find("title-bar-logo");
  ASSERT_TRUE(logo);
  std::shared_ptr<const gui::RenderImage> shown;
  for (const gui::Primitive& p : w.scene().primitives()) {
    const auto* image = std::get_if<gui::ImagePrimitive>(&p);
    if (image && logo->bounds.contains(image->bounds.center())) shown = image->image;
  }
  ASSERT_TRUE(shown);

  gui::TestAppContext fresh(app_asset_source());
  const std::shared_ptr<const gui::RenderImage> made =
      ui::logo::BrandLogo::image(static_cast<std::uint32_t>(shown->width), fresh.app());
  ASSERT_TRUE(made);
  EXPECT_EQ(shown->width, made->width);
  EXPECT_EQ(shown->height, made->height);
  EXPECT_TRUE(shown->bgra == made->bgra);
}

// A photo dropped on the photo window is imported into the open library and shown.
TEST(MainWindow, ADroppedPhotoIsImportedAndShown) {
  TempHome home;
  const testing::HolidayLibrary lib = testing::make_holiday_library(home);
  const std::filesystem::path dropped = home.path() / "Pictures" / "later" / "harbour.jpg";
  testing::write_test_jpeg(dropped, 7);
  gui::TestAppContext cx(app_asset_source());
  ASSERT_TRUE(testing::start_application(cx));
  auto w = testing::main_window(cx);
  ASSERT_EQ(rows_shown(w, lib), 3);

  w.drop_files({dropped}, {700, 400});
  cx.run_until_parked();
  w.draw();
  const auto* toast = cx.app().try_global<ui::components::toast::ToastState>();
  ASSERT_TRUE(toast && toast->current);
  EXPECT_EQ(std::string(toast->current->message), "1 photo imported.");
  auto editor = editor::main_editor(cx.app());
  ASSERT_TRUE(editor);
  const auto& photos = editor->read(cx.app()).state.library->photos;
  const auto added = std::find_if(photos.begin(), photos.end(),
                                  [&](const auto& p) { return p.path == dropped.string(); });
  ASSERT_NE(added, photos.end());
  EXPECT_TRUE(w.find("photo-" + std::to_string(added->id)));
}

TEST(MainWindow, WithTheStartScreenOnLaunchTheWindowShowsTheStartScreen) {
  TempHome home;
  testing::make_holiday_library(home);
  Preferences prefs;
  prefs.on_launch = shell::kOnLaunchStartScreen;
  testing::write_preferences(home, prefs);
  gui::TestAppContext cx(app_asset_source());
  ASSERT_TRUE(testing::start_application(cx));
  auto w = testing::main_window(cx);

  EXPECT_EQ(cx.window_state(w.handle().window_id())->title, "Zorv Vantorra");
  EXPECT_FALSE(w.find("workspace"));
  EXPECT_FALSE(w.find("home"));
  EXPECT_FALSE(w.find("undo"));
  EXPECT_FALSE(w.find("export"));
  EXPECT_TRUE(w.find("mode-switch"));
  EXPECT_TRUE(w.find("help"));
  EXPECT_TRUE(w.find("start-screen"));
}

// Closing the main window with its caption button goes through the Editor's save: an edit a
// tenth of a second old reaches the history rows and photo.json is written again. (The history
// keeps develop settings of groups begun in Edit: a rating alone changes no settings and
// writes no row, so the photo is rated, opened in Edit and given an exposure.)
TEST(MainWindow, ClosingTheWindowKeepsAFreshEdit) {
  TempHome home;
  const testing::HolidayLibrary lib = testing::make_holiday_library(home);
  gui::TestAppContext cx(app_asset_source());
  ASSERT_TRUE(testing::start_application(cx));
  auto w = testing::main_window(cx);
  in_library(cx, w, [&](library::EditorState& state, library::LibraryHost& host) {
    EXPECT_TRUE(library::rate_tile(state, host, lib.ids[1], 4));
    expose(state, host, lib.ids[1]);
  });
  cx.advance_clock(std::chrono::milliseconds(100));
  const auto store_file = home.data() / "photo.json";
  std::filesystem::remove(store_file);
  ASSERT_TRUE(w.click("caption-buttons/close"));
  cx.run_until_parked();

  EXPECT_TRUE(cx.platform().quit_requested());
  EXPECT_TRUE(std::filesystem::exists(store_file));
  cx.app().quit();
  const std::string query =
      "sqlite3 '" + (lib.folder / catalog::catalog_file_name).string() +
      "' 'SELECT COUNT(*) FROM history WHERE photo = " + std::to_string(lib.ids[1]) + "'";
  FILE* out = ::popen(query.c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, out) != nullptr;
  ::pclose(out);
  ASSERT_TRUE(read);
  EXPECT_GE(std::stoi(line), 1) << query;
}

// A window of its own beside the main one (as the settings or about window is).
struct SecondWindow {
  gui::AnyElement render(gui::Window&, gui::Context<SecondWindow>&) {
    return gui::div().size_full();
  }
};

// A second window closing leaves the application running; a quit request from outside the
// window goes through the host, which writes photo.json before the platform quits.
TEST(MainWindow, ASecondWindowClosingKeepsTheAppAndAQuitRequestSavesFirst) {
  TempHome home;
  testing::make_holiday_library(home);
  gui::TestAppContext cx(app_asset_source());
  ASSERT_TRUE(testing::start_application(cx));
  (void)testing::main_window(cx);
  auto second = cx.open_window<SecondWindow>(gui::Size<>{300, 200}, [](gui::Window&, gui::App& a) {
    return a.new_entity<SecondWindow>([](gui::Context<SecondWindow>&) { return SecondWindow{}; });
  });
  cx.run_until_parked();
  ASSERT_EQ(cx.app().windows().size(), 2u);
  second.window().close();
  cx.run_until_parked();
  EXPECT_EQ(cx.app().windows().size(), 1u);
  EXPECT_FALSE(cx.platform().quit_requested());

  const auto store_file = home.data() / "photo.json";
  std::filesystem::remove(store_file);
  ASSERT_NE(cx.app().try_global<editor::QuitRequests>(), nullptr);
  gui::Sender<editor::QuitRequest> quit = cx.app().global<editor::QuitRequests>().sender;
  EXPECT_TRUE(quit.send(editor::QuitRequest{}));
  cx.run_until_parked();
  EXPECT_TRUE(cx.platform().quit_requested());
  ASSERT_TRUE(std::filesystem::exists(store_file));
  EXPECT_NE(base::testing::read_text(store_file).find("Holiday.tarnu"), std::string::npos);
}

// With a library open the photos area takes the keys whenever the root (or nothing) holds the
// focus; an input in a dialog keeps it.
TEST(MainWindow, FocusMovesFromTheRootToThePhotosButNotFromAnInput) {
  TempHome home;
  testing::make_holiday_library(home);
  gui::TestAppContext cx(app_asset_source());
  ASSERT_TRUE(testing::start_application(cx));
  auto w = testing::main_window(cx);
  auto editor = editor::main_editor(cx.app());
  ASSERT_TRUE(editor);
  const gui::FocusHandle root = editor->read(cx.app()).window_focus;
  const gui::FocusHandle photos = editor->read(cx.app()).photos_focus;
  EXPECT_TRUE(photos.is_focused(w.window()));

  w.window().focus(root);
  w.window().refresh();
  cx.run_until_parked();
  EXPECT_TRUE(photos.is_focused(w.window()));

  // An input the window does not show here (the rules of a smart album): one input drawn in
  // two places never settles.
  const gui::Entity<gui::widgets::InputState> input = editor->read(cx.app()).rule_camera_input;
  cx.app().update([&](gui::App& app) {
    gui::widgets::open_dialog(
        w.window(), app, [input](gui::widgets::Dialog d, gui::Window& win, gui::App& a) {
          return std::move(d).title("Rename").child(
              gui::div().w(gui::px(200)).child(gui::widgets::text_input(input, win, a)));
        });
  });
  cx.run_until_parked();
  const gui::FocusHandle typing = input.read(cx.app()).focus_handle();
  w.window().focus(typing);
  w.window().refresh();
  cx.run_until_parked();
  EXPECT_TRUE(typing.is_focused(w.window()));
  EXPECT_FALSE(photos.is_focused(w.window()));
}

// What the title bar shows follows the Editor and the AI Connect session: the undo button
// names the newest change group, and the chip appears only while AI Connect is on, naming the
// first assistant to arrive (once) and whether a call is being carried out.
TEST(MainWindow, TheTitleBarFollowsTheHistoryAndTheSession) {
  TempHome home;
  const testing::HolidayLibrary lib = testing::make_holiday_library(home);
  gui::TestAppContext cx(app_asset_source());
  ASSERT_TRUE(testing::start_application(cx));
  auto w = testing::main_window(cx);
  in_library(cx, w, [&](library::EditorState& state, library::LibraryHost& host) {
    expose(state, host, lib.ids[0]);
  });
  cx.run_until_parked();
  EXPECT_EQ(w.find("undo")->text_color.a, w.find("home")->text_color.a);
  EXPECT_TRUE(tooltip_of(cx, w, "undo").starts_with("Undo Exposure")) << tooltip_of(cx, w, "undo");
  EXPECT_EQ(w.find("workspace/1")->a11y.selected, std::optional<bool>(true));

  EXPECT_FALSE(w.find("ai-connect-chip"));
  auto session = shell::ai::session(cx.app());
  ASSERT_TRUE(session);
  struct Case {
    const char* name;
    std::vector<shell::ai::ConnectedClient> clients;
    bool working;
    const char* label;
    const char* dot;
  };
  const Case cases[] = {
      {"nobody", {}, false, "AI Connect on", "muted.foreground"},
      {"a call without an assistant", {}, true, "AI Connect on", "primary.background"},
      {"two", {{1, "Ada"}, {2, "Bob"}}, false, "Ada connected", "success.background"},
      {"the same name twice",
       {{1, "Ada"}, {2, "Ada"}},
       true,
       "Ada is working",
       "primary.background"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session->update(cx.app(), [&](shell::ai::Session& s, gui::Context<shell::ai::Session>& scx) {
      s.endpoint = std::make_shared<const shell::ai::EndpointState>();
      s.clients = c.clients;
      s.activity = c.working ? std::optional<gui::SharedString>("Rate photos") : std::nullopt;
      scx.notify();
    });
    cx.run_until_parked();
    auto chip = w.find("ai-connect-chip");
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->text, c.label);
    EXPECT_EQ(window::ai_chip_label(c.clients, c.working).color_key, c.dot);
  }
  session->update(cx.app(), [](shell::ai::Session& s, gui::Context<shell::ai::Session>& scx) {
    s.endpoint.reset();
    scx.notify();
  });
  cx.run_until_parked();
  EXPECT_FALSE(w.find("ai-connect-chip"));

  // The root's listeners: support by e-mail through the platform.
  w.dispatch_action(gui::BoxedAction(shell::ContactSupport{}));
  cx.run_until_parked();
  EXPECT_EQ(cx.platform().opened_urls(), (std::vector<std::string>{"mailto:support@zorv.example"}));
}

TEST(MainWindow, OpensAt1440By900CentredWithAMinimumOf1000By640) {
  TempHome home;
  gui::TestAppContext cx(app_asset_source());
  const gui::WindowOptions options = main_window_options(cx.app());
  ASSERT_TRUE(options.bounds);
  EXPECT_EQ(options.bounds->size, (gui::Size<>{1440, 900}));
  EXPECT_EQ(*options.bounds, gui::centered_bounds({1440, 900}, cx.app()));
  EXPECT_EQ(options.min_size, (gui::Size<>{1000, 640}));
  EXPECT_EQ(options.title, "Zorv Vantorra");
  EXPECT_EQ(options.app_id, "org.zorv.vantorra");
  EXPECT_TRUE(options.titlebar.transparent);
}

TEST(MainWindow, ModelKindsAreAddedOnceAfterWhatIsThere) {
  struct Case {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"empty", {}, {"subject", "people"}},
      {"people there", {"people"}, {"people", "subject"}},
      {"both there", {"subject", "people"}, {"subject", "people"}},
      {"another first", {"sky"}, {"sky", "subject", "people"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui::TestAppContext cx;
    for (const std::string& kind : c.before) shell::ml::register_app_model(cx.app(), kind);
    register_model_kinds(cx.app());
    const auto& kinds = shell::ml::ml_global(cx.app()).app_models;
    EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.end()), c.after);
  }
}

}  // namespace
}  // namespace photo_app
