#include "gui/widgets/popover.h"

#include "gui/canvas.h"
#include "gui/div.h"
#include "gui/widgets/theme.h"

namespace gui::widgets {
namespace {

using State = detail::PopoverState;

// Between the trigger and the panel.
constexpr float kGap = 4;

void open(const Entity<State>& state, Window& window, App& app) {
  const std::optional<FocusHandle> previous = window.focused();
  FocusHandle focus = state.read(app).focus;
  state.update(app, [&](State& s, Context<State>& cx) {
    s.open = true;
    s.previous = previous;
    cx.notify();
  });
  window.focus(focus);
}

void close(const Entity<State>& state, Window& window, App& app) {
  std::optional<FocusHandle> back;
  bool was_open = false;
  state.update(app, [&](State& s, Context<State>& cx) {
    if (!s.open) return;
    was_open = true;
    s.open = false;
    back = std::exchange(s.previous, std::nullopt);
    cx.notify();
  });
  if (!was_open) return;
  // Only when the focus is still inside the panel: a press outside may have put it elsewhere.
  if (state.read(app).focus.contains_focused(window)) {
    if (back) {
      window.focus(*back);
    } else {
      window.blur();
    }
  }
}

// Where this frame laid out the trigger and the panel, for the press-outside test.
struct Areas {
  Bounds<Pixels> trigger;
  std::optional<Bounds<Pixels>> panel;
};

// The trigger, laid out in place, with the panel attached to one of its corners: the panel
// goes where the trigger itself lies, whatever size the element around it is.
class PanelAnchor final : public Element {
 public:
  PanelAnchor(AnyElement trigger, std::optional<Div> panel, Corner corner,
              std::shared_ptr<Areas> areas)
      : trigger_(std::move(trigger)),
        panel_(std::move(panel)),
        corner_(corner),
        areas_(std::move(areas)) {}

  LayoutId request_layout(Window& window, App& app) override {
    if (panel_) {
      anchored_ = AnyElement(anchored().anchor(corner_).snap_to_window().child(std::move(*panel_)));
      anchored_.request_layout(window, app);
    }
    return trigger_.request_layout(window, app);
  }
  void prepaint(Bounds<Pixels> bounds, Window& window, App& app) override {
    areas_->trigger = bounds;
    trigger_.prepaint(window, app);
    if (!anchored_) return;
    const bool right = corner_ == Corner::TopRight || corner_ == Corner::BottomRight;
    const bool above = corner_ == Corner::BottomLeft || corner_ == Corner::BottomRight;
    // Builders work in place: this sets the position of the overlay built in request_layout.
    (void)std::move(static_cast<Anchored&>(*anchored_.get()))
        .position({right ? bounds.right() : bounds.left(), above ? bounds.top() : bounds.bottom()});
    window.defer_draw(std::move(anchored_), 1);
  }
  void paint(Bounds<Pixels>, Window& window, App& app) override { trigger_.paint(window, app); }

 private:
  AnyElement trigger_;
  std::optional<Div> panel_;
  Corner corner_;
  std::shared_ptr<Areas> areas_;
  AnyElement anchored_;
};

}  // namespace

void PopoverClose::close(Window& window, App& app) const {
  widgets::close(state_, window, app);
}

Popover::Popover(ElementId id) : id_(std::move(id)) {
  style_.display = Display::Flex;
  style_.flex_direction = FlexDirection::Column;
  style_.padding = Edges<Length>::all(gui::px(4));
  style_.border_widths = Edges<Pixels>::all(1);
  style_.corner_radii = Corners<Length>::all(gui::px(6));
}

AnyElement Popover::render(Window& window, App& app) && {
  const Theme& theme = Theme::global(app);
  auto state = window.use_keyed_state<State>(id_, app, [](Window&, App& a) {
    return State{false, a.focus_handle(), {}};
  });
  const bool is_open = state.read(app).open;
  auto areas = std::make_shared<Areas>();

  // Builders return the value they were called on: assigning that back to the same variable
  // would move a div onto itself and drop its listeners, so each step gets a new name.
  // The trigger keeps its own height where a row around would stretch this element.
  Div root = div().id(id_).relative().flex().items_start().aria_expanded(is_open);
  // Presses count on the trigger itself, not on whatever room the element around gives it.
  Div trigger = div().flex().flex_none().on_mouse_down(
      MouseButton::Left, [state](const MouseDownEvent&, Window& w, App& a) {
        if (state.read(a).open) {
          close(state, w, a);
        } else {
          open(state, w, a);
        }
        // The panel keeps the focus the opening gave it.
        w.prevent_default();
      });
  Div filled =
      trigger_ ? std::move(trigger).child((*trigger_)(is_open, window, app)) : std::move(trigger);
  if (!is_open || !content_) {
    return std::move(root).child(AnyElement(std::make_unique<PanelAnchor>(
        AnyElement(std::move(filled)), std::nullopt, anchor_, areas)));
  }

  Div bare_panel = div().id("popover");
  Style panel_style = style_;
  if (!panel_style.background)
    panel_style.background = Background(theme.color("popover.background"));
  if (panel_style.border_color.is_transparent()) panel_style.border_color = theme.color("border");
  if (!panel_style.text.color) panel_style.text.color = theme.color("popover.foreground");
  const bool above = anchor_ == Corner::BottomLeft || anchor_ == Corner::BottomRight;
  (above ? panel_style.margin.bottom : panel_style.margin.top) = gui::px(kGap);
  bare_panel.style() = std::move(panel_style);
  Div panel = std::move(bare_panel)
                  .occlude()
                  .track_focus(state.read(app).focus)
                  .on_layout([areas](Bounds<Pixels> b, Window&, App&) { areas->panel = b; })
                  // Presses inside the panel stay inside: they must not reach the trigger's toggle.
                  .on_mouse_down(MouseButton::Left, [](const MouseDownEvent&, Window& w,
                                                       App&) { w.stop_propagation(); })
                  .on_key_down([state](const KeyDownEvent& e, Window& w, App& a) {
                    if (e.keystroke.key != "escape" || e.keystroke.modifiers.any()) return;
                    close(state, w, a);
                    w.stop_propagation();
                  })
                  .child((*content_)(PopoverClose(state), window, app));

  // A press anywhere outside the trigger and the panel closes the popover and still reaches
  // what it landed on.
  auto outside =
      canvas([](Bounds<Pixels>, Window&, App&) {},
             [state, areas](Bounds<Pixels>, Window& window, App&) {
               window.on_mouse_event<MouseDownEvent>(
                   [state, areas](const MouseDownEvent& e, DispatchPhase phase, Window& w, App& a) {
                     if (phase != DispatchPhase::Capture) return;
                     if (areas->trigger.contains(e.position)) return;
                     if (areas->panel && areas->panel->contains(e.position)) return;
                     close(state, w, a);
                   });
             })
          .absolute();
  return std::move(root)
      .child(AnyElement(std::make_unique<PanelAnchor>(AnyElement(std::move(filled)),
                                                      std::move(panel), anchor_, areas)))
      .child(std::move(outside));
}

}  // namespace gui::widgets
