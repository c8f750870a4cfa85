/*
 * Builds the pieces of the start screen: the navigation rail, the headers, and the sections of
 * task, preset, template and tool cards. Items come in by value, and their texts and actions are
 * moved into the elements and handlers, so each call builds its part afresh and keeps nothing
 * here. Cards get their focus, click and key handling from activatable; rail items attach the same
 * click_activation and key_activation handlers to rail_item_frame. What must last lives in
 * StartScreen, which the rail and the see-all button change through its entity.
 */
#include "shell/ui/home/start_parts.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "gui/div.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/theme.h"
#include "gui/window.h"
#include "shell/core/app.h"
#include "shell/ui/settings/settings.h"
#include "ui/component.h"
#include "ui/components/button.h"
#include "ui/components/empty.h"
#include "ui/components/tooltip.h"
#include "ui/components/tour.h"
#include "ui/fit/fit_label.h"
#include "ui/logo/logo.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace shell::home::view {

using gui::px;
using ui::theme::AccentPalette;

// Fills the "version" placeholder of version_label in the rail's header.
constexpr std::string_view kVersion = "1.2.1";

// Size and line height are in pixels. The result refers to the div passed in, so with a temporary
// such as text_style(gui::div(), ...) it has to be used up within the same expression; a reference
// kept longer would dangle.
gui::Div&& text_style(gui::Div&& d, float size, float line, float weight, gui::Hsla colour) {
  return std::move(d).text_size(px(size)).line_height(px(line)).font_weight(weight).text_color(
      colour);
}

// Each entry gives colour, offset, blur and spread. No offset, no blur and a spread of 1 make a 1
// px ring that acts as the card's edge; the dark theme uses that ring alone, in white, since a
// black drop would hardly show there.
std::vector<gui::BoxShadow> card_rest_shadows(bool dark) {
  if (dark) return {{gui::white().opacity(0.06f), {0, 0}, 0, 1}};
  return {{gui::black().opacity(0.06f), {0, 1}, 2, 0}, {gui::black().opacity(0.05f), {0, 0}, 0, 1}};
}

// The lifted form of card_rest_shadows: in the light theme the drop goes from 1 px down with a
// blur of 2 to 4 px down with a blur of 16. The ring is listed again because this list replaces
// the resting one, and the card would lose its edge without it.
std::vector<gui::BoxShadow> card_hover_shadows(bool dark) {
  if (dark) {
    return {{gui::black().opacity(0.5f), {0, 6}, 20, 0},
            {gui::white().opacity(0.08f), {0, 0}, 0, 1}};
  }
  return {{gui::black().opacity(0.10f), {0, 4}, 16, 0},
          {gui::black().opacity(0.06f), {0, 0}, 0, 1}};
}

// The default handling of a press would move the focus to the pressed element; suppressing it
// leaves the focus where it was. Activation does not depend on it, as it hangs on the separate
// click handler.
void keep_focus(const gui::MouseDownEvent&, gui::Window& w, gui::App&) {
  w.prevent_default();
}

namespace {

// Enter or Space with no modifier, not a repeat: the key ends here and runs `run`.
auto key_activation(ui::WindowAction run) {
  return [run = std::move(run)](const gui::KeyDownEvent& e, gui::Window& w, gui::App& a) {
    const std::string& key = e.keystroke.key;
    // Rejected keys return before the propagation is stopped, so Tab or Ctrl+Enter still reach
    // outer handlers. Skipping held keys makes a long press of Enter run the action once.
    if (e.is_held || e.keystroke.modifiers.any() || (key != "enter" && key != "space")) return;
    w.stop_propagation();
    // The action may be empty, in which case the key is still used up but nothing runs. The
    // WindowAction itself is dereferenced without a test, so it has to hold something.
    if (*run) (*run)(w, a);
  };
}

// The pointer's counterpart of key_activation, with the same test for an empty action.
auto click_activation(ui::WindowAction run) {
  return [run = std::move(run)](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
    if (*run) (*run)(w, a);
  };
}

// A focusable, clickable card: focus kept under `id`, the focus rings, the activation keys.
// Styles `d` in place: a card's div is built in one expression and moved once, into its
// element.
gui::Div&& activatable(gui::Div&& d, const gui::ElementId& id, StartAction action,
                       const AccentPalette& p, gui::Window&, gui::App&) {
  // One action serves both ways of activating the card. The click handler takes its copy first and
  // the key handler, later in the chain, takes the original; swapping the two without moving the
  // std::move along would leave the click with a moved-from action.
  ui::WindowAction run = ui::window_action(std::move(action));
  // The focus handle is the card's own state under its id, beside its hover state.
  return std::move(d)
      .id(id)
      .track_own_focus()
      .focus_visible_deferred(
          [ring = ui::FocusRing{p}](gui::StyleRefinement s) { return ring(std::move(s)); })
      .role(gui::Role::Button)
      .cursor(gui::CursorStyle::PointingHand)
      .on_mouse_down(gui::MouseButton::Left, keep_focus)
      .on_click(click_activation(run))
      .on_key_down(key_activation(std::move(run)));
}

gui::AnyElement task_card(StartItem item, gui::Hsla accent, const AccentPalette& p,
                          gui::Window& window, gui::App& app) {
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  // The focus and hover state are kept under this id, so keys have to differ among the tasks, or
  // two cards would share that state.
  const gui::ElementId id(std::string("task-") + item.key);
  // One copy of each text for the card's lines and its tooltip.
  const gui::SharedString title(std::move(item.title));
  // From here on item.title and item.summary are moved-from: use the two shared strings instead.
  // The key, icon and action are still intact.
  const gui::SharedString summary(std::move(item.summary));
  return activatable(
             gui::div()
                 .flex()
                 .flex_col()
                 .min_w(px(0))
                 .pt(px(10))
                 .px(px(10))
                 .pb(px(14))
                 .rounded(px(16))
                 .bg(p.surface)
                 .shadow(card_rest_shadows(p.dark))
                 .hover_deferred([dark = p.dark](gui::StyleRefinement s) {
                   return std::move(s).shadow(card_hover_shadows(dark));
                 })
                 .aria_label(std::string(title.view()))
                 .aria_description(std::string(summary.view()))
                 // The tooltip's description is put together when it shows.
                 .tooltip([title, summary, hint = t.task_hint](gui::Window&, gui::App& a) {
                   return ui::components::tooltip::Tip::view(
                       {.title = title, .description = fmt::format("{} {}", summary.view(), hint)},
                       a);
                 }),
             id, std::move(item.action), p, window, app)
      // The tile's margins place it as a padded box around it would, one layout node less.
      .child(icon_tile(item.icon, 48, 24, accent, p).mt(px(4)).mx(px(4)).mb(px(12)))
      .child(text_style(gui::div().px(px(4)), 14, 19, 600, p.text).child(title))
      .child(text_style(gui::div().px(px(4)).pt(px(2)), 12, 16, 400, p.text_muted).child(summary));
}

// The frame of a row card (a tool, a preset size): icon and texts in a row, a hairline border,
// tinted under the pointer and while pressed.
gui::Div&& row_card_frame(gui::Div&& d, const AccentPalette& p) {
  // Looks only. The id, pointer cursor, focus ring and handlers come from activatable, which the
  // callers wrap around this frame.
  return std::move(d)
      .flex()
      .flex_row()
      .items_center()
      .gap(px(10))
      .min_w(px(0))
      .px(px(12))
      .py(px(10))
      .rounded(px(12))
      .border_1()
      .border_color(p.border)
      .hover_deferred(
          [bg = p.hover_overlay](gui::StyleRefinement s) { return std::move(s).bg(bg); })
      .active_deferred(
          [bg = p.pressed_overlay](gui::StyleRefinement s) { return std::move(s).bg(bg); });
}

// A row card of the tools: the icon in a plain box, title and summary on one line each.
gui::AnyElement tool_card(Tool tool, const AccentPalette& p, gui::Window& window, gui::App& app) {
  // The prefix keeps a tool's id apart from a task's or a preset's with the same key; among the
  // tools the key itself has to be distinct.
  const gui::ElementId id(std::string("tool-") + tool.key);
  // One copy of each text for the card's lines and its tooltip.
  const gui::SharedString title(std::move(tool.title));
  const gui::SharedString summary(std::move(tool.summary));
  return activatable(row_card_frame(gui::div(), p)
                         .aria_label(std::string(title.view()))
                         .aria_description(std::string(summary.view()))
                         .tooltip([title, summary](gui::Window&, gui::App& a) {
                           // Both lines of the card are truncated to its width, so the tooltip is
                           // where a long title or summary can be read whole.
                           return ui::components::tooltip::Tip::view(
                               {.title = title, .description = summary}, a);
                         }),
                     id, std::move(tool.action), p, window, app)
      // The 16 px icon in the middle of a 32 px square: its margins make the square.
      .child(gui::widgets::icon_path(tool.icon).size(px(16)).m(px(8)).text_color(p.text_muted))
      .child(
          gui::div()
              .flex()
              .flex_col()
              .min_w(px(0))
              .child(text_style(gui::div().truncate(), 13, 18, 600, p.text).child(title))
              .child(text_style(gui::div().truncate(), 12, 16, 400, p.text_muted).child(summary)));
}

// The selected item's lift: a soft drop and a hairline in the light theme, a faint ring in the
// dark one.
std::vector<gui::BoxShadow> selected_shadows(bool dark) {
  // The same values as card_rest_shadows, which makes the selected item look like a resting card.
  // The two lists are separate, so a change to one does not carry over to the other.
  if (dark) return {{gui::white().opacity(0.06f), {0, 0}, 0, 1}};
  return {{gui::black().opacity(0.06f), {0, 1}, 2, 0}, {gui::black().opacity(0.05f), {0, 0}, 0, 1}};
}

// Shared by the page items and the settings item. It sets no hover tint, because a selected page
// item must go without one; the callers add it where it applies.
gui::Div&& rail_item_frame(gui::Div&& d, const AccentPalette& p) {
  return std::move(d)
      .flex()
      .flex_row()
      .items_center()
      .gap(px(10))
      .h(px(36))
      .px(px(8))
      .rounded(px(6))
      .cursor(gui::CursorStyle::PointingHand)
      .text_color(p.text)
      .focus_visible_deferred(
          [ring = ui::FocusRing{p}](gui::StyleRefinement s) { return ring(std::move(s)); });
}

// The label takes the item's free room itself: cut to it with an ellipsis when its text is
// wider, and drawn from the left as a box of that room around it would place it.
gui::AnyElement rail_label(std::string text) {
  // With a basis of 0 the text's own width does not count, and the label gets what the icon and
  // badge leave over. In the 248 px rail, less 24 of rail padding, 16 of item padding, the 16 px
  // icon and a gap of 10, that is roughly 180 px without a badge.
  return ui::fit::FitLabel("label", gui::SharedString(std::move(text)))
      .flex_grow(1)
      .flex_shrink(1)
      .flex_basis(gui::relative(0))
      .into_element();
}

// One page's line in the rail. The icon is only a view, so its path has to outlive the entry, as
// the string literals in build_nav_rail do. A count that is set, even to zero, draws a badge;
// nullopt draws none.
struct NavEntry {
  Page page;
  std::string_view icon;
  std::string label;
  std::optional<std::size_t> count;
};

gui::AnyElement nav_item(const RailInput& in, const NavEntry& entry, const AccentPalette& p,
                         gui::Window&, gui::App&) {
  // While a search is on, no item is marked, not even that of the page the screen would otherwise
  // show.
  const bool selected = entry.page == in.page && !in.searching;
  // The id is made from the visible label, not from a key, so labels have to differ, and an item
  // whose label text changes starts with fresh focus state.
  const gui::ElementId id(std::string("nav-") + entry.label);
  // The handler runs long after this call, so it holds its own copies of the screen handle and the
  // page instead of a reference to `in` or `entry`.
  ui::WindowAction run =
      ui::window_action([screen = in.screen, page = entry.page](gui::Window&, gui::App& a) {
        screen.update(
            a, [page](StartScreen& s, gui::Context<StartScreen>& cx) { s.select_page(page, cx); });
      });
  auto item = rail_item_frame(gui::div().id(id), p)
                  .track_own_focus()
                  .role(gui::Role::Tab)
                  .aria_label(entry.label)
                  .aria_selected(selected)
                  .text_size(px(13))
                  .line_height(px(18))
                  .font_weight(selected ? 600 : 500)
                  .on_mouse_down(gui::MouseButton::Left, keep_focus)
                  .on_click(click_activation(run))
                  .on_key_down(key_activation(run));
  // The selected item has a fill and a shadow of its own and gets no hover tint, which would
  // replace that fill under the pointer.
  if (selected) {
    item = std::move(item).bg(p.surface).shadow(selected_shadows(p.dark));
  } else {
    item = std::move(item).hover_deferred(
        [bg = p.hover_overlay](gui::StyleRefinement s) { return std::move(s).bg(bg); });
  }
  item = std::move(item)
             .child(gui::widgets::icon_path(gui::SharedString(std::string(entry.icon)))
                        .size(px(16))
                        .flex_shrink_0()
                        .text_color(selected ? p.accent_text : p.text_muted))
             .child(rail_label(entry.label));
  if (entry.count) {
    item = std::move(item).child(gui::div()
                                     .h(px(20))
                                     .px(px(7))
                                     .flex()
                                     .items_center()
                                     .rounded(px(9999))
                                     .bg(p.well)
                                     .text_size(px(12))
                                     .line_height(px(16))
                                     .font_weight(600)
                                     .text_color(p.text_muted)
                                     .child(fmt::format("{}", *entry.count)));
  }
  return item;
}

// Built like a page item but with the Button role: it opens a window and leaves the current page
// alone, so it has no selected state and its hover tint is unconditional.
gui::AnyElement settings_item(const AccentPalette& p, gui::Window&, gui::App&) {
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  const gui::ElementId id("nav-settings");
  ui::WindowAction run = ui::window_action(
      [](gui::Window&, gui::App& a) { shell::settings::open_settings_window(a); });
  return rail_item_frame(gui::div().id(id), p)
      .track_own_focus()
      .role(gui::Role::Button)
      .aria_label(std::string(t.nav_settings))
      .text_size(px(13))
      .line_height(px(18))
      .font_weight(500)
      .hover_deferred(
          [bg = p.hover_overlay](gui::StyleRefinement s) { return std::move(s).bg(bg); })
      .on_mouse_down(gui::MouseButton::Left, keep_focus)
      .on_click(click_activation(run))
      .on_key_down(key_activation(run))
      .child(gui::widgets::icon_path("icons/settings.svg")
                 .size(px(16))
                 .flex_shrink_0()
                 .text_color(p.text_muted))
      .child(rail_label(std::string(t.nav_settings)));
}

// relative() makes the grid the box that an absolute child such as tour_anchor stretches over.
// Being absolute, the anchor takes up no cell, so the first card still lands in the first column.
gui::Div grid(std::uint16_t columns, float gap) {
  return gui::div().relative().grid_cols(columns).gap(px(gap));
}

}  // namespace

// An element with nothing to draw that covers its parent and, whenever it is laid out, records its
// bounds for the tour under `target`. It measures the parent it is put in, so it belongs directly
// inside the box to be pointed out, and that box has to be positioned.
gui::AnyElement tour_anchor(std::string target) {
  return gui::div().absolute().inset_0().size_full().on_layout(
      [target = std::move(target)](gui::Bounds<gui::Pixels> bounds, gui::Window& w, gui::App& a) {
        ui::components::tour::record_tour_target(a, w, target, bounds);
      });
}

// The corner radius follows the size: a 48 px tile gets 12 and the 40 px one in the rail gets 10.
// It returns a Div rather than a finished element so that a caller can still style it, as
// task_card does with its margins. Shrinking is off to keep it square in a tight row.
gui::Div icon_tile(const std::string& icon, float tile, float icon_size, gui::Hsla fill,
                   const AccentPalette& palette) {
  return gui::div()
      .w(px(tile))
      .h(px(tile))
      .flex_shrink_0()
      .flex()
      .items_center()
      .justify_center()
      .rounded(px(tile / 4))
      .bg(fill)
      .text_color(palette.on_accent)
      .child(gui::widgets::icon_path(gui::SharedString(icon)).size(px(icon_size)));
}

gui::AnyElement build_nav_rail(const RailInput& in, gui::Window& window, gui::App& app) {
  const AccentPalette& p = ui::theme::accent_palette(app);
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  const gui::Hsla sidebar = gui::widgets::Theme::global(app).color("sidebar.background");

  // Both marks are 40 px in size, so the header's layout does not depend on which one is shown.
  gui::AnyElement mark = in.brand_logo ? ui::logo::BrandLogo{.size = 40}.into_element()
                                       : icon_tile(in.icon, 40, 20, in.accent, p);
  gui::Div header = gui::div();
  header = std::move(header)
               .flex()
               .flex_row()
               .items_center()
               .gap(px(12))
               .px(px(8))
               .pt(px(4))
               .pb(px(20))
               .child(std::move(mark))
               .child(gui::div()
                          .flex()
                          .flex_col()
                          .min_w(px(0))
                          .child(text_style(gui::div(), 15, 20, 600, p.text)
                                     .child(std::string(shell::app().name)))
                          .child(text_style(gui::div(), 12, 16, 400, p.text_muted)
                                     .child(ui::texts::fill_placeholders(
                                         t.version_label, {{"version", kVersion}}))));

  // The order of the pushes is the order in the rail. Home is unconditional; the other pages are
  // listed only when the input says they have something to show.
  std::vector<NavEntry> entries;
  entries.push_back({Page::Home, "icons/house.svg", std::string(t.nav_home), std::nullopt});
  if (in.has_templates) {
    entries.push_back(
        {Page::Templates, "icons/layout-template.svg", std::string(t.nav_templates), std::nullopt});
  }
  if (in.samples) {
    entries.push_back({Page::Samples, "icons/package.svg", std::string(t.nav_samples), in.samples});
  }
  if (in.has_guides) {
    entries.push_back(
        {Page::Learn, "icons/graduation-cap.svg", std::string(t.nav_learn), std::nullopt});
  }

  gui::Div rail = gui::div();
  rail = std::move(rail)
             .id("start-rail")
             .flex()
             .flex_col()
             .w(px(248))
             .h_full()
             .flex_shrink_0()
             .py(px(16))
             .px(px(12))
             .gap(px(2))
             .bg(sidebar)
             .border_r(1)
             .border_color(p.border)
             .child(std::move(header));
  for (const NavEntry& e : entries) rail = std::move(rail).child(nav_item(in, e, p, window, app));
  // The empty growing box takes all the height left over, which pushes the settings item to the
  // bottom; in a low window it shrinks away first.
  return std::move(rail)
      .child(gui::div().flex_grow(1).flex_shrink(1))
      .child(settings_item(p, window, app));
}

gui::AnyElement start_section_header(std::string title, std::optional<gui::AnyElement> trailing,
                                     const AccentPalette& p) {
  gui::Div row = gui::div();
  // justify_between sets the title at the left end and the trailing element at the right; with no
  // trailing element the title simply stands at the left.
  row = std::move(row).flex().items_center().justify_between().mt(px(28)).mb(px(12)).child(
      text_style(gui::div(), 15, 20, 600, p.text).child(std::move(title)));
  if (trailing) row = std::move(row).child(std::move(*trailing));
  return row;
}

gui::AnyElement task_section(std::vector<StartItem> tasks, bool show_all, float content_width,
                             gui::Hsla accent, const gui::Entity<StartScreen>& screen,
                             gui::Window& window, gui::App& app) {
  const AccentPalette& p = ui::theme::accent_palette(app);
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  constexpr std::size_t kFirst = 8;
  // With 8 tasks or fewer all are shown either way. With 11, the first 8 are shown until show_all
  // is set, then all 11.
  const std::size_t shown = show_all ? tasks.size() : std::min(tasks.size(), kFirst);
  std::optional<gui::AnyElement> see_all;
  // Tests the full number of tasks, not the number shown, so the button stays after expanding and
  // offers the way back with its other label.
  if (tasks.size() > kFirst) {
    see_all =
        ui::components::button::Button{
            .id = "see-all",
            .label = std::string(show_all ? t.show_fewer : t.see_all),
            .variant = ui::components::button::ButtonVariant::Ghost,
            .size = ui::components::button::ButtonSize::Small,
            .on_click = ui::window_action([screen](gui::Window&, gui::App& a) {
              // Flips the screen's flag as it stands at the click, not the show_all this button
              // was built with. notify() then brings the render that picks up the new value.
              screen.update(a, [](StartScreen& s, gui::Context<StartScreen>& cx) {
                s.show_all_tasks = !s.show_all_tasks;
                cx.notify();
              });
            }),
        }
            .into_element();
  }
  auto cards =
      grid(grid_columns(content_width), 16).id("start-task-grid").child(tour_anchor("start-tasks"));
  // Only the cards on show are built; the tasks past `shown` are left in the vector and go away
  // with it.
  for (std::size_t i = 0; i < shown; ++i) {
    cards = std::move(cards).child(task_card(std::move(tasks[i]), accent, p, window, app));
  }
  return gui::div()
      .flex()
      .flex_col()
      .child(start_section_header(std::string(t.tasks_title), std::move(see_all), p))
      .child(std::move(cards));
}

// Used for preset sizes, the custom size and templates alike, so all of them have ids starting
// with "preset-". The accessibility label and description copy the title and summary early in the
// chain, before the children at its end move them out; that order has to stay.
gui::AnyElement start_item_card(StartItem item, gui::Window& window, gui::App& app) {
  const AccentPalette& p = ui::theme::accent_palette(app);
  const gui::ElementId id(std::string("preset-") + item.key);
  return activatable(
             row_card_frame(gui::div(), p).aria_label(item.title).aria_description(item.summary),
             id, std::move(item.action), p, window, app)
      .child(
          gui::div()
              .w(px(32))
              .h(px(32))
              .flex_shrink_0()
              .flex()
              .items_center()
              .justify_center()
              .rounded(px(8))
              .bg(p.well)
              .text_color(p.text_muted)
              .child(gui::widgets::icon_path(gui::SharedString(std::move(item.icon))).size(px(16))))
      .child(gui::div()
                 .min_w(px(0))
                 .flex()
                 .flex_col()
                 .child(text_style(gui::div(), 13, 18, 600, p.text).child(std::move(item.title)))
                 .child(text_style(gui::div(), 12, 16, 400, p.text_muted)
                            .child(std::move(item.summary))));
}

std::optional<gui::AnyElement> new_row(std::vector<StartItem> sizes,
                                       std::optional<StartAction> custom,
                                       std::optional<std::string> custom_label, float content_width,
                                       gui::Window& window, gui::App& app) {
  // With no sizes and no custom action there is nothing to put under the heading, so the whole
  // section is left out rather than shown empty. A custom action alone is enough to keep it.
  if (sizes.empty() && !custom) return std::nullopt;
  const AccentPalette& p = ui::theme::accent_palette(app);
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  auto cards =
      grid(new_row_columns(content_width), 12).id("start-new-grid").child(tour_anchor("start-new"));
  for (StartItem& size : sizes) {
    cards = std::move(cards).child(start_item_card(std::move(size), window, app));
  }
  // The custom card is an ordinary item card placed after the sizes. Its key is fixed, so a preset
  // size must not use "custom" too, or both would have the id "preset-custom". A custom_label
  // passed without a custom action has no effect.
  if (custom) {
    cards = std::move(cards).child(start_item_card(
        StartItem{
            .key = "custom",
            .title = std::string(t.custom_size),
            .summary = custom_label ? std::move(*custom_label) : std::string(t.any_size),
            .words = {},
            .action = std::move(*custom),
            .icon = "icons/plus.svg",
        },
        window, app));
  }
  return gui::AnyElement(gui::div()
                             .flex()
                             .flex_col()
                             .child(start_section_header(std::string(t.new_title), std::nullopt, p))
                             .child(std::move(cards)));
}

gui::AnyElement templates_body(std::vector<StartItem> templates, float content_width,
                               gui::Window& window, gui::App& app) {
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  gui::Div body = gui::div();
  body = std::move(body).mt(px(24)).flex().flex_col();
  // An empty list gets a box that explains it. The code then runs on, but the loop adds no cards,
  // so only an empty grid follows the box.
  if (templates.empty()) {
    body = std::move(body).child(ui::components::empty::EmptyState{
        .id = "templates-empty",
        .icon = gui::widgets::IconName::LayoutTemplate,
        .title = std::string(t.nav_templates),
        .description = std::string(t.templates_empty),
        .action = std::nullopt,
    }
                                     .into_element());
  }
  gui::Div cards = gui::div();
  cards = std::move(cards).id("templates-grid").grid_cols(grid_columns(content_width)).gap(px(12));
  for (StartItem& item : templates) {
    cards = std::move(cards).child(start_item_card(std::move(item), window, app));
  }
  return std::move(body).child(std::move(cards));
}

std::optional<gui::AnyElement> tools_section(std::vector<ToolGroup> groups, float content_width,
                                             gui::Window& window, gui::App& app) {
  // No groups means no section, heading included. A group without tools is not filtered out and
  // still shows its title.
  if (groups.empty()) return std::nullopt;
  const AccentPalette& p = ui::theme::accent_palette(app);
  gui::Div section = gui::div();
  section = std::move(section).id("tools").flex().flex_col().child(
      start_section_header(std::string(ui::texts::shell_texts().tools_title), std::nullopt, p));
  for (std::size_t g = 0; g < groups.size(); ++g) {
    ToolGroup& group = groups[g];
    gui::Div cards = gui::div();
    // Groups are told apart by position, not by a key, so a group that moves to another place in
    // the list takes on the id of that place.
    cards = std::move(cards)
                .id(gui::ElementId("tool-group", g))
                .mb(px(16))
                .grid_cols(grid_columns(content_width))
                .gap(px(12));
    for (Tool& tool : group.tools) {
      cards = std::move(cards).child(tool_card(std::move(tool), p, window, app));
    }
    // The group's title goes in before its grid, as children are laid out in the order they are
    // added; the 16 px margin under the grid separates it from the next title.
    section = std::move(section)
                  .child(text_style(gui::div().pb(px(8)), 12, 16, 600, p.text_muted)
                             .child(std::move(group.title)))
                  .child(std::move(cards));
  }
  return gui::AnyElement(std::move(section));
}

gui::AnyElement start_page_header(std::string title, std::string subtitle,
                                  std::optional<gui::AnyElement> trailing, const AccentPalette& p) {
  // The text column starts from a basis of 0 but counts as at least 260 px when the row decides
  // whether to wrap. With a trailing element 300 px wide the row needs 260 + 24 + 300 = 584 px;
  // below that the trailing element drops to a line of its own. On one line the two are aligned at
  // the bottom.
  auto row =
      gui::div()
          .flex()
          .flex_row()
          .flex_wrap()
          .items_end()
          .justify_between()
          .gap(px(24))
          .mb(px(8))
          .child(gui::div()
                     .flex_grow(1)
                     .flex_shrink(1)
                     .flex_basis(gui::relative(0))
                     .min_w(px(260))
                     .flex()
                     .flex_col()
                     .gap(px(6))
                     .child(text_style(gui::div(), 22, 28, 650, p.text).child(std::move(title)))
                     .child(text_style(gui::div(), 14, 20, 400, p.text_muted)
                                .child(std::move(subtitle))));
  if (trailing) row = std::move(row).child(std::move(*trailing));
  return row;
}

}  // namespace shell::home::view
