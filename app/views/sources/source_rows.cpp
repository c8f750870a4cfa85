/*
 * Builds the sidebar's rows as styled elements and compares sources to tell which row is the
 * current one. Both row builders start from one shared shell and then add their own click. An
 * album row is finished in a single call, while a folder row takes two: source_row first, then
 * decorate_folder_row on its result. Both of these end in with_list_menu, which takes the row's id
 * again as a string together with the one menu state the caller passes for all rows.
 */
#include "app/views/sources/source_rows.h"

#include <filesystem>
#include <string_view>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "app/editor/sources_listeners.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/menu.h"
#include "gui/window.h"
#include "ui/components/tooltip.h"
#include "ui/texts/texts.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor {

namespace {

using gui::px;

constexpr float kRowPadding = 12;
// Left padding added for each level of the folder tree.
constexpr float kIndentStep = 16;
// The lines of a row's label and count.
constexpr float kLabelLine = 18;
constexpr float kCountLine = 16;

}  // namespace

bool same_source(const library::Source& a, const library::Source& b) {
  // With the kinds known to be equal, the std::get calls below cannot throw. Folder 3 and
  // collection 3 already part here, so their equal ids are never compared.
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<catalog::scope::Folder>(&a))
    return f->id == std::get<catalog::scope::Folder>(b).id;
  if (const auto* c = std::get_if<catalog::scope::Collection>(&a))
    return c->id == std::get<catalog::scope::Collection>(b).id;
  if (const auto* k = std::get_if<catalog::scope::Keyword>(&a))
    return k->name == std::get<catalog::scope::Keyword>(b).name;
  // Kinds without a branch above, such as All or Picked, are equal by kind alone. A new kind that
  // carries a value needs its own branch, or any two of its sources would count as the same.
  return true;
}

namespace {

// The row both builders share, without its click.
gui::Div row_shell(const ui::theme::AccentPalette& palette, gui::SharedString id,
                   std::string_view icon, std::string_view label, std::uint32_t count,
                   bool highlighted) {
  // A copy, so that the hover closure holds the colour itself and no reference to the palette.
  const gui::Hsla hover = palette.hover_overlay;
  // One truncated line, of a given height unless the label breaks a line: the row centres it
  // without laying it out to learn its height.
  gui::Div name = gui::div();
  // A zero basis with grow 1 gives the label whatever width the icon and count leave, so a long
  // name is cut short while those two, which do not shrink, stay whole.
  std::move(name)
      .id("source-label")
      .flex_grow(1)
      .flex_shrink(1)
      .flex_basis(px(0))
      .text_size(px(13))
      .line_height(px(kLabelLine))
      .font_weight(400)
      .text_color(palette.text)
      .truncate();
  if (label.find('\n') == std::string_view::npos) std::move(name).h(px(kLabelLine));
  // Made in place and styled through itself: the caller goes on styling the same element.
  gui::Div row = gui::div();
  // The height of 32 has to match kSourceRowHeight in sources_sidebar.cpp: the block there lays
  // each row out in that height and places row 10 at 320, so changing one alone would leave gaps
  // or overlaps.
  std::move(row)
      .id(gui::ElementId(std::move(id)))
      .flex()
      .flex_row()
      .items_center()
      .h(px(32))
      .px(px(kRowPadding))
      .mx(px(6))
      .gap(px(8))
      .rounded(px(6))
      .cursor(gui::CursorStyle::PointingHand)
      .bg(highlighted ? palette.accent_tint : gui::black().opacity(0))
      .hover([hover](gui::StyleRefinement s) { return std::move(s).bg(hover); })
      .child(gui::widgets::icon_path(gui::SharedString(icon))
                 .size(px(15))
                 .flex_shrink_0()
                 .text_color(palette.text_muted))
      .child(std::move(name).child(gui::SharedString(label)))
      // The count is one line of digits, of a given height for the same reason.
      .child(gui::div()
                 .flex_shrink_0()
                 .h(px(kCountLine))
                 .text_size(px(12))
                 .line_height(px(kCountLine))
                 .font_weight(400)
                 .text_color(palette.text_subtle)
                 .child(gui::SharedString(std::to_string(count))));
  return row;
}

}  // namespace

gui::Entity<RowMenuState> use_row_menu(gui::Window& window, gui::App& app) {
  return use_list_menu<std::string>("row-menu", window, app);
}

// Returns a Div rather than a finished element so that decorate_folder_row can go on styling it.
// The row does not work out whether it is current: the caller decides and passes `highlighted`.
gui::Div source_row(gui::WeakEntity<Editor> editor, const ui::theme::AccentPalette& palette,
                    gui::SharedString id, std::string_view icon, std::string_view label,
                    std::uint32_t count, library::Source source, bool highlighted) {
  gui::Div row = row_shell(palette, std::move(id), icon, label, count, highlighted);
  std::move(row).on_click(on_source_row_click(std::move(editor), std::move(source)));
  return row;
}

gui::AnyElement collection_row(gui::WeakEntity<Editor> editor,
                               const ui::theme::AccentPalette& palette,
                               const catalog::Collection& collection, bool highlighted,
                               const gui::Entity<RowMenuState>& menus, gui::App& app) {
  // Albums and smart albums share this prefix, so collection 7 is "album-7" either way; `smart`
  // changes only the icon.
  std::string id = fmt::format("album-{}", collection.id);
  gui::Div row = row_shell(palette, id, collection.smart ? "icons/funnel.svg" : "icons/library.svg",
                           collection.name, collection.count, highlighted);
  // `editor` is copied here because the menu listener below takes it by move.
  std::move(row).on_click(on_album_row_click(editor, collection.id));
  return with_list_menu(std::move(row), std::move(id), menus,
                        on_album_context_menu(std::move(editor), collection.name, collection.id),
                        app);
}

// Expects the row source_row made for the same folder, with the id "folder-" + its id, since the
// menu is given that same string.
gui::AnyElement decorate_folder_row(gui::Div row, gui::WeakEntity<Editor> editor,
                                    const catalog::FolderCount& folder, FolderPlace place,
                                    const gui::Entity<RowMenuState>& menus, gui::App& app) {
  // Replaces only the left side of the shell's padding: depth 0 gives 12, depth 2 gives 12 + 16 ×
  // 2 = 44, and the right side stays 12.
  std::move(row).pl(px(kRowPadding + kIndentStep * static_cast<float>(place.depth)));
  if (place.has_sub_folders) {
    const ui::texts::Texts& t = ui::texts::texts();
    std::move(row).child(ui::widgets::IconButton{
        .icon = gui::widgets::icon_path(place.folded ? "icons/chevron-right.svg"
                                                     : "icons/chevron-down.svg"),
        .id = gui::ElementId(gui::SharedString(fmt::format("fold-{}", folder.id))),
        .tooltip = gui::SharedString(place.folded ? t.sources_show_inside : t.sources_hide_inside),
        .on_click = on_folder_fold_click(editor, folder.id),
    }
                             .into_element());
  }
  // Relies on native paths being char strings, as on POSIX systems. The tooltip takes a copy of
  // this text before the menu closure moves it away.
  gui::SharedString path(std::string_view(folder.path.native()));
  std::move(row).tooltip(
      ui::components::tooltip::Tip::builder(ui::components::tooltip::Tip{.title = path}));
  // The row keeps its path as text; the menu's paths are made from it when a right press
  // opens the menu, not for every row at every render.
  return with_list_menu(
      std::move(row), fmt::format("folder-{}", folder.id), menus,
      [editor = std::move(editor), path = std::move(path)](gui::widgets::PopupMenu menu,
                                                           gui::Window& window, gui::App& app) {
        const std::filesystem::path folder_path(path.view());
        // The listener is made and called at once, each time the menu opens. The captures are
        // const in this closure, so `editor` is passed without a move and is still there for the
        // next opening.
        return on_source_context_menu(editor, folder_path, folder_path)(std::move(menu), window,
                                                                        app);
      },
      app);
}

}  // namespace photo_app::editor
