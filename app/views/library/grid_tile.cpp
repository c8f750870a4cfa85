#include "app/views/library/grid_tile.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "app/editor/inspector_listeners.h"
#include "app/editor/library_listeners.h"
#include "app/editor/photo_canvas.h"
#include "app/editor/thumbnail_tasks.h"
#include "app/looks.h"
#include "app/views/library/tile_menu.h"
#include "gui/canvas.h"
#include "gui/div.h"
#include "gui/element_snapshot.h"
#include "gui/img.h"
#include "gui/scene.h"
#include "gui/scroll.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/menu.h"
#include "gui/window.h"
#include "library/thumbnails.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {

namespace {

using gui::px;

constexpr float kCaptionHeight = 32;
// The caption's line.
constexpr float kCaptionLine = 16;
constexpr float kBadgeInset = 6;
constexpr float kStarSize = 11;
constexpr float kStarGap = 1;
constexpr float kStarsWidth = 5 * kStarSize + 4 * kStarGap;

gui::SharedString tile_group(std::int64_t photo) {
  return gui::SharedString(fmt::format("tile-{}", photo));
}

const gui::Hsla& star_colour() {
  static const gui::Hsla colour = *gui::Hsla::from_hex(kStarColour);
  return colour;
}

// A round badge with an icon of `icon_side` px in its middle; in a recorded frame it is there
// as `id`.
void paint_badge(gui::Window& window, gui::Bounds<gui::Pixels> at, gui::Hsla background,
                 const gui::SharedString& icon, float icon_side, gui::Hsla icon_colour,
                 const char* id) {
  gui::PaintQuad quad = gui::fill(at, background);
  quad.corner_radii = gui::Corners<gui::Pixels>::all(9999);
  window.paint_quad(quad);
  const float inset = (at.size.width - icon_side) / 2;
  window.paint_svg({{at.left() + inset, at.top() + inset}, {icon_side, icon_side}}, icon,
                   icon_colour);
  if (!window.recording()) return;
  window.with_id(id, [&] {
    gui::ElementSnapshot snap;
    snap.bounds = at;
    snap.background = background;
    snap.text_color = icon_colour;
    snap.opacity = window.element_opacity();
    window.begin_record(std::move(snap));
    window.end_record();
  });
}

// The picked or rejected badge at the square's top right and the edited one at its bottom
// right, painted by one element laid over the square's inside. Its colours are the palette's
// at the paint, within the frame that built it: the element holds only the row's two values.
gui::Canvas<std::monostate> tile_badges(const catalog::PhotoRow& row) {
  return gui::canvas(
      [](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {},
      [flag = row.flag, edited = row.edited](gui::Bounds<gui::Pixels> b, gui::Window& window,
                                             gui::App& app) {
        const ui::theme::AccentPalette& p = ui::theme::accent_palette(app);
        const gui::Hsla accent = p.accent, on_accent = p.on_accent, surface = p.surface,
                        muted = p.text_muted;
        static const gui::SharedString flag_icon("icons/flag.svg");
        static const gui::SharedString x_icon("icons/x.svg");
        static const gui::SharedString edited_icon("icons/sliders-horizontal.svg");
        if (flag == catalog::Flag::Picked || flag == catalog::Flag::Rejected) {
          const bool picked = flag == catalog::Flag::Picked;
          constexpr float side = 22;
          paint_badge(window,
                      {{b.right() - kBadgeInset - side, b.top() + kBadgeInset}, {side, side}},
                      picked ? accent : surface, picked ? flag_icon : x_icon, 13,
                      picked ? on_accent : muted, picked ? "picked" : "rejected");
        }
        if (edited) {
          constexpr float side = 20;
          paint_badge(
              window,
              {{b.right() - kBadgeInset - side, b.bottom() - kBadgeInset - side}, {side, side}},
              gui::black().opacity(0.45f), edited_icon, 11, gui::white(), "edited");
        }
      });
}

gui::AnyElement square(const catalog::PhotoRow& row, bool selected, float side,
                       std::shared_ptr<const gui::RenderImage> image,
                       const ui::theme::AccentPalette& p) {
  // Each box below is made in place and styled through itself: a chain's result kept in a
  // variable, or assigned back to it, is one more move of the whole element.
  gui::Div box = gui::div();
  std::move(box)
      .relative()
      .w(px(side))
      .h(px(side))
      .flex_shrink_0()
      .rounded(px(8))
      .overflow_hidden()
      .bg(p.shade)
      .border(2)
      .border_color(selected ? p.accent : gui::black().opacity(0));
  if (image) {
    std::move(box).child(
        gui::img(std::move(image)).object_fit(gui::ObjectFit::Contain).size_full());
  }
  if (row.missing) {
    std::move(box).child(
        gui::div()
            .id("missing")
            .absolute()
            .top(px(kBadgeInset))
            .left(px(kBadgeInset))
            .px(px(6))
            .py(px(2))
            .rounded(px(4))
            .bg(p.danger)
            .text_color(gui::white())
            .text_size(px(12))
            .line_height(px(16))
            .font_weight(400)
            .whitespace_nowrap()
            .child(gui::SharedString(std::string(ui::texts::texts().file_missing))));
  }
  const bool flagged = row.flag == catalog::Flag::Picked || row.flag == catalog::Flag::Rejected;
  if (flagged || row.edited) {
    std::move(box).child(tile_badges(row).absolute().top(px(0)).left(px(0)).size_full());
  }
  return box;
}

// Where a press at `x` (from the row's left edge) lands: star 1 to 5, a gap counting with the star
// before it; none outside the row.
std::optional<std::uint8_t> star_at(float x) {
  if (!(x >= 0) || x >= kStarsWidth) return std::nullopt;
  return static_cast<std::uint8_t>(std::min(5.0f, x / (kStarSize + kStarGap) + 1));
}

// The stars row of a tile: a photo's rating always, an unrated photo's five empty stars only on
// the tile that may be under the pointer. Elsewhere an unrated photo's row is an empty box of
// the row's size, so that the caption keeps its width when the stars appear. The row is one
// element that paints its five stars and sends a click to the star it lands on (press and
// release on the same star); in a recorded frame each star is there as "tile-stars-<id>-<n>".
gui::AnyElement stars_row(const catalog::PhotoRow& row, bool under_pointer,
                          const gui::WeakEntity<Editor>& editor,
                          const ui::theme::AccentPalette& p) {
  gui::Div stars = gui::div();
  std::move(stars).id("stars").flex_shrink_0().w(px(kStarsWidth)).h(px(kStarSize));
  if (row.rating == 0 && !under_pointer) return stars;
  // What the click needs, with the row's left edge as this frame laid it out, in one block
  // that the click and the row's layout share.
  struct Press {
    gui::WeakEntity<Editor> editor;
    std::int64_t photo = 0;
    std::uint8_t rating = 0;
    float left = 0;
  };
  auto press = std::make_shared<Press>(Press{editor, row.id, row.rating, 0.0f});
  const std::int64_t photo = row.id;
  const std::uint8_t rating = row.rating;
  std::move(stars)
      .cursor(gui::CursorStyle::PointingHand)
      .on_mouse_down(gui::MouseButton::Left, stop_press_propagation())
      .on_click([press](const gui::ClickEvent& e, gui::Window& window, gui::App& app) {
        window.stop_propagation();
        const std::optional<std::uint8_t> star = star_at(e.down.position.x - press->left);
        if (!star || star != star_at(e.up.position.x - press->left)) return;
        on_tile_star_click(press->editor, press->photo, press->rating, *star)(e, window, app);
      })
      .child(gui::canvas([press](gui::Bounds<gui::Pixels> b, gui::Window&,
                                 gui::App&) { press->left = b.left(); },
                         [photo, rating, faint = p.text_faint](gui::Bounds<gui::Pixels> b,
                                                               gui::Window& window, gui::App&) {
                           static const gui::SharedString path("icons/star.svg");
                           for (std::uint8_t n = 1; n <= 5; ++n) {
                             const gui::Bounds<gui::Pixels> at{
                                 {b.left() + (n - 1) * (kStarSize + kStarGap), b.top()},
                                 {kStarSize, kStarSize}};
                             const gui::Hsla colour = n <= rating ? star_colour() : faint;
                             window.paint_svg(at, path, colour);
                             if (!window.recording()) continue;
                             window.with_id(
                                 gui::SharedString(fmt::format("tile-stars-{}-{}", photo, n)), [&] {
                                   gui::ElementSnapshot snap;
                                   snap.bounds = at;
                                   snap.text_color = colour;
                                   snap.opacity = window.element_opacity();
                                   window.begin_record(std::move(snap));
                                   window.end_record();
                                 });
                           }
                         })
                 .size_full());
  if (row.rating == 0) {
    // Kept in the layout, drawn only while the pointer is over the tile itself (not over the
    // gap beside it or over something drawn above the grid).
    std::move(stars).invisible().group_hover(
        tile_group(row.id), [](gui::StyleRefinement s) { return std::move(s).visible(); });
  }
  return stars;
}

gui::AnyElement caption_row(const catalog::PhotoRow& row, bool current, bool under_pointer,
                            float side, const gui::WeakEntity<Editor>& editor,
                            const ui::theme::AccentPalette& p) {
  // The square and the caption fill the tile's height exactly, which has the layout ask each
  // for its least height: the caption's is given (nothing in the tile ever squeezes it), so it
  // is not laid out once more to learn it.
  gui::Div caption = gui::div();
  std::move(caption)
      .w(px(side))
      .h(px(kCaptionHeight))
      .min_h(px(0))
      .flex()
      .flex_row()
      .items_center()
      .gap(px(6));
  const auto label = static_cast<std::uint8_t>(row.label);
  if (label >= 1 && label <= 5) {
    std::move(caption).child(
        gui::div().id("label").size(px(10)).flex_shrink_0().rounded(px(9999)).bg(
            label_colour_hsla(label)));
  }
  // A photo without a copy name is captioned by its file name as it is: made into the caption
  // from the row without a string of its own in between.
  gui::SharedString text = row.copy_name.empty()
                               ? gui::SharedString(std::string_view(row.file_name))
                               : gui::SharedString(tile_caption(row));
  gui::Div name = gui::div();
  std::move(name)
      .id("caption")
      .flex_grow(1)
      .flex_shrink(1)
      .flex_basis(px(0))
      .min_w(px(0))
      .text_size(px(12))
      .line_height(px(kCaptionLine))
      .font_weight(400)
      .text_color(current ? p.text : p.text_muted)
      .truncate();
  // One truncated line (a name without a line break in it): its height is given, so that the
  // row need not lay the caption out to learn it.
  if (text.view().find('\n') == std::string_view::npos) std::move(name).h(px(kCaptionLine));
  std::move(caption).child(std::move(name).child(std::move(text)));
  std::move(caption).child(stars_row(row, under_pointer, editor, p));
  return caption;
}

gui::AnyElement tile(const GridState& grid, const catalog::PhotoRow& row, bool current,
                     bool under_pointer, std::shared_ptr<const gui::RenderImage> image,
                     gui::App& app) {
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(app);
  const bool selected = grid.selected && grid.selected->contains(row.id);
  // One element is the tile, its menu and its presses: a press of either button selects the
  // photo, a right one before the menu opens (run by the menu's own listener).
  gui::Div el = grid.menu ? tile_with_menu(*grid.menu, row.id, grid.in_plain_album, app,
                                           on_select_photo_click(grid.editor, row.id))
                          : gui::div().id(gui::SharedString(fmt::format("photo-{}", row.id)));
  if (!grid.menu) {
    std::move(el).on_mouse_down(gui::MouseButton::Right,
                                on_select_photo_click(grid.editor, row.id));
  }
  // As wide as its square and caption: given, so that the row need not lay the tile out to
  // learn it.
  std::move(el)
      .flex()
      .flex_col()
      .w(px(grid.tile_side))
      .cursor(gui::CursorStyle::PointingHand)
      .on_mouse_down(gui::MouseButton::Left, on_select_photo_click(grid.editor, row.id))
      .child(square(row, selected, grid.tile_side, std::move(image), p))
      .child(caption_row(row, current, under_pointer, grid.tile_side, grid.editor, p));
  // Only an unrated photo's stars ask whether the tile is hovered.
  if (under_pointer && row.rating == 0) std::move(el).group(tile_group(row.id));
  return el;
}

// The list position of the only tile that can be under the pointer in this frame's rows: the
// one whose cell, the tile with half the gap round it, holds the pointer. `grid-rows` has laid
// out its viewport and scrolled before it asks for rows, so the scroll handle is this frame's.
std::optional<std::size_t> tile_under_pointer(const GridState& grid,
                                              const gui::ScrollHandle& scroll,
                                              std::optional<gui::Point<>> pointer,
                                              std::size_t count) {
  const gui::Bounds<gui::Pixels> view = scroll.bounds();
  if (!pointer || !view.contains(*pointer) || grid.row_height <= 0) return std::nullopt;
  const float y = pointer->y - view.top() + scroll.offset().y;
  const float x = pointer->x - view.left() - kGridGap / 2;
  if (y < 0 || x < 0) return std::nullopt;
  const auto row = static_cast<std::size_t>(y / grid.row_height);
  const auto column = static_cast<std::size_t>(x / (grid.tile_side + kGridGap));
  const std::size_t columns = std::max<std::uint32_t>(grid.columns, 1);
  if (column >= columns) return std::nullopt;
  const std::size_t index = row * columns + column;
  if (index >= count) return std::nullopt;
  return index;
}

}  // namespace

std::string tile_caption(const catalog::PhotoRow& row) {
  if (row.copy_name.empty()) return row.file_name;
  return fmt::format("{} ({})", row.file_name, row.copy_name);
}

std::optional<gui::AnyElement> NextRatingStar::operator()() {
  if (next_ > 5) return std::nullopt;
  const std::uint8_t n = next_++;
  return gui::AnyElement(gui::div()
                             .id(gui::SharedString(fmt::format("info-stars-{}", n)))
                             .cursor(gui::CursorStyle::PointingHand)
                             .text_color(n <= rating_ ? star_colour() : palette_.text_faint)
                             .on_mouse_down(gui::MouseButton::Left, stop_press_propagation())
                             .on_click(on_inspector_star_click(editor_, rating_, n))
                             .child(gui::widgets::icon_path("icons/star.svg").size(px(size_))));
}

std::vector<gui::AnyElement> grid_tile(const GridState& grid, Editor& editor, std::size_t first_row,
                                       std::size_t end_row, gui::Window& window,
                                       gui::Context<Editor>& cx) {
  std::vector<gui::AnyElement> rows;
  rows.reserve(end_row > first_row ? end_row - first_row : 0);
  const std::size_t columns = std::max<std::uint32_t>(grid.columns, 1);
  const std::optional<std::size_t> under =
      editor.state.library ? tile_under_pointer(grid, editor.grid_scroll, window.mouse_position(),
                                                editor.state.library->photos.size())
                           : std::nullopt;
  for (std::size_t r = first_row; r < end_row; ++r) {
    gui::Div line = gui::div();
    std::move(line)
        .flex()
        .flex_row()
        .h(px(grid.row_height))
        .pl(px(kGridGap))
        .pr(px(kGridGap))
        .pt(px(kGridGap))
        .gap(px(kGridGap));
    if (editor.state.library) {
      library::Library& library = *editor.state.library;
      const std::size_t n = library.photos.size();
      const std::size_t start = r * columns;
      const std::size_t stop = std::min(n, start + columns);
      for (std::size_t i = start; i < stop; ++i) {
        // The thumbnail read may change the library's maps, not its list: the row is taken
        // from the list only after it, and read in place rather than copied.
        std::shared_ptr<const imageio::Rgba8Picture> picture =
            editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
              const catalog::PhotoRow& listed = s.library->photos[i];
              return library::thumbnail(s, h, listed.id, listed.thumb);
            });
        if (i >= library.photos.size()) break;
        const catalog::PhotoRow& row = library.photos[i];
        const bool current = library.current == row.id;
        std::shared_ptr<const gui::RenderImage> image = thumbnail_image(editor, window, picture);
        std::move(line).child(tile(grid, row, current, under == i, std::move(image), cx));
      }
    }
    rows.emplace_back(std::move(line));
  }
  return rows;
}

}  // namespace photo_app::editor
