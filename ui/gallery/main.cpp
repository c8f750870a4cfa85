// ui_gallery: one window with every control of the component kit, themed with the brand's
// overrides as the shell installs them, in the light or (`--dark`) the dark mode and in any of
// the seven languages (`--lang de`). A menu and the overflow row's popover are opened by
// presses on their buttons and a sticky toast is shown, unless `--closed`; one slider's
// typed-value field is opened by a click on its value either way. `--screenshot FILE` writes a
// frame as PNG once everything has settled, and exits; `--bounds FILE` then also writes where
// each element with an id lies in it. `--page chrome` shows the window chrome instead in a
// frameless window: the title bar with the document title, panel tabs and the checklist card,
// with a tour pointing at the title bar unless `--closed`.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "gui/widgets/popover.h"
#include "ui/chrome/doc_title.h"
#include "ui/chrome/title_bar.h"
#include "ui/components/button.h"
#include "ui/components/checklist.h"
#include "ui/components/empty.h"
#include "ui/components/kbd.h"
#include "ui/components/menu.h"
#include "ui/components/overflow.h"
#include "ui/components/section.h"
#include "ui/components/segmented.h"
#include "ui/components/tabs.h"
#include "ui/components/toast.h"
#include "ui/components/tooltip.h"
#include "ui/components/tour.h"
#include "ui/fit/fit_label.h"
#include "ui/gallery/shots.h"
#include "ui/gallery/sliders.h"
#include "ui/texts/texts.h"
#include "ui/theme/appearance.h"
#include "ui/theme/overrides.h"
#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"

namespace {

using gui::div;
using gui::px;
using gui::widgets::IconName;
using ui::components::button::Button;
using ui::components::button::ButtonSize;
using ui::components::button::ButtonVariant;
using ui::components::menu::Menu;
using ui::components::menu::MenuEntry;
using ui::components::menu::MenuSeparator;
using ui::components::segmented::Segment;
using ui::components::segmented::SegmentedControl;
using ui::components::tooltip::Tip;
namespace texts = ui::texts;

// Room for the four columns of Gallery::render(): 520 + 320 + 460 + 260 = 1560, three gaps of 40
// make 1680, and 24 of padding on both sides 1728. That leaves 32 of the 1760, so widening a
// column by more than this needs a wider window.
constexpr float kWidth = 1760, kHeight = 880;

// The handler for controls that are here to be looked at: they count as having an action, and
// pressing them changes nothing.
ui::WindowAction nothing() {
  return ui::window_action([](gui::Window&, gui::App&) {});
}

gui::AnyElement heading(const char* text, const ui::theme::AccentPalette& p) {
  return div()
      .text_size(px(12))
      .line_height(px(16))
      .font_weight(600)
      .text_color(p.text_subtle)
      .child(text);
}

// Takes the elements by value and moves them into the row. Elements that do not fit beside each
// other wrap onto a further line, so callers need not count them.
gui::AnyElement row(std::vector<gui::AnyElement> children) {
  return div().flex().flex_row().flex_wrap().items_center().gap(px(8)).children(
      std::move(children));
}

// Root view of the kit window. Its fields outlive a frame, while the elements are built anew from
// them at every render. It is an aggregate: main() passes the tips alone, and the selections start
// at the defaults given here.
struct Gallery {
  // Tooltip cards shown in place, as the framework would show them on hover.
  std::vector<gui::Entity<Tip>> tips;
  // The segmented controls' selections, kept here as their callers keep them.
  std::size_t view = 1, appearance = 0, crop = 0;

  // Returns five rows: one for each variant with its three sizes, then one with an icon button, a
  // disabled one and a stretched one. The labels come from the texts of the current language, so
  // `--lang` also shows how the buttons cope with longer words.
  std::vector<gui::AnyElement> buttons() const {
    const auto& c = texts::component_texts();
    const auto& u = texts::texts().shell.ui;
    std::vector<gui::AnyElement> rows;
    struct Look {
      ButtonVariant variant;
      std::string_view label;
    };
    for (Look look :
         {Look{ButtonVariant::Primary, c.done}, Look{ButtonVariant::Secondary, u.cancel},
          Look{ButtonVariant::Ghost, c.skip_tour}, Look{ButtonVariant::Danger, c.reset}}) {
      std::vector<gui::AnyElement> sizes;
      for (ButtonSize size : {ButtonSize::Small, ButtonSize::Medium, ButtonSize::Large}) {
        // Gives each button a number of its own, as ids must differ among siblings: a variant of
        // value 2 with a size of value 1 gets 2 * 3 + 1 = 7. The factor is the number of sizes; a
        // fourth size needs a 4 here, or the numbers of neighbouring variants would collide.
        const auto n =
            static_cast<std::uint64_t>(look.variant) * 3 + static_cast<std::uint64_t>(size);
        sizes.emplace_back(Button{
            .id = gui::ElementId("button", n),
            .label = look.label,
            .variant = look.variant,
            .size = size,
            .key_binding = gui::SharedString("secondary-enter"),
            .on_click = ui::window_action([](gui::Window&, gui::App&) {
            })}.into_element());
      }
      rows.emplace_back(row(std::move(sizes)));
    }
    std::vector<gui::AnyElement> more;
    more.emplace_back(Button{
        .id = "with-icon",
        .label = u.ok,
        .variant = ButtonVariant::Primary,
        .icon = IconName::Download,
        .on_click = ui::window_action([](gui::Window&, gui::App&) {
        })}.into_element());
    // A handler is set here as well, so it is the flag alone that marks this button as disabled.
    more.emplace_back(Button{.id = "disabled",
                             .label = c.undo,
                             .variant = ButtonVariant::Secondary,
                             .on_click = ui::window_action([](gui::Window&, gui::App&) {}),
                             .disabled = true}
                          .into_element());
    // The box around the button fixes the width that `full_width` has to fill, here 220 px.
    more.emplace_back(div().w(px(220)).flex().child(Button{.id = "full-width",
                                                           .label = c.typed_value_hint,
                                                           .variant = ButtonVariant::Secondary,
                                                           .full_width = true}
                                                        .into_element()));
    rows.emplace_back(row(std::move(more)));
    return rows;
  }

  // The samples go through the states plain, selected, disabled, and selected and disabled at
  // once. The id doubles as the tooltip's title, so hovering a button tells which sample it is.
  static gui::AnyElement icon_buttons() {
    std::vector<gui::AnyElement> v;
    struct Sample {
      const char* id;
      IconName icon;
      bool selected, disabled;
    };
    for (Sample s : {Sample{"zoom-in", IconName::ZoomIn, false, false},
                     Sample{"tool-crop", IconName::Crop, true, false},
                     Sample{"compare", IconName::Images, false, false},
                     Sample{"trash", IconName::Trash, false, true},
                     Sample{"star", IconName::Star, true, true}}) {
      v.emplace_back(ui::widgets::IconButton{.icon = gui::widgets::icon(s.icon),
                                             .id = s.id,
                                             .tip = Tip{.title = s.id},
                                             .selected = s.selected,
                                             .disabled = s.disabled}
                         .into_element());
    }
    return row(std::move(v));
  }

  // Shows how binding strings turn into chips. The odd one is "ctrl--", where the key is the same
  // character that separates the parts: modifier ctrl, then the minus key.
  static gui::AnyElement key_chips() {
    std::vector<gui::AnyElement> v;
    for (const char* binding : {"secondary-shift-e", "secondary-k", "enter", "escape", "alt-up",
                                "ctrl--", "cmd-shift-p", "f5"}) {
      v.emplace_back(
          ui::components::kbd::Kbd{ui::components::kbd::keystroke_label(binding)}.into_element());
    }
    return row(std::move(v));
  }

  // Returns a list for the column to take up, not one element: a card with an action, a card
  // without one, then a heading and a strip of icons at 24 px.
  std::vector<gui::AnyElement> empty_states(const ui::theme::AccentPalette& p) const {
    // Holds the palette by reference, which works because the lambda is called within this
    // function and never stored.
    auto box = [&](gui::AnyElement child) {
      return gui::AnyElement(
          div().w(px(320)).rounded(px(8)).border_1().border_color(p.border).bg(p.panel).child(
              std::move(child)));
    };
    std::vector<gui::AnyElement> icons;
    for (IconName name : {IconName::MapPin, IconName::Camera, IconName::BookOpen,
                          IconName::LayoutTemplate, IconName::Inbox}) {
      icons.emplace_back(gui::widgets::icon(name).size(px(24)));
    }
    std::vector<gui::AnyElement> out;
    out.push_back(box(ui::components::empty::EmptyState{
        .id = "empty-map",
        .icon = IconName::MapPin,
        .title = "No photos on the map",
        .description = "Photos with a place appear here. Add a place to a photo to see it.",
        .action = ui::components::empty::EmptyAction{
            texts::component_texts().more, ui::window_action([](gui::Window&, gui::App&) {
            })}}.into_element()));
    out.push_back(box(ui::components::empty::EmptyState{
        .id = "recent-empty",
        .icon = IconName::Inbox,
        .title = "Nothing opened yet",
        .description = "Libraries you open show up here.",
    }
                          .into_element()));
    out.push_back(heading("New icons", p));
    out.push_back(div().flex().gap(px(12)).text_color(p.text).children(std::move(icons)));
    return out;
  }

  // Builds a new list at each call, since the popover asks for its content again and the Menu
  // takes the items over. The entries differ on purpose: with a shortcut, without an icon,
  // disabled and dangerous, so that their alignment can be compared in one menu.
  static std::vector<ui::components::menu::MenuItem> sort_menu() {
    std::vector<ui::components::menu::MenuItem> items;
    items.emplace_back(MenuEntry{.id = "sort-0",
                                 .label = "Capture date",
                                 .key = gui::SharedString("secondary-shift-d"),
                                 .action = nothing(),
                                 .icon = IconName::Clock});
    items.emplace_back(MenuEntry{.id = "sort-1", .label = "File name", .action = nothing()});
    items.emplace_back(
        MenuEntry{.id = "sort-2", .label = "Rating", .action = nothing(), .icon = IconName::Star});
    items.emplace_back(MenuSeparator{});
    items.emplace_back(
        MenuEntry{.id = "sort-3", .label = "Custom order", .action = nothing(), .disabled = true});
    items.emplace_back(MenuEntry{.id = "sort-4",
                                 .label = "Remove from album",
                                 .action = nothing(),
                                 .icon = IconName::Trash,
                                 .danger = true});
    return items;
  }

  // main() finds these controls by name: it presses "gallery-sort-button" and
  // "gallery-bar-more-button" and waits for "gallery-sort/popover" and "gallery-bar-more/popover".
  // Change an id here and those strings must change with it, or the wait looks for an element that
  // is no longer drawn and the program ends with status 1.
  static gui::AnyElement menu_and_overflow() {
    // The popover calls this with its current state, which is passed on so the button can look
    // pressed while the menu is open. The button's own action does nothing, as opening is the
    // popover's work.
    auto trigger = [](bool open, gui::Window&, gui::App&) -> gui::AnyElement {
      return ui::components::menu::Trigger{Button{.id = "gallery-sort-button",
                                                  .label = "Sort",
                                                  .icon = IconName::ArrowUpDown,
                                                  .on_click = nothing()}
                                               .into_element()}
          .open(open)
          .into_element();
    };
    ui::components::overflow::OverflowRow bar{.id = "gallery-bar", .gap = 4};
    struct Tool {
      const char* id;
      IconName icon;
      const char* label;
    };
    // Ten tools share the 240 px of the box below. Nine gaps of 4 px take 36, which leaves about
    // 20 px a tool; buttons wider than that cannot all stay in the row, and the rest are reached
    // through the more button.
    for (Tool t :
         {Tool{"rotate-left", IconName::RotateCcw, "Rotate left"},
          Tool{"rotate-right", IconName::RotateCw, "Rotate right"},
          Tool{"crop", IconName::Crop, "Crop"}, Tool{"flag", IconName::Flag, "Flag"},
          Tool{"tag", IconName::Tag, "Keywords"}, Tool{"copy", IconName::Copy, "Copy settings"},
          Tool{"compare", IconName::Images, "Compare"}, Tool{"info", IconName::Info, "Information"},
          Tool{"palette", IconName::Palette, "Looks"},
          Tool{"export", IconName::Download, "Export"}}) {
      // Each tool is handed over in two forms, an icon button for the row and a menu entry for the
      // overflow menu. Both carry the same id and label, so a tool stays recognisable in whichever
      // place it ends up.
      bar.items.push_back(ui::components::overflow::OverflowItem{
          ui::widgets::IconButton{
              .icon = gui::widgets::icon(t.icon), .id = t.id, .tip = Tip{.title = t.label}}
              .into_element(),
          MenuEntry{.id = t.id, .label = t.label, .action = nothing(), .icon = t.icon}});
    }
    // The menu opens below the trigger on the left, the overflow row's below its more button
    // at the right end: side by side.
    return div()
        .flex()
        .flex_row()
        .items_center()
        .justify_between()
        .child(gui::widgets::popover("gallery-sort")
                   .trigger(trigger)
                   .content([](gui::widgets::PopoverClose, gui::Window&, gui::App&) {
                     // sort_menu() is static, so this callback captures nothing and can be kept by
                     // the popover after the render that made it.
                     return Menu{sort_menu()}.into_element();
                   }))
        .child(div().w(px(240)).h(px(36)).flex().child(std::move(bar).into_element()));
  }

  gui::AnyElement segmented(gui::Context<Gallery>& cx) const {
    // Turns a pointer to one of the selection fields into a change handler, so the three controls
    // share one piece of code. The handler holds the view weakly, because the view's own elements
    // hold the handler. The result of the update is dropped: a gallery that is gone has no
    // selection left to keep.
    auto pick = [weak = cx.weak_entity()](std::size_t Gallery::*field) {
      return ui::components::segmented::change_handler(
          [weak, field](std::size_t i, gui::Window&, gui::App& a) {
            (void)weak.update(a, [&](Gallery& g, gui::Context<Gallery>& c) {
              // With pick(&Gallery::crop) and a press on the third segment this is g.crop = 2. The
              // control does not keep the choice itself; it gets it back as `selected` in the next
              // render.
              g.*field = i;
              // Asks for a new render; without it the field would change while the window went on
              // showing the old segment.
              c.notify();
            });
          });
    };
    auto label = [](const char* text) { return Segment{.label = gui::SharedString(text)}; };
    // Three forms of the same control: text segments at their natural width, compact segments with
    // icons and tooltips, and segments that fill a box of 300 px.
    return div()
        .flex()
        .flex_col()
        .items_start()
        .gap(px(10))
        .child(SegmentedControl{
            .id = "gallery-view",
            .segments = {label("Grid"), label("Loupe"), label("Compare"), label("Survey")},
            .selected = view,
            .on_change = pick(&Gallery::view)}
                   .into_element())
        .child(SegmentedControl{
            .id = "gallery-appearance",
            .segments = {Segment{.tip = Tip{.title = "System"}, .icon = IconName::Monitor},
                         Segment{.tip = Tip{.title = "Light"}, .icon = IconName::Sun},
                         Segment{.tip = Tip{.title = "Dark"}, .icon = IconName::Moon}},
            .selected = appearance,
            .on_change = pick(&Gallery::appearance),
            .compact = true}
                   .into_element())
        .child(div().w(px(300)).flex().flex_col().child(SegmentedControl{
            .id = "gallery-crop",
            .segments = {label("Original"), label("Square"), label("Widescreen cinema")},
            .selected = crop,
            .on_change = pick(&Gallery::crop),
            .fill = true}
                                                            .into_element()));
  }

  static gui::AnyElement sections(const ui::theme::AccentPalette& p) {
    auto line = [&](const char* name, const char* value) {
      return gui::AnyElement(div().flex().justify_between().child(name).child(
          div().text_color(p.text_muted).child(value)));
    };
    ui::components::section::Section tone{.id = "gallery-tone", .title = "Tone"};
    tone.children.push_back(line("Exposure", "+0.35"));
    tone.children.push_back(line("Contrast", "12"));
    tone.children.push_back(line("Highlights", "-40"));
    tone.on_reset = nothing();
    // Starts closed, so the row added to it below is not seen until the section is opened. It is
    // also the one with a description.
    ui::components::section::Section detail{
        .id = "gallery-detail",
        .title = "Detail",
        .description = gui::SharedString("Sharpening and noise reduction."),
        .open = false};
    detail.children.push_back(line("Sharpening", "40"));
    // The title is long for a box of 300 px, which shows what a section header does when its text
    // runs out of room.
    ui::components::section::Section lens{.id = "gallery-lens",
                                          .title = "Lens corrections and chromatic aberration"};
    lens.children.push_back(line("Distortion", "0"));
    return div()
        .w(px(300))
        .rounded(px(8))
        .border_1()
        .border_color(p.border)
        .bg(p.panel)
        .flex()
        .flex_col()
        .child(std::move(tone).into_element())
        .child(std::move(detail).into_element())
        .child(std::move(lens).into_element());
  }

  // Shows one text in ever narrower boxes. In the first frame every label is drawn as if it
  // fitted; it measures itself there and the cut takes effect a frame later, which is why a
  // screenshot must not be taken from the first frame.
  static gui::AnyElement fit_labels(const ui::theme::AccentPalette& p) {
    constexpr std::string_view text = "Straighten and crop the photo";
    std::vector<gui::AnyElement> v;
    // A label keeps its measurement under its id, so labels with the same text still need
    // different ids. If these three shared one, they would overwrite each other's flags in every
    // frame.
    std::uint64_t n = 0;
    for (float width : {300.0f, 140.0f, 80.0f}) {
      v.emplace_back(div().w(px(width)).flex().border_1().border_color(p.border).px(px(6)).child(
          ui::fit::FitLabel(gui::ElementId("fit", n++), gui::SharedString(text)).into_element()));
    }
    // The label can be at most 60 px wide, below its limit of 80, and the text needs more than
    // that. Once measured it therefore shows nothing and offers no tooltip, where the labels above
    // would show a cut text.
    v.emplace_back(div().w(px(60)).h(px(20)).flex().border_1().border_color(p.border).child(
        ui::fit::FitLabel("fit-hidden", gui::SharedString(text)).hide_below(80).into_element()));
    return div().flex().flex_col().gap(px(6)).children(std::move(v));
  }

  // Sixteen swatches of 28 px with fifteen gaps of 8 px need at least 448 + 120 = 568 px. The
  // column has 520, so row() wraps the last ones onto a second line. The border keeps a swatch
  // visible when its colour is close to the background.
  static gui::AnyElement swatches(const ui::theme::AccentPalette& p) {
    std::vector<gui::AnyElement> v;
    for (gui::Hsla c : {p.accent, p.accent_hover, p.accent_pressed, p.accent_text, p.accent_tint,
                        p.focus_ring, p.well, p.border, p.border_strong, p.success, p.warning,
                        p.danger, p.info, p.text_muted, p.text_subtle, p.text_faint}) {
      v.emplace_back(
          div().w(px(28)).h(px(28)).rounded(px(6)).bg(c).border_1().border_color(p.border));
    }
    return row(std::move(v));
  }

  // Reads the palette at each render instead of keeping it, so the colours follow the theme in
  // force. buttons() and empty_states() return lists and are added with children(), while the
  // other helpers return one element each.
  gui::AnyElement render(gui::Window& window, gui::Context<Gallery>& cx) {
    const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
    std::vector<gui::AnyElement> cards;
    // The card is a handle to a tip that main() created, not a new tip, so each frame draws the
    // same entities.
    for (const auto& tip : tips) cards.emplace_back(tip);
    auto column = [] { return div().flex().flex_col().gap(px(12)); };
    auto root =
        div()
            .id("gallery")
            .relative()
            .size_full()
            .flex()
            .flex_row()
            .gap(px(40))
            .p(px(24))
            .bg(p.background)
            .text_color(p.text)
            .text_size(px(13))
            .child(
                column()
                    .w(px(520))
                    .child(heading("Buttons", p))
                    .children(buttons())
                    .child(heading("Icon buttons", p))
                    .child(icon_buttons())
                    .child(heading("Key chips", p))
                    .child(key_chips())
                    .child(heading("Tooltips", p))
                    .child(div().flex().flex_row().flex_wrap().items_start().gap(px(16)).children(
                        std::move(cards)))
                    .child(heading("Palette", p))
                    .child(swatches(p)))
            .child(column().w(px(320)).child(heading("Empty states", p)).children(empty_states(p)))
            .child(column()
                       .w(px(460))
                       .child(heading("Menu and overflow row", p))
                       .child(menu_and_overflow())
                       // Where the two popovers open.
                       .child(div().h(px(232)))
                       .child(heading("Segmented controls", p))
                       .child(segmented(cx))
                       .child(heading("Sections", p))
                       .child(sections(p))
                       .child(heading("Fit labels", p))
                       .child(fit_labels(p)))
            .child(column()
                       .w(px(260))
                       .child(heading("Sliders", p))
                       .child(ui_gallery::sliders(window, cx)));
    // The main window adds the toast last, above everything.
    if (auto toast = ui::components::toast::toast_view(window, cx)) {
      root = std::move(root).child(std::move(*toast));
    }
    return root;
  }
};

constexpr float kChromeWidth = 1100, kChromeHeight = 640;

// The window chrome: a title bar over a side panel with tabs, and the guide's checklist card.
// The title bar records where it was laid out, so the tour can point at it.
struct ChromePage {
  // An entity of its own, made before the page. The page just draws it; its steps are started from
  // the task in run_chrome_page(), outside any render.
  gui::Entity<ui::components::tour::Tour> tour;
  // Index into the tab names given in render(), so 0 is "Light".
  std::size_t tab = 0;

  gui::AnyElement render(gui::Window& window, gui::Context<ChromePage>& cx) {
    using ui::components::checklist::ChecklistItem;
    const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
    std::vector<gui::AnyElement> leading;
    // from_hex() can come back without a colour; the text here is a complete six-digit one, so its
    // value is taken directly.
    leading.push_back(ui::chrome::DocTitle{.title = "Harbour at dawn.jpg",
                                           .detail = gui::SharedString("4 of 128"),
                                           .color = *gui::Hsla::from_hex("#2f7fc8"),
                                           .icon = IconName::Image}
                          .into_element());
    std::vector<ui::components::overflow::OverflowItem> trailing;
    // As in the overflow row of the kit page, each action comes as a button and as the menu entry
    // that replaces it when the title bar gets narrow.
    for (const char* label : {"Share", "Export"}) {
      trailing.push_back(
          {Button{.id = label, .label = label, .variant = ButtonVariant::Ghost}.into_element(),
           MenuEntry{.id = label, .label = label, .action = nothing()}});
    }
    // A wrapper around the title bar that adds what the bar is not given itself: an id and a
    // layout callback. flex_shrink_0() keeps its height when the window is too low for everything
    // below it.
    auto bar = div()
                   .id("gallery-title-bar")
                   .w_full()
                   .flex_shrink_0()
                   .on_layout([](gui::Bounds<gui::Pixels> b, gui::Window& w, gui::App& a) {
                     // The first step of the tour in run_chrome_page() names its target with this
                     // same string, so the two must stay equal. Recording at layout keeps the
                     // position current when the window changes size.
                     ui::components::tour::record_tour_target(a, w, "gallery-title-bar", b);
                   })
                   .child(ui::chrome::TitleBar{.leading = std::move(leading),
                                               .trailing = std::move(trailing),
                                               .menu = true,
                                               .center_fixed = true}
                              .into_element());
    // Weak for the same reason as in the kit page: the tabs belong to the page's elements, and a
    // strong handle in their callback would let the page keep itself alive.
    const gui::WeakEntity<ChromePage> self = cx.weak_entity();
    // The tips go with the tabs by position: none for "Light", one for "Colour", and no entry for
    // the four that follow. The id is also the target of the second tour step.
    auto tabs = ui::components::tabs::PanelTabs{
        .tabs = {"Light", "Colour", "Detail", "Optics", "Geometry", "Effects"},
        .tips = {std::nullopt, gui::SharedString("Hue, saturation and white balance.")},
        .id = "gallery-tabs",
        .selected = tab,
        .on_select =
            ui::components::tabs::select_fn([self](std::size_t i, gui::Window&, gui::App& a) {
              (void)self.update(a, [i](ChromePage& page, gui::Context<ChromePage>& c) {
                // The choice lives in the page and goes back to the tabs as `selected`, so
                // notify() must follow for the new tab to be shown.
                page.tab = i;
                c.notify();
              });
            })};
    // The text below the tabs is fixed. Choosing a tab moves the selection and leaves the panel's
    // content as it is.
    auto panel = div()
                     .w(px(300))
                     .h_full()
                     .flex()
                     .flex_col()
                     .bg(p.panel)
                     .border_r(1)
                     .border_color(p.border)
                     .child(std::move(tabs).into_element())
                     .child(div()
                                .p(px(16))
                                .text_color(p.text_muted)
                                .child("Exposure, contrast, highlights and shadows."));
    // A list part of the way through, with the first item marked and two still open. Closing does
    // nothing, so the card stays on the page.
    auto card = ui::components::checklist::Checklist{
        .items = {ChecklistItem{"Import a photo", true}, ChecklistItem{"Straighten it", false},
                  ChecklistItem{"Export a copy", false}},
        .id = "gallery-guide",
        .title = "Edit your first photo",
        .hint = gui::SharedString("Drag the level across the horizon."),
        .on_close = nothing()};
    (void)window;
    // The title bar keeps its height and the row below takes the rest. The tour is the last child,
    // after the elements it points at, so that its bubble is drawn over them.
    return div()
        .size_full()
        .flex()
        .flex_col()
        .bg(p.background)
        .text_color(p.text)
        .text_size(px(13))
        .child(std::move(bar))
        .child(div()
                   .flex()
                   .flex_row()
                   .flex_grow(1)
                   .child(std::move(panel))
                   .child(div().flex_grow(1).p(px(32)).child(std::move(card).into_element())))
        .child(tour);
  }
};

// Opens the chrome page; unless `closed`, starts a tour at the title bar once it has been laid
// out; writes `screenshot` when everything has settled.
void run_chrome_page(gui::App& app, bool closed, const std::string& screenshot, int& status) {
  gui::WindowOptions options;
  options.bounds = gui::centered_bounds({kChromeWidth, kChromeHeight}, app);
  options.title = "ui gallery: chrome";
  // The page draws a title bar of its own, so the one of the platform has to make way for it.
  options.titlebar.transparent = true;
  // The tour is created first because the page receives its handle on construction; `tab` keeps
  // its default.
  auto window = app.open_window<ChromePage>(options, [](gui::Window&, gui::App& a) {
    auto tour = a.new_entity<ui::components::tour::Tour>(
        [](gui::Context<ui::components::tour::Tour>& c) { return ui::components::tour::Tour(c); });
    return a.new_entity<ChromePage>([&](gui::Context<ChromePage>&) { return ChromePage{tour}; });
  });
  // Without a window there is nothing to run for: quit() ends the application's loop, and main()
  // then returns the 1 stored here.
  if (!window) {
    std::fprintf(stderr, "ui_gallery: %s\n", std::string(gui::message(window.error())).c_str());
    status = 1;
    app.quit();
    return;
  }
  const gui::WindowHandle<ChromePage> handle = *window;
  // No tour to start and no picture to take, so no task is needed; the window stays open for use.
  if (screenshot.empty() && closed) return;
  // The task goes on after this function has returned, so `handle` and `closed` are copied.
  // `screenshot` and `status` refer to variables of main(), which live until the application's
  // loop is over.
  app.spawn([handle, closed, &screenshot, &status](gui::AsyncApp cx) -> gui::Task<void> {
       // Gives the page time for its first layout, in which the title bar records its position.
       // Started earlier, the tour could find no target to point at.
       co_await cx.background_executor().timer(std::chrono::milliseconds(400));
       if (!closed) {
         (void)cx.update([&](gui::App& a) {
           (void)handle.update(
               a, [](ChromePage& page, gui::Window& w, gui::Context<ChromePage>& c) {
                 // Three updates are nested because start() needs the window and the tour's own
                 // context, and the tour is reached through the page.
                 page.tour.update(c, [&](ui::components::tour::Tour& t,
                                         gui::Context<ui::components::tour::Tour>& tc) {
                   // Each step names its target first, then the heading and the text of the
                   // bubble.
                   t.start({{"gallery-title-bar", "The title bar",
                             "Your menus, the photo's name and the window's buttons."},
                            {"gallery-tabs", "Panel tabs", "Switch between the edit panels."}},
                           w, tc);
                 });
               });
         });
       }
       // Without a picture to take, the task ends here and the tour is left to the user.
       if (screenshot.empty()) co_return;
       // The bubble takes 160 ms to appear.
       co_await cx.background_executor().timer(std::chrono::milliseconds(500));
       (void)cx.update([&](gui::App& a) {
         (void)handle.update(a, [&](ChromePage&, gui::Window& w, gui::Context<ChromePage>&) {
           // The path given with `--bounds` is not passed to this function, so there is none to
           // hand on here.
           ui_gallery::save_next_frame(w, screenshot, {}, status, "ui_gallery");
         });
       });
     })
      .detach();
}

}  // namespace

// LeakSanitizer looks this function up by its name when it starts and takes the leaks to ignore
// from the text returned. It therefore needs C linkage and a place outside the unnamed namespace.
// A build without the sanitizer has no caller for it.
extern "C" const char* __lsan_default_suppressions() {
  return ui_gallery::kLeakSuppressions;
}

// Reads the options, opens one of the two pages and returns 0, 1 when a window or a wait failed,
// or 2 for a wrong command line. Options are checked in full before the application is created, so
// a typing error never opens a window.
int main(int argc, char** argv) {
  std::string screenshot, bounds;
  bool dark = false, closed = false, chrome = false;
  // An index, not a code; without `--lang` the language with index 0 is used.
  texts::Language language = 0;
  // Returns the exit status so that each wrong option can end main() with `return usage()`.
  auto usage = [] {
    std::fprintf(stderr,
                 "usage: ui_gallery [--page kit|chrome] [--dark] [--closed] "
                 "[--lang en|de|fr|es|hu|sk|ro] [--screenshot FILE [--bounds FILE]]\n");
    return 2;
  };
  // An option that needs a value tests for one in its own condition. With `ui_gallery --lang`
  // alone, i + 1 is 2 and argc is 2, so the branch is passed over and the last else prints the
  // usage. Where an option is repeated, the later value wins.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--bounds") == 0 && i + 1 < argc) {
      bounds = argv[++i];
    } else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      const std::string page = argv[++i];
      if (page != "kit" && page != "chrome") return usage();
      chrome = page == "chrome";
    } else if (std::strcmp(argv[i], "--dark") == 0) {
      dark = true;
    } else if (std::strcmp(argv[i], "--closed") == 0) {
      closed = true;
    } else if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
      auto code = texts::language_from_code(argv[++i]);
      if (!code) return usage();
      language = *code;
    } else {
      return usage();
    }
  }
  // Comes before the application runs, because the pages and the toast take their labels from the
  // current language while they are built.
  texts::set_current_language(language);
  // Filled in by the callbacks and tasks below through references, and read once run() has
  // returned.
  int status = 0;
  gui::Application::create({"ui-gallery"})
      .with_assets(std::make_unique<gui::widgets::IconAssets>())
      .run([&](gui::App& app) {
        // Both pages depend on this, as they read the theme's palette when they render; so it runs
        // before either window is opened.
        ui_gallery::start_app(app, dark);
        if (chrome) {
          run_chrome_page(app, closed, screenshot, status);
          return;
        }
        gui::WindowOptions options;
        options.bounds = gui::centered_bounds({kWidth, kHeight}, app);
        options.title = "ui gallery";
        auto window = app.open_window<Gallery>(options, [](gui::Window&, gui::App& a) {
          std::vector<gui::Entity<Tip>> tips;
          // The inner lambda moves `tip` out through a reference, so the entity has to be built
          // before add() returns.
          auto add = [&](Tip tip) {
            tips.push_back(a.new_entity<Tip>([&](gui::Context<Tip>&) { return std::move(tip); }));
          };
          // The three tips grow from a bare title over a title with a shortcut to one with every
          // field used here, so the card's layouts can be compared side by side.
          add(Tip{.title = "Crop"});
          add(Tip{.title = "Search", .key_binding = gui::SharedString("secondary-k")});
          add(Tip{.title = "Straighten",
                  .description = "Turn the photo until the horizon is level.",
                  .key_binding = gui::SharedString("shift-r"),
                  .alias = gui::SharedString("Level")});
          return a.new_entity<Gallery>(
              [&](gui::Context<Gallery>&) { return Gallery{std::move(tips)}; });
        });
        if (!window) {
          std::fprintf(stderr, "ui_gallery: %s\n",
                       std::string(gui::message(window.error())).c_str());
          status = 1;
          app.quit();
          return;
        }
        // The task below needs the window but not the Gallery in it, so this handle names the
        // window by id alone. Recording is switched on before the waits begin, since the positions
        // of elements are read from the window's records.
        const gui::AnyWindowHandle handle(window->window_id());
        (void)handle.update(app, [](gui::Window& win, gui::App&) { win.set_recording(true); });
        if (!closed) {
          // Sticky, so the toast does not go away while the waits below run and is still there
          // when the picture is taken.
          ui::components::toast::show_toast(
              ui::components::toast::Toast{
                  .message = "Export failed: the folder is read-only.",
                  .action = ui::components::toast::ToastAction{.label = texts::texts().shell.ui.ok,
                                                               .run = nothing()},
                  .sticky = true},
              app);
        }
        // Real time: the fit labels and the overflow row take a frame to measure, the toast
        // 160 ms to appear. Both waits also last until what they need has been drawn.
        app.spawn([handle, closed, &screenshot, &bounds,
                   &status](gui::AsyncApp cx) -> gui::Task<void> {
             using std::chrono::milliseconds;
             // The names must match the ids the elements are drawn with. The slider's value is
             // pressed in either mode, the two buttons just when popovers are wanted.
             std::vector<std::string> targets{"crop-angle/value"};
             if (!closed)
               targets.insert(targets.end(), {"gallery-sort-button", "gallery-bar-more-button"});
             // A failed wait sets the exit status and goes on. The presses and the picture still
             // follow, so the PNG can show which element was missing.
             if (!co_await ui_gallery::wait_for_elements(cx, handle, targets, milliseconds(400),
                                                         milliseconds(30000), "ui_gallery")) {
               status = 1;
             }
             (void)cx.update([&](gui::App& a) {
               (void)handle.update(a, [&](gui::Window& w, gui::App&) {
                 // The presses all reach the frame drawn before any of them took effect, so
                 // none is a press outside a popover another one opened.
                 ui_gallery::press(w, "crop-angle/value", "ui_gallery");
                 // Leaves the typed-value field as the one thing opened, which is what `--closed`
                 // promises.
                 if (closed) return;
                 ui_gallery::press(w, "gallery-sort-button", "ui_gallery");
                 ui_gallery::press(w, "gallery-bar-more-button", "ui_gallery");
               });
             });
             // Used by hand, the gallery stays open in the state the presses brought about.
             if (screenshot.empty()) co_return;
             // With `--closed` the list stays empty: no popover is expected, and the wait just
             // gives the opened field and the layout time to settle. Otherwise the picture has to
             // wait until both popovers are drawn.
             std::vector<std::string> opened;
             if (!closed) opened = {"gallery-sort/popover", "gallery-bar-more/popover"};
             if (!co_await ui_gallery::wait_for_elements(cx, handle, opened, milliseconds(400),
                                                         milliseconds(30000), "ui_gallery")) {
               status = 1;
             }
             (void)cx.update([&](gui::App& a) {
               (void)handle.update(a, [&](gui::Window& w, gui::App&) {
                 // Asks for the next frame, not the one on screen, so the picture includes what
                 // the presses opened. `bounds` is passed along so that the positions written
                 // belong to the same window state as the PNG.
                 ui_gallery::save_next_frame(w, screenshot, bounds, status, "ui_gallery");
               });
             });
           })
            .detach();
      });
  return status;
}
