/*
 * Fills the right-click menu of a photo tile and ties it to the tile's element. tile_with_menu
 * wraps a new div through with_list_menu, whose press handler later calls tile_context_menu for
 * the entries. use_tile_menu supplies the state the tiles share, so it has to be called first and
 * its result passed to each tile.
 */
#include "app/views/library/tile_menu.h"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/actions.h"
#include "base/text.h"
#include "gui/window.h"
#include "library/texts.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {

gui::widgets::PopupMenu tile_context_menu(bool in_plain_album, gui::widgets::PopupMenu menu,
                                          gui::Window&, gui::App&) {
  const ui::texts::Texts& t = ui::texts::texts();
  const library::Texts& lt = t.library;
  // Adding an entry consumes the menu and gives it back, so `menu` must be assigned again at each
  // step or the entries so far are lost.
  const auto entry = [&](std::string_view label, gui::BoxedAction action) {
    menu = std::move(menu).entry(std::string(label), false, std::move(action));
  };
  const auto stars = [&](std::uint8_t n) {
    return base::fill_placeholders(t.n_stars, {{"n", std::to_string(n)}});
  };
  if (in_plain_album) {
    // The divider belongs to this branch, so the menu does not start with one outside a plain
    // album.
    entry(t.remove_from_album, gui::BoxedAction(photo::RemoveFromAlbum{}));
    menu = std::move(menu).separator();
  }
  entry(t.edit_the_photo, gui::BoxedAction(photo::ShowEdit{}));
  menu = std::move(menu).separator();
  entry(t.pick, gui::BoxedAction(photo::Pick{}));
  entry(t.not_used, gui::BoxedAction(photo::Reject{}));
  entry(t.clear_flag, gui::BoxedAction(photo::Unflag{}));
  menu = std::move(menu).separator();
  // Five, four and three stars have entries, and 0 follows for none; one and two are not offered
  // here.
  for (const std::uint8_t n : {5, 4, 3}) entry(stars(n), gui::BoxedAction(photo::Rate{n}));
  entry(t.no_stars, gui::BoxedAction(photo::Rate{0}));
  menu = std::move(menu).separator();
  entry(t.make_another_version, gui::BoxedAction(photo::VirtualCopy{}));
  entry(lt.add_to_album, gui::BoxedAction(photo::AddToAlbum{}));
  entry(lt.turn_left, gui::BoxedAction(photo::RotateLeft{}));
  entry(lt.turn_right, gui::BoxedAction(photo::RotateRight{}));
  menu = std::move(menu).separator();
  entry(t.show_in_file_manager, gui::BoxedAction(photo::ShowInFinder{}));
  entry(t.remove_from_library, gui::BoxedAction(photo::RemoveFromLibrary{}));
  return menu;
}

gui::Entity<TileMenuState> use_tile_menu(gui::Window& window, gui::App& app) {
  return use_list_menu<std::int64_t>("tile-menu", window, app);
}

// The photo id serves twice: in the element id, as "photo-42", and as the key that tells which
// tile's menu is open.
gui::Div tile_with_menu(gui::Entity<TileMenuState> state, std::int64_t photo, bool in_plain_album,
                        gui::App& app, gui::Div::MouseDownFn first) {
  // Added first to its div, the menu's listener runs after the tile's own press handlers have
  // selected the photo.
  return with_list_menu(
      gui::div().id(gui::SharedString(fmt::format("photo-{}", photo))), photo, state,
      [in_plain_album](gui::widgets::PopupMenu m, gui::Window& w, gui::App& a) {
        // `in_plain_album` is a copy from when the tile was built, while the menu is built at the
        // press.
        return tile_context_menu(in_plain_album, std::move(m), w, a);
      },
      app, std::move(first));
}

}  // namespace photo_app::editor
