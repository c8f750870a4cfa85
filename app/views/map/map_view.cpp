/*
 * Builds map mode as an element tree from the editor's state: an area holding a base picture and a
 * round marker for each pin group in view, above a strip with the pin count and zoom buttons, or a
 * placeholder when there are no pins. Listeners reach the editor through a weak handle, and
 * pointer events become library commands. The layout listener reports the area's bounds back, and
 * the first fit to the pins waits for them. Groups are kept in the editor between calls and remade
 * when the pins or the scale change.
 */
#include "app/views/map/map_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/editor/access.h"
#include "app/editor/browser_controls.h"
#include "app/editor/library_listeners.h"
#include "app/views/map/base_map.h"
#include "app/views/map/map_groups.h"
#include "gui/div.h"
#include "gui/img.h"
#include "gui/widgets/icon.h"
#include "gui/window.h"
#include "library/map_navigation.h"
#include "library/navigation.h"
#include "ui/component.h"
#include "ui/components/empty.h"
#include "ui/components/tooltip.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor {

namespace {

using gui::px;
using Weak = gui::WeakEntity<Editor>;

// Markers: a single photo's pin and a group's, in pixels; groups this far outside the area
// make no element.
constexpr float kPinSide = 16;
constexpr float kGroupSide = 26;
// Must stay above half of kGroupSide, since map_view tests a marker's centre, not its edges. A
// group marker centred at x = -20 covers -33 to -7, so it is wholly out of sight when dropped;
// with a margin of 5, one still showing almost 8 pixels would vanish at the edge.
constexpr float kCullMargin = 20;

std::array<float, 2> point_of(gui::Point<> p) {
  return {p.x, p.y};
}

// The groups for the current pins and scale, made again only when either changed.
const std::vector<PinGroup>& current_groups(Editor& editor) {
  PinGroupsCache& cache = editor.map_groups;
  const library::EditorState& s = editor.state;
  // The null test covers the first call, before any groups were made. The scale is compared
  // exactly, so even a tiny zoom regroups, while a moved centre alone reuses the list. The
  // returned reference points into the cache and lasts until the next rebuild, so a caller must
  // not keep it beyond the current build of the view.
  if (!cache.groups || cache.pins != s.map_points || cache.scale != s.map_scale) {
    cache.pins = s.map_points;
    cache.scale = s.map_scale;
    cache.groups =
        std::make_shared<const std::vector<PinGroup>>(group_pins(*s.map_points, s.map_scale));
  }
  return *cache.groups;
}

// Takes the place of both the area and the strip, so none of the map's layout or pointer listeners
// exist while there are no pins.
gui::AnyElement empty_map(const ui::texts::Texts& t, const Weak& editor) {
  return gui::div()
      .id("photos-area")
      .size_full()
      .flex()
      .items_center()
      .justify_center()
      .child(ui::components::empty::EmptyState{
          .id = "empty-map",
          .icon = gui::widgets::IconName::MapPin,
          .title = gui::SharedString(std::string(t.map_empty_title)),
          .description = gui::SharedString(std::string(t.map_empty_body)),
          .action =
              ui::components::empty::EmptyAction{
                  gui::SharedString(std::string(t.map_back_to_library)),
                  ui::window_action([editor](gui::Window& w, gui::App& a) {
                    with_editor_library(editor, a, w,
                                        [](library::EditorState& s, library::LibraryHost& h) {
                                          library::set_mode(s, h, library::Mode::Library);
                                        });
                  })}}
                 .into_element());
}

// "map-pin" n: a round marker for `group` at `at` (relative to the area), its ids carried by
// its click listener.
gui::AnyElement pin_element(const PinGroup& group, std::size_t n, gui::Point<> at, bool selected,
                            const ui::theme::AccentPalette& p, const ui::texts::Texts& t,
                            library::Library* library, const Weak& editor) {
  const bool many = group.ids.size() > 1;
  // `at` is the marker's centre but the element is placed by its corner, hence the half side taken
  // off below: a group at x = 600 runs from 587 to 613.
  const float d = many ? kGroupSide : kPinSide;
  std::string tip;
  if (many) {
    tip = ui::texts::fill_placeholders(t.map_group_tooltip,
                                       {{"n", fmt::format("{}", group.ids.size())}});
  } else if (library) {
    // A single pin is named by its photo's file. With no library, or no row for the id, the tip's
    // title stays empty.
    if (const catalog::PhotoRow* row = library->find_row(group.ids.front())) tip = row->file_name;
  }
  // The press is stopped at the marker so that the area's own press listener does not also take
  // it. The click listener owns a copy of the ids, because `group` refers into the cache, which a
  // later build can replace before the click comes.
  gui::Div pin =
      gui::div()
          .id(gui::ElementId("map-pin", n))
          .absolute()
          .left(px(at.x - d / 2))
          .top(px(at.y - d / 2))
          .w(px(d))
          .h(px(d))
          .rounded(px(9999))
          .border(2)
          .border_color(p.panel)
          .bg(selected ? p.accent : p.text)
          .flex()
          .items_center()
          .justify_center()
          .text_color(selected ? p.on_accent : p.panel)
          .cursor(gui::CursorStyle::PointingHand)
          .tooltip(ui::components::tooltip::Tip::builder(
              ui::components::tooltip::Tip{.title = gui::SharedString(std::move(tip))}))
          .on_mouse_down(gui::MouseButton::Left, stop_press_propagation())
          .on_click(
              [editor, ids = group.ids](const gui::ClickEvent& e, gui::Window& w, gui::App& a) {
                // At least 1 whatever the event carries, so the cast to unsigned cannot wrap a
                // negative count.
                const auto clicks = static_cast<std::uint32_t>(std::max(e.down.click_count, 1));
                with_editor_library(editor, a, w,
                                    [&](library::EditorState& s, library::LibraryHost& h) {
                                      library::map_pin_click(s, h, ids, clicks);
                                    });
              });
  if (many) {
    pin = std::move(pin).text_size(px(12)).line_height(px(16)).font_weight(600).child(
        gui::SharedString(fmt::format("{}", group.ids.size())));
  }
  return gui::AnyElement(std::move(pin));
}

using MapCommand = void (*)(library::EditorState&, library::LibraryHost&);

// `title` and `description` are copied into owned strings, as the tip outlives this call.
// `command` is a plain function pointer, so the listener keeps it by value and passes it straight
// on to with_editor_library.
gui::AnyElement map_button(const char* id, const char* icon, std::string_view title,
                           std::optional<std::string_view> description, const Weak& editor,
                           MapCommand command) {
  ui::components::tooltip::Tip tip{.title = gui::SharedString(std::string(title))};
  if (description) tip.description = gui::SharedString(std::string(*description));
  return ui::widgets::IconButton{
      .icon = gui::widgets::icon_path(icon),
      .id = id,
      .tip = std::move(tip),
      .on_click =
          ui::click_handler([editor, command](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
            with_editor_library(editor, a, w, command);
          })}
      .into_element();
}

// `pins` counts pins, not markers, so the number stays put when groups merge or split on zooming.
// The label grows from a zero basis into the room left over, which holds the buttons at the right
// end, and its zero minimum width lets it narrow instead of pushing them out.
gui::AnyElement status_strip(std::size_t pins, const ui::theme::AccentPalette& p,
                             const ui::texts::Texts& t, const Weak& editor) {
  return gui::div()
      .h(px(44))
      .flex_shrink_0()
      .px(px(16))
      .flex()
      .flex_row()
      .items_center()
      .gap(px(8))
      .bg(p.panel)
      .border_t(1)
      .border_color(p.border)
      .child(gui::div()
                 .flex_grow(1)
                 .flex_shrink(1)
                 .flex_basis(px(0))
                 .min_w(px(0))
                 .text_size(px(12))
                 .line_height(px(16))
                 .font_weight(400)
                 .text_color(p.text_muted)
                 .child(gui::SharedString(ui::texts::fill_placeholders(
                     t.map_pin_count, {{"n", fmt::format("{}", pins)}}))))
      .child(map_button("map-zoom-out", "icons/zoom-out.svg", t.map_zoom_out, std::nullopt, editor,
                        library::map_zoom_out))
      .child(map_button("map-zoom-in", "icons/zoom-in.svg", t.map_zoom_in, std::nullopt, editor,
                        library::map_zoom_in))
      .child(map_button("map-fit", "icons/maximize-2.svg", t.map_show_all,
                        t.map_show_all_description, editor, library::map_fit));
}

// The area's pointer listeners, forwarded to the library's map commands.
gui::Div with_map_input(gui::Div area, const Weak& editor) {
  return std::move(area)
      .on_layout([editor](gui::Bounds<gui::Pixels> b, gui::Window& w, gui::App& a) {
        // store_map_area needs the editor itself and its context, hence with_editor_update here,
        // where the pointer listeners get by with the library state and host.
        with_editor_update(editor, a, w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
          store_map_area(e, b, cx);
        });
      })
      .on_mouse_down(gui::MouseButton::Left,
                     [editor](const gui::MouseDownEvent& e, gui::Window& w, gui::App& a) {
                       const auto clicks = static_cast<std::uint32_t>(std::max(e.click_count, 1));
                       with_editor_library(editor, a, w,
                                           [&](library::EditorState& s, library::LibraryHost& h) {
                                             library::map_press(s, h, point_of(e.position), clicks);
                                           });
                     })
      .on_mouse_move([editor](const gui::MouseMoveEvent& e, gui::Window& w, gui::App& a) {
        // Moves without the left button end here, before the editor is reached, so hovering causes
        // no update. `left` is therefore true in the call below.
        const bool left = e.pressed_button == gui::MouseButton::Left;
        if (!left) return;
        with_editor_library(editor, a, w, [&](library::EditorState& s, library::LibraryHost& h) {
          library::map_drag(s, h, point_of(e.position), left);
        });
      })
      .on_mouse_up(gui::MouseButton::Left,
                   [editor](const gui::MouseUpEvent&, gui::Window& w, gui::App& a) {
                     with_editor_library(editor, a, w,
                                         [](library::EditorState& s, library::LibraryHost& h) {
                                           library::map_release(s, h);
                                         });
                   })
      .on_scroll_wheel([editor](const gui::ScrollWheelEvent& e, gui::Window& w, gui::App& a) {
        // Wheels that report lines are converted so that map_wheel receives one unit: 3 lines
        // become 3 * kMapWheelPixelsPerLine. Other deltas are passed on as they are, and the
        // horizontal part is not used.
        const double dy = e.delta.kind == gui::ScrollDelta::Kind::Lines
                              ? e.delta.value.y * library::kMapWheelPixelsPerLine
                              : e.delta.value.y;
        with_editor_library(editor, a, w, [&](library::EditorState& s, library::LibraryHost& h) {
          library::map_wheel(s, h, point_of(e.position), dy);
        });
      });
}

}  // namespace

// The order of steps matters: the points are recomputed first, since the empty test, the fit and
// the grouping all depend on them.
gui::AnyElement map_view(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  library::EditorState& s = editor.state;
  library::recompute_map_points(s);
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
  const ui::texts::Texts& t = ui::texts::texts();
  const Weak weak = cx.weak_entity();
  const library::MapPins pins = s.map_points;
  if (pins->empty()) return empty_map(t, weak);

  // Without a laid-out area there is no size to fit to, so the map may stay unpositioned and its
  // layer empty for a first pass. The next line reads map_positioned again, so a fit that sets it
  // also gets its picture requested in the same pass. The fit must come before current_groups,
  // which groups by map_scale.
  if (!s.map_positioned && s.map_laid_out) library::fit_map_to_points(s);
  if (s.map_positioned && s.map_laid_out) request_base_map(editor, window, cx);

  const std::vector<PinGroup>& groups = current_groups(editor);
  std::unordered_set<std::int64_t> selected;
  library::Library* library = editor.library() ? &*editor.library() : nullptr;
  if (library) {
    selected.insert(library->selection.begin(), library->selection.end());
    // The current photo counts as selected even when the selection does not hold it, so its marker
    // is highlighted too.
    if (library->current) selected.insert(*library->current);
  }

  const std::array<float, 2> laid_out =
      library::map_view_size(s).value_or(std::array<float, 2>{0, 0});
  const float width = laid_out[0];
  const float height = laid_out[1];
  gui::Div layer = gui::div().absolute().inset_0();
  if (s.map_positioned) {
    if (editor.map_picture && editor.map_picture->picture) {
      const MapPicture& held = *editor.map_picture;
      // The held picture may belong to another scale and centre, so it is stretched by r and
      // shifted to match the present view. In an area 800 wide, at twice the picture's scale and
      // with the same centre, r = 2 and left = 400 - 800 = -400; the picture is 1600 wide and its
      // middle stays at 400.
      const double r = s.map_scale / held.scale;
      const double left =
          width / 2.0 + (held.centre[0] - s.map_center[0]) * s.map_scale - width * r / 2;
      const double top =
          height / 2.0 + (held.centre[1] - s.map_center[1]) * s.map_scale - height * r / 2;
      layer = std::move(layer).child(gui::div()
                                         .id("base-map")
                                         .absolute()
                                         .left(px(static_cast<float>(left)))
                                         .top(px(static_cast<float>(top)))
                                         .w(px(static_cast<float>(width * r)))
                                         .h(px(static_cast<float>(height * r)))
                                         .child(gui::img(held.picture).size_full()));
    }
    // `n` is the index in the full group list, and skipped groups use theirs up too, so a marker
    // keeps its element id while others pass out of view. Markers are added after the picture to
    // lie on top of it.
    for (std::size_t n = 0; n < groups.size(); ++n) {
      const PinGroup& g = groups[n];
      // World units become pixels from the area's top left corner: with width 800 and scale 1000,
      // a group 0.2 to the right of map_center lands at 200 + 400 = 600. The difference is taken
      // in double and narrowed to float last, which keeps small distances exact enough at large
      // scales.
      const gui::Point<> at{
          static_cast<float>((g.centre.x - s.map_center[0]) * s.map_scale + width / 2.0),
          static_cast<float>((g.centre.y - s.map_center[1]) * s.map_scale + height / 2.0)};
      if (at.x < -kCullMargin || at.y < -kCullMargin || at.x > width + kCullMargin ||
          at.y > height + kCullMargin) {
        continue;
      }
      // One selected member is enough to highlight the whole group.
      const bool marked = std::any_of(g.ids.begin(), g.ids.end(),
                                      [&](std::int64_t id) { return selected.contains(id); });
      layer = std::move(layer).child(pin_element(g, n, at, marked, p, t, library, weak));
    }
  }

  // Clipping is needed because the stretched picture and markers near the edge can reach beyond
  // the area. The zero basis and minimum height let it take exactly the height the strip leaves.
  gui::Div area = gui::div()
                      .id("map-area")
                      .relative()
                      .flex_grow(1)
                      .flex_shrink(1)
                      .flex_basis(px(0))
                      .min_h(px(0))
                      .overflow_hidden()
                      .bg(p.shadow)
                      .cursor(s.map_drag == library::MapDrag::None ? gui::CursorStyle::OpenHand
                                                                   : gui::CursorStyle::ClosedHand)
                      .child(std::move(layer));
  // The map listeners go on the area alone. The strip is its sibling, so presses on the zoom
  // buttons do not also reach map_press.
  return gui::div()
      .id("photos-area")
      .size_full()
      .flex()
      .flex_col()
      .key_context("Photos")
      .track_focus(editor.photos_focus)
      .child(with_map_input(std::move(area), weak))
      .child(status_strip(pins->size(), p, t, weak));
}

}  // namespace photo_app::editor
