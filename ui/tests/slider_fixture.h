// A panel holding one slider (and a focusable control beside it), built from a template whose
// value the change callback stores, as an edit panel's handler would: it updates the panel's
// own view. Every commit is logged; keys that pass the slider reach the panel's listener.
// The slider is handed over as an element, or rendered right inside the panel's own render
// (and so inside the update of the panel's view).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/div.h"
#include "ui/components/slider.h"
#include "ui/tests/kit_fixture.h"
#include "ui/theme/palette.h"

namespace ui_test {

// The watermark size: 1 to 30 in whole steps with the unit "%", at its default of 4.
inline ui::components::slider::Slider mark_size() {
  return ui::components::slider::Slider{.id = "mark-size",
                                        .label = "Size",
                                        .unit = gui::SharedString("%"),
                                        .value = 4,
                                        .min = 1,
                                        .max = 30,
                                        .default_value = 4,
                                        .step = 1};
}

struct SliderModel {
  ui::components::slider::Slider slider;
  bool store = true;  // false: the caller keeps its value, as before the commit
  std::vector<double> commits;
  std::vector<std::string> outer_keys;
  std::optional<gui::Entity<gui_test::TreeView>> view;
  gui::FocusHandle other_focus = gui::FocusHandle::create();
  // The panel takes the focus for a press on it that nothing inside keeps for itself.
  gui::FocusHandle panel_focus = gui::FocusHandle::create();
};

struct SliderPanel {
  enum class Render { AsElement, Inline };
  explicit SliderPanel(ui::components::slider::Slider s, Render how = Render::AsElement)
      : model(std::make_shared<SliderModel>(SliderModel{.slider = std::move(s)})),
        w(kit.open(
            {400, 200}, [m = model, how](gui::Window& window, gui::App& app) -> gui::AnyElement {
              ui::components::slider::Slider s = m->slider;
              s.on_change =
                  ui::components::slider::change_handler([m](double v, gui::Window&, gui::App& a) {
                    m->commits.push_back(v);
                    if (!m->store) return;
                    m->slider.value = v;
                    m->view->update(a, [](gui_test::TreeView&,
                                          gui::Context<gui_test::TreeView>& cx) { cx.notify(); });
                  });
              return gui::div()
                  .size_full()
                  .p(gui::px(20))
                  .flex()
                  .flex_col()
                  .gap(gui::px(10))
                  .track_focus(m->panel_focus)
                  .on_key_down([m](const gui::KeyDownEvent& e, gui::Window&, gui::App&) {
                    m->outer_keys.push_back(e.keystroke.unparse());
                  })
                  .child(how == Render::Inline ? std::move(s).render(window, app)
                                               : std::move(s).into_element())
                  .child(gui::div().id("other").h(gui::px(30)).track_focus(m->other_focus));
            })) {
    model->view = w.root();
  }

  // Settles and hands back the commits since the last call.
  std::vector<double> take_commits() {
    kit.settle();
    return std::exchange(model->commits, {});
  }
  const ui::theme::AccentPalette& palette() { return ui::theme::accent_palette(kit.cx.app()); }
  gui::ElementSnapshot track() const { return *w.find("track"); }
  // A point on the track at fraction `t` of its width, on its middle line.
  gui::Point<> at(float t) const {
    const auto b = track().bounds;
    return {b.origin.x + t * b.size.width, b.center().y};
  }
  // A pointer move with the left button held, as the platform reports it during a drag.
  void drag_to(gui::Point<> p) {
    kit.cx.dispatch(w.handle().window_id(), gui::MouseMoveEvent{p, gui::MouseButton::Left, {}});
  }
  // Lets the double-click interval pass, so that the next press counts as a first one.
  void pause() { kit.cx.advance_clock(std::chrono::seconds(1)); }

  Kit kit;
  std::shared_ptr<SliderModel> model;
  Window w;
};

}  // namespace ui_test
