// A start of the photo application inside a headless test app: a temporary HOME and data
// folder, a library "Holiday.tarnu" of three JPEGs written at test time and recorded in
// photo.json, the documents loaded on a thread of their own and the shell's run function.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/assets.h"
#include "app/bridge_mode.h"
#include "app/main_window.h"
#include "app/preferences.h"
#include "app/shell_run.h"
#include "app/startup_documents.h"
#include "base/tests/temp_folder.h"
#include "catalog/catalog.h"
#include "catalog/photos.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/root.h"
#include "imageio/export_encoder.h"
#include "library/store.h"
#include "shell/core/app.h"

namespace photo_app::testing {

namespace fs = std::filesystem;

// A 24 x 16 JPEG whose pixels follow `seed`.
inline void write_test_jpeg(const fs::path& path, unsigned seed) {
  std::vector<std::uint8_t> rgb(24 * 16 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * seed + 7);
  imageio::PixelBuffer pixels{imageio::Samples(std::move(rgb)), 24, 16, false,
                              imageio::ColourModel::Rgb};
  auto bytes = imageio::encode_image(pixels, imageio::ImageFormat::Jpeg, {});
  ASSERT_TRUE(bytes) << bytes.error().message();
  fs::create_directories(path.parent_path());
  base::testing::write_text(path, std::string(bytes->begin(), bytes->end()));
}

// HOME, XDG_DATA_HOME and XDG_CONFIG_HOME inside a temporary folder for one test (and
// XDG_RUNTIME_DIR once asked for); the earlier values come back at its end.
class TempHome {
 public:
  TempHome() {
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
      const char* value = ::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("HOME", folder_.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder_.path() / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder_.path() / "config").c_str(), 1);
    shell::set_app(kProductApp);
  }
  ~TempHome() {
    const char* names[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"};
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        ::setenv(names[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(names[i]);
      }
    }
  }
  const fs::path& path() const { return folder_.path(); }
  fs::path data() const { return *shell::data_dir(); }
  // XDG_RUNTIME_DIR as a private folder "run" inside the home, where AI Connect's endpoint
  // lies.
  void use_private_runtime_dir() const {
    fs::create_directories(path() / "run");
    fs::permissions(path() / "run", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (path() / "run").c_str(), 1);
  }

 private:
  base::testing::TempFolder folder_;
  std::vector<std::optional<std::string>> saved_;
};

struct HolidayLibrary {
  fs::path folder;
  std::vector<std::int64_t> ids;
};

// "Holiday.tarnu" under the home's Pictures with three JPEGs, made the library photo.json
// reopens.
inline HolidayLibrary make_holiday_library(const TempHome& home) {
  HolidayLibrary made{home.path() / "Pictures" / "Holiday.tarnu", {}};
  auto opened = catalog::open_or_create_catalog(made.folder);
  EXPECT_TRUE(opened) << (opened ? "" : opened.error().message());
  if (!opened) return made;
  for (unsigned i = 1; i <= 3; ++i) {
    const fs::path file =
        home.path() / "Pictures" / "trip" / ("beach-" + std::to_string(i) + ".jpg");
    write_test_jpeg(file, i);
    catalog::NewPhoto row;
    row.path = file;
    row.width = 24;
    row.height = 16;
    row.format = "jpeg";
    row.hash = file.string();
    auto id = catalog::insert_photo(*opened, row);
    EXPECT_TRUE(id) << (id ? "" : id.error().message());
    if (id) made.ids.push_back(*id);
  }
  fs::create_directories(home.data());
  base::testing::write_text(home.data() / "photo.json",
                            library::store_document(library::Store{.library = made.folder}));
  return made;
}

inline void write_preferences(const TempHome& home, const Preferences& prefs) {
  fs::create_directories(home.data());
  base::testing::write_text(home.data() / "preferences.json", prefs.json_text());
}

// The start as the process runs it: the loader on its own thread, then shell::run.
inline bool start_application(gui::TestAppContext& cx, std::vector<fs::path> start_paths = {}) {
  std::promise<StartupDocuments> promise;
  std::future<StartupDocuments> documents = promise.get_future();
  std::thread loader([p = std::move(promise)]() mutable { p.set_value(load_startup_documents()); });
  auto [sender, receiver] = gui::channel<OpenRequest>();
  (void)sender;
  const bool started = shell::run(cx.app(), shell::RunInputs{
                                                .start_paths = std::move(start_paths),
                                                .start_thread = std::move(loader),
                                                .startup = std::move(documents),
                                                .open_requests = std::move(receiver),
                                            });
  cx.run_until_parked();
  return started;
}

// The main window, recording what it draws from the next frame on (a window the program
// opens itself does not record), and that frame drawn.
inline gui::TestWindow<gui::widgets::Root> main_window(gui::TestAppContext& cx) {
  const auto* main = cx.app().try_global<MainWindow>();
  EXPECT_NE(main, nullptr);
  gui::TestWindow<gui::widgets::Root> w(
      cx, main ? main->handle : gui::WindowHandle<gui::widgets::Root>());
  if (main) {
    w.window().set_recording(true);
    w.draw();
    cx.run_until_parked();
  }
  return w;
}

// Polls `done` for up to `limit` (files written by the background writer).
template <class F>
bool eventually(F done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

}  // namespace photo_app::testing
