/*
 * Builds the functions that Div::tooltip takes, and draws the small box they lead to. Each call of
 * such a function creates a new Tooltip entity holding the text and, for an action, the label of
 * its keys; render then draws these in the current theme's colours.
 */
#include "gui/widgets/tooltip.h"

#include "gui/widgets/theme.h"

namespace gui::widgets {

Div::TooltipFn Tooltip::text(std::string text) {
  // The function may be called many times, so it copies the captured text into each tooltip
  // instead of moving it out.
  return [text = std::move(text)](Window&, App& app) {
    return AnyView::from(app.new_entity<Tooltip>([&](Context<Tooltip>&) {
      return Tooltip{text, std::nullopt};
    }));
  };
}

Div::TooltipFn Tooltip::for_action(std::string text, BoxedAction action) {
  return [text = std::move(text), action = std::move(action)](Window& window, App& app) {
    std::optional<std::string> keys;
    // Looked up when the tooltip is built, so it shows the bindings of that moment and not those
    // of the for_action call.
    auto bindings = window.bindings_for_action(action);
    if (!bindings.empty()) {
      std::string label;
      // Takes the last binding of the list and joins its keystrokes with spaces, so a sequence of
      // two could read "Ctrl+K Ctrl+S".
      for (const auto& k : bindings.back().keystrokes) {
        if (!label.empty()) label += ' ';
        label += k.label();
      }
      keys = std::move(label);
    }
    return AnyView::from(app.new_entity<Tooltip>([&](Context<Tooltip>&) {
      return Tooltip{text, keys};
    }));
  };
}

AnyElement Tooltip::render(Window&, Context<Tooltip>& cx) {
  const Theme& theme = Theme::global(cx);
  auto box = div()
                 .id("tooltip")
                 .flex()
                 .flex_row()
                 .gap(px(8))
                 .px(px(8))
                 .py(px(4))
                 .rounded(px(4))
                 .border_1()
                 .border_color(theme.color("border"))
                 .bg(theme.color("popover.background"))
                 .text_color(theme.color("popover.foreground"))
                 .text_size(px(12))
                 .child(label);
  // Without a binding there is no second child, and so no gap after the text.
  if (keys)
    box = std::move(box).child(div().text_color(theme.color("muted.foreground")).child(*keys));
  return box;
}

}  // namespace gui::widgets
