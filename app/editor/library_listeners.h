// The listeners of the library views: presses on grid tiles, filmstrip items and large photos,
// the tile stars, keyword suggestions, menu entries, and the grid's row renderer. (The
// navigator's press and the slideshow's caption switch are the photo canvas's and the view
// controls'; the removal toast's Undo is tied to the removal it reports, in the library.) Each is
// made while a view renders, holds a weak handle of the Editor and the values of that render, and
// runs its command as one update of the Editor; with the Editor gone it does nothing. UI thread
// only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/editor/access.h"
#include "app/editor/editor.h"
#include "gui/div.h"
#include "gui/small_vec.h"
#include "gui/uniform_list.h"
#include "gui/widgets/menu.h"
#include "library/navigation.h"
#include "ui/component.h"

namespace photo_app::editor {

struct GridState;

// The library's press of a pointer event: its button, click count and modifiers.
library::Click click_of(const gui::MouseDownEvent& event);

// A grid tile's left or right press, or a filmstrip item's left press: `click_photo` with the
// photo and the press (select, toggle, range, a double left press opens Edit).
gui::Div::MouseDownFn on_select_photo_click(gui::WeakEntity<Editor> editor, std::int64_t photo);

// A large photo's left press (loupe, compare, survey): `press_library_photo` with the press's
// place inside the element as `bounds` last held it (none before its first layout).
gui::Div::MouseDownFn on_filmstrip_item_click(gui::WeakEntity<Editor> editor, std::int64_t photo,
                                              bool compare, ui::SharedBoundsCell bounds);

// A press that goes no further than the element it is registered on.
gui::Div::MouseDownFn stop_press_propagation();

// A tile star's click: the rating becomes 0 when `star` equals the rating the tile showed
// (`shown`), else `star`; an unselected photo becomes the only selected one first.
gui::Div::ClickFn on_tile_star_click(gui::WeakEntity<Editor> editor, std::int64_t photo,
                                     std::uint8_t shown, std::uint8_t star);

// A keyword suggestion's click: the keyword joins the target photos' keywords.
gui::Div::ClickFn on_keywords_edit(gui::WeakEntity<Editor> editor, std::string keyword);

// A menu entry's listener: the menu closes first (through `dismiss`), then `command(Editor&,
// gui::Window&, gui::Context<Editor>&)` runs as an update of the Editor.
using Dismiss = std::shared_ptr<gui::Function<void(gui::Window&, gui::App&)>>;
template <class F>
gui::widgets::PopupMenu::ItemFn menu_entry_listener(gui::WeakEntity<Editor> editor, Dismiss dismiss,
                                                    F command) {
  return [editor = std::move(editor), dismiss = std::move(dismiss), command = std::move(command)](
             gui::Window& window, gui::App& app) mutable {
    if (dismiss && *dismiss) (*dismiss)(window, app);
    with_editor_update(editor, app, window, command);
  };
}

// The grid's rows at most this many are built without a heap allocation.
inline constexpr std::size_t kGridRowsInline = 64;
using GridRows = gui::SmallVec<gui::AnyElement, kGridRowsInline>;

// The row renderer of "grid-rows": the rows of `range`, in order, built from the Editor's
// state through grid_tile; nothing once the Editor is gone.
GridRows on_grid_tile_render(const GridState& grid, gui::Range range, gui::Window& window,
                             gui::App& app);

}  // namespace photo_app::editor
