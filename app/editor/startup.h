// The Editor's side of the main window's start and end: the start-up items (the last library,
// the files the process was started with, the "--import" and "--notice" options), the task
// that opens files handed over later, the recent-libraries list, and the save before the
// application quits. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor/editor.h"
#include "gui/app.h"
#include "gui/channel.h"
#include "gui/executor.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// A notice keeps at most this many characters.
inline constexpr std::size_t kNoticeLimit = 300;

// What the command line asks of the main window besides its files.
struct StartupOptions {
  std::vector<std::filesystem::path> imports;  // "--import" paths that exist, in order
  std::optional<std::string> notice;           // the last "--notice", cleaned; none when empty
};

// The notice text as it is shown: decoded leniently (a malformed sequence becomes U+FFFD),
// every character below U+0020 and from U+007F to U+009F turned into a space, cut to its first
// kNoticeLimit characters, then trimmed of white space; none when nothing is left.
std::optional<std::string> clean_notice(std::string_view raw);

// Reads the arguments after the program name, in order: "--import" takes the next argument as
// a path, kept (as its bytes) when its metadata can be read; "--notice" takes the next as the
// notice, a later one replacing an earlier. The taken argument is consumed even when it looks
// like an option; "--import" or "--notice" last takes nothing; anything else is ignored.
StartupOptions read_startup_options(std::span<const std::string> arguments);

// Run once, as an Editor update in the main window, right after the window opens: with
// `reopen` and photo.json's library still a folder (a link followed), that library is opened;
// then the start paths, when there are any, go to open_paths; then the "--import" paths of
// `arguments` (the arguments after the program name) go to open_paths; last the "--notice" is
// shown as a toast. Starting creates no library of its own.
void open_startup_items(Editor& editor, gui::Window& window, gui::Context<Editor>& cx, bool reopen,
                        std::span<const std::filesystem::path> start_paths,
                        std::span<const std::string> arguments);

// The main window opener's hand-back: open_startup_items with the reopen flag the preference
// `on_launch` gives (set for last_document, clear for start_screen).
void on_open_main_window_library(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                                 std::uint8_t on_launch,
                                 std::span<const std::filesystem::path> start_paths,
                                 std::span<const std::string> arguments = {});

// Opens what the paths name in the Editor: a ".tarnu" folder as the library, one sample photo
// as that sample, anything else imported into the open (or default) library; an empty list
// does nothing.
void open_sample_library(Editor& editor, std::span<const std::filesystem::path> paths,
                         gui::Window& window, gui::Context<Editor>& cx);

// The window's sample observer, run each time the Editor notifies: the files waiting in
// `pending_samples`, when there are any, are taken out (leaving the list empty) and opened with
// open_sample_library; the window is drawn again in every case.
void open_sample_library_from_window(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

// Each list of paths received is opened in the Editor as a drop would open them. Ends quietly
// when the channel closes; a list that arrives while the application quits or is gone, or the
// Editor or its window is, is dropped and the task goes on receiving.
gui::Task<void> main_window_start_task(gui::Receiver<std::vector<std::filesystem::path>> requests,
                                       gui::WeakEntity<Editor> editor, gui::AnyWindowHandle window,
                                       gui::App& app);

// Empties the recent libraries and, when the data folder is known, writes the empty list to
// recent.json (a failed write is dropped); notifies.
void clear_recent_files(Editor& editor, gui::Context<Editor>& cx);

// Takes every entry equal to `path` (component by component; a trailing separator does not
// count) out of the recent libraries, the others keeping their order, and rewrites recent.json
// when the data folder is known; a failed write is dropped. Notifies.
void remove_recent_file(Editor& editor, const std::filesystem::path& path,
                        gui::Context<Editor>& cx);

// Flushes the open change group into the history and writes photo.json. Safe without a library.
void save_before_quit(Editor& editor, gui::Context<Editor>& cx);
// The same on the main window's Editor, when there is one (the host's quit runs this).
void save_main_editor_before_quit(gui::App& app);

}  // namespace photo_app::editor
