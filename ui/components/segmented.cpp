/*
 * Draws a radio group as a track div with one child div per segment, and sends both presses and
 * keys to the same change handler. The selection is not stored here: a handler reports an index,
 * and the look changes when the caller renders again with another `selected`. The track holds the
 * one focus handle and the key handler, while each segment handles its own press and hands the
 * focus to the track. The estimated widths serve twice, as each segment's minimum and in the
 * minimum of the track.
 */
#include "ui/components/segmented.h"

#include <algorithm>
#include <utility>

#include "gui/div.h"
#include "ui/component.h"
#include "ui/fit/fit_label.h"
#include "ui/theme/palette.h"

namespace ui::components::segmented {
namespace {

// The room a segment asks for before its label is measured: 24 px stands for the label.
float estimated_width(const Segment& s, float pad) {
  // Two icon sources still count as one icon, because the render draws at most one of them.
  const bool has_icon = s.icon || s.icon_path;
  const float icon = has_icon ? 16 : 0;
  const float text = s.label ? 24 : 0;
  const float gap = has_icon && s.label ? 6 : 0;
  // With pad 12, an icon and a label give 16 + 24 + 6 + 24 = 70; a label alone with pad 9 gives 18
  // + 24 = 42.
  return icon + 2 * pad + gap + text;
}

// A segment without a label is named by its tip's title; with neither, the name is empty.
std::string accessible_name(const Segment& s) {
  if (s.label) return s.label->str();
  if (s.tip) return s.tip->title.str();
  return {};
}

}  // namespace

gui::AnyElement SegmentedControl::into_element() && {
  return gui::component(std::move(*this));
}

gui::AnyElement SegmentedControl::render(gui::Window& window, gui::App& app) && {
  const gui::FocusHandle focus = element_focus_handle(id, window, app);
  const theme::AccentPalette& p = theme::accent_palette(app);
  const float pad = compact ? 9 : 12;
  const std::size_t count = segments.size();

  float min_width = 0;
  // A wrapping row can put each segment on its own line, so it needs room for the widest one; a
  // single line needs the sum. Three label-only segments at pad 12 are 48 each: 144 plus two 2 px
  // gaps plus 4 px of track padding makes 152, or 52 when wrapping.
  for (const Segment& s : segments) {
    const float w = estimated_width(s, pad);
    min_width = wrap ? std::max(min_width, w) : min_width + w;
  }
  // The count check also keeps the unsigned subtraction from wrapping around when there are no
  // segments.
  if (!wrap && count > 1) min_width += 2 * static_cast<float>(count - 1);

  gui::Div root = gui::div();
  root = std::move(root)
             .id(id)
             .track_focus(focus)
             .role(gui::Role::RadioGroup)
             .flex()
             .flex_row()
             .p(gui::px(2))
             .gap(gui::px(2))
             .rounded(gui::px(8))
             .bg(p.well)
             .min_w(gui::px(min_width + 4))
             .focus_visible_deferred(
                 [ring = FocusRing{p}](gui::StyleRefinement s) { return ring(std::move(s)); });
  if (fill) root = std::move(root).w_full();
  if (wrap) root = std::move(root).flex_wrap();
  // The handler outlives this object, so it holds copies of the selection, the count and the
  // shared change handler.
  root = std::move(root).on_key_down([selected = selected, count, change = on_change](
                                         const gui::KeyDownEvent& e, gui::Window& w, gui::App& a) {
    if (e.keystroke.modifiers.any() || !change) return;
    const std::optional<std::size_t> next = step_index_for_key(e.keystroke.key, selected, count);
    // A key that yields no index is not consumed and goes on to other handlers.
    if (!next) return;
    w.stop_propagation();
    (*change)(*next, w, a);
  });

  for (std::size_t i = 0; i < count; ++i) {
    Segment& s = segments[i];
    const bool is_selected = i == selected;
    gui::Div seg = gui::div();
    seg = std::move(seg)
              .id(i)
              .role(gui::Role::RadioButton)
              .aria_label(accessible_name(s))
              .aria_selected(is_selected)
              .h(gui::px(compact ? 24 : 28))
              .px(gui::px(pad))
              .min_w(gui::px(estimated_width(s, pad)))
              .flex()
              .items_center()
              .justify_center()
              .gap(gui::px(6))
              .rounded(gui::px(6))
              .text_size(gui::px(compact ? 12 : 13))
              .line_height(gui::px(compact ? 16 : 18))
              .font_weight(500)
              .whitespace_nowrap()
              .cursor(gui::CursorStyle::PointingHand)
              .hover_deferred([text = p.text](gui::StyleRefinement r) {
                return std::move(r).text_color(text);
              });
    // `wrap` takes precedence over `fill`: wrapped segments grow to use up their line but do not
    // shrink, so they move to the next line instead of being squeezed.
    if (wrap) {
      seg = std::move(seg).flex_grow(1).flex_shrink_0();
    } else if (fill) {
      seg = std::move(seg).flex_1();
    }
    if (is_selected) {
      seg = std::move(seg).text_color(p.text).bg(p.segment_selected);
      // In a dark palette the selected segment stands out by its background and text colour,
      // without a shadow.
      if (!p.dark) {
        seg = std::move(seg).shadow({{gui::black().opacity(0.06f), {0, 1}, 2, 0},
                                     {gui::black().opacity(0.05f), {0, 0}, 0, 1}});
      }
    } else {
      seg = std::move(seg).text_color(p.text_muted);
    }
    // When both are set, `icon` is drawn and `icon_path` is ignored.
    if (s.icon) {
      seg = std::move(seg).child(
          gui::div().flex_shrink_0().child(gui::widgets::icon(*s.icon).size(gui::px(16))));
    } else if (s.icon_path) {
      seg = std::move(seg).child(gui::div().flex_shrink_0().child(
          gui::widgets::icon_path(*s.icon_path).size(gui::px(16))));
    }
    if (s.label) {
      gui::Div holder = gui::div();
      holder = std::move(holder).min_w(gui::px(0)).flex().items_center();
      if (s.tip) {
        holder = std::move(holder).child(gui::div().min_w(gui::px(0)).truncate().child(*s.label));
      } else {
        // The index in the id keeps the labels of one control apart.
        holder = std::move(holder).child(
            fit::FitLabel(gui::ElementId("segment-label", i), *s.label).into_element());
      }
      seg = std::move(seg).child(std::move(holder));
    }
    // This moves the tip's contents out of the segment, so it has to come after accessible_name
    // and the label branch, which both read the tip.
    if (s.tip) seg = std::move(seg).tooltip(tooltip::Tip::builder(std::move(*s.tip)));
    seg = std::move(seg).on_mouse_down(
        gui::MouseButton::Left, [focus, i, is_selected, change = on_change](
                                    const gui::MouseDownEvent&, gui::Window& w, gui::App& a) {
          // The default handling is suppressed and the track is focused explicitly, so the track's
          // key handler can take over after a press.
          w.prevent_default();
          w.focus(focus);
          // A press on the selected segment still takes the focus but reports no change.
          if (!is_selected && change) (*change)(i, w, a);
        });
    root = std::move(root).child(std::move(seg));
  }
  return root;
}

}  // namespace ui::components::segmented
