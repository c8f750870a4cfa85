// The Home page's Recent section: the heading row with its three buttons, the grid of recent
// file cards (picture, name, folder and date) or the empty box, each card's context menu, the
// background loading of the card pictures, and the open-file prompt. Rebuilt at every render
// from the host's recent list and the start screen's two caches; UI thread only, apart from
// the picture reading and decoding.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/element.h"
#include "gui/entity.h"
#include "gui/image.h"
#include "gui/widgets/menu.h"
#include "shell/core/file_check.h"
#include "shell/ui/host.h"

namespace gui {
class App;
class Window;
}  // namespace gui

namespace shell::home::view {

class StartScreen;

enum class PictureState : std::uint8_t { Loading = 0, Ready = 1, Unavailable = 2 };

// A recent file's card picture, kept by path in StartScreen::thumbnails. `status` is the file's
// state (Exists with its modification time, or Failed) the picture was asked for: its stamp.
struct RecentThumbnail {
  FileState status;
  PictureState picture = PictureState::Loading;
  std::shared_ptr<const gui::RenderImage> image;  // Ready only
};

// What a card writes of its file: the name (the last component, lossily as text), the
// extension (after the last ".", upper-cased; none for ".hidden", "README" or ".."), and the
// folder and date line.
struct RecentCardTexts {
  std::string name;
  std::string extension;
  std::string subtitle;
};
RecentCardTexts recent_card_texts(const std::filesystem::path& path,
                                  const std::optional<std::string>& date);

// "Recent": the heading row ("recent-all", "clear-recent", "open-file") over the grid of the
// first two rows of cards (all when expanded), or the "recent-empty" box. `recent` is this
// render's list without the missing files.
gui::AnyElement recent_section(StartScreen& screen, const StartContent& content,
                               const std::vector<std::filesystem::path>& recent,
                               float content_width, gui::Window& window,
                               gui::Context<StartScreen>& cx);

// The card at `index` for `path`, wrapped in its context menu.
gui::AnyElement recent_card(StartScreen& screen, const StartContent& content, std::size_t index,
                            const std::filesystem::path& path, float picture_height,
                            gui::Window& window, gui::Context<StartScreen>& cx);

// Reads and decodes the file's picture on the background executor; the answer is stored only
// while the path's entry still holds `stamp`, then the screen redraws.
void load_thumbnail(const std::filesystem::path& path, const FileState& stamp,
                    ThumbnailReader reader, gui::Context<StartScreen>& cx);

// Stores a load's answer: false (nothing changed) when the path is no longer kept or its entry
// has another stamp since.
bool apply_thumbnail(StartScreen& screen, const std::filesystem::path& path, const FileState& stamp,
                     std::shared_ptr<const gui::RenderImage> image);

// The card's menu: "Open", "Show in file manager", "Remove from list".
gui::widgets::PopupMenu::Builder recent_menu_builder(std::filesystem::path path);

// The open-file dialog (files, several at once, confirmed with "Open"); what is chosen goes to
// the application in one open_paths call, in the dialog's order. Cancelling, a failed dialog
// and an answer for a window or app that is gone do nothing.
void open_file_prompt(gui::Window& window, gui::App& app);

}  // namespace shell::home::view
