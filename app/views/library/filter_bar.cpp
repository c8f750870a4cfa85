/*
 * Lays out the toolbar row: search field, filter chips, colour chips, sort menu and a view switch
 * supplied by the caller. The chips take their look from the library's filter, and a click on a
 * colour chip goes through the Editor to change that filter and then asks for a new render.
 * Closures that run after the render hold a weak Editor handle and copied values, never references
 * to the render's locals. The filter's label uses 0 to 5 for the colour chips and 255 for no label
 * filter.
 */
#include "app/views/library/filter_bar.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "app/actions.h"
#include "app/editor/access.h"
#include "app/editor/menus_chips.h"
#include "app/looks.h"
#include "app/preferences.h"
#include "app/setters.h"
#include "gui/div.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/input.h"
#include "gui/widgets/popover.h"
#include "gui/window.h"
#include "library/photo_list.h"
#include "ui/components/tour.h"
#include "ui/texts/texts.h"
#include "ui/theme/looks.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

namespace {

using ui::components::tooltip::Tip;

// These names go into element ids such as "f-label-red" and stay the same whatever texts are shown
// to the user. The position is the label's value, so the order must match the array in label_name.
constexpr std::array<std::string_view, 6> kLabelNames = {"none",  "red",  "yellow",
                                                         "green", "blue", "purple"};

std::string_view label_name(std::uint8_t label) {
  const ui::texts::Texts& t = ui::texts::texts();
  const std::array<std::string_view, 6> names = {t.no_colour,   t.label_red,  t.label_yellow,
                                                 t.label_green, t.label_blue, t.label_purple};
  // The remainder keeps the index inside the array, but it also gives the no-filter value a name:
  // 255 % 6 is 3, which reads as green. Test for 255 before asking for a name; toolbar_row makes
  // chips for 0 to 5 only.
  return names[label % names.size()];
}

// The search field: the input bound to `search_input`, with the placeholder laid over it while
// it is empty (the input itself draws no placeholder: its text shows through the layer).
gui::AnyElement search_field(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
  // Read again at each render, so the placeholder layer comes and goes with the input's current
  // value.
  const bool empty = editor.search_input.read(cx).value().empty();
  auto box = gui::div().relative().child(gui::widgets::text_input(editor.search_input, window, cx));
  if (empty) {
    // The builder is moved into the call and the result assigned back; without the assignment the
    // extended box would be lost. The chip loops below follow the same pattern.
    box = std::move(box).child(
        gui::div()
            .id("search-placeholder")
            .absolute()
            .inset_0()
            .px(gui::px(10))
            .flex()
            .items_center()
            .text_size(gui::px(12))
            .whitespace_nowrap()
            .overflow_hidden()
            .text_color(p.text_subtle)
            .child(gui::SharedString(std::string(ui::texts::texts().search_placeholder))));
  }
  return gui::div().id("search").w(gui::px(240)).flex_shrink_0().child(std::move(box));
}

// The five filter chips ("Not used" only with the advanced preference), registered as the
// tour target "filters".
gui::AnyElement filter_chips(const library::Library& library, bool advanced,
                             gui::Context<Editor>& cx) {
  const catalog::PhotoQuery& f = library.filter;
  const library::Texts& t = ui::texts::texts().library;
  const auto toggle = [](std::string_view id) {
    // The table holds every chip's id: a missing one is a programming error.
    return *find_setter(filter_chip_toggles(), id);
  };
  struct Chip {
    std::string_view id;
    std::string_view label;
    bool selected;
  };
  // The search text and the source are not part of this test, so "f-all" can be selected while a
  // search narrows the list. A colour filter does clear it, since label is then no longer 255.
  const bool all =
      !f.edited && f.flag == catalog::FlagFilter::Any && f.min_rating == 0 && f.label == 255;
  // Each chip is judged by itself, so several can be selected together: a minimum rating of 4 with
  // edited on selects both "f-three" and "f-edited".
  std::vector<Chip> chips = {
      {"f-all", t.filter_all, all},
      {"f-picked", t.filter_picked, f.flag == catalog::FlagFilter::Picked},
      {"f-three", t.filter_three_stars, f.min_rating >= 3},
      {"f-edited", t.filter_edited, f.edited},
  };
  if (advanced)
    chips.push_back({"f-rejected", t.filter_rejected, f.flag == catalog::FlagFilter::Rejected});
  auto group = gui::div().flex().flex_row().items_center().gap(gui::px(6));
  // The id serves twice, as the element's id and as the key of the chip's setter, so both uses
  // must keep the same spelling.
  for (const Chip& c : chips) {
    group = std::move(group).child(filter_chip(gui::ElementId(gui::SharedString(std::string(c.id))),
                                               c.label, c.selected, toggle(c.id), cx.weak_entity(),
                                               cx));
  }
  return gui::div()
      .id("filters")
      .relative()
      .flex_shrink_0()
      .on_layout([](gui::Bounds<gui::Pixels> b, gui::Window& w, gui::App& a) {
        // The group's bounds are known only once layout has run, so the tour target is recorded
        // from this callback and not while the tree is being built.
        ui::components::tour::record_tour_target(a, w, "filters", b);
      })
      .child(std::move(group));
}

// The sort menu: the popover "sort" opening from the button "sort-menu", which shows the
// current order.
gui::AnyElement sort_menu(const library::Library& library, gui::Context<Editor>& cx) {
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
  const gui::Hsla hover = p.hover_overlay;
  // The text is copied into a string because the trigger closure is handed to the popover and can
  // run after this function has returned. The closure takes the label and the hover colour by
  // value for the same reason.
  const std::string label(sort_label(library.sort));
  auto trigger = [label, hover](bool, gui::Window&, gui::App&) -> gui::AnyElement {
    return gui::div()
        .id("sort-menu")
        .role(gui::Role::Button)
        .h(gui::px(28))
        .px(gui::px(10))
        .flex()
        .flex_row()
        .items_center()
        .gap(gui::px(6))
        .rounded(gui::px(6))
        .flex_shrink_0()
        .whitespace_nowrap()
        .cursor(gui::CursorStyle::PointingHand)
        .hover([hover](gui::StyleRefinement s) { return std::move(s).bg(hover); })
        .child(gui::widgets::icon(gui::widgets::IconName::ArrowUpDown).size(gui::px(14)))
        .child(gui::div()
                   .text_size(gui::px(12))
                   .line_height(gui::px(16))
                   .child(gui::SharedString(label)));
  };
  // The menu is built when the popover calls this closure, not at each render of the row. It
  // passes `close` on to the menu, and it copies the weak handle on each call, so it can be called
  // again.
  auto content = [weak = cx.weak_entity()](gui::widgets::PopoverClose close, gui::Window&,
                                           gui::App&) {
    return on_sort_menu(weak, std::move(close)).into_element();
  };
  return gui::div().flex_shrink_0().child(gui::widgets::popover("sort")
                                              .anchor(gui::Corner::TopRight)
                                              .trigger(std::move(trigger))
                                              .content(std::move(content))
                                              .rounded(gui::px(8))
                                              .border(0)
                                              .p(gui::px(4))
                                              .bg(p.surface)
                                              .shadow(ui::theme::elevation_shadows(p)));
}

}  // namespace

gui::AnyElement toolbar_row(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                            gui::AnyElement view_switch) {
  // Without a library there is no filter to draw from, so the row becomes an empty element with
  // the same id and the given view switch is dropped. The dereference on the next line depends on
  // this return.
  if (!editor.state.library) return gui::div().id("toolbar-row");
  const library::Library& library = *editor.state.library;
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
  auto labels = gui::div().id("label-chips").flex().flex_row().items_center().gap(gui::px(4));
  for (std::uint8_t label = 0; label < kLabelNames.size(); ++label)
    labels = std::move(labels).child(label_filter_chip(label, editor, cx));
  // The empty flex_1 child takes up the spare width and so pushes the sort menu and the view
  // switch to the right end. The height is a minimum, which lets taller content stretch the row.
  return gui::div()
      .id("toolbar-row")
      .min_h(gui::px(44))
      .flex_shrink_0()
      .px(gui::px(12))
      .py(gui::px(6))
      .flex()
      .flex_row()
      .items_center()
      .gap(gui::px(8))
      .border_b(1)
      .border_color(p.border)
      .text_color(p.text)
      .child(search_field(editor, window, cx))
      .child(filter_chips(library, current_preferences(cx).advanced, cx))
      .child(std::move(labels))
      .child(gui::div().flex_1())
      .child(sort_menu(library, cx))
      .child(std::move(view_switch));
}

gui::AnyElement label_filter_chip(std::uint8_t label, Editor& editor, gui::Context<Editor>& cx) {
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
  // Needs an open library and an exact match. With the filter's label at 255 none of the chips 0
  // to 5 is active.
  const bool active = editor.state.library && editor.state.library->filter.label == label;
  // The border is 2 px wide in both states and only its colour changes, so selecting a chip does
  // not shift its neighbours.
  return gui::div()
      .id(gui::ElementId(gui::SharedString(fmt::format("f-label-{}", kLabelNames[label % 6]))))
      .role(gui::Role::Button)
      .aria_label(std::string(label_name(label)))
      .aria_selected(active)
      .w(gui::px(18))
      .h(gui::px(18))
      .flex_shrink_0()
      .rounded(gui::px(9))
      .bg(label_colour_hsla(label % 6))
      .border(2)
      .border_color(active ? p.text : gui::Hsla{})
      .cursor(gui::CursorStyle::PointingHand)
      // The card is made when the tooltip shows, not for every chip at every render.
      .tooltip([label](gui::Window&, gui::App& app) {
        return Tip::view(label_filter_tooltip(label), app);
      })
      .on_click([weak = cx.weak_entity(), label](const gui::ClickEvent&, gui::Window& window,
                                                 gui::App& app) {
        // Only the label and a weak handle are captured; the Editor reference that this render
        // received is not kept for the click.
        with_editor_update(weak, app, window,
                           [label](Editor& e, gui::Window& w, gui::Context<Editor>& c) {
                             on_label_filter_click(e, label, w, c);
                           });
      });
}

void on_label_filter_click(Editor& editor, std::uint8_t label, gui::Window& window,
                           gui::Context<Editor>& cx) {
  editor.with_library(&window, cx, [label](library::EditorState& s, library::LibraryHost& h) {
    library::toggle_label_filter(s, h, label);
  });
  // This stands outside the with_library callback, so a new render is requested after the change,
  // whatever the callback did.
  cx.notify();
}

Tip label_filter_tooltip(std::uint8_t label) {
  // Only the title differs from label to label; the description is one shared text.
  return Tip{
      .title = gui::SharedString(std::string(label_name(label))),
      .description = gui::SharedString(std::string(ui::texts::texts().library.label_chip_tip))};
}

Tip compare_cell_tooltip() {
  const library::Texts& t = ui::texts::texts().library;
  return Tip{.title = gui::SharedString(std::string(t.zoom_both)),
             .description = gui::SharedString(std::string(t.zoom_both_tip))};
}

void on_export_button_click(gui::Window& window, gui::App&) {
  // The button only dispatches the action and leaves the export to whatever handles photo::Export,
  // so it needs no Editor handle.
  window.dispatch_action(photo::Export{});
}

}  // namespace photo_app::editor
