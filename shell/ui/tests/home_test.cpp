// The start screen as a person uses it: clicks, keys, resizes and drops in gui's test mode,
// read back from what the window shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gui/app.h"
#include "gui/window.h"
#include "shell/ui/home/start_parts.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/settings/settings.h"
#include "shell/ui/tests/home_content.h"
#include "shell/ui/tests/shell_ui_fixture.h"
#include "ui/components/toast.h"
#include "ui/components/tour.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace shell::home::view {
namespace {

namespace fs = std::filesystem;
using testing::HomeContent;
using testing::HomeHost;
using ScreenWindow = gui::TestWindow<StartScreen>;

// Installs a HomeHost with a HomeContent in the application and keeps both pointers, so a test can
// change what the screen is offered before or after opening it. The windows a test opens share
// this one content.
class Home : public shell::testing::ShellApp {
 protected:
  Home() {
    content = std::make_shared<HomeContent>();
    host = std::make_shared<HomeHost>();
    host->content = content;
    set_host(app(), host);
  }

  ScreenWindow open(gui::Size<> size = {1200, 800}) {
    ScreenWindow w = kit.cx.open_window<StartScreen>(size, [](gui::Window& win, gui::App& a) {
      return new_start_screen(win, a, SearchPlaceholder::TasksFiles);
    });
    kit.settle();
    return w;
  }
  // Renders the screen again, as any notify does.
  void render(ScreenWindow& w) {
    // HomeContent tells nobody when its fields change, so a test that alters them with the window
    // open calls this before reading the screen again.
    w.root().update(app(), [](StartScreen&, gui::Context<StartScreen>& cx) { cx.notify(); });
    kit.settle();
  }
  void set_query(ScreenWindow& w, std::string text) {
    // Sets the value through the input's own state, so the whole text arrives as one change and
    // the keyboard focus plays no part.
    w.root().read(app()).search_input.update(
        app(), [&](gui::widgets::InputState& s, gui::Context<gui::widgets::InputState>& c) {
          s.set_value(text, c);
        });
    kit.settle();
  }
  // Tabs until `id` holds the keyboard focus; false after 40 stops.
  bool tab_to(ScreenWindow& w, std::string_view id) {
    // The check comes before the key press, so an element that already has the focus needs no tab.
    // The bound keeps a missing id from looping forever.
    for (int i = 0; i < 40; ++i) {
      if (auto e = w.find(id); e && e->focused) return true;
      if (!w.keystrokes("tab")) return false;
      kit.settle();
    }
    return false;
  }
  void held_key(ScreenWindow& w, std::string key) {
    gui::Keystroke k;
    k.key = std::move(key);
    // The `true` marks the key press as a repeat, the kind a key held down sends. No first press
    // comes before it.
    kit.cx.dispatch(w.handle().window_id(), gui::KeyDownEvent{k, true});
    kit.settle();
  }
  // False also when the element is missing or states no selection, so a test that expects false
  // should know from elsewhere that the element is there.
  static bool selected(ScreenWindow& w, std::string_view id) {
    auto e = w.find(id);
    return e && e->a11y.selected.value_or(false);
  }
  std::size_t cards_in(ScreenWindow& w, std::string_view prefix, std::size_t most = 20) {
    // Tries every index below `most` instead of stopping at the first gap. Cards from index `most`
    // on are not counted, so raise it for longer lists.
    std::size_t n = 0;
    for (std::size_t i = 0; i < most; ++i) {
      if (w.find(fmt::format("{}{}", prefix, i))) ++n;
    }
    return n;
  }
  // How many cards of `prefix` share the first card's row.
  std::size_t columns_of(ScreenWindow& w, std::string_view prefix) {
    // Cards in one row share the same top edge: nine cards in four columns put four at the first
    // card's y, so the answer is 4. With fewer cards than columns it would give the number of
    // cards, so callers must offer enough of them.
    const auto first = w.find(fmt::format("{}0", prefix));
    if (!first) return 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < 20; ++i) {
      auto e = w.find(fmt::format("{}{}", prefix, i));
      if (e && e->bounds.origin.y == first->bounds.origin.y) ++n;
    }
    return n;
  }

  std::shared_ptr<HomeContent> content;
  std::shared_ptr<HomeHost> host;
};

TEST_F(Home, WithoutContentTheScreenIsEmptyAndTouchesNoCache) {
  host->content = nullptr;
  // The recent file sits on the content that the host no longer returns. If the screen still
  // consulted it, the path would turn up in `file_checks` below.
  content->recent = {home() / "a.jpg"};
  ScreenWindow w = open();
  EXPECT_FALSE(w.find("start-screen"));
  EXPECT_TRUE(w.root().read(app()).file_checks.empty());
  EXPECT_FALSE(w.root().read(app()).last_status_check);
}

TEST_F(Home, TheColumnWidthAndTheGridsFollowTheWindowWidth) {
  // 1200 less the 328 for rail and padding is 872. 400 leaves 72, which is raised to the minimum
  // of 240, and 2000 leaves 1672, which is cut to the maximum of 1000.
  for (auto [width, column] : {std::pair{1200.f, 872.f}, {400.f, 240.f}, {2000.f, 1000.f}}) {
    EXPECT_FLOAT_EQ(content_width(width), column) << width;
  }
  // Nine of each is more than the widest row expected below, five, so a first row is always full
  // and its length is the number of columns.
  content->task_count = 9;
  content->size_count = 9;
  content->template_count = 9;
  content->tool_groups_sizes = {9};
  struct Row {
    float content;
    std::size_t tasks, sizes, tools;
  };
  ScreenWindow w = open({1200, 900});
  // The rows stand one pixel apart on either side of the two breakpoints, 520 and 760. A content
  // width of 519, for example, takes a window 847 wide.
  for (const Row& r :
       {Row{519, 2, 2, 2}, Row{520, 3, 4, 3}, Row{759, 3, 4, 3}, Row{760, 4, 5, 4}}) {
    SCOPED_TRACE(r.content);
    // The content width is the window's less the rail (248) and the padding (80).
    w.resize({r.content + 328, 900});
    kit.settle();
    EXPECT_EQ(columns_of(w, "task-task"), r.tasks);
    EXPECT_EQ(columns_of(w, "preset-size"), r.sizes);
    EXPECT_EQ(columns_of(w, "tool-g0t"), r.tools);
    // Templates have a page of their own, so the screen switches there to measure them, expecting
    // the same columns as the tasks, and back to Home for the grids of the next row.
    w.root().update(app(), [](StartScreen& s, gui::Context<StartScreen>& cx) {
      s.select_page(Page::Templates, cx);
    });
    kit.settle();
    EXPECT_EQ(columns_of(w, "preset-template"), r.tasks);
    w.root().update(app(), [](StartScreen& s, gui::Context<StartScreen>& cx) {
      s.select_page(Page::Home, cx);
    });
    kit.settle();
  }
}

TEST_F(Home, AResizeOfHalfAPixelOrLessDrawsOneFrameALargerOneTwo) {
  ScreenWindow w = open({1200, 800});
  std::uint64_t frames = w.frame_count();
  w.resize({1200.4f, 800});
  kit.settle();
  // The first step is 0.4 px and needs one frame. The second is 1 px from the last size and 1.4 px
  // from the opening one, over the half pixel by either measure, so one more frame follows.
  EXPECT_EQ(w.frame_count(), frames + 1);
  frames = w.frame_count();
  w.resize({1201.4f, 800});
  kit.settle();
  EXPECT_EQ(w.frame_count(), frames + 2);
  EXPECT_FLOAT_EQ(*w.root().read(app()).width, 1201.4f);
}

TEST_F(Home, TheRailListsThePagesThatHaveContentAndSettingsOpensItsWindow) {
  content->sample_count = 7;
  ScreenWindow w = open();
  ASSERT_TRUE(w.find("nav-Home"));
  EXPECT_TRUE(selected(w, "nav-Home"));
  ASSERT_TRUE(w.find("nav-Samples"));
  // The rail item's text carries the number of samples beside its title.
  EXPECT_NE(w.find("nav-Samples")->text.find('7'), std::string::npos);
  EXPECT_TRUE(w.find("nav-Learn"));
  EXPECT_TRUE(w.find("nav-settings"));
  EXPECT_FALSE(w.find("nav-Templates"));

  // The Templates page still shows when it is the page, with nothing selected.
  w.root().update(app(), [](StartScreen& s, gui::Context<StartScreen>& cx) {
    s.select_page(Page::Templates, cx);
  });
  kit.settle();
  EXPECT_TRUE(w.find("templates-empty"));
  for (const char* id : {"nav-Home", "nav-Samples", "nav-Learn"}) {
    EXPECT_FALSE(selected(w, id)) << id;
  }

  // Read before the click as well, so that the window found afterwards is known to come from it.
  EXPECT_FALSE(settings::settings_window(app()));
  ASSERT_TRUE(w.click("nav-settings"));
  kit.settle();
  EXPECT_TRUE(settings::settings_window(app()));
  EXPECT_EQ(w.root().read(app()).page, Page::Templates);

  // Without guides and samples the rail has Home and Settings only.
  content->sample_count = 0;
  content->guide_count = 0;
  render(w);
  EXPECT_FALSE(w.find("nav-Samples"));
  EXPECT_FALSE(w.find("nav-Learn"));
}

TEST_F(Home, EnterSelectsAFocusedItemOnceCtrlEnterAndRepeatsDoNot) {
  ScreenWindow w = open();
  // The focus stays on this item for all three presses. The two that must do nothing come first,
  // while the page is still Home, so the change at the end can come only from the plain enter.
  ASSERT_TRUE(tab_to(w, "nav-Samples"));
  ASSERT_TRUE(w.keystrokes("ctrl-enter"));
  kit.settle();
  EXPECT_EQ(w.root().read(app()).page, Page::Home);
  held_key(w, "enter");
  EXPECT_EQ(w.root().read(app()).page, Page::Home);
  ASSERT_TRUE(w.keystrokes("enter"));
  kit.settle();
  EXPECT_EQ(w.root().read(app()).page, Page::Samples);
  EXPECT_TRUE(selected(w, "nav-Samples"));
}

TEST_F(Home, TheShownPageAgainClearsTheSearchAndKeepsTheScroll) {
  content->task_count = 9;
  content->tool_groups_sizes = {8, 8};
  // A window only 300 high, with nine tasks and sixteen tools, makes the page taller than the view
  // and leaves room for the scroll offset of 120 used below.
  ScreenWindow w = open({1200, 300});
  set_query(w, "crop");
  // While searching no item is selected.
  EXPECT_FALSE(selected(w, "nav-Home"));
  ASSERT_TRUE(w.click("nav-Home"));
  kit.settle();
  EXPECT_EQ(w.root().read(app()).search_input.read(app()).value(), "");
  EXPECT_TRUE(selected(w, "nav-Home"));

  w.root().update(app(), [](StartScreen& s, gui::Context<StartScreen>&) {
    s.scroll.set_offset({0, 120});
  });
  render(w);
  // Shows that the offset survives a plain render, so the check after the click measures the click
  // alone.
  ASSERT_FLOAT_EQ(w.root().read(app()).scroll.offset().y, 120);
  ASSERT_TRUE(w.click("nav-Home"));
  kit.settle();
  EXPECT_FLOAT_EQ(w.root().read(app()).scroll.offset().y, 120);
  // Another page scrolls to the top.
  ASSERT_TRUE(w.click("nav-Samples"));
  kit.settle();
  EXPECT_FLOAT_EQ(w.root().read(app()).scroll.offset().y, 0);
}

TEST_F(Home, EightTasksFitNineGiveSeeAllAndShowFewer) {
  // Eight cards is the limit of the short list. Eight tasks fit it and need no link; with nine the
  // last one is held back until "See all" is clicked.
  content->task_count = 8;
  ScreenWindow w = open();
  EXPECT_EQ(cards_in(w, "task-task"), 8u);
  EXPECT_FALSE(w.find("see-all"));

  content->task_count = 9;
  render(w);
  EXPECT_EQ(cards_in(w, "task-task"), 8u);
  ASSERT_TRUE(w.find("see-all"));
  EXPECT_EQ(w.find("see-all")->text, "See all");
  ASSERT_TRUE(w.click("see-all"));
  kit.settle();
  EXPECT_EQ(cards_in(w, "task-task"), 9u);
  EXPECT_EQ(w.find("see-all")->text, "Show fewer");
  ASSERT_TRUE(w.click("see-all"));
  kit.settle();
  EXPECT_EQ(cards_in(w, "task-task"), 8u);
}

TEST_F(Home, ACardRunsItsActionOnAClickAndOnceOnSpace) {
  content->task_count = 2;
  ScreenWindow w = open();
  ASSERT_TRUE(w.click("task-task1"));
  kit.settle();
  EXPECT_EQ(*content->runs, std::vector<std::string>{"task1"});
  // The press did not move the focus to the card.
  EXPECT_FALSE(w.find("task-task1")->focused);
  // Drops the click's entry so that the list below holds the keyboard's runs only. Ctrl-space and
  // the repeated space go first; the single "task0" at the end shows that neither ran the action.
  content->runs->clear();
  ASSERT_TRUE(tab_to(w, "task-task0"));
  ASSERT_TRUE(w.keystrokes("ctrl-space"));
  held_key(w, "space");
  ASSERT_TRUE(w.keystrokes("space"));
  kit.settle();
  EXPECT_EQ(*content->runs, std::vector<std::string>{"task0"});
}

// The looks under the pointer, while pressed and with the keyboard focus, of each kind of card
// and of a rail item; a card looks as at rest again once the pointer has left.
TEST_F(Home, CardsAndRailItemsShowTheirHoverPressAndFocusLooks) {
  content->task_count = 2;
  content->size_count = 1;
  content->tool_groups_sizes = {1};
  ScreenWindow w = open();
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(app());
  // The focus look: two shadows centred on the card, the smaller in the background colour and the
  // larger in the ring colour. The order counts, as the vectors are compared entry by entry.
  const std::vector<gui::BoxShadow> ring{{p.background, {0, 0}, 0, 2},
                                         {p.focus_ring, {0, 0}, 0, 4}};
  // A place to park the pointer away from the elements under test, so their looks at rest can be
  // read again.
  const gui::Point<> away{600, 4};

  EXPECT_EQ(w.find("task-task0")->shadows, card_rest_shadows(p.dark));
  w.mouse_move(w.find("task-task0")->bounds.center());
  kit.settle();
  EXPECT_EQ(w.find("task-task0")->shadows, card_hover_shadows(p.dark));
  EXPECT_EQ(w.find("task-task1")->shadows, card_rest_shadows(p.dark));
  w.mouse_move(away);
  kit.settle();
  EXPECT_EQ(w.find("task-task0")->shadows, card_rest_shadows(p.dark));

  // These three have no background at rest and answer the pointer with an overlay colour, where
  // the task cards above change their shadows.
  for (const char* id : {"preset-size0", "tool-g0t0", "nav-settings"}) {
    EXPECT_EQ(ui_test::hex(w.find(id)->background), "none") << id;
    const gui::Point<> centre = w.find(id)->bounds.center();
    w.mouse_move(centre);
    kit.settle();
    EXPECT_EQ(ui_test::hex(w.find(id)->background), ui_test::hex(p.hover_overlay)) << id;
    // The settings item is left out of the press, because a press and release on it would open the
    // settings window.
    if (std::string_view(id) != "nav-settings") {
      w.mouse_down(centre);
      kit.settle();
      EXPECT_EQ(ui_test::hex(w.find(id)->background), ui_test::hex(p.pressed_overlay)) << id;
      w.mouse_up(centre);
    }
    w.mouse_move(away);
    kit.settle();
    EXPECT_EQ(ui_test::hex(w.find(id)->background), "none") << id;
  }

  for (const char* id : {"task-task1", "preset-size0", "tool-g0t0"}) {
    ASSERT_TRUE(tab_to(w, id)) << id;
    EXPECT_EQ(w.find(id)->shadows, ring) << id;
  }
  // The focus has moved on to the other cards by now, so the first one must have lost its ring.
  EXPECT_EQ(w.find("task-task1")->shadows, card_rest_shadows(p.dark));
}

// A resting pointer shows a task's title with its summary and the hint, a tool's title and
// summary.
TEST_F(Home, TaskAndToolCardsNameThemselvesInTheirTooltips) {
  content->task_count = 1;
  content->tool_groups_sizes = {1};
  ScreenWindow w = open();
  const std::string hint(ui::texts::home_texts().task_hint);
  // The expected texts run the title straight into the summary, as `text` joins the parts of the
  // tooltip without a space between them.
  const std::pair<const char*, std::string> cases[] = {
      {"task-task0", "task 1What task 1 is for. " + hint},
      {"tool-g0t0", "Tool 1Does one thing well."},
  };
  for (const auto& [id, text] : cases) {
    w.mouse_move(w.find(id)->bounds.center());
    // The tooltip appears only after the pointer has rested for a while. Advancing the test clock
    // by two seconds passes that delay without a real wait.
    kit.cx.advance_clock(std::chrono::seconds(2));
    kit.settle();
    w.draw();
    ASSERT_TRUE(w.find("tip")) << id;
    EXPECT_EQ(w.find("tip")->text, text) << id;
    // Moves the pointer off the card so that the next case does not find this one's tooltip.
    w.mouse_move({600, 4});
    kit.settle();
  }
}

TEST_F(Home, TheNewRowTheTemplatesAndTheToolsShowOnlyWhatTheApplicationOffers) {
  ScreenWindow w = open();
  const auto targets = [&] { return app().global<ui::components::tour::TourTargets>().bounds; };
  const auto target = [&](std::string_view id) {
    return ui::components::tour::tour_target_bounds(app(), w.window(), id);
  };
  // The default content has tasks but no sizes, custom action or tools. A section that is not
  // shown must leave no tour anchor either, which is why "start-new" is absent until the custom
  // action is offered.
  EXPECT_FALSE(w.find("preset-custom"));
  EXPECT_FALSE(target("start-new"));
  EXPECT_TRUE(target("start-tasks"));
  EXPECT_FALSE(w.find("tools"));

  // A custom action alone: the heading and the Custom card, with its own label when given.
  content->custom = true;
  render(w);
  ASSERT_TRUE(w.find("preset-custom"));
  EXPECT_NE(w.find("preset-custom")->text.find("Any size"), std::string::npos);
  EXPECT_EQ(cards_in(w, "preset-size"), 0u);
  EXPECT_TRUE(target("start-new"));
  content->custom_label = "Width and height";
  render(w);
  EXPECT_NE(w.find("preset-custom")->text.find("Width and height"), std::string::npos);
  ASSERT_TRUE(w.click("preset-custom"));
  kit.settle();
  EXPECT_EQ(*content->runs, std::vector<std::string>{"custom"});

  // Sizes without a custom action: no Custom card.
  content->custom = false;
  content->size_count = 3;
  render(w);
  EXPECT_EQ(cards_in(w, "preset-size"), 3u);
  EXPECT_FALSE(w.find("preset-custom"));

  // A group without tools shows its label and an empty grid.
  content->tool_groups_sizes = {0, 2};
  render(w);
  ASSERT_TRUE(w.find("tools"));
  EXPECT_NE(w.find("tools")->text.find("Group 1"), std::string::npos);
  EXPECT_EQ(cards_in(w, "tool-g0t"), 0u);
  EXPECT_EQ(cards_in(w, "tool-g1t"), 2u);
  EXPECT_NE(w.find("tools")->text.find("Tools"), std::string::npos);
  EXPECT_FALSE(targets()->empty());
}

TEST_F(Home, TheTaskAnchorFollowsTheGridAndEachWindowKeepsItsOwn) {
  ScreenWindow w = open({1200, 800});
  const auto anchored = [&](ScreenWindow& win) {
    return ui::components::tour::tour_target_bounds(app(), win.window(), "start-tasks");
  };
  ASSERT_TRUE(anchored(w));
  // The anchor must equal the grid's bounds both now and after the resize; one recorded only on
  // the first draw would pass here and fail below.
  EXPECT_EQ(*anchored(w), w.find("start-task-grid")->bounds);
  w.resize({900, 800});
  kit.settle();
  EXPECT_EQ(*anchored(w), w.find("start-task-grid")->bounds);
  EXPECT_LT(anchored(w)->size.width, 900 - 248);

  // A second window of the same application uses the same anchor name. The content widths differ,
  // 1000 after the cap at 1600 px against 572 at 900 px, so anchors shared between the windows
  // would show up as equal.
  ScreenWindow other = open({1600, 800});
  ASSERT_TRUE(anchored(other));
  EXPECT_NE(anchored(other)->size.width, anchored(w)->size.width);
}

TEST_F(Home, ARecentFileIsCheckedAtOnceAndAgainOnlyTwoSecondsLater) {
  const fs::path file = home() / "Trip.tarnu";
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the window opens and checks it.
  std::ofstream(file) << "x";
  content->recent = {file};
  ScreenWindow w = open();
  // `at` requires the path to be in the cache, so a file that was never checked fails the test
  // instead of reading as some default state.
  const auto state = [&] { return w.root().read(app()).file_checks.at(file).state; };
  EXPECT_TRUE(std::holds_alternative<Exists>(state()));

  fs::remove(file);
  // The file is gone, but at 1.5 s the stored answer still stands. Another 0.6 s makes 2.1 s since
  // the check, past the two seconds, so the next render asks again and finds it missing.
  kit.cx.advance_clock(std::chrono::milliseconds(1500));
  render(w);
  EXPECT_TRUE(std::holds_alternative<Exists>(state()));
  kit.cx.advance_clock(std::chrono::milliseconds(600));
  render(w);
  EXPECT_TRUE(std::holds_alternative<Missing>(state()));

  std::ofstream(file) << "y";
  kit.cx.advance_clock(std::chrono::seconds(2));
  render(w);
  EXPECT_TRUE(std::holds_alternative<Exists>(state()));

  // A path that leaves the list leaves the cache.
  content->recent.clear();
  render(w);
  EXPECT_TRUE(w.root().read(app()).file_checks.empty());
}

TEST_F(Home, DroppedFilesOpenTogetherAndTheScreenShowsTheDrag) {
  ScreenWindow w = open();
  const gui::Hsla accent = ui::theme::accent_palette(app()).accent;
  w.drag_files({"/p/a.jpg"}, {700, 400});
  kit.settle();
  EXPECT_EQ(w.find("start-screen")->border_color, accent);
  w.drag_leave();
  kit.settle();
  EXPECT_NE(w.find("start-screen")->border_color, accent);

  w.drop_files({"/p/a.jpg", "/p/notes.txt"}, {700, 400});
  kit.settle();
  // HomeContent accepts only ".jpg", so the mixed drop is recorded as one call with one path. The
  // second drop holds nothing it accepts: the count stays at one and the toast appears instead.
  ASSERT_EQ(content->opened.size(), 1u);
  EXPECT_EQ(content->opened[0], std::vector<fs::path>{"/p/a.jpg"});

  w.drop_files({"/p/notes.txt"}, {700, 400});
  kit.settle();
  EXPECT_EQ(content->opened.size(), 1u);
  const auto* toasts = app().try_global<ui::components::toast::ToastState>();
  ASSERT_TRUE(toasts && toasts->current);
  EXPECT_EQ(std::string(toasts->current->message), "This app cannot open that kind of file.");
}

TEST_F(Home, TheRailAndPagesFollowTheLanguage) {
  ScreenWindow w = open();
  ui::texts::set_current_language(ui::texts::Language(1));
  render(w);
  // The page items take their ids from the title in the current language, so "nav-Home" is now
  // "nav-Start". The settings item keeps its id in every language, so its text is checked instead.
  EXPECT_TRUE(w.find("nav-Start"));
  EXPECT_TRUE(w.find("nav-Beispiele"));
  EXPECT_TRUE(w.find("nav-settings"));
  EXPECT_NE(w.find("nav-settings")->text.find("Einstellungen"), std::string::npos);
  ui::texts::set_current_language(ui::texts::Language(0));
}

TEST(HomeTexts, TheTellingRowsHoldAndTheLookupWrapsBySeven) {
  namespace t = ui::texts;
  // 76 single texts and two Plurals of three.
  static_assert(sizeof(t::HomeTexts) == 82 * sizeof(std::string_view));
  // Each array is in the order of the language numbers, from 0 for English and 1 for German up to
  // 6, and the loop below uses the same index for the records.
  const std::array<std::string_view, 7> home{"Home",     "Start", "Accueil", "Inicio",
                                             "Kezdőlap", "Domov", "Acasă"};
  const std::array<std::string_view, 7> open{"Open...",      "Öffnen...",  "Ouvrir...",  "Abrir...",
                                             "Megnyitás...", "Otvoriť...", "Deschide..."};
  const std::array<std::string_view, 7> read{"{done} of {all} read",   "{done} von {all} gelesen",
                                             "{done} sur {all} lus",   "{done} de {all} leídas",
                                             "{done}/{all} elolvasva", "Prečítané: {done} z {all}",
                                             "{done} din {all} citite"};
  for (std::size_t lang = 0; lang < 7; ++lang) {
    EXPECT_EQ(t::HOME_TEXTS[lang]->nav_home, home[lang]);
    EXPECT_EQ(t::HOME_TEXTS[lang]->open_ellipsis, open[lang]);
    EXPECT_EQ(t::HOME_TEXTS[lang]->read_count, read[lang]);
  }
  EXPECT_EQ(t::HOME_TEXTS[5]->step_count.other, "{n} krokov");
  EXPECT_EQ(t::HOME_TEXTS[6]->step_count.other, "{n} de pași");
  EXPECT_EQ(t::HOME_TEXTS[0]->show_in_explorer, "Show in file manager");

  const t::Language before = t::CURRENT_LANGUAGE;
  // Numbers past the last language wrap by the remainder of seven: 7 gives 0, and 255 is 36 times
  // 7 plus 3, so it gives 3. Addresses are compared, so a different record with equal texts would
  // not pass.
  t::CURRENT_LANGUAGE = t::Language(7);
  EXPECT_EQ(&t::home_texts(), t::HOME_TEXTS[0]);
  t::CURRENT_LANGUAGE = t::Language(255);
  EXPECT_EQ(&t::home_texts(), t::HOME_TEXTS[3]);
  t::CURRENT_LANGUAGE = before;
}

}  // namespace
}  // namespace shell::home::view
