#include "ui/components/button.h"

#include <utility>

#include "gui/div.h"
#include "ui/theme/palette.h"

namespace ui::components::button {
namespace {

struct Metrics {
  float height, padding, text_size, line_height;
};

Metrics metrics_of(ButtonSize size) {
  switch (size) {
    case ButtonSize::Small:
      return {28, 10, 12, 16};
    case ButtonSize::Medium:
      break;
    case ButtonSize::Large:
      return {40, 16, 13, 18};
  }
  return {32, 12, 13, 18};
}

struct Colors {
  gui::Hsla background, text;
};

Colors colors_of(ButtonVariant variant, const theme::AccentPalette& p) {
  switch (variant) {
    case ButtonVariant::Primary:
      return {p.accent, p.on_accent};
    case ButtonVariant::Secondary:
      break;
    case ButtonVariant::Ghost:
      return {gui::transparent_black(), p.text};
    case ButtonVariant::Danger:
      return {p.danger, p.on_danger};
  }
  return {p.surface, p.text};
}

// The background while hovered (or pressed), made only at a paint where it shows: of a
// page of buttons one at a time is hovered.
struct StateBackground {
  ButtonVariant variant;
  bool pressed;
  const theme::AccentPalette* palette;  // the app's, alive through the frame
  gui::StyleRefinement operator()(gui::StyleRefinement s) const {
    const theme::AccentPalette& p = *palette;
    switch (variant) {
      case ButtonVariant::Primary:
        return std::move(s).bg(pressed ? p.accent_pressed : p.accent_hover);
      case ButtonVariant::Secondary:
        break;
      case ButtonVariant::Ghost:
        return std::move(s).bg(pressed ? p.pressed_overlay : p.hover_overlay);
      case ButtonVariant::Danger:
        return std::move(s).bg(p.danger.opacity(pressed ? 0.8f : 0.9f));
    }
    return std::move(s).bg(p.surface.blend(pressed ? p.pressed_overlay : p.hover_overlay));
  }
};

}  // namespace

gui::AnyElement Button::into_element() && {
  return rendered_div(std::move(*this));
}

gui::Div Button::render(gui::Window& window, gui::App& app) && {
  const theme::AccentPalette& palette = theme::accent_palette(app);
  const Colors colors = colors_of(variant, palette);
  const Metrics m = metrics_of(size);

  // Made in place and styled through itself, and returned without a move: a div built as one
  // chain off `gui::div()` would be moved once more, and one assigned to itself at each step
  // pays for the assignment.
  gui::Div root = gui::div();
  std::move(root)
      .id(std::move(id))
      .role(gui::Role::Button)
      .aria_label(label.str())
      .track_own_focus()
      .h(gui::px(m.height))
      .px(gui::px(m.padding))
      .flex()
      .flex_row()
      .flex_shrink_0()
      .items_center()
      .justify_center()
      .gap(gui::px(6))
      .rounded(gui::px(6))
      .bg(colors.background)
      .text_color(colors.text)
      .text_size(gui::px(m.text_size))
      .line_height(gui::px(m.line_height))
      .font_weight(500)
      .whitespace_nowrap();
  if (full_width) std::move(root).w_full().min_w(gui::px(0)).flex_shrink(1);
  if (variant == ButtonVariant::Secondary) {
    if (palette.dark) {
      std::move(root).shadow({{gui::white().opacity(0.06f), {0, 0}, 0, 1}});
    } else {
      std::move(root).shadow({{gui::black().opacity(0.06f), {0, 1}, 2, 0},
                              {gui::black().opacity(0.05f), {0, 0}, 0, 1}});
    }
  }
  // The ring is made when the button shows it, like the hover and press looks below.
  std::move(root).focus_visible_deferred(
      [ring = FocusRing{palette}](gui::StyleRefinement s) { return ring(std::move(s)); });
  if (disabled) {
    std::move(root).opacity(0.4f);
  } else {
    std::move(root)
        .cursor(gui::CursorStyle::PointingHand)
        .hover_deferred(StateBackground{variant, false, &palette})
        .active_deferred(StateBackground{variant, true, &palette});
  }

  if (icon || icon_path) {
    gui::widgets::Icon drawn =
        icon ? gui::widgets::icon(*icon) : gui::widgets::icon_path(std::move(*icon_path));
    std::move(root).child(
        gui::div().flex_shrink_0().child(std::move(drawn).size(gui::px(16)).render(window, app)));
  }
  // The tooltip: the caller's, with the button's key binding filled in when it has none, or
  // one of the label and the key binding alone, made when it shows. The button is used up:
  // its binding goes to the tooltip, its label to the text last.
  if (tooltip) {
    if (!tooltip->key_binding && key_binding) tooltip->key_binding = std::move(key_binding);
    std::move(root).tooltip(std::move(tooltip).builder());
  } else if (key_binding) {
    std::move(root).tooltip(
        [title = label, key = std::move(*key_binding)](gui::Window&, gui::App& app) {
          return tooltip::Tip::view({title, std::nullopt, key, std::nullopt}, app);
        });
  }

  if (full_width) {
    std::move(root).child(gui::div().min_w(gui::px(0)).truncate().child(std::move(label)));
  } else {
    std::move(root).child(std::move(label));
  }

  if (on_click && !disabled) {
    // The button is used up: its action goes to the key listener, a copy to the click one.
    WindowAction action = std::move(on_click);
    // The focus stays where it was (a text field being edited).
    std::move(root).keep_focus_on_press().on_click(
        [action](const gui::ClickEvent&, gui::Window& w, gui::App& a) { (*action)(w, a); });
    std::move(root).on_key_down(
        [action = std::move(action)](const gui::KeyDownEvent& e, gui::Window& w, gui::App& a) {
          if (e.keystroke.modifiers.any()) return;
          if (e.keystroke.key != "enter" && e.keystroke.key != "space") return;
          w.stop_propagation();
          (*action)(w, a);
        });
  }
  return root;
}

}  // namespace ui::components::button
