/*
 * Carries a typed number from a click on the value text to the slider's commit operation. The
 * click puts a focused input into the shared State as `editor`, and a key or the loss of focus
 * ends the edit. Both ways out clear `editor`, so a text handled by one is not read again by the
 * other.
 */
#include "ui/components/slider_edit.h"

#include <utility>

#include "gui/window.h"
#include "ui/components/slider_value.h"
#include "ui/components/tooltip.h"
#include "ui/texts/texts.h"

namespace ui::components::slider {
namespace {

// The view points into `unit`'s own text, so it must not outlive the string passed in.
std::optional<std::string_view> unit_view(const std::optional<gui::SharedString>& unit) {
  if (!unit) return std::nullopt;
  return unit->view();
}

}  // namespace

gui::Div::ClickFn begin_value_edit(SharedRender render) {
  return [render = std::move(render)](const gui::ClickEvent&, gui::Window& window, gui::App& app) {
    gui::Entity<gui::widgets::InputState> input = gui::widgets::InputState::create(window, app);
    input.update(app, [&](gui::widgets::InputState& s, gui::Context<gui::widgets::InputState>& cx) {
      s.set_value(format_slider_value(render->commit.value, render->decimals), cx);
    });
    // Focus comes before the input becomes the editor: a render that finds an editor without focus
    // closes it at once.
    window.focus(input.read(app).focus_handle());
    render->state.update(app, [&](State& s, gui::Context<State>& cx) {
      s.editor = std::move(input);
      cx.notify();
    });
  };
}

gui::Div::KeyDownFn on_edit_key(std::optional<gui::SharedString> unit, gui::Entity<State> state,
                                SharedCommit commit_value, double value) {
  return [unit = std::move(unit), state = std::move(state), commit_value = std::move(commit_value),
          value](const gui::KeyDownEvent& e, gui::Window& window, gui::App& app) {
    const std::string& key = e.keystroke.key;
    if (key != "enter" && key != "escape") return;
    window.stop_propagation();
    if (key == "enter") {
      const State& s = state.read(app);
      if (s.editor) {
        // With `value` 80, "50%" reads as 40 and "*2" as 160. A text that cannot be read commits
        // nothing, yet the field still closes.
        if (auto typed = parse_typed_value(s.editor->read(app).value(), value, unit_view(unit))) {
          (*commit_value)(*typed, window, app);
        }
      }
    }
    // Last, because the commit above reads its text from the editor that this drops.
    state.update(app, [](State& s, gui::Context<State>& cx) {
      s.editor.reset();
      cx.notify();
    });
  };
}

const std::shared_ptr<gui::Div::TooltipFn>& typed_value_hint_tooltip() {
  // Built once on first use; the title is looked up inside the lambda, at each opening.
  static const auto builder =
      std::make_shared<gui::Div::TooltipFn>([](gui::Window&, gui::App& app) {
        return tooltip::Tip::view(tooltip::Tip{.title = texts::component_texts().typed_value_hint},
                                  app);
      });
  return builder;
}

const std::shared_ptr<gui::Div::TooltipFn>& reset_tooltip() {
  static const auto builder =
      std::make_shared<gui::Div::TooltipFn>([](gui::Window&, gui::App& app) {
        return tooltip::Tip::view(tooltip::Tip{.title = texts::component_texts().reset}, app);
      });
  return builder;
}

void close_value_edit_on_focus_loss(const gui::Entity<State>& state,
                                    const SharedCommit& commit_value,
                                    const std::optional<gui::SharedString>& unit,
                                    gui::Window& window, gui::App& app) {
  const State& s = state.read(app);
  if (!s.editor) return;
  const gui::widgets::InputState& input = s.editor->read(app);
  if (input.focus_handle().is_focused(window)) return;
  // The text is read here, before the reset below, and the deferred call keeps its own copy of the
  // number and a share of the commit operation.
  if (auto typed = parse_typed_value(input.value(), commit_value->value, unit_view(unit))) {
    // Not now: the caller's callback may update the view this render belongs to, and an
    // entity cannot be updated inside its own update.
    window.defer(
        app, [commit_value, v = *typed](gui::Window& w, gui::App& a) { (*commit_value)(v, w, a); });
  }
  // No new frame: this render goes on and shows the value text.
  state.update(app, [](State& st, gui::Context<State>&) { st.editor.reset(); });
}

}  // namespace ui::components::slider
