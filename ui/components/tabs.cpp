/*
 * Lays out a strip of tabs from widths measured as text and from the room that the previous layout
 * left in a shared Room. Each render asks `visible_tabs` which tabs to show, builds those as
 * children and turns the others into menu entries. An invisible canvas behind the tabs then
 * measures the strip and, when the width has changed, stores it and asks for another frame.
 * Presses, keys and menu entries all report an index into the full `tabs` list through
 * `on_select`; the strip itself never changes `selected`.
 */
#include "ui/components/tabs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "gui/canvas.h"
#include "gui/div.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/popover.h"
#include "gui/window.h"
#include "ui/component.h"
#include "ui/components/menu.h"
#include "ui/components/overflow.h"
#include "ui/components/tooltip.h"
#include "ui/fit/fit_label.h"
#include "ui/texts/texts.h"
#include "ui/theme/looks.h"
#include "ui/theme/palette.h"

namespace ui::components::tabs {
namespace {

using gui::px;

// Used both as the strip's flex gap and in `total`; the two must agree or the fit is computed for
// a different row.
constexpr float kGap = 4;
constexpr float kPadX = 12;
// A width that moves by no more than this is kept: no frame for sub-pixel changes.
constexpr float kTolerance = 0.5f;

// Empty until the first layout. Held by pointer so that the canvas callback writes to the same
// object the next render reads.
struct Room {
  std::optional<float> width;
};
using SharedRoom = std::shared_ptr<Room>;

// Width of the visible tabs with the gaps between them: 50, 60 and 70 all showing give 180 + 2 * 4
// = 188. One tab or none adds no gap. `visible` needs an entry for every width.
float total(const std::vector<float>& widths, const std::vector<bool>& visible) {
  float sum = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (!visible[i]) continue;
    sum += widths[i];
    ++count;
  }
  return count > 1 ? sum + kGap * static_cast<float>(count - 1) : sum;
}

}  // namespace

// Example: four tabs of 60, `more` 50, room 200, tab 3 selected. All four need 252, over 200.5.
// Tabs 0 and 1 with the control take 174, and tab 2 would make it 238, so the scan stops there.
// Putting tab 3 back gives 238 again, tab 1 goes, and tabs 0 and 3 remain at 174.
std::vector<bool> visible_tabs(const std::vector<float>& widths, float more,
                               std::optional<float> room, std::size_t selected) {
  const std::size_t n = widths.size();
  std::vector<bool> visible(n, true);
  if (!room) return visible;
  const float fit = *room + kTolerance;
  // Tested without `more`: when every tab fits there is no drop-down to make room for.
  if (total(widths, visible) <= fit) return visible;
  std::fill(visible.begin(), visible.end(), false);
  for (std::size_t i = 0; i < n; ++i) {
    visible[i] = true;
    if (total(widths, visible) + more > fit) {
      visible[i] = false;
      // Stops at the first misfit even if a later, narrower tab would fit, so the tabs taken so
      // far are an unbroken run from the start.
      break;
    }
  }
  // An index at or past the count names no tab, and nothing is put back.
  if (selected < n && !visible[selected]) {
    visible[selected] = true;
    while (total(widths, visible) + more > fit) {
      std::optional<std::size_t> last;
      // Tests before it decrements, since an unsigned index could never fall below zero to end the
      // loop.
      for (std::size_t i = n; i-- > 0;) {
        if (visible[i] && i != selected) {
          last = i;
          break;
        }
      }
      // Only the selected tab is left. It stays even if it is too wide, and without this exit the
      // loop would never end.
      if (!last) break;
      visible[*last] = false;
    }
  }
  return visible;
}

gui::AnyElement PanelTabs::into_element() && {
  return gui::component(std::move(*this));
}

gui::AnyElement PanelTabs::render(gui::Window& window, gui::App& app) && {
  SharedRoom room = window.with_id(id, [&] {
    return window.with_id("room", [&] {
      // The pair holds the same pointer twice, one for this render and one to keep under the id,
      // so a later write to it reaches the next render.
      return window.with_element_state<SharedRoom>(
          window.global_id(), [](std::optional<SharedRoom> kept, gui::Window&) {
            SharedRoom r = kept ? std::move(*kept) : std::make_shared<Room>();
            return std::pair{r, r};
          });
    });
  });
  const theme::AccentPalette& p = theme::accent_palette(app);
  const texts::ComponentTexts& t = texts::component_texts();
  const std::size_t n = tabs.size();
  const std::string name = id.to_string();

  // Measured at the size 13 and weight 500 that the tabs below set on their text; a change to one
  // must be made to the other, or the fit is worked out for the wrong widths.
  std::vector<float> widths(n);
  for (std::size_t i = 0; i < n; ++i)
    widths[i] = measure_text_width(tabs[i].view(), 13, 500, 10, window);
  const float more = measure_text_width(t.more, 13, 500, 10, window) + 18 + 4;
  const std::vector<bool> visible = visible_tabs(widths, more, room->width, selected);

  const gui::FocusHandle focus = element_focus_handle(id, window, app);
  auto strip =
      gui::div()
          .id(id)
          .role(gui::Role::TabList)
          .track_focus(focus)
          .w_full()
          .min_w(px(0))
          .overflow_hidden()
          .relative()
          .flex()
          .flex_row()
          .gap(px(kGap))
          .px(px(kPadX))
          .pt(px(8))
          .bg(p.panel)
          .border_b(1)
          .border_color(p.border)
          .focus_visible_deferred(
              [ring = FocusRing{p}](gui::StyleRefinement s) { return ring(std::move(s)); })
          .on_key_down([selected = selected, n, select = on_select](const gui::KeyDownEvent& e,
                                                                    gui::Window& w, gui::App& a) {
            // With no callback, or a key that moves to no tab, the event is left to go on to other
            // handlers.
            if (!select) return;
            const std::optional<std::size_t> next =
                step_index_for_key(e.keystroke.key, selected, n);
            if (!next) return;
            w.stop_propagation();
            (*select)(*next, w, a);
          })
          // The room, measured after layout: a new width redraws once, sub-pixel moves never.
          .child(gui::canvas(
                     [room](gui::Bounds<gui::Pixels> b, gui::Window& w, gui::App&) {
                       // The canvas spans the strip's side padding too, which tabs cannot use: 300
                       // wide leaves 276.
                       const float now = b.size.width - 2 * kPadX;
                       // Compared with the stored width, not the last one measured, so slow drift
                       // still counts: after 276 is stored, 276.4 is ignored but 276.8 is taken.
                       if (room->width && std::fabs(*room->width - now) <= kTolerance) return;
                       // Stored before the refresh, so the next frame uses it and, if the width
                       // holds, returns above instead of redrawing forever.
                       room->width = now;
                       w.refresh();
                     },
                     [](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {})
                     .absolute()
                     .left(px(0))
                     .top(px(0))
                     .size_full());

  std::vector<menu::MenuEntry> hidden;
  for (std::size_t i = 0; i < n; ++i) {
    if (!visible[i]) {
      // Keeps the tab's index in the full list, not its place in the menu, so the entry selects
      // the right tab.
      hidden.push_back(menu::MenuEntry{
          .id = gui::ElementId(name + "-more: " + std::to_string(i)),
          .label = tabs[i],
          .action = window_action([select = on_select, i](gui::Window& w, gui::App& a) {
            if (select) (*select)(i, w, a);
          })});
      continue;
    }
    const bool is_selected = i == selected;
    gui::Div tab = gui::div();
    // The measured width is only the starting size. Tabs can shrink down to 40, which matters when
    // all show before the first measurement or when the selected one alone is too wide.
    tab = std::move(tab)
              .id(i)
              .role(gui::Role::Tab)
              .aria_label(tabs[i].str())
              .aria_selected(is_selected)
              .h(px(36))
              .min_w(px(40))
              .flex_basis(px(widths[i]))
              .flex_shrink(1)
              .px(px(4))
              .flex()
              .items_center()
              .justify_center()
              .cursor(gui::CursorStyle::PointingHand)
              .border_b(2)
              .border_color(is_selected ? p.text : gui::transparent_black())
              .text_size(px(13))
              .line_height(px(18))
              .font_weight(500)
              .text_color(is_selected ? p.text : p.text_muted)
              .hover_deferred(
                  [text = p.text](gui::StyleRefinement s) { return std::move(s).text_color(text); })
              .on_mouse_down(
                  gui::MouseButton::Left,
                  [select = on_select, i](const gui::MouseDownEvent&, gui::Window& w, gui::App& a) {
                    // A press picks the tab without taking the focus.
                    w.prevent_default();
                    if (select) (*select)(i, w, a);
                  });
    // Null when `tips` is too short to have this index; an entry that is present may still be
    // empty, hence the double test.
    const std::optional<gui::SharedString>* tip = i < tips.size() ? &tips[i] : nullptr;
    if (tip && *tip) {
      // The tooltip's title repeats the whole label, so a name cut off by the ellipsis can still
      // be read.
      tab =
          std::move(tab)
              .tooltip(tooltip::Tip::builder(tooltip::Tip{.title = tabs[i], .description = **tip}))
              .child(gui::div().flex().justify_center().min_w(px(0)).child(gui::div()
                                                                               .min_w(px(0))
                                                                               .whitespace_nowrap()
                                                                               .overflow_hidden()
                                                                               .text_ellipsis()
                                                                               .child(tabs[i])));
    } else {
      tab = std::move(tab).child(gui::div().flex().justify_center().min_w(px(0)).child(
          fit::FitLabel("label", tabs[i]).into_element()));
    }
    strip = std::move(strip).child(std::move(tab));
  }

  if (!hidden.empty()) {
    const std::string more_text(t.more);
    // Holds copies of the text and the palette, not references to this render's locals.
    auto trigger = [more_text, p](bool, gui::Window&, gui::App&) -> gui::AnyElement {
      return gui::div()
          .id("more")
          .role(gui::Role::Tab)
          .aria_label(more_text)
          .h(px(36))
          .flex_shrink_0()
          .px(px(4))
          .flex()
          .items_center()
          .gap(px(4))
          .border_b(2)
          .border_color(gui::transparent_black())
          .text_size(px(13))
          .line_height(px(18))
          .font_weight(500)
          .text_color(p.text_muted)
          .hover_deferred(
              [text = p.text](gui::StyleRefinement s) { return std::move(s).text_color(text); })
          .cursor(gui::CursorStyle::PointingHand)
          .child(gui::div().flex().items_center().min_w(px(0)).child(more_text))
          .child(gui::widgets::icon(gui::widgets::IconName::ChevronDown).size(px(14)));
    };
    strip = std::move(strip).child(
        gui::widgets::popover(name + "-more")
            .trigger(std::move(trigger))
            .content([hidden = std::move(hidden)](gui::widgets::PopoverClose close, gui::Window&,
                                                  gui::App&) {
              // Each choice closes the drop-down before the tab is picked.
              return overflow::overflow_menu_content(hidden, std::move(close));
            })
            .rounded(px(8))
            .bg(p.surface)
            .p(px(4))
            .border(0)
            .shadow(theme::elevation_shadows(p)));
  }
  return strip;
}

}  // namespace ui::components::tabs
