/*
 * Shows toasts in a simulated window, moves a test clock, and reads back the element records and
 * drawn primitives. Main's render function calls toast_view, so a toast held in the app's
 * ToastState reaches the screen once a settle has let the window render. Clock positions count
 * from the start of the test, so a toast shown at 5 s with a life of 8 s is due at 13 s. Frame
 * counts are compared as well, to prove that a stale timer or a finished animation draws nothing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/widgets/theme.h"
#include "ui/components/toast.h"
#include "ui/tests/kit_fixture.h"
#include "ui/theme/palette.h"

namespace {

using namespace std::chrono_literals;
using gui::px;
using ui::components::toast::dismiss_toast;
using ui::components::toast::ease_appear;
using ui::components::toast::show_toast;
using ui::components::toast::Toast;
using ui::components::toast::ToastAction;
using ui::components::toast::ToastState;

// A main window: some content and, last, the toast.
struct Main {
  explicit Main(gui::Size<> size = {800, 600})
      : w(kit.open(size, [](gui::Window& window, gui::App& app) -> gui::AnyElement {
          auto root = gui::div().id("main").relative().size_full().child(
              gui::div().id("content").size_full().hover(
                  [](gui::StyleRefinement s) { return std::move(s).bg(gui::black()); }));
          // The toast is added after the content so that it lies over it. With an empty result the
          // root holds the content alone.
          if (auto toast = ui::components::toast::toast_view(window, app)) {
            root = std::move(root).child(std::move(*toast));
          }
          return root;
        })) {}

  gui::App& app() { return kit.cx.app(); }
  // Settles after showing, so card() and shown() can be read straight away, while the clock still
  // stands at the start of the appear animation.
  void show(std::string message, bool sticky = false) {
    show_toast(Toast{.message = std::move(message), .sticky = sticky}, app());
    kit.settle();
  }
  // Moves the clock to `t` since the test began.
  void at(gui::Duration t) {
    // Only the difference from the present time is advanced, so calls take absolute times and have
    // to go forwards: at(5s) followed by at(6s) moves the clock by 1 s.
    kit.cx.advance_clock(start + t - kit.cx.now());
    kit.settle();
  }
  // The card on screen, found by its id "toast[counter]".
  std::optional<gui::ElementSnapshot> card() {
    for (const auto& r : w.window().records()) {
      // The last part of the path is the element's own id, so the path must not be empty. The
      // index in that id is not compared, which lets one search find a toast whatever its counter.
      const gui::ElementId& last = r.id.path.back();
      if (last.kind() == gui::ElementId::Kind::NamedIndex && last.name().view() == "toast")
        return r;
    }
    return std::nullopt;
  }
  // The message of the toast on screen, "" when there is none.
  std::string shown() {
    // The card's text includes the labels of its buttons: a toast "Moved" with the action "Undo"
    // reads "MovedUndo".
    auto c = card();
    return c ? c->text : "";
  }

  // Members are initialised in this order: kit has to come first because both the window and the
  // start time are taken from it.
  ui_test::Kit kit;
  ui_test::Window w;
  gui::Instant start = kit.cx.now();
};

TEST(EaseAppear, TheCurveByTwentyFourBisections) {
  // Bisection ends close to 0 but not on it. With t near 2^-24, 3 t^2 is about 1e-14, well inside
  // the tolerance.
  EXPECT_NEAR(ease_appear(0), 0, 1e-12);
  EXPECT_FLOAT_EQ(ease_appear(1), 1);
  // Input outside 0 to 1 gives the same result as the nearer end.
  EXPECT_EQ(ease_appear(-3), ease_appear(0));
  EXPECT_EQ(ease_appear(7), ease_appear(1));
  // X(t) = 0.6 t (1 - t)^2 + t^3 and Y(t) = 3 t^2 (1 - t) + t^3, solved for X(t) = x.
  for (float x : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f}) {
    SCOPED_TRACE(x);
    // A reference solution in double precision. X rises over the whole range (its slope 4.8 t^2 -
    // 2.4 t + 0.6 has no zero), so halving closes in on a single t. For x = 0.5 the first t is
    // 0.5, X is 0.2, which is too small, and lo becomes 0.5.
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
      double t = (lo + hi) / 2;
      (0.6 * t * (1 - t) * (1 - t) + t * t * t < x ? lo : hi) = t;
    }
    const double t = (lo + hi) / 2;
    EXPECT_NEAR(ease_appear(x), 3 * t * t * (1 - t) + t * t * t, 1e-5);
  }
  // It rises fast: past half way at a quarter of the time.
  EXPECT_GT(ease_appear(0.25f), 0.6f);
}

TEST(Toast, ANewerToastReplacesTheOldAndOnlyItsOwnTimerHidesIt) {
  Main m;
  m.show("A");
  EXPECT_EQ(m.shown(), "A");
  m.at(5s);
  m.show("B");
  EXPECT_EQ(m.shown(), "B");
  m.at(6s);
  // B's appear animation is over by 6 s, so the count stands still. A's timer falls due at 8 s,
  // and an equal count there shows that it did not even cause a redraw.
  const auto frames = m.w.frame_count();
  m.at(8s);
  EXPECT_EQ(m.shown(), "B");
  EXPECT_EQ(m.w.frame_count(), frames);
  m.at(13s - 1ms);
  EXPECT_EQ(m.shown(), "B");
  m.at(13s);
  EXPECT_EQ(m.shown(), "");
  // The counter goes up once for each toast shown; hiding B leaves it at 2.
  EXPECT_EQ(m.app().global<ToastState>().counter, 2u);
}

TEST(Toast, AStickyToastStaysUntilClosedOrReplaced) {
  Main m;
  m.show("A");
  m.at(2s);
  m.show("Export failed", true);
  // This passes both the 8 s at which A's timer is due and the 10 s at which an ordinary toast
  // shown at 2 s would go.
  m.at(10min);
  EXPECT_EQ(m.shown(), "Export failed");
  // Sticky A, then an ordinary B at 10 min: B has its own 8 s.
  m.show("B");
  m.at(10min + 8s - 1ms);
  EXPECT_EQ(m.shown(), "B");
  m.at(10min + 8s);
  EXPECT_EQ(m.shown(), "");
}

TEST(Toast, ClosedEarlyItsTimerLaterDrawsNothing) {
  Main m;
  m.show("Saved");
  m.at(3s);
  ASSERT_TRUE(m.w.click("toast-close"));
  EXPECT_EQ(m.shown(), "");
  // Counted after the close has been drawn, so that a frame caused by the leftover timer at 8 s
  // would show up as a difference.
  const auto frames = m.w.frame_count();
  m.at(8s);
  EXPECT_EQ(m.w.frame_count(), frames);
  // dismiss_toast with nothing to hide changes nothing either.
  dismiss_toast(m.app());
  m.kit.settle();
  EXPECT_EQ(m.w.frame_count(), frames);
}

TEST(Toast, TheSameMessageTwiceIsTwoToasts) {
  Main m;
  m.show("Saved");
  m.at(4s);
  m.show("Saved");
  // The second plays its appear animation again...
  EXPECT_NEAR(m.card()->opacity, 0, 1e-12);
  // 80 ms is half of the 160 ms animation, hence the curve's value at 0.5.
  m.at(4s + 80ms);
  EXPECT_FLOAT_EQ(m.card()->opacity, ease_appear(0.5f));
  // ...and gets its full 8 seconds.
  m.at(8s);
  // The first toast would have run out at this moment; the second, shown at 4 s, lasts until 12 s.
  EXPECT_EQ(m.shown(), "Saved");
  m.at(12s);
  EXPECT_EQ(m.shown(), "");
}

TEST(Toast, TheActionHidesTheToastBeforeItsCallbackAndAToastItShowsStays) {
  Main m;
  auto seen = std::make_shared<std::vector<bool>>();  // was a toast on when the callback ran
  // The callback notes whether a toast is still present and then shows another. If the hiding came
  // after the callback, it would take "Restored 3 photos" away again.
  auto undo = ui::window_action([seen](gui::Window&, gui::App& a) {
    seen->push_back(a.global<ToastState>().current.has_value());
    show_toast(Toast{.message = "Restored 3 photos"}, a);
  });
  show_toast(
      Toast{.message = "Removed 3 photos", .action = ToastAction{.label = "Undo", .run = undo}},
      m.app());
  m.kit.settle();
  auto action = m.w.find("toast-action");
  ASSERT_TRUE(action);
  EXPECT_EQ(action->a11y.role, gui::Role::Button);
  EXPECT_EQ(action->a11y.label, "Undo");
  EXPECT_EQ(action->text, "Undo");
  m.at(2s);
  ASSERT_TRUE(m.w.click("toast-action"));
  // A single false means that the callback ran once, with the old toast already gone.
  EXPECT_EQ(*seen, std::vector<bool>{false});
  EXPECT_EQ(m.shown(), "Restored 3 photos");
  // The first toast's timer (due at 8 s) leaves the new one alone; its own hides it at 10 s.
  m.at(9s);
  EXPECT_EQ(m.shown(), "Restored 3 photos");
  m.at(10s);
  EXPECT_EQ(m.shown(), "");
}

TEST(Toast, TheCardHasTwoChildrenOrThreeWhenSticky) {
  for (bool sticky : {false, true}) {
    SCOPED_TRACE(sticky);
    Main m;
    m.show("Saved", sticky);
    // The appear animation has ended by 1 s, so the bounds below are those of the card at rest.
    m.at(1s);
    auto card = m.card();
    ASSERT_TRUE(card);
    EXPECT_FALSE(m.w.find("toast-action"));
    auto close = m.w.find("toast-close");
    ASSERT_TRUE(close);
    // Message, close button; sticky: the alert icon first. Border 1 and padding 12 when sticky.
    std::vector<std::string> icons;
    for (const auto& s : ui_test::drawn<gui::SvgPrimitive>(m.w)) icons.emplace_back(s.path.view());
    // Distance from the card's outer edge to its first child: 13 when sticky, 14 otherwise.
    const float inner = sticky ? 1 + 12 : 14;
    auto text = ui_test::drawn_text(m.w, "Saved");
    ASSERT_TRUE(text);
    if (sticky) {
      EXPECT_EQ(icons, (std::vector<std::string>{"icons/circle-alert.svg", "icons/x.svg"}));
      EXPECT_EQ(ui_test::drawn<gui::SvgPrimitive>(m.w)[0].bounds.left(),
                card->bounds.left() + inner);
      // The icon is 16 wide and followed by a gap of 12, so the text of a sticky toast starts 13 +
      // 16 + 12 = 41 from the card's left edge.
      EXPECT_EQ(text->origin.x, card->bounds.left() + inner + 16 + 12);
    } else {
      EXPECT_EQ(icons, (std::vector<std::string>{"icons/x.svg"}));
      EXPECT_EQ(text->origin.x, card->bounds.left() + inner);
    }
    EXPECT_EQ(close->bounds.size, (gui::Size<gui::Pixels>{28, 28}));
    // The button is inset by 8 from the inside of the border, which makes 9 from the outer edge
    // when sticky.
    EXPECT_EQ(close->bounds.right(), card->bounds.right() - 8 - (sticky ? 1 : 0));
    EXPECT_EQ(close->a11y.label, "Dismiss");
    // 20 above the window's bottom, centred.
    EXPECT_EQ(card->bounds.bottom(), 600 - 20);
    EXPECT_FLOAT_EQ(card->bounds.center().x, 400);
  }
}

TEST(Toast, ALongMessageWrapsWithin560OrTheWindowLess32) {
  const std::string message =
      "The export could not be written because the folder is read-only. Choose another "
      "folder in the export settings, or ask the folder's owner to let you write to it, then "
      "try again.";
  struct Case {
    float window, card;
  };
  // A window of 1000 less 32 leaves 968, so the limit of 560 decides; a window of 400 leaves 368,
  // which is below the limit.
  for (Case c : {Case{1000, 560}, Case{400, 368}}) {
    SCOPED_TRACE(c.window);
    Main m({c.window, 600});
    m.show(message, true);
    m.at(1s);
    auto card = m.card();
    EXPECT_EQ(card->bounds.size.width, c.card);
    std::size_t lines = 0;
    // Adds 1 for each drawn piece of text of size 13. The toast has no action, so its message is
    // the only text counted.
    for (const auto& t : ui_test::drawn<gui::TextPrimitive>(m.w)) lines += t.size == 13;
    EXPECT_GE(lines, 2u);
    EXPECT_GT(card->bounds.size.height, 8 + 2 * 18 + 8);
  }
}

TEST(Toast, KeysOnTheFocusedButtons) {
  Main m;
  auto runs = std::make_shared<int>(0);
  auto show_moved = [&] {
    show_toast(Toast{.message = "Moved",
                     .action = ToastAction{.label = "Undo",
                                           .run = ui::window_action(
                                               [runs](gui::Window&, gui::App&) { ++*runs; })}},
               m.app());
    m.kit.settle();
  };
  show_moved();
  // The toast takes no focus itself; Tab reaches its two buttons.
  EXPECT_FALSE(m.w.find("toast-action")->focused);
  // The first Tab reaches the action, the second the close button.
  ASSERT_TRUE(m.w.keystrokes("tab tab"));
  m.kit.settle();
  ASSERT_TRUE(m.w.find("toast-close")->focused);
  const auto& p = ui::theme::accent_palette(m.app());
  // The ring is two shadows without blur: 2 px in the background colour over 4 px in the ring
  // colour, so the ring shows as a band from 2 to 4 px outside the button.
  EXPECT_EQ(
      m.w.find("toast-close")->shadows,
      (std::vector<gui::BoxShadow>{{p.background, {0, 0}, 0, 2}, {p.focus_ring, {0, 0}, 0, 4}}));
  // Enter and Space with a modifier do not press the button, and Escape does not dismiss the
  // toast, so the card must still be there.
  ASSERT_TRUE(m.w.keystrokes("ctrl-enter shift-space escape"));
  m.kit.settle();
  EXPECT_EQ(m.shown(), "MovedUndo");
  ASSERT_TRUE(m.w.keystrokes("enter"));
  m.kit.settle();
  EXPECT_EQ(m.shown(), "");
  EXPECT_EQ(*runs, 0);

  // Space on the focused action: hidden, then the callback.
  show_moved();
  ASSERT_TRUE(m.w.keystrokes("tab"));
  m.kit.settle();
  ASSERT_TRUE(m.w.find("toast-action")->focused);
  // Only the plain Space counts; if alt-space pressed the button too, it would already have hidden
  // the toast.
  ASSERT_TRUE(m.w.keystrokes("alt-space space"));
  m.kit.settle();
  EXPECT_EQ(*runs, 1);
  EXPECT_EQ(m.shown(), "");
}

TEST(Toast, ItAppearsByFadingAndRisingOrAtOnceWithReducedMotion) {
  Main m;
  m.show("Saved");
  m.at(1s);
  // The resting position, against which the offsets of the later toasts are measured.
  const float rest = m.card()->bounds.top();
  EXPECT_EQ(m.card()->opacity, 1);

  m.show("Copied");
  EXPECT_NEAR(m.card()->opacity, 0, 1e-12);
  EXPECT_NEAR(m.card()->bounds.top(), rest + 12, 1e-3);
  m.at(1s + 80ms);
  const float p = ease_appear(0.5f);
  EXPECT_FLOAT_EQ(m.card()->opacity, p);
  // The card starts 12 px low, and the offset shrinks by the same eased value that drives the
  // opacity, reaching 0 when p is 1.
  EXPECT_NEAR(m.card()->bounds.top(), rest + (1 - p) * 12, 0.01);
  m.at(1s + 160ms);
  EXPECT_EQ(m.card()->opacity, 1);
  EXPECT_EQ(m.card()->bounds.top(), rest);
  // Once in place, no more frames.
  const auto frames = m.w.frame_count();
  m.at(2s);
  EXPECT_EQ(m.w.frame_count(), frames);

  // The clock is not moved after this toast is shown, so its first drawn state must already be the
  // final one.
  m.app().set_reduced_motion(true);
  m.show("Pasted");
  EXPECT_EQ(m.shown(), "Pasted");
  EXPECT_EQ(m.card()->opacity, 1);
  EXPECT_EQ(m.card()->bounds.top(), rest);
}

TEST(Toast, ColoursFollowTheModeAndTheStickyLook) {
  for (auto [mode, background, shadows] :
       {std::tuple{gui::widgets::ThemeMode::Light, "#1f1f22",
                   std::vector<gui::BoxShadow>{{gui::black().opacity(0.18f), {0, 16}, 48, 0},
                                               {gui::black().opacity(0.06f), {0, 0}, 0, 1}}},
        std::tuple{gui::widgets::ThemeMode::Dark, "#2f2f33",
                   std::vector<gui::BoxShadow>{{gui::black().opacity(0.6f), {0, 20}, 60, 0},
                                               {gui::white().opacity(0.08f), {0, 0}, 0, 1}}}}) {
    SCOPED_TRACE(background);
    Main m;
    gui::widgets::Theme::change(mode, nullptr, m.app());
    show_toast(
        Toast{.message = "Export failed",
              .action = ToastAction{.label = "Retry",
                                    .run = ui::window_action([](gui::Window&, gui::App&) {})},
              .sticky = true},
        m.app());
    m.at(1s);
    auto card = m.card();
    EXPECT_EQ(ui_test::hex(card->background), background);
    EXPECT_EQ(ui_test::hex(card->text_color), "#f4f4f5");
    EXPECT_EQ(ui_test::hex(card->border_color), "#ff6b62");
    EXPECT_EQ(card->shadows, shadows);
    // The alert icon is drawn before the close icon, so it is the first SVG; it shares its colour
    // with the border.
    auto alert = ui_test::drawn<gui::SvgPrimitive>(m.w).at(0);
    EXPECT_EQ(ui_test::hex(alert.color), "#ff6b62");
    EXPECT_EQ(ui_test::hex(m.w.find("toast-action")->background), "#ffffff1a");
    m.w.mouse_move(m.w.find("toast-action")->bounds.center());
    m.kit.settle();
    EXPECT_EQ(ui_test::hex(m.w.find("toast-action")->background), "#ffffff2e");
    EXPECT_EQ(m.w.cursor(), gui::CursorStyle::PointingHand);
    EXPECT_EQ(m.w.find("toast-close")->background, std::nullopt);
    // The pointer has to rest here, not just arrive, because the tooltip is checked as well as the
    // hover background.
    m.kit.rest_at(m.w, m.w.find("toast-close")->bounds.center());
    EXPECT_EQ(ui_test::hex(m.w.find("toast-close")->background), "#ffffff2e");
    ASSERT_TRUE(m.w.find("tip"));
    EXPECT_EQ(m.w.find("tip")->text, "Dismiss");
  }
}

TEST(Toast, TheCardTakesThePointerAndTheStripBesideItDoesNot) {
  Main m;
  m.show("Saved");
  m.at(1s);
  // Clicks beside the card reach the content; on the card they stop there.
  auto card = m.card()->bounds;
  // Level with the card but near the window's left edge, so the pointer is in the strip beside the
  // centred card.
  m.w.mouse_move({20, card.center().y});
  m.kit.settle();
  EXPECT_TRUE(m.w.find("content")->hovered);
  m.w.mouse_move(card.center());
  m.kit.settle();
  EXPECT_FALSE(m.w.find("content")->hovered);
}

}  // namespace
