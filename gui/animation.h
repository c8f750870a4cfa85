// Element animations: `el.with_animation(id, Animation{duration}, fn(El, float) -> El)`
// rebuilds the element every ~16 ms frame with the eased progress (0 to 1), the start kept
// in element state under the id; with the app's reduced motion on, progress is 1 at once.
#pragma once

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "gui/element.h"
#include "gui/executor.h"
#include "gui/styled.h"
#include "gui/window.h"

namespace gui {

float linear(float t);
// Slow at both ends (cubic Bézier 0.42, 0, 0.58, 1).
float ease_in_out(float t);
// The CSS cubic-bezier(x1, y1, x2, y2) timing function.
std::function<float(float)> cubic_bezier(float x1, float y1, float x2, float y2);

struct Animation {
  Duration duration{};
  // Runs once and stays at 1; otherwise starts again at 0 after each run.
  bool once = true;
  std::function<float(float)> easing = linear;

  explicit Animation(Duration d) : duration(d) {}
  Animation&& repeat() && {
    once = false;
    return std::move(*this);
  }
  Animation&& with_easing(std::function<float(float)> e) && {
    easing = std::move(e);
    return std::move(*this);
  }
};

template <class E, class F>
class AnimationElement final : public Element {
 public:
  AnimationElement(E element, ElementId id, Animation animation, F animator)
      : element_(std::move(element)),
        id_(std::move(id)),
        animation_(std::move(animation)),
        animator_(std::move(animator)) {}

  LayoutId request_layout(Window& window, App& app) override {
    struct Start {
      Instant at;
    };
    const Instant now = app.now();
    GlobalElementId key = window.with_id(id_, [&] { return window.global_id(); });
    float progress = window.with_element_state<Start>(key, [&](std::optional<Start> s, Window& w) {
      Start start = s.value_or(Start{now});
      float t = 1;
      bool done = true;
      if (!app.reduced_motion() && animation_.duration.count() > 0) {
        t = std::chrono::duration<float>(now - start.at) /
            std::chrono::duration<float>(animation_.duration);
        done = animation_.once && t >= 1;
        t = animation_.once ? std::min(t, 1.0f) : t - std::floor(t);
      }
      if (!done) w.request_animation_frame();
      return std::pair{t, start};
    });
    float eased =
        animation_.easing ? animation_.easing(std::clamp(progress, 0.0f, 1.0f)) : progress;
    child_ = AnyElement(animator_(std::move(*element_), eased));
    element_.reset();
    return child_.request_layout(window, app);
  }
  void prepaint(Bounds<Pixels>, Window& window, App& app) override { child_.prepaint(window, app); }
  void paint(Bounds<Pixels>, Window& window, App& app) override { child_.paint(window, app); }

 private:
  std::optional<E> element_;
  ElementId id_;
  Animation animation_;
  F animator_;
  AnyElement child_;
};

template <class Self>
template <class F>
auto Styled<Self>::with_animation(ElementId id, Animation animation, F animator) && {
  return AnimationElement<Self, F>(std::move(static_cast<Self&>(*this)), std::move(id),
                                   std::move(animation), std::move(animator));
}

}  // namespace gui
