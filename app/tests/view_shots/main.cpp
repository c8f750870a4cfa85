// The view screenshots: the real main window on an X server (the xcb platform under
// xvfb-run), opened on a fixture library made at start, put into each registered scene in
// turn, each frame saved as "<scene>-<light|dark>.png" in the output folder and its pixels
// checked at the bounds its elements had. Exit status 0 when every scene's checks hold.
//
// usage: app_view_shots --out FOLDER [--dark] [--scene NAME]
#include <stdlib.h>
#include <algorithm>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/actions.h"
#include "app/assets.h"
#include "app/bridge_mode.h"
#include "app/editor/photo_canvas.h"
#include "app/main_window.h"
#include "app/preferences.h"
#include "app/shell_run.h"
#include "app/startup_documents.h"
#include "app/tests/view_shots/scenes.h"
#include "base/atomic_file.h"
#include "canvas/tile_canvas.h"
#include "catalog/catalog.h"
#include "catalog/photos.h"
#include "gui/app.h"
#include "gui/executor.h"
#include "gui/widgets/root.h"
#include "gui/window.h"
#include "imageio/decoder.h"
#include "imageio/export_encoder.h"
#include "library/navigation.h"
#include "library/store.h"
#include "shell/core/app.h"
#include "shell/ui/learn.h"
#include "shell/ui/preferences.h"
#include "ui/gallery/shots.h"
#include "ui/theme/palette.h"

// The system libraries' caches the galleries name, and the HEIF encoder's, which the
// program loads at start to know whether it can write HEIF.
extern "C" const char* __lsan_default_suppressions() {
  // The static string keeps the returned pointer valid after the call. The x265 rule is glued
  // straight onto the shared list, so that list has to end with a newline, or its last rule and
  // this one would run into one.
  static const std::string all = std::string(ui_gallery::kLeakSuppressions) + "leak:libx265.so\n";
  return all.c_str();
}

namespace photo_app::view_shots {

namespace fs = std::filesystem;

// The list is built on the first call, so code that runs during static initialisation, such as a
// scene registered by a constant in another source file, finds it ready whatever order those files
// are initialised in.
std::vector<Scene>& scenes() {
  static std::vector<Scene> all;
  return all;
}

// Matches a whole element path or its tail after a slash: "row-2" does not find "mask-row-2",
// while "name-sheet/with-selected" finds only a chip below that sheet. When several elements share
// a tail the first one met is returned, so give a longer tail to tell them apart.
std::optional<gui::Bounds<gui::Pixels>> Shot::find(const std::string& name) const {
  for (const auto& [path, bounds] : elements) {
    if (path == name || path.ends_with("/" + name)) return bounds;
  }
  return std::nullopt;
}

// Coordinates are pixels from the top left of the frame. Outside the frame the result is
// transparent black instead of a read past the buffer.
gui::Rgba Shot::pixel(float x, float y) const {
  // Floored before the range test, so that -0.5 becomes -1 and is refused; a plain cast would turn
  // it into column 0.
  const auto px = static_cast<std::int64_t>(std::floor(x));
  const auto py = static_cast<std::int64_t>(std::floor(y));
  if (px < 0 || py < 0 || px >= width || py >= height) return {0, 0, 0, 0};
  // Three bytes a pixel, row after row: in a frame 1000 wide, (2, 1) starts at byte (1000 + 2) * 3
  // = 3006.
  const std::size_t at = (static_cast<std::size_t>(py) * width + static_cast<std::size_t>(px)) * 3;
  return {rgb[at] / 255.0f, rgb[at + 1] / 255.0f, rgb[at + 2] / 255.0f, 1};
}

// Adds a failure when a channel is further off than the tolerance. Alpha is not compared, so a
// see-through colour has to be blended over what lies below it before it is passed as expected.
void Shot::expect_colour(float x, float y, gui::Hsla expected, const std::string& what,
                         std::vector<std::string>& failures, int tolerance) const {
  const gui::Rgba got = pixel(x, y);
  const gui::Rgba want = expected.to_rgba();
  const auto off = [&](float a, float b) {
    // Compared as whole 0 to 255 steps: with a tolerance of 10, 100 against 110 passes and 100
    // against 111 fails.
    return std::abs(std::lround(a * 255) - std::lround(b * 255)) > tolerance;
  };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b)) {
    failures.push_back(fmt::format(
        "{}: {} at ({}, {}) is rgb({}, {}, {}), not rgb({}, {}, {})", name, what, x, y,
        std::lround(got.r * 255), std::lround(got.g * 255), std::lround(got.b * 255),
        std::lround(want.r * 255), std::lround(want.g * 255), std::lround(want.b * 255)));
  }
}

// The element bounds are compared with the picture's width directly, so both have to be in the
// same unit, one picture pixel to one layout pixel.
void check_edit_column(const Shot& shot, std::vector<std::string>& failures) {
  const auto column = shot.find("tool-panels");
  if (!column) {
    failures.push_back("no right edit column");
    return;
  }
  if (column->size.width != 320) failures.push_back("the column is not 320 px wide");
  if (column->origin.x + column->size.width != static_cast<float>(shot.width))
    failures.push_back("the column is not at the window's right edge");
  // Four pixels in from the top right corner, to read the bare panel and not a control in it.
  shot.expect_colour(column->origin.x + column->size.width - 4, column->origin.y + 4,
                     shot.palette.panel, "the column's background", failures);
}

// The shared start of a scene's prepare step: sets the preference, then the selection, then the
// mode, and last runs the scene's own changes. The first photo becomes the current one; an empty
// list clears the selection but leaves the current photo as it was.
void show_photos(editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
                 std::vector<std::int64_t> photos, library::Mode mode, std::optional<bool> advanced,
                 const std::function<void(library::EditorState&, library::LibraryHost&)>& then) {
  // An empty optional leaves the preference alone, and an equal value publishes nothing.
  if (advanced && current_preferences(cx).advanced != *advanced) {
    // The whole set is copied, so the other preferences, the appearance among them, keep their
    // values when the new set replaces the old.
    auto prefs = std::make_shared<Preferences>(current_preferences(cx));
    prefs->advanced = *advanced;
    shell::set_preferences(shell::preferences(cx), std::move(prefs), cx);
  }
  e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    if (!photos.empty()) {
      s.library->current = photos.front();
      s.library->anchor = photos.front();
    }
    // Set before the mode, so that the mode change already sees the photos it is to show.
    s.library->selection = {photos.begin(), photos.end()};
    library::set_mode(s, h, mode);
    if (then) then(s, h);
  });
  cx.notify();
}

// A scene's ready condition, asked again and again until it holds; it only reads state.
bool canvas_ready(editor::Editor& e, gui::App& app) {
  if (editor::canvas_hint(e)) return false;  // no picture yet
  // The loaded photo's own render is in: the canvas may still hold the photo shown before.
  const std::optional<library::LoadedPhoto>& photo = e.state.loaded_photo;
  if (photo && (photo->render_in_flight || photo->rerender)) return false;
  const canvas::view::TileCanvas& canvas = e.canvas.read(app);
  // An empty pending list is not enough, as it is also empty before tiles are asked for. One tile
  // of the present generation must be there: with generation 5 and only tiles of generation 4
  // cached, the canvas still shows the old render.
  const bool current = std::any_of(canvas.cache.begin(), canvas.cache.end(), [&](const auto& t) {
    return t.second.generation == canvas.generation;
  });
  return canvas.pending.empty() && current;
}

// Both tests are needed: before loading starts the flag is off too, and only the empty list tells
// that state from a finished load.
bool look_previews_ready(editor::Editor& e, gui::App&) {
  const std::optional<library::LoadedPhoto>& photo = e.state.loaded_photo;
  return photo && !photo->look_previews_loading && !photo->look_previews.empty();
}

namespace {

struct Options {
  fs::path out;
  bool dark = false;
  std::string only;
};

// Writes the file and its folders; false, said on stderr, when that fails, so that a scene
// does not wait for a library that was never written.
template <class Bytes>
bool write_file(const fs::path& path, const Bytes& bytes) {
  std::error_code ec;
  // The error is not looked at here, because a folder that could not be made shows up as a failed
  // write just below.
  fs::create_directories(path.parent_path(), ec);
  if (auto written = base::write_file_atomically(path, bytes); !written) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return false;
  }
  return true;
}

// A 240 x 160 JPEG, a ramp tinted by `seed`.
bool write_jpeg(const fs::path& path, unsigned seed) {
  constexpr std::uint32_t w = 240, h = 160;
  std::vector<std::uint8_t> rgb(std::size_t{w} * h * 3);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint8_t* p = &rgb[(std::size_t{y} * w + x) * 3];
      // The cast keeps the low eight bits, so the ramp wraps: with seed 1, red reaches 255 at x =
      // 215 and starts again from 0 at x = 216.
      p[0] = static_cast<std::uint8_t>(x + seed * 40);
      p[1] = static_cast<std::uint8_t>(y + seed * 20);
      // Blue is flat over the picture and falls with the seed, from 135 at seed 1 to 10 at seed 6,
      // which keeps the photos apart from each other.
      p[2] = static_cast<std::uint8_t>(160 - seed * 25);
    }
  }
  imageio::PixelBuffer pixels{imageio::Samples(std::move(rgb)), w, h, false,
                              imageio::ColourModel::Rgb};
  auto bytes = imageio::encode_image(pixels, imageio::ImageFormat::Jpeg, {});
  if (!bytes) return false;
  return write_file(path, std::span<const std::uint8_t>(*bytes));
}

// "Shots.tarnu" below the home's Pictures, made the library photo.json reopens.
std::optional<ShotLibrary> make_library(const fs::path& home, const fs::path& data) {
  const fs::path folder = home / "Pictures" / "Shots.tarnu";
  auto opened = catalog::open_or_create_catalog(folder);
  if (!opened) {
    std::fprintf(stderr, "app_view_shots: %s\n", opened.error().message().c_str());
    return std::nullopt;
  }
  ShotLibrary lib;
  // One row of the fixture. With `file` false the row goes into the catalog but no picture is
  // written, which gives the library a missing photo.
  struct Made {
    const char* name;
    bool file;
    catalog::ColorLabel label;
    catalog::Flag flag;
    std::uint8_t rating;
  };
  // library_ready waits for at least one missing photo, so lost.jpg has to stay in this table.
  // Scenes look the rows up by name and rely on their labels, flags and ratings.
  const Made made[] = {
      {"beach-1.jpg", true, catalog::ColorLabel::None, catalog::Flag::None, 0},
      {"beach-2.jpg", true, catalog::ColorLabel::Red, catalog::Flag::None, 0},
      {"beach-3.jpg", true, catalog::ColorLabel::None, catalog::Flag::Picked, 3},
      {"lost.jpg", false, catalog::ColorLabel::None, catalog::Flag::None, 0},
      {"beach-4.jpg", true, catalog::ColorLabel::Green, catalog::Flag::None, 5},
      {"beach-5.jpg", true, catalog::ColorLabel::None, catalog::Flag::Rejected, 0},
  };
  unsigned seed = 1;
  for (const Made& m : made) {
    const fs::path file = home / "Pictures" / "trip" / m.name;
    if (m.file && !write_jpeg(file, seed)) return std::nullopt;
    catalog::NewPhoto row;
    row.path = file;
    row.width = 240;
    row.height = 160;
    row.format = "jpeg";
    // The path serves as the hash, which makes it different in each row.
    row.hash = file.string();
    row.label = m.label;
    row.flag = m.flag;
    row.rating = m.rating;
    // The seed is also the day, so the capture times follow the table's order, 1 to 6 May. The
    // fixed zero before it gives a proper date only up to nine rows.
    row.capture.taken = fmt::format("2024-05-0{}T10:00:00", seed);
    auto id = catalog::insert_photo(*opened, row);
    if (!id) return std::nullopt;
    lib.ids[m.name] = *id;
    // Counted for the missing photo too, so beach-4.jpg has seed 5, not 4.
    ++seed;
  }
  fs::create_directories(data);
  const std::string store = library::store_document(library::Store{.library = folder});
  if (!write_file(data / "photo.json", std::string_view(store))) return std::nullopt;
  return lib;
}

// Reads the saved file back, so the checks see the pixels that were written to disk. A file that
// cannot be opened gives no bytes, fails to decode and ends as an empty result.
std::optional<Shot> read_shot(const fs::path& png, std::string name) {
  std::ifstream in(png, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto decoded = imageio::decode_image(bytes, imageio::ImageFormat::Png, imageio::DecodeLimits{});
  if (!decoded) return std::nullopt;
  const imageio::PixelBuffer& p = decoded->pixels;
  // The copy below takes 8-bit samples with at least red, green and blue; other layouts are
  // refused.
  if (p.samples.kind() != imageio::SampleKind::U8 || p.channels() < 3) return std::nullopt;
  Shot shot;
  shot.name = std::move(name);
  shot.width = p.width;
  shot.height = p.height;
  const std::span<const std::uint8_t> s = p.samples.u8();
  const std::uint32_t c = p.channels();
  shot.rgb.resize(std::size_t{p.width} * p.height * 3);
  for (std::size_t i = 0; i < std::size_t{p.width} * p.height; ++i) {
    // Drops channels after the third: with four channels, pixel 2 is read from sample 8 and
    // written to byte 6.
    for (std::size_t k = 0; k < 3; ++k) shot.rgb[i * 3 + k] = s[i * c + k];
  }
  return shot;
}

// Whether the open library has read every preview it can show and scanned for missing files.
bool library_ready(gui::App& app) {
  const std::optional<gui::Entity<editor::Editor>> e = editor::main_editor(app);
  if (!e) return false;
  const std::optional<library::Library>& lib = e->read(app).state.library;
  // An empty missing list means that the scan has not reported yet, since the fixture has one lost
  // photo.
  if (!lib || lib->photos.empty() || lib->missing.empty()) return false;
  for (const catalog::PhotoRow& row : lib->photos) {
    // A missing photo has no file to make a preview from, so waiting for its preview would never
    // end.
    if (lib->missing.contains(row.id)) continue;
    const library::CachedThumbnail* cached = lib->thumbnails.peek(row.id);
    // Both the stored preview and its decoded image must be there, or a grid could be drawn with
    // blank cells.
    if (row.thumb.empty() || !cached || !cached->image) return false;
  }
  return true;
}

// Waits, up to four minutes (renders are slow under the sanitizers on a busy machine), until
// the scene's ready condition holds.
gui::Task<bool> wait_until_ready(gui::AsyncApp cx, const Scene& scene) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(4);
  for (;;) {
    // A closed app or an absent editor counts as not ready, and the loop goes on to its time
    // limit.
    const auto ready = cx.update([&](gui::App& app) {
      const std::optional<gui::Entity<editor::Editor>> e = editor::main_editor(app);
      return e && e->update(app, [&](editor::Editor& ed, gui::Context<editor::Editor>&) {
        return scene.ready(ed, app);
      });
    });
    // Looked at before the clock, so a scene that gets ready during the last pause still counts.
    if (ready && *ready) co_return true;
    if (std::chrono::steady_clock::now() > give_up) co_return false;
    co_await cx.background_executor().timer(std::chrono::milliseconds(50));
  }
}

// Runs as one coroutine beside the app: waits for the library, then for each scene prepares,
// waits, draws, reads back and checks. Options and library are taken by value, as they must
// outlast each suspension; status is a reference, so its owner has to live until the app has quit.
// A failed scene sets status to 1 and the next one goes on.
gui::Task<void> take_shots(gui::AsyncApp cx, Options options, ShotLibrary lib, int& status) {
  using std::chrono::milliseconds;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  std::optional<gui::AnyWindowHandle> window;
  for (;;) {
    const auto ready = cx.update([&](gui::App& app) {
      const auto* main = app.try_global<MainWindow>();
      // Noted on each look, so the handle is set by the time the loop ends with success.
      if (main) window = gui::AnyWindowHandle(main->handle.window_id());
      return main && library_ready(app);
    });
    if (ready && *ready) break;
    if (std::chrono::steady_clock::now() > give_up) {
      std::fprintf(stderr, "app_view_shots: the library did not open with its previews\n");
      status = 1;
      (void)cx.update([](gui::App& app) { app.quit(); });
      co_return;
    }
    co_await cx.background_executor().timer(milliseconds(50));
  }
  const std::string mode = options.dark ? "dark" : "light";
  for (const Scene& scene : scenes()) {
    if (!options.only.empty() && scene.name != options.only) continue;
    (void)cx.update([&](gui::App& app) {
      (void)window->update(app, [&](gui::Window& w, gui::App& a) {
        w.set_recording(true);
        // Every scene starts without a guide: one left by a scene before would cover the
        // photo area's top left corner.
        shell::learn::set_guide_run(a, std::nullopt);
        // Nor with a sheet a scene before left open over the window.
        while (gui::widgets::has_active_dialog(w, a)) gui::widgets::close_dialog(w, a);
        if (auto e = editor::main_editor(a)) {
          e->update(a, [&](editor::Editor& ed, gui::Context<editor::Editor>& ecx) {
            scene.prepare(ed, w, ecx, lib);
          });
        }
      });
    });
    // The main window, unless the scene names another. That one is looked up only after prepare
    // has run, as prepare may be what opens it.
    std::optional<gui::AnyWindowHandle> shot_window = window;
    if (scene.window) {
      (void)cx.update([&](gui::App& app) {
        shot_window = scene.window(app);
        if (shot_window) {
          (void)shot_window->update(app, [](gui::Window& w, gui::App&) { w.set_recording(true); });
        }
      });
      if (!shot_window) {
        std::fprintf(stderr, "app_view_shots: %s: its window did not open\n", scene.name.c_str());
        status = 1;
        continue;
      }
    }
    if (!co_await ui_gallery::wait_for_elements(cx, *shot_window, scene.wait_for, milliseconds(300),
                                                milliseconds(30000), "app_view_shots")) {
      status = 1;
      if (scene.after) (void)cx.update([&](gui::App& app) { scene.after(app); });
      continue;
    }
    // Asked after the elements are there: these show that the layout is in place, while ready
    // waits for pictures that arrive later.
    if (scene.ready && !co_await wait_until_ready(cx, scene)) {
      std::fprintf(stderr, "app_view_shots: %s: its renders did not arrive\n", scene.name.c_str());
      status = 1;
      continue;
    }
    const fs::path png = options.out / fmt::format("{}-{}.png", scene.name, mode);
    // A promise cannot be copied, so it is shared: the frame callback can then be copied and keeps
    // the promise alive until it runs.
    auto saved = std::make_shared<std::promise<std::optional<Shot>>>();
    std::future<std::optional<Shot>> drawn = saved->get_future();
    (void)cx.update([&](gui::App& app) {
      (void)shot_window->update(app, [&](gui::Window& w, gui::App&) {
        // Asks for a new drawing, so that a next frame comes even when nothing in the window has
        // changed.
        w.refresh();
        w.on_next_frame(
            [saved, png, name = scene.name + "-" + mode](gui::Window& frame, gui::App& a) {
              // Picture, bounds and palette are all taken in this one callback. Taken at different
              // times, a layout or theme change in between would make the checks look at the wrong
              // spots or colours.
              if (!frame.save_png(png.string())) {
                saved->set_value(std::nullopt);
                return;
              }
              std::optional<Shot> shot = read_shot(png, name);
              if (shot) {
                for (const gui::ElementSnapshot& s : frame.records())
                  shot->elements.emplace(s.id.to_string(), s.bounds);
                shot->palette = ui::theme::accent_palette(a);
                shot->dark = shot->palette.dark;
              }
              saved->set_value(std::move(shot));
            });
      });
    });
    // Polled with a zero wait and a timer, because blocking on the future would hold up the thread
    // this coroutine runs on, and the frame may need it.
    while (drawn.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      co_await cx.background_executor().timer(milliseconds(20));
    }
    std::optional<Shot> shot = drawn.get();
    // The shot holds its own copies of pixels and bounds, so the scene may close its window before
    // the checks run.
    if (scene.after) (void)cx.update([&](gui::App& app) { scene.after(app); });
    if (!shot) {
      std::fprintf(stderr, "app_view_shots: %s: cannot write or read %s\n", scene.name.c_str(),
                   png.c_str());
      status = 1;
      continue;
    }
    std::vector<std::string> failures;
    if (shot->dark != options.dark) failures.push_back(shot->name + ": drawn in the other mode");
    scene.check(*shot, lib, failures);
    for (const std::string& f : failures) std::fprintf(stderr, "%s\n", f.c_str());
    // Status is only ever raised, so a later scene that passes does not hide this failure.
    if (!failures.empty()) status = 1;
    std::printf("%s: %s\n", png.c_str(), failures.empty() ? "ok" : "failed");
  }
  (void)cx.update([](gui::App& app) { app.quit(); });
}

}  // namespace

// Returns 2 for wrong arguments, 1 when the fixture, the start or a scene fails, and 0 otherwise.
int run(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      options.out = argv[++i];
    } else if (std::strcmp(argv[i], "--dark") == 0) {
      options.dark = true;
    } else if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc) {
      options.only = argv[++i];
    } else {
      // An unknown word, or an option without its value, clears the folder, so the one test below
      // covers these and a missing --out alike.
      options.out.clear();
      break;
    }
  }
  if (options.out.empty()) {
    std::fprintf(stderr, "usage: app_view_shots --out FOLDER [--dark] [--scene NAME]\n");
    return 2;
  }
  fs::create_directories(options.out);
  std::string pattern = (fs::temp_directory_path() / "zv-view-shots-XXXXXX").string();
  // mkdtemp writes the chosen name over the six X's in place, so it needs the string's own buffer;
  // the path is taken from it afterwards.
  if (!::mkdtemp(pattern.data())) return 1;
  const fs::path home = pattern;
  // Gone at the end, whatever happened.
  struct Cleanup {
    fs::path folder;
    ~Cleanup() {
      std::error_code ignored;
      // The form with an error code does not throw on a failed removal; an exception leaving a
      // destructor would end the program.
      fs::remove_all(folder, ignored);
    }
  } cleanup{home};
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  shell::set_app(kProductApp);
  // Asked only after the environment and the app are set, so that it lies in the temporary home
  // and not in the user's own folders.
  const fs::path data = *shell::data_dir();
  std::optional<ShotLibrary> lib = make_library(home, data);
  if (!lib) return 1;
  Preferences prefs;
  prefs.appearance = options.dark ? shell::kAppearanceDark : shell::kAppearanceLight;
  // Welcomed, so that no welcome sheet covers the start screen; its own scene shows it.
  prefs.welcomed = true;
  const std::string text = prefs.json_text();
  // Both documents have to be on disk before the loader thread starts reading them.
  if (!write_file(data / "preferences.json", std::string_view(text))) return 1;

  int status = 0;
  std::promise<StartupDocuments> promise;
  std::future<StartupDocuments> documents = promise.get_future();
  // The promise moves into the thread, and the lambda is mutable because set_value changes it. The
  // future goes to the app, which can open its window while the documents are still being read.
  std::thread loader([p = std::move(promise)]() mutable { p.set_value(load_startup_documents()); });
  // Nothing is sent here; the sender stays in scope until the app has returned, so the receiver's
  // channel is not closed early.
  auto [sender, receiver] = gui::channel<OpenRequest>();
  gui::Application::create({.app_id = std::string(kProductApp.app_id)})
      .with_assets(app_asset_source())
      .run([&](gui::App& app) {
        const bool started = shell::run(app, shell::RunInputs{
                                                 .start_thread = std::move(loader),
                                                 .startup = std::move(documents),
                                                 .open_requests = std::move(receiver),
                                             });
        if (!started) {
          status = 1;
          return;
        }
        // This lambda is no coroutine itself: it hands its copies on as parameters, which live in
        // the coroutine's frame, so they stay valid after the lambda is gone.
        app.spawn([&status, options, lib = *lib](gui::AsyncApp cx) -> gui::Task<void> {
             return take_shots(cx, options, lib, status);
           })
            .detach();
      });
  (void)sender;
  // Still joinable only if the app never took the thread over; destroying a joinable thread would
  // end the program.
  if (loader.joinable()) loader.join();
  return status;
}

}  // namespace photo_app::view_shots

int main(int argc, char** argv) {
  return photo_app::view_shots::run(argc, argv);
}
