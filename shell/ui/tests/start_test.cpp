/*
 * Checks separate pieces of the start screen: the background file checks kept per path, the look
 * of the search field, and the date labels. The window tests change an entity or the appearance,
 * let the kit settle, and then read the entity, the frame count, the drawn text or the pixels. The
 * date test needs no window, but it switches the current language and sets it back to 0.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include "gui/app.h"
#include "gui/div.h"
#include "shell/ui/date_label.h"
#include "shell/ui/search_field.h"
#include "shell/ui/start_checks.h"
#include "shell/ui/tests/shell_ui_fixture.h"
#include "ui/texts/texts.h"
#include "ui/theme/appearance.h"

namespace shell::home {
namespace {

namespace fs = std::filesystem;

struct Screen {
  FileChecks file_checks;
  int renders = 0;
  gui::AnyElement render(gui::Window&, gui::Context<Screen>&) {
    ++renders;
    return gui::div().size_full();
  }
};

class StartScreen : public testing::ShellApp {};

TEST_F(StartScreen, TwoRequestsRunTwoChecksAndAnEqualAnswerDrawsNothing) {
  const fs::path file = home() / "a.jpg";
  std::ofstream(file) << "a";
  auto window = kit.cx.open_window<Screen>({100, 100}, [](gui::Window&, gui::App& a) {
    return a.new_entity<Screen>([](gui::Context<Screen>&) { return Screen{}; });
  });
  kit.settle();
  auto screen = window.root();
  // Copies the entry anew on each call, so every use sees the present state; at() throws if the
  // path is no longer listed.
  const auto state = [&] { return screen.read(app()).file_checks.at(file); };
  screen.update(app(), [&](Screen& s, gui::Context<Screen>& cx) {
    // Creates the entry first, because a request counts only for a listed path: "unlisted.jpg"
    // below gets no entry, and the map still has size 1 at the end.
    s.file_checks[file];
    start_screen_task(s, file, cx);
    start_screen_task(s, file, cx);  // while the first runs: one more after it
    start_screen_task(s, home() / "unlisted.jpg", cx);
  });
  // Nothing has settled yet, so the first request shows as in_flight and the second only as again.
  EXPECT_TRUE(state().in_flight);
  EXPECT_TRUE(state().again);
  kit.settle();
  EXPECT_FALSE(state().in_flight);
  EXPECT_FALSE(state().again);
  ASSERT_TRUE(std::holds_alternative<Exists>(state().state));
  EXPECT_EQ(screen.read(app()).file_checks.size(), 1u);

  // The same answer again: no redraw.
  window.draw();
  // Counted after an explicit draw, so that a redraw still pending from the first answer is not
  // taken for a new one.
  const auto frames = window.frame_count();
  screen.update(app(),
                [&](Screen& s, gui::Context<Screen>& cx) { start_screen_task(s, file, cx); });
  kit.settle();
  EXPECT_EQ(window.frame_count(), frames);

  // Deleted: Missing, and a redraw.
  fs::remove(file);
  screen.update(app(),
                [&](Screen& s, gui::Context<Screen>& cx) { start_screen_task(s, file, cx); });
  kit.settle();
  EXPECT_TRUE(std::holds_alternative<Missing>(state().state));
  EXPECT_GT(window.frame_count(), frames);

  // An entry removed while its check runs: the answer is dropped.
  screen.update(app(), [&](Screen& s, gui::Context<Screen>& cx) {
    start_screen_task(s, file, cx);
    // Cleared in the same update that starts the check, so the answer comes back to a missing
    // entry and must not create it again.
    s.file_checks.clear();
  });
  kit.settle();
  EXPECT_TRUE(screen.read(app()).file_checks.empty());
}

TEST_F(StartScreen, SearchFieldPlaceholderIsCutWithAnEllipsisAndTheRowKeepsItsWidth) {
  gui::Entity<gui::widgets::InputState> input;
  bool show = true;
  auto window = kit.open({200, 60}, [&](gui::Window& w, gui::App& a) {
    // Made on the first render, where a window is at hand, and reused later; otherwise each frame
    // would get a new input.
    if (!input) input = gui::widgets::InputState::create(w, a);
    return gui::div()
        .w(gui::px(200))
        .child(gui::div().id("field").child(search_field(
            input, "Search guides, tasks, templates and recent documents", show,
            gui::AnyElement(gui::div().id("trail").w(gui::px(20)).h(gui::px(20))), w, a)));
  });
  kit.settle();
  window.draw();
  bool cut = false;
  for (const auto& t : ui_test::drawn<gui::TextPrimitive>(window)) {
    if (t.text.starts_with("Search") && t.text.ends_with("\u2026")) cut = true;
  }
  EXPECT_TRUE(cut);
  const auto field = window.find("field");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->bounds.size.width, 200.f);
  EXPECT_EQ(field->bounds.size.height, 32.f);
  const auto trail = window.find("field/trail");
  ASSERT_TRUE(trail);
  // 10 of padding and 1 of border at the end.
  EXPECT_EQ(trail->bounds.origin.x + trail->bounds.size.width, 189.f);

  // The render callback holds show by reference, so the next draw picks the change up.
  show = false;
  window.draw();
  for (const auto& t : ui_test::drawn<gui::TextPrimitive>(window)) {
    EXPECT_FALSE(t.text.starts_with("Search")) << t.text;
  }
}

TEST_F(StartScreen, SearchFieldColoursFollowTheAppearanceOnTheNextFrame) {
  gui::Entity<gui::widgets::InputState> input;
  auto window = kit.open({240, 48}, [&](gui::Window& w, gui::App& a) {
    if (!input) input = gui::widgets::InputState::create(w, a);
    return gui::div()
        .size_full()
        .p(gui::px(8))
        .child(search_field(input, "Search", true, std::nullopt, w, a));
  });
  // Gives the colour of the drawn placeholder and the green value of one background pixel under
  // the current appearance.
  const auto look = [&] {
    kit.settle();
    window.draw();
    const auto text = ui_test::drawn_text(window, "Search");
    EXPECT_TRUE(text);
    const gui::RenderImage shot = window.screenshot();
    // The pixel inside the row, left of the icon: the row's background.
    const std::size_t at = (static_cast<std::size_t>(24 * shot.width / 240) * shot.width +
                            static_cast<std::size_t>(11 * shot.width / 240)) *
                           4;
    // The pixel is (11, 24) in window units, scaled by shot.width / 240. At a width of 240 that is
    // (24 * 240 + 11) * 4 = 23084, and + 1 picks green out of the BGRA bytes.
    return std::pair{text ? ui_test::hex(text->color) : "", shot.bgra.at(at + 1)};
  };
  ui::theme::apply_appearance(ui::theme::Appearance::Light, app());
  const auto [light_text, light_green] = look();
  ui::theme::apply_appearance(ui::theme::Appearance::Dark, app());
  const auto [dark_text, dark_green] = look();
  EXPECT_NE(light_text, dark_text);
  EXPECT_GT(light_green, 128);
  EXPECT_LT(dark_green, 128);
}

TEST(DateLabels, TodayYesterdayThisYearAndOthersInEachLanguagesOrder) {
  // The first of March makes yesterday cross a month: 2026 is no leap year, so it is 28 February,
  // and the 27th already loses its time.
  const CalendarDay today{2026, 3, 1};
  ui::texts::set_current_language(0);
  EXPECT_EQ(date_label({2026, 3, 1}, "14:05", today), "Today, 14:05");
  EXPECT_EQ(date_label({2026, 2, 28}, "09:00", today), "Yesterday, 09:00");
  EXPECT_EQ(date_label({2026, 2, 27}, "09:00", today), "27 Feb");
  // Only two months back, but in another calendar year, so the year is added.
  EXPECT_EQ(date_label({2025, 12, 31}, "09:00", today), "31 Dec 2025");
  ui::texts::set_current_language(4);
  EXPECT_EQ(date_label({2025, 9, 7}, "09:00", today), "2025. szept. 7.");
  EXPECT_EQ(date_label({2026, 1, 7}, "09:00", today), "jan. 7.");
  ui::texts::set_current_language(1);
  // The time is left out of labels older than yesterday, so its text does not matter here.
  EXPECT_EQ(date_label({2024, 3, 2}, "x", today), "2. März 2024");
  ui::texts::set_current_language(0);
  // 2024 is a leap year, so the day before 1 March is the 29th.
  EXPECT_EQ(day_before({2024, 3, 1}), (CalendarDay{2024, 2, 29}));
  EXPECT_EQ(day_before({2025, 1, 1}), (CalendarDay{2024, 12, 31}));
  EXPECT_EQ(split_month_names("a,b")[1], "b");
  // A list with too few names gives empty strings for the rest instead of failing.
  EXPECT_EQ(split_month_names("a,b")[2], "");
}

}  // namespace
}  // namespace shell::home
