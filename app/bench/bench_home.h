// What the application benchmarks start from: a temporary home (HOME and the XDG folders
// inside it) whose photo.json names a library filled with the catalogue benchmarks' photos,
// and the start as main runs it, up to the main window.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <string_view>
#include <thread>

#include "app/bridge_mode.h"
#include "app/editor/editor.h"
#include "app/editor/startup.h"
#include "app/main_window.h"
#include "app/shell_run.h"
#include "app/startup_documents.h"
#include "catalog/bench/catalog_fill.h"
#include "catalog/catalog.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/root.h"
#include "library/navigation.h"
#include "library/store.h"
#include "shell/core/app.h"

namespace photo_app::bench {

struct BenchHome {
  std::filesystem::path folder;
  std::filesystem::path library;

  // `prefix` names the temporary folder ("zv-<prefix>-XXXXXX"); the library holds `photos`.
  BenchHome(std::string_view prefix, int photos) {
    namespace fs = std::filesystem;
    std::string pattern =
        (fs::temp_directory_path() / ("zv-" + std::string(prefix) + "-XXXXXX")).string();
    folder = ::mkdtemp(pattern.data());
    ::setenv("HOME", folder.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    shell::set_app(kProductApp);
    library = folder / "Bench.tarnu";
    {
      auto catalog = catalog::open_or_create_catalog(library);
      if (!catalog) std::abort();
      catalog::fill::FillRecipe recipe;
      recipe.photos = photos;
      if (!catalog::fill::fill_catalog(*catalog, recipe)) std::abort();
    }
    const fs::path data = *shell::data_dir();
    fs::create_directories(data);
    std::ofstream(data / "photo.json")
        << library::store_document(library::Store{.library = library});
  }
  ~BenchHome() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  BenchHome(const BenchHome&) = delete;
  BenchHome& operator=(const BenchHome&) = delete;
};

// The start as main runs it (the documents on their own thread, the shell's run function),
// up to the main window.
inline gui::TestWindow<gui::widgets::Root> start_main_window(gui::TestAppContext& cx) {
  std::promise<StartupDocuments> promise;
  auto documents = promise.get_future();
  std::thread loader([p = std::move(promise)]() mutable { p.set_value(load_startup_documents()); });
  auto [sender, receiver] = gui::channel<OpenRequest>();
  (void)sender;
  if (!shell::run(cx.app(), shell::RunInputs{.start_thread = std::move(loader),
                                             .startup = std::move(documents),
                                             .open_requests = std::move(receiver)})) {
    std::abort();
  }
  cx.run_until_parked();
  return gui::TestWindow<gui::widgets::Root>(cx, cx.app().global<MainWindow>().handle);
}

// Inside an update of the Editor: the library photo.json names is opened and its first photo
// opened for editing, the only one selected.
inline void open_first_in_edit(editor::Editor& e, gui::Window& window,
                               gui::Context<editor::Editor>& cx) {
  editor::on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
  e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
    s.library->current = s.library->photos.front().id;
    s.library->selection = {*s.library->current};
    library::set_mode(s, h, library::Mode::Edit);
  });
}

// The CPU time the calling thread has used, in seconds.
inline double thread_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace photo_app::bench
