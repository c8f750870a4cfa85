/*
 * Handles what the editor does around its start and end: reopening the last library, opening paths
 * and samples, showing a notice, and saving before the application quits. Arguments are first
 * parsed into StartupOptions, then applied in one with_library call. Sample folders can come
 * later, either from the Editor's pending list or through a receiver that a foreground task waits
 * on. The recent-files functions change the list in memory first and write it only if there is a
 * data folder.
 */
#include "app/editor/startup.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "app/editor/tasks.h"
#include "base/utf8.h"
#include "gui/window.h"
#include "library/history.h"
#include "library/open.h"
#include "library/open_paths.h"
#include "library/store.h"
#include "shell/core/preferences.h"

namespace photo_app::editor {

namespace fs = std::filesystem;

namespace {

// The path without the empty last component a trailing separator gives ("a/b/" is "a/b"); a
// root stays as it is.
fs::path without_trailing_separator(const fs::path& path) {
  // "a/b/" has no filename and gives "a/b"; "/" has no relative part and is returned whole, as is
  // an empty path.
  if (path.has_filename() || !path.has_relative_path()) return path;
  return path.parent_path();
}

}  // namespace

// Makes outside text fit for one toast line: "\tHi\n" becomes " Hi " and then "Hi". The limit
// counts code points before trimming, so leading blanks use it up too.
std::optional<std::string> clean_notice(std::string_view raw) {
  std::string cleaned;
  // A code point takes at most four bytes in UTF-8, hence the factor.
  cleaned.reserve(std::min(raw.size(), kNoticeLimit * 4));
  std::size_t kept = 0;
  // The loop header moves only `kept`; `pos` is advanced by decode_utf8, which has to consume at
  // least one byte for the loop to end.
  for (std::size_t pos = 0; pos < raw.size() && kept < kNoticeLimit; ++kept) {
    char32_t c = base::decode_utf8(raw, pos);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) c = U' ';
    base::append_utf8(cleaned, c);
  }
  const std::string_view trimmed = base::trim_unicode_white_space(cleaned);
  // Text of nothing but blanks and control characters counts as no notice, so no empty toast
  // appears.
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

StartupOptions read_startup_options(std::span<const std::string> arguments) {
  StartupOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument != "--import" && argument != "--notice") continue;
    if (i + 1 >= arguments.size()) break;
    // The next argument is taken as the value whatever it looks like: in "--import --notice x" the
    // path tried is "--notice", and "x" is then skipped as unknown.
    const std::string& value = arguments[++i];
    if (argument == "--notice") {
      // The last notice wins, even a blank one, which clears an earlier text. Imports add up
      // instead.
      options.notice = clean_notice(value);
      continue;
    }
    // stat, not a name check: the path is kept as its bytes, whatever their encoding.
    struct stat st {};
    if (::stat(value.c_str(), &st) == 0) options.imports.emplace_back(value);
  }
  return options;
}

// The order counts: the last library is reopened first, then the start paths and the imports are
// opened on top of it, and the notice comes last.
void open_startup_items(Editor& editor, gui::Window& window, gui::Context<Editor>& cx, bool reopen,
                        std::span<const fs::path> start_paths,
                        std::span<const std::string> arguments) {
  const StartupOptions options = read_startup_options(arguments);
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& host) {
    if (reopen && s.store.library) {
      std::error_code ec;
      // A copy, so the path passed on does not depend on the store while open_library works on the
      // same state.
      const fs::path folder = *s.store.library;
      // With the error code this does not throw: a folder that is gone or unreadable gives false,
      // and the start goes on without it.
      if (fs::is_directory(folder, ec)) library::open_library(s, host, folder);
    }
    if (!start_paths.empty()) library::open_paths(s, host, start_paths);
    if (!options.imports.empty()) library::open_paths(s, host, options.imports);
    if (options.notice) {
      host.show_toast({.message = *options.notice});
      host.notify();
    }
  });
}

void on_open_main_window_library(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                                 std::uint8_t on_launch, std::span<const fs::path> start_paths,
                                 std::span<const std::string> arguments) {
  // Any other launch setting only turns the reopening off; start paths and arguments are still
  // handled.
  open_startup_items(editor, window, cx, on_launch == shell::kOnLaunchLastDocument, start_paths,
                     arguments);
}

void open_sample_library(Editor& editor, std::span<const fs::path> paths, gui::Window& window,
                         gui::Context<Editor>& cx) {
  if (paths.empty()) return;
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    library::open_paths(s, h, paths);
  });
}

void open_sample_library_from_window(Editor& editor, gui::Window& window,
                                     gui::Context<Editor>& cx) {
  if (!editor.pending_samples.empty()) {
    // The pending list is emptied before the opening starts, so a second call finds nothing to
    // open twice. The local vector keeps the paths alive for the span.
    const std::vector<fs::path> samples = std::exchange(editor.pending_samples, {});
    open_sample_library(editor, samples, window, cx);
  }
  window.refresh();
}

gui::Task<void> main_window_start_task(gui::Receiver<std::vector<fs::path>> requests,
                                       gui::WeakEntity<Editor> editor, gui::AnyWindowHandle window,
                                       gui::App& app) {
  using Paths = std::vector<fs::path>;
  // Shared, so the copies of the lambda and the task all read from one receiver.
  auto rx = std::make_shared<gui::Receiver<Paths>>(std::move(requests));
  return app.foreground_executor().spawn([rx, editor, window](gui::AsyncApp cx) {
    return notification_task(rx, [editor,
                                  captured = gui::AsyncWindowContext(cx, window)](Paths paths) {
      auto on_sample_library_ready = editor_adapter(
          std::move(paths), [](Editor& e, Paths chosen, gui::Window& w, gui::Context<Editor>& ecx) {
            open_sample_library(e, chosen, w, ecx);
          });
      // Fails once the application quits or is gone, the window closed or the Editor went:
      // this list is dropped, and the next one may still find them.
      (void)captured_window_update(captured, [&](gui::Window& w, gui::App& a) {
        return on_sample_library_ready.run_in(w, a, editor).has_value();
      });
      // Returned after a failed update as well, so the wait for further lists goes on.
      return true;
    });
  });
}

void save_before_quit(Editor& editor, gui::Context<Editor>& cx) {
  editor.with_library(nullptr, cx, [](library::EditorState& s, library::LibraryHost& host) {
    // Only the history needs an open library; the store is written either way, and after it.
    if (s.library) library::record_history(s, host);
    library::save_store(s.store, host);
  });
}

void clear_recent_files(Editor& editor, gui::Context<Editor>& cx) {
  editor.with_library(nullptr, cx, [](library::EditorState& s, library::LibraryHost& h) {
    s.recent_libraries.clear();
    // Without a data folder the list is still cleared in memory, but nothing is written.
    if (h.data_folder()) h.save_recent_files(s.recent_libraries);
  });
  cx.notify();
}

void remove_recent_file(Editor& editor, const fs::path& path, gui::Context<Editor>& cx) {
  const fs::path wanted = without_trailing_separator(path);
  editor.with_library(nullptr, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    // Both sides lose a trailing separator, since "a/b/" and "a/b" are unequal as paths. The
    // comparison is otherwise by text: links and ".." are not resolved. Every matching entry goes.
    std::erase_if(s.recent_libraries, [&](const fs::path& entry) {
      return without_trailing_separator(entry) == wanted;
    });
    if (h.data_folder()) h.save_recent_files(s.recent_libraries);
  });
  cx.notify();
}

void save_main_editor_before_quit(gui::App& app) {
  std::optional<gui::Entity<Editor>> editor = main_editor(app);
  // With no main editor there is no state to save, and quitting goes on.
  if (!editor) return;
  editor->update(app, [](Editor& e, gui::Context<Editor>& cx) { save_before_quit(e, cx); });
}

}  // namespace photo_app::editor
