// A 1920 x 1080 frame of the kit's controls (300 buttons, 300 icon buttons, 60 key chips)
// against two floors: the same boxes, colours and texts as plain styled divs with nothing to
// interact with, and the kit's whole tree (ids, state, listeners, tooltips) written by hand.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/bench/paired.h"
#include "gui/widgets/icon.h"
#include "ui/bench/frames.h"
#include "ui/components/button.h"
#include "ui/components/kbd.h"
#include "ui/theme/overrides.h"
#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"

namespace {

using gui::div;
using gui::px;
using gui::widgets::IconName;

// All three trees loop over these same counts, so each puts 660 children under its root, and a
// change here keeps the trees comparable.
constexpr int kButtons = 300, kIconButtons = 300, kChips = 60;
// Each tree indexes this with a literal i % 6. A shorter array would be read past its end, and
// entries added at the end would not be drawn until that 6 is changed in all three.
constexpr IconName kIcons[] = {IconName::ZoomIn, IconName::Crop,  IconName::RotateCw,
                               IconName::Star,   IconName::Trash, IconName::Images};
// Indexed with i % 5 in each tree, so the length and that literal have to change together. Each
// binding is shown on 12 of the 60 chips.
const char* const kBindings[] = {"secondary-shift-e", "secondary-k", "enter", "escape", "alt-up"};

// The root that all three trees start from, so its own cost is the same in each. The wrapping row
// puts the 660 boxes on as many lines as the width needs, and the text colour and size set here
// reach children that set none of their own.
gui::Div page(const ui::theme::AccentPalette& p) {
  return div()
      .size_full()
      .flex()
      .flex_row()
      .flex_wrap()
      .items_start()
      .gap(px(6))
      .p(px(8))
      .bg(p.background)
      .text_color(p.text)
      .text_size(px(13));
}

// Called once per button in each render, so building the strings is part of the layout time of all
// three trees. Index 7 gives "Export 7".
std::string label_of(int i) {
  return "Export " + std::to_string(i);
}

struct Kit {
  gui::AnyElement render(gui::Window&, gui::Context<Kit>& cx) {
    using namespace ui::components;
    // The tree grows by moves: child() is called on an rvalue root and its result is stored back,
    // so no step copies the children added before it.
    auto root = page(ui::theme::accent_palette(cx));
    for (int i = 0; i < kButtons; ++i) {
      // The id pairs a name with the index, so the buttons and the icon buttons can both count
      // from 0 without sharing an id. The variant is cast from the index, 75 buttons for each
      // value from 0 to 3. Floor picks its colours with the same i % 4, so the order of the enum
      // and the order of Floor's arrays have to agree.
      root = std::move(root).child(button::Button{
          .id = gui::ElementId("button", static_cast<std::uint64_t>(i)),
          .label = label_of(i),
          .variant = static_cast<button::ButtonVariant>(i % 4),
          .size = button::ButtonSize::Small,
          .key_binding = gui::SharedString("secondary-e"),
          .on_click = ui::window_action([](gui::Window&, gui::App&) {
          })}.into_element());
    }
    for (int i = 0; i < kIconButtons; ++i) {
      // Every seventh button is selected: 0, 7 and so on up to 294, which makes 43 of the 300.
      root = std::move(root).child(ui::widgets::IconButton{
          .icon = gui::widgets::icon(kIcons[i % 6]),
          .id = gui::ElementId("tool", static_cast<std::uint64_t>(i)),
          .tip = tooltip::Tip{.title = "Zoom in"},
          .on_click = ui::click_handler([](const gui::ClickEvent&, gui::Window&, gui::App&) {}),
          .selected = i % 7 == 0}
                                       .into_element());
    }
    for (int i = 0; i < kChips; ++i) {
      // The label is worked out from the binding in every render. The other two trees make the
      // same call, so its cost does not count against the kit alone.
      root = std::move(root).child(kbd::Kbd{kbd::keystroke_label(kBindings[i % 5])}.into_element());
    }
    return root;
  }
};

// The same boxes, colours, shadows and texts, with no ids, state, listeners or tooltips.
struct Floor {
  gui::AnyElement render(gui::Window&, gui::Context<Floor>& cx) {
    const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
    const gui::widgets::Theme& theme = gui::widgets::Theme::global(cx);
    auto root = page(p);
    // The four looks' colours, and the light secondary button's two shadows.
    const gui::Hsla backgrounds[] = {p.accent, p.surface, gui::transparent_black(), p.danger};
    // Read with the same index as the backgrounds, so the two arrays must keep one order. Look 2,
    // for example, is ordinary text on a transparent box.
    const gui::Hsla texts[] = {p.on_accent, p.text, p.text, p.on_danger};
    for (int i = 0; i < kButtons; ++i) {
      const int look = i % 4;
      // The button is a named local so that a shadow can be added to it conditionally below. The
      // result of the chain is dropped because the setters change the object itself, which stays
      // in use until it is moved into root.
      gui::Div button = div();
      std::move(button)
          .h(px(28))
          .px(px(10))
          .flex()
          .flex_row()
          .flex_shrink_0()
          .items_center()
          .justify_center()
          .gap(px(6))
          .rounded(px(6))
          .bg(backgrounds[look])
          .text_color(texts[look])
          .text_size(px(12))
          .line_height(px(16))
          .font_weight(500)
          .whitespace_nowrap();
      if (look == 1) {
        std::move(button).shadow({{gui::black().opacity(0.06f), {0, 1}, 2, 0},
                                  {gui::black().opacity(0.05f), {0, 0}, 0, 1}});
      }
      root = std::move(root).child(std::move(button).child(label_of(i)));
    }
    for (int i = 0; i < kIconButtons; ++i) {
      // A 16 px icon centred in a 28 px box leaves 6 px on each side.
      root =
          std::move(root).child(div()
                                    .flex()
                                    .items_center()
                                    .justify_center()
                                    .w(px(28))
                                    .h(px(28))
                                    .flex_shrink_0()
                                    .rounded(px(6))
                                    .text_color(theme.color("muted.foreground"))
                                    .child(gui::widgets::icon(kIcons[i % 6]).w(px(16)).h(px(16))));
    }
    for (int i = 0; i < kChips; ++i) {
      root =
          std::move(root).child(div()
                                    .flex()
                                    .flex_row()
                                    .items_center()
                                    .flex_shrink_0()
                                    .h(px(18))
                                    .px(px(5))
                                    .rounded(px(4))
                                    .bg(p.well)
                                    .text_size(px(12))
                                    .line_height(px(18))
                                    .font_weight(500)
                                    .text_color(p.text_muted)
                                    .child(ui::components::kbd::keystroke_label(kBindings[i % 5])));
    }
    return root;
  }
};

// The kit's tree written out by hand as divs: the same ids, focus handles, state, listeners
// and tooltips, without the components around them. What the kit's own layer costs.
struct HandBuilt {
  gui::AnyElement render(gui::Window&, gui::Context<HandBuilt>& cx) {
    const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
    const gui::widgets::Theme& theme = gui::widgets::Theme::global(cx);
    auto root = page(p);
    // One action serves all 300 buttons. The click and key listeners each capture a copy of this
    // handle and dereference it to call, so it has to be captured by value: the listeners run
    // after render has returned.
    auto nothing = ui::window_action([](gui::Window&, gui::App&) {});
    for (int i = 0; i < kButtons; ++i) {
      const gui::ElementId id("button", static_cast<std::uint64_t>(i));
      const std::string label = label_of(i);
      // Two looks rather than four: 75 buttons take the accent colours and the other 225 the
      // surface colours.
      const bool primary = i % 4 == 0;
      root = std::move(root).child(
          div()
              .id(id)
              .role(gui::Role::Button)
              .aria_label(label)
              .track_own_focus()
              .h(px(28))
              .px(px(10))
              .flex()
              .flex_row()
              .flex_shrink_0()
              .items_center()
              .justify_center()
              .gap(px(6))
              .rounded(px(6))
              .bg(primary ? p.accent : p.surface)
              .text_color(primary ? p.on_accent : p.text)
              .text_size(px(12))
              .line_height(px(16))
              .font_weight(500)
              .whitespace_nowrap()
              .shadow({{gui::black().opacity(0.06f), {0, 1}, 2, 0}})
              .focus_visible([&](gui::StyleRefinement s) {
                // The first shadow has the page's colour and reaches 2 px, the second has the
                // ring's colour and reaches 4 px, so a gap shows between the button and its focus
                // ring.
                return std::move(s).shadow(
                    {{p.background, {0, 0}, 0, 2}, {p.focus_ring, {0, 0}, 0, 4}});
              })
              .cursor(gui::CursorStyle::PointingHand)
              .hover([&](gui::StyleRefinement s) { return std::move(s).bg(p.accent_hover); })
              .active([&](gui::StyleRefinement s) { return std::move(s).bg(p.accent_pressed); })
              .child(label)
              .tooltip(ui::components::tooltip::Tip::builder(
                  {label, std::nullopt, gui::SharedString("secondary-e"), std::nullopt}))
              .on_mouse_down(gui::MouseButton::Left, [](const gui::MouseDownEvent&, gui::Window& w,
                                                        gui::App&) { w.prevent_default(); })
              .on_click([nothing](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
                (*nothing)(w, a);
              })
              .on_key_down([nothing](const gui::KeyDownEvent& e, gui::Window& w, gui::App& a) {
                // Only a plain Enter activates the button. Any other key, or Enter with a modifier
                // held, returns before propagation is stopped and so travels on to other handlers.
                if (e.keystroke.modifiers.any() || e.keystroke.key != "enter") return;
                // Keeps handlers further along the dispatch from acting on the same Enter.
                w.stop_propagation();
                (*nothing)(w, a);
              }));
    }
    for (int i = 0; i < kIconButtons; ++i) {
      const gui::ElementId id("tool", static_cast<std::uint64_t>(i));
      // Lives for one iteration, and the hover and active lambdas below hold it by reference. They
      // have to run before the loop body ends; a style lambda kept for later would need its own
      // copy.
      const gui::Hsla fg = theme.color("foreground");
      root = std::move(root).child(
          div()
              .id(id)
              .flex()
              .items_center()
              .justify_center()
              .w(px(28))
              .h(px(28))
              .flex_shrink_0()
              .rounded(px(6))
              .text_color(theme.color("muted.foreground"))
              .cursor(gui::CursorStyle::PointingHand)
              .hover([&](gui::StyleRefinement s) { return std::move(s).bg(fg.opacity(0.07f)); })
              .active([&](gui::StyleRefinement s) { return std::move(s).bg(fg.opacity(0.12f)); })
              .on_mouse_down(gui::MouseButton::Left, [](const gui::MouseDownEvent&, gui::Window& w,
                                                        gui::App&) { w.prevent_default(); })
              .child(gui::widgets::icon(kIcons[i % 6]).w(px(16)).h(px(16)))
              .tooltip(ui::components::tooltip::Tip::builder({"Zoom in"}))
              .on_click([](const gui::ClickEvent&, gui::Window&, gui::App&) {}));
    }
    for (int i = 0; i < kChips; ++i) {
      // Chips have nothing to interact with, so this is the same subtree as in Floor. Change both
      // together, or the difference between the two trees will include the chips.
      root =
          std::move(root).child(div()
                                    .flex()
                                    .flex_row()
                                    .items_center()
                                    .flex_shrink_0()
                                    .h(px(18))
                                    .px(px(5))
                                    .rounded(px(4))
                                    .bg(p.well)
                                    .text_size(px(12))
                                    .line_height(px(18))
                                    .font_weight(500)
                                    .text_color(p.text_muted)
                                    .child(ui::components::kbd::keystroke_label(kBindings[i % 5])));
    }
    return root;
  }
};

// The time column covers the whole loop body in measure_frames, while the layout, prepaint and
// paint counters come from the window's own timings, so the two need not add up to the same
// figure.
void BM_KitFrame(benchmark::State& state) {
  ui_bench::run_frames<Kit>(state);
}
void BM_FloorFrame(benchmark::State& state) {
  ui_bench::run_frames<Floor>(state);
}
void BM_HandBuiltFrame(benchmark::State& state) {
  ui_bench::run_frames<HandBuilt>(state);
}
// Registered from the least work to the most, which is also the order the results are printed in.
BENCHMARK(BM_FloorFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandBuiltFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitFrame)->Unit(benchmark::kMillisecond);

// A steady window of V in an app of its own.
template <class V>
struct Frames {
  // Must be declared before the window, whose initializer uses it. Members are destroyed in
  // reverse order, so the window goes before its app.
  gui::TestAppContext cx{std::make_unique<gui::widgets::IconAssets>()};
  gui::TestWindow<V> w = ui_bench::open_bench_window<V>(cx, [] { return V{}; });
  double frame() { return ui_bench::frame_seconds(w); }
};

// The kit's frame and the floor's drawn in turn, the order swapped every pair, so that load on
// the shared machine weighs on both alike: `ratio` is the median of the pairs' ratios.
void BM_KitFramePaired(benchmark::State& state) {
  Frames<Kit> kit;
  Frames<Floor> floor;
  // Unmeasured frames, so that work done only in the first frames does not fall into the measured
  // pairs.
  for (int i = 0; i < 3; ++i) {
    (void)kit.frame();
    (void)floor.frame();
  }
  // Each callback answers the seconds of one refreshed frame. The refresh is needed because
  // neither view changes its state between frames.
  base_bench::run_paired(
      state, "kit", [&] { return kit.frame(); }, "floor", [&] { return floor.frame(); });
}
// At least four seconds of iterations, so that the median rests on many pairs.
BENCHMARK(BM_KitFramePaired)->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace

// Expands to main, which has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
