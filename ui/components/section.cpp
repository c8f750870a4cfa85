/*
 * Builds a header and, while the section is open, a body below it, both inside one root that
 * carries the section's id. The open state is settled once per render, from the caller's value or
 * else from the keyed StoredOpen entity. The header's click and key handlers capture that result
 * and send its opposite to a single toggle handler, either the caller's or one that writes
 * StoredOpen and notifies. Rendering consumes the section: its children are moved into the tree or
 * dropped with it.
 */
#include "ui/components/section.h"

#include <string>
#include <utility>

#include "gui/div.h"
#include "gui/widgets/icon.h"
#include "ui/components/tooltip.h"
#include "ui/fit/fit_label.h"
#include "ui/texts/texts.h"
#include "ui/theme/appearance.h"
#include "ui/theme/palette.h"

namespace ui::components::section {
namespace {

// Starts open, so a section whose caller passes no state shows its controls until it is first
// folded.
struct StoredOpen {
  bool open = true;
};

}  // namespace

// The whole section moves into the component, so the caller's object must not be used after this
// call.
gui::AnyElement Section::into_element() && {
  return gui::component(std::move(*this));
}

gui::AnyElement Section::render(gui::Window& window, gui::App& app) && {
  const gui::FocusHandle focus = element_focus_handle(id, window, app);
  const std::string name = id.to_string();
  // The entity is looked up at every render, even when the caller passes `open`; its value then
  // has no effect on what is shown.
  gui::Entity<StoredOpen> stored = window.use_keyed_state<StoredOpen>(
      gui::ElementId(name + "-open"), app, [](gui::Window&, gui::App&) { return StoredOpen{}; });
  // The caller's value wins even when it is false: with `open` false and a stored true the section
  // is folded.
  const bool is_open = open.value_or(stored.read(app).open);

  // The fallback writes just the stored state, which `open` overrides. A caller that passes `open`
  // therefore needs its own on_toggle for the header to fold anything.
  ToggleHandler toggle = on_toggle;
  if (!toggle) {
    // The lambda runs after this render has returned, so it captures the entity handle by value
    // and reaches the state through it. Without the notify the new value would be stored with
    // nothing asking for a redraw.
    toggle = toggle_handler([stored](bool next, gui::Window&, gui::App& a) {
      stored.update(a, [next](StoredOpen& s, gui::Context<StoredOpen>& cx) {
        s.open = next;
        cx.notify();
      });
    });
  }

  const theme::AccentPalette& p = theme::accent_palette(app);
  const bool advanced = theme::advanced_mode(app);
  const auto& component_texts = texts::component_texts();

  // With a description the header gets a tooltip that repeats the title, so plain truncation loses
  // nothing; without one, FitLabel deals with a title that is too long.
  gui::AnyElement title_element;
  if (description) {
    title_element = gui::div().min_w(gui::px(0)).truncate().child(title);
  } else {
    title_element = fit::FitLabel("title", title).into_element();
  }

  // The group name contains the section's own id, so hovering one header reveals its own reset
  // control and not those of other sections.
  const gui::SharedString group(std::string("section-") + name);
  auto header =
      gui::div()
          .id("header")
          .group(group)
          .role(gui::Role::Button)
          .aria_label(title.str())
          .aria_expanded(is_open)
          .track_focus(focus)
          .focus_visible_deferred(
              [ring = FocusRing{p}](gui::StyleRefinement s) { return ring(std::move(s)); })
          .h(gui::px(36))
          .px(gui::px(16))
          .flex()
          .flex_row()
          .items_center()
          .gap(gui::px(6))
          .cursor(gui::CursorStyle::PointingHand)
          .on_mouse_down(gui::MouseButton::Left,
                         [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) {
                           // The focus stays where it was (a text field being edited).
                           w.prevent_default();
                         })
          .on_click([toggle, is_open](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
            // The click is used up here, so a clickable element around the section does not react
            // to it as well. The state passed on is the opposite of the one this render showed,
            // not of whatever is stored by then.
            w.stop_propagation();
            (*toggle)(!is_open, w, a);
          })
          .on_key_down([toggle, is_open](const gui::KeyDownEvent& e, gui::Window& w, gui::App& a) {
            // Key combinations are left to other handlers: a plain Enter or Space toggles, while
            // Ctrl+Enter passes through with its propagation untouched.
            if (e.keystroke.modifiers.any()) return;
            if (e.keystroke.key != "enter" && e.keystroke.key != "space") return;
            w.stop_propagation();
            (*toggle)(!is_open, w, a);
          })
          .child(gui::div()
                     .flex_shrink_0()
                     .text_color(p.text_subtle)
                     .child(gui::widgets::icon(is_open ? gui::widgets::IconName::ChevronDown
                                                       : gui::widgets::IconName::ChevronRight)
                                .size(gui::px(14))))
          .child(gui::div()
                     .flex_1()
                     .min_w(gui::px(0))
                     .flex()
                     .text_size(gui::px(13))
                     .line_height(gui::px(18))
                     .font_weight(600)
                     .text_color(p.text)
                     .child(std::move(title_element)));
  if (description) {
    header = std::move(header)
                 .aria_description(description->str())
                 .tooltip(tooltip::Tip::builder({.title = title, .description = description}));
  }
  // The control is in the header whenever on_reset is set; hovering the header's group changes
  // just its visibility. It sits inside the clickable header, so its own click handler has to stop
  // the event.
  if (on_reset) {
    header = std::move(header).child(
        gui::div()
            .id("reset")
            .role(gui::Role::Button)
            .aria_label(std::string(component_texts.reset))
            .px(gui::px(6))
            .h(gui::px(24))
            .flex_shrink_0()
            .flex()
            .items_center()
            .whitespace_nowrap()
            .rounded(gui::px(4))
            .text_size(gui::px(12))
            .line_height(gui::px(16))
            .font_weight(500)
            .text_color(p.text_subtle)
            .invisible()
            .group_hover(group, [](gui::StyleRefinement s) { return std::move(s).visible(); })
            .hover_deferred(
                [text = p.text](gui::StyleRefinement s) { return std::move(s).text_color(text); })
            .cursor(gui::CursorStyle::PointingHand)
            .tooltip(tooltip::Tip::builder({.title = component_texts.reset}))
            .on_click([reset = on_reset](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
              // The header around must not fold or unfold.
              w.stop_propagation();
              (*reset)(w, a);
            })
            .child(component_texts.reset));
  }

  gui::Div root = gui::div();
  root = std::move(root)
             .id(id)
             .w_full()
             .min_w(gui::px(0))
             .flex()
             .flex_col()
             .border_b(1)
             .border_color(p.border)
             .child(std::move(header));
  // A folded section gets no body at all, so the children handed in for this render are dropped
  // rather than hidden.
  if (is_open) {
    gui::Div body = gui::div();
    body = std::move(body)
               .min_w(gui::px(0))
               .px(gui::px(16))
               .pt(gui::px(2))
               .pb(gui::px(14))
               .flex()
               .flex_col()
               .gap(gui::px(8))
               .text_size(gui::px(13))
               .line_height(gui::px(18))
               .font_weight(400)
               .text_color(p.text)
               .children(std::move(children));
    // The advanced controls join the same column, so they follow the ordinary ones with the same 8
    // px gap. Outside advanced mode they are dropped.
    if (advanced) body = std::move(body).children(std::move(advanced_children));
    root = std::move(root).child(std::move(body));
  }
  return root;
}

}  // namespace ui::components::section
