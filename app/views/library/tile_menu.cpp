#include "app/views/library/tile_menu.h"

#include <string>
#include <utility>

#include "app/actions.h"
#include "base/text.h"
#include "library/texts.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {

gui::widgets::PopupMenu tile_context_menu(bool in_plain_album, gui::widgets::PopupMenu menu,
                                          gui::Window&, gui::App&) {
  const ui::texts::Texts& t = ui::texts::texts();
  const library::Texts& lt = t.library;
  const auto entry = [&](std::string_view label, gui::BoxedAction action) {
    menu = std::move(menu).entry(std::string(label), false, std::move(action));
  };
  const auto stars = [&](std::uint8_t n) {
    return base::fill_placeholders(t.n_stars, {{"n", std::to_string(n)}});
  };
  if (in_plain_album) {
    entry(t.remove_from_album, gui::BoxedAction(photo::RemoveFromAlbum{}));
    menu = std::move(menu).separator();
  }
  entry(t.edit_the_photo, gui::BoxedAction(photo::ShowEdit{}));
  menu = std::move(menu).separator();
  entry(t.pick, gui::BoxedAction(photo::Pick{}));
  entry(t.not_used, gui::BoxedAction(photo::Reject{}));
  entry(t.clear_flag, gui::BoxedAction(photo::Unflag{}));
  menu = std::move(menu).separator();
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

}  // namespace photo_app::editor
