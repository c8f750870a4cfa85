// The status bar, the filmstrip and the short menus and chips, used by mouse in a stand view on
// the real Editor with libraries made at test time; preferences.json and the catalogue read
// back with jq and sqlite3.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/actions.h"
#include "app/editor/menus_chips.h"
#include "app/tests/library_stand.h"
#include "app/views/library/status_bar.h"
#include "catalog/previews.h"
#include "gui/widgets/popover.h"
#include "library/albums.h"
#include "library/edits.h"
#include "library/looks.h"
#include "library/navigation.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {
namespace {

using library::testing::TestPhoto;
using testing::LibraryStandTest;
using testing::StandWindow;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

// A list of `n` photo rows held in memory only (ids 1 to n), each with a preview key whose file
// does not exist, as the views of a large library see it.
void fill_rows(Editor& e, std::size_t n) {
  std::vector<catalog::PhotoRow> rows(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Ids start at 1 and indices at 0, so the row at index i has id i + 1. The filmstrip tests
    // count on this when they turn a range into ids.
    rows[i].id = static_cast<std::int64_t>(i + 1);
    rows[i].file_name = fmt::format("p{}.png", i + 1);
    rows[i].thumb = "aaaaaaaaaaaa";  // twelve hex digits: the form of a preview key
  }
  e.state.library->photos = std::move(rows);
  // The selection and the current photo held ids of the rows just replaced, so both are emptied
  // with them.
  e.state.library->selection.clear();
  e.state.library->current.reset();
}

class StatusBarTest : public LibraryStandTest {
 protected:
  // Opens a stand on a real library with the bar at the bottom, under an empty part that takes the
  // remaining height.
  StandWindow open_bar(int photos = 3) {
    write_store_library(make_library("status", photos));
    return open_stand([](Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
      return gui::div()
          .size_full()
          .flex()
          .flex_col()
          .child(gui::div().flex_1())
          .child(status_bar(e, w, cx));
    });
  }
  // A missing element reads as empty text, so the comparison fails with a readable message and no
  // empty optional is dereferenced.
  std::string status(StandWindow& w) {
    const std::optional<gui::ElementSnapshot> s = w.find("status");
    return s ? s->text : "";
  }
  std::string size_text(StandWindow& w) {
    const std::optional<gui::ElementSnapshot> s = w.find("thumb-size-control");
    return s ? s->text : "";
  }
};

TEST_F(StatusBarTest, CountsUseNoGroupingAndTheUndoNoteFollows) {
  StandWindow w = open_bar();
  on_stand(w, [](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    // Five digits are enough to show a thousands separator if one were used.
    fill_rows(e, 12345);
    cx.notify();
  });
  EXPECT_EQ(status(w), "Photos: 12345, selected: 0");
  on_stand(w, [](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    // The ids 7 and 8 belong to no photo now. The bar still says two, since it counts the
    // selection as it stands and does not match it against the list.
    e.state.library->photos.clear();
    e.state.library->selection = {7, 8};
    e.state.status_message = "Undone: Stars: 3";
    cx.notify();
  });
  EXPECT_EQ(status(w), "Photos: 0, selected: 2    Undone: Stars: 3");
  EXPECT_EQ(w.find("status-hint")->text, "Press 1 to 5 to rate, P to pick, D to edit");
}

TEST_F(StatusBarTest, RunningJobsShowInOrderAndTheSizeControlOnlyInTheGrid) {
  StandWindow w = open_bar();
  on_stand(w, [](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    // The count of finished items is a shared atomic, as a job running elsewhere would advance it,
    // while the total is a plain number.
    const auto job = [](library::JobKind kind, std::uint32_t done, std::uint32_t total) {
      return library::RunningJob{std::make_shared<std::atomic<std::uint32_t>>(done), 1, total,
                                 kind};
    };
    e.state.running_jobs = {job(library::JobKind::Import, 3, 10),
                            job(library::JobKind::Export, 0, 2),
                            job(library::JobKind::Print, 1, 4)};
    cx.notify();
  });
  const std::string bar = w.find("status-bar")->text;
  const std::size_t import = bar.find("Importing 3 of 10");
  const std::size_t exporting = bar.find("Exporting 0 of 2");
  const std::size_t print = bar.find("Preparing the print 1 of 4");
  // These come before the order is compared: npos is the largest size_t, so a missing text would
  // otherwise look like one that stands last.
  ASSERT_NE(import, std::string::npos) << bar;
  ASSERT_NE(exporting, std::string::npos) << bar;
  ASSERT_NE(print, std::string::npos) << bar;
  EXPECT_LT(import, exporting);
  EXPECT_LT(exporting, print);
  EXPECT_EQ(size_text(w), "Size 180 px");

  // The buttons go in the three views that are not the grid. The hint must stay, which also shows
  // that the bar itself was drawn.
  for (library::LibraryView view :
       {library::LibraryView::Loupe, library::LibraryView::Compare, library::LibraryView::Survey}) {
    on_stand(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      e.state.view = view;
      cx.notify();
    });
    EXPECT_FALSE(w.find("thumbs-smaller"));
    EXPECT_FALSE(w.find("thumbs-larger"));
    EXPECT_TRUE(w.find("status-hint"));
  }
}

TEST_F(StatusBarTest, SizeButtonsStepByTwentyWithinTheBoundsAndSave) {
  StandWindow w = open_bar();
  struct Case {
    std::uint32_t stored;
    const char* button;
    std::vector<std::uint32_t> after;  // one entry per click
  };
  // A click moves the size by 20 and then brings it within 120 to 320. From 130 the first click
  // gives 110, raised to 120, and the second stays there; from 500 it gives 480, lowered to 320.
  // The last case must remain last, because the saved file is expected to hold its 220.
  const Case cases[] = {
      {320, "thumbs-larger", {320}},
      {130, "thumbs-smaller", {120, 120}},
      {500, "thumbs-smaller", {320}},  // a stored size past the bound comes back in
      {180, "thumbs-larger", {200, 220}},
  };
  for (const Case& c : cases) {
    // Written directly into the preferences, past the buttons and their bounds, so that sizes such
    // as 500 can be stored.
    set_preferences([&](Preferences& p) { p.thumb_size = c.stored; });
    w.draw();
    EXPECT_EQ(size_text(w), fmt::format("Size {} px", c.stored));  // as stored, not clamped
    for (std::uint32_t expected : c.after) {
      click(w, c.button);
      EXPECT_EQ(current_preferences(app()).thumb_size, expected) << c.stored << " " << c.button;
    }
    EXPECT_EQ(size_text(w), fmt::format("Size {} px", c.after.back()));
  }
  const std::optional<std::string> saved = testing::jq(".thumb_size", saved_preferences());
  // The checks above have run by now. Only the comparison with the file is given up when jq is
  // missing.
  if (!saved) GTEST_SKIP() << "jq is not available";
  EXPECT_EQ(*saved, "220");
}

TEST_F(StatusBarTest, WithoutALibraryBothStripsAreEmpty) {
  // No library is written before the stand opens. Both strips must still be there as elements,
  // only without text, so the layout around them keeps its parts.
  StandWindow w = open_stand([](Editor& e, gui::Window& win, gui::Context<Editor>& cx) {
    return gui::div().child(status_bar(e, win, cx)).child(filmstrip(e, win, cx));
  });
  ASSERT_TRUE(w.find("status-bar"));
  EXPECT_EQ(w.find("status-bar")->text, "");
  ASSERT_TRUE(w.find("filmstrip"));
  EXPECT_EQ(w.find("filmstrip")->text, "");
}

// --- the filmstrip --------------------------------------------------------------------------

class FilmstripTest : public LibraryStandTest {
 protected:
  // The width of 1040 px matters: the tests work out which items are asked for from it.
  StandWindow open_strip(int photos) {
    write_store_library(make_library("strip", photos));
    return open_stand(
        [](Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
          return gui::div()
              .size_full()
              .flex()
              .flex_col()
              .child(gui::div().flex_1())
              .child(filmstrip(e, w, cx));
        },
        {1040, 300});
  }
  // Counts the elements recorded by the last draw. An id is a path with slashes, so only the part
  // after the last slash is compared. The hyphen in the prefix keeps the strip's own "filmstrip"
  // out of the count.
  std::size_t film_items(StandWindow& w) {
    std::size_t n = 0;
    for (const gui::ElementSnapshot& s : w.window().records()) {
      const std::string id = s.id.to_string();
      const std::size_t slash = id.rfind('/');
      if (std::string_view(id)
              .substr(slash == std::string::npos ? 0 : slash + 1)
              .starts_with("film-"))
        ++n;
    }
    return n;
  }
};

TEST_F(FilmstripTest, AskRangeCoversTheVisiblePartAndOneStripWidthEachSide) {
  // Items are 96 px with 8 px between and 12 px before the first: item i spans
  // [12 + 104 i, 108 + 104 i].
  struct Case {
    std::size_t count;
    float offset, width;
    FilmRange range;
  };
  // A range is half open, so end is one past the last item. At offset 10400 the asked span is one
  // width to either side, 9360 to 12480: item 89 ends at 9364 and is in, item 119 starts at 12388
  // and is in, and item 120 starts at 12492 and is out. At 207000 the span begins at 205960, where
  // item 1980 ends at 206028 and item 1979 at 205924.
  const Case cases[] = {
      {2000, 0, 1040, {0, 20}},            // [-1040, 2080]: item 20 starts at 2092
      {2000, 10400, 1040, {89, 120}},      // [9360, 12480]: item 88 ends at 9260
      {2000, 207000, 1040, {1980, 2000}},  // near the end, cut at the list
      {10, 0, 1040, {0, 10}},
      {0, 0, 1040, {0, 0}},
      {2000, 0, 0, {0, 0}},  // nothing laid out, nothing asked
  };
  for (const Case& c : cases) {
    const FilmRange r = film_ask_range(c.count, c.offset, c.width);
    EXPECT_EQ(r.first, c.range.first) << c.count << " " << c.offset;
    EXPECT_EQ(r.end, c.range.end) << c.count << " " << c.offset;
  }
}

TEST_F(FilmstripTest, ALongListShowsTwoThousandItemsAndAsksOnlyAroundTheVisiblePart) {
  StandWindow w = open_strip(1);
  on_stand(w, [](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    // More rows than the strip shows, so the limit of 2000 items is what decides the count below.
    fill_rows(e, 2500);
    e.state.library->current = 3;
    e.state.library->selection = {3, 4};
    cx.notify();
  });
  EXPECT_EQ(film_items(w), 2000u);
  EXPECT_TRUE(w.find("film-2000"));
  EXPECT_FALSE(w.find("film-2001"));
  // The current photo carries the accent border; a selected one that is not current none.
  const gui::Hsla accent = ui::theme::accent_palette(app()).accent;
  // Photo 3 is both current and selected, photo 4 only selected, which separates the two states.
  EXPECT_EQ(w.find("film-3")->border_color, accent);
  EXPECT_NE(w.find("film-4")->border_color, accent);

  // The strip is 1040 px wide: it asks for the items within one strip width of what it shows.
  const auto asked = [&] {
    // Copied and sorted so that front and back are the lowest and the highest id asked for.
    std::vector<std::int64_t> ids(stand_library().thumbnails_reading.begin(),
                                  stand_library().thumbnails_reading.end());
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  // Forgets what earlier draws asked for. The refresh and draw that follow fill it again, so only
  // the present scroll position counts.
  on_stand(w, [](Editor& e, gui::Window&, gui::Context<Editor>&) {
    e.state.library->thumbnails_reading.clear();
  });
  w.window().refresh();
  w.draw();
  std::vector<std::int64_t> ids = asked();
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.front(), 1);
  EXPECT_EQ(ids.back(), 20);  // items 0 to 19 meet [-1040, 2080]: the strip shows 10
  // With the lowest id 1 and the highest 20, a count of 20 means that none between them was left
  // out.
  EXPECT_EQ(ids.size(), 20u);

  // Scrolled to the middle, the asked items move with it.
  on_stand(w, [](Editor& e, gui::Window&, gui::Context<Editor>&) {
    e.state.library->thumbnails_reading.clear();
    // One item with its gap takes 104 px, so this scrolls by a thousand items.
    e.filmstrip_scroll.set_offset({104 * 1000, 0});
  });
  w.window().refresh();
  w.draw();
  ids = asked();
  ASSERT_FALSE(ids.empty());
  // The expectation is worked out from the offset and width the strip really has after the draw.
  // At 104000 and 1040 px that is the span 102960 to 106080, items 989 to 1019, 31 of them and so
  // under the 40 allowed below.
  const FilmRange expected = film_ask_range(2000, stand_editor().filmstrip_scroll.offset().x,
                                            stand_editor().filmstrip_scroll.bounds().size.width);
  EXPECT_GT(expected.first, 900u);
  // The id is the index plus one. The same shift makes the exclusive end equal to the last id, so
  // nothing is added there.
  EXPECT_EQ(ids.front(), static_cast<std::int64_t>(expected.first + 1));
  EXPECT_EQ(ids.back(), static_cast<std::int64_t>(expected.end));
  EXPECT_LT(ids.size(), 40u);
}

TEST_F(FilmstripTest, PressesSelectLikeTheGridAndADoublePressOpensTheEditor) {
  StandWindow w = open_strip(3);
  // A copy, so the ids used for the presses and the checks do not depend on what the presses do to
  // the library's list.
  const std::vector<catalog::PhotoRow> rows = stand_library().photos;
  ASSERT_EQ(rows.size(), 3u);
  const std::string first = fmt::format("film-{}", rows[0].id);
  const std::string third = fmt::format("film-{}", rows[2].id);
  click(w, third);
  EXPECT_EQ(stand_library().current, rows[2].id);
  EXPECT_EQ(stand_library().selection, (std::vector<std::int64_t>{rows[2].id}));
  click(w, first, gui::Modifiers{.control = true});
  // A control press adds to the selection at its end. The order is that of the presses, not that
  // of the list.
  EXPECT_EQ(stand_library().selection, (std::vector<std::int64_t>{rows[2].id, rows[0].id}));
  click(w, third, gui::Modifiers{.shift = true});
  // The shift press on the third photo reaches back to the first, pressed just before, and so
  // takes in the one between them.
  EXPECT_EQ(stand_library().selection.size(), 3u);
  // A double press.
  kit.cx.advance_clock(std::chrono::seconds(1));
  // Two presses with no step of the clock between them make the double press. The second before
  // them keeps them apart from the single presses above.
  ASSERT_TRUE(w.click(first));
  ASSERT_TRUE(w.click(first));
  kit.settle();
  EXPECT_EQ(stand_editor().state.mode, library::Mode::Edit);
  EXPECT_EQ(stand_library().current, rows[0].id);
}

// --- menus and chips ------------------------------------------------------------------------

// The stand shows one popover "menu" whose content is what `menu` builds.
using MenuFn =
    std::function<ui::components::menu::Menu(gui::WeakEntity<Editor>, gui::widgets::PopoverClose)>;
// Turns a menu builder into a part for the stand. The builder is captured by value twice, because
// the part is called for each draw and the popover keeps its own copy to build the content with.
testing::Part menu_part(MenuFn menu) {
  return [menu = std::move(menu)](Editor&, gui::Window&, gui::Context<Editor>& cx) {
    return gui::div().child(
        gui::widgets::popover("menu")
            .trigger([](bool, gui::Window&, gui::App&) -> gui::AnyElement {
              return gui::div().id("open").w(gui::px(80)).h(gui::px(24));
            })
            .content([menu, weak = cx.weak_entity()](gui::widgets::PopoverClose close, gui::Window&,
                                                     gui::App&) {
              return menu(weak, std::move(close)).into_element();
            }));
  };
}

class MenusChipsTest : public LibraryStandTest {
 protected:
  std::vector<std::string> entry_ids(const ui::components::menu::Menu& menu) {
    std::vector<std::string> ids;
    for (const auto& item : menu.items) {
      if (const auto* e = std::get_if<ui::components::menu::MenuEntry>(&item))
        ids.push_back(e->id.to_string());
    }
    return ids;
  }
};

TEST_F(MenusChipsTest, WhiteBalanceOffersEightPresetsAndTwoQuickChoicesAreOneStep) {
  write_store_library(make_library("wb", 1));
  StandWindow w = open_stand(menu_part(&on_white_balance_menu));
  // A white balance choice needs a photo loaded for editing. The current photo is therefore set
  // first and the mode changed after it, and the loaded photo is checked before the menu is
  // opened.
  on_stand(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      s.library->current = s.library->photos.front().id;
      library::set_mode(s, h, library::Mode::Edit);
    });
  });
  ASSERT_TRUE(stand_editor().state.loaded_photo);
  click(w, "open");
  const char* ids[] = {"wb-AsShot", "wb-Auto",     "wb-Daylight",    "wb-Cloudy",
                       "wb-Shade",  "wb-Tungsten", "wb-Fluorescent", "wb-Flash"};
  const char* labels[] = {"As taken", "Automatic",   "Daylight",          "Cloudy",
                          "Shade",    "Light bulbs", "Fluorescent tubes", "Flash"};
  for (std::size_t i = 0; i < 8; ++i) {
    ASSERT_TRUE(w.find(ids[i])) << ids[i];
    EXPECT_EQ(w.find(ids[i])->text, labels[i]);
  }
  // Custom has a label for the button that opens the menu, but is not itself on offer there.
  EXPECT_FALSE(w.find("wb-Custom"));
  EXPECT_EQ(w.find("menu")->text.find("Your own"), std::string::npos);
  EXPECT_EQ(white_balance_label(settings::WhiteBalance::Custom), "Your own");  // the trigger's

  // The stack may already hold steps, so the test counts from here.
  const std::size_t before = stand_library().undo_stack.size();
  click(w, "wb-Auto");
  EXPECT_FALSE(w.find("wb-Auto"));  // closed first
  // The second choice falls 300 ms after the first, inside the 0.6 s within which choices are
  // joined, so the stack grows by one and not by two.
  kit.cx.advance_clock(std::chrono::milliseconds(300));
  ASSERT_TRUE(w.click("open"));
  kit.settle();
  w.draw();
  ASSERT_TRUE(w.click("wb-Auto"));
  kit.settle();
  EXPECT_EQ(stand_library().undo_stack.size(), before + 1);
  EXPECT_EQ(stand_editor().state.loaded_photo->settings.white_balance,
            settings::WhiteBalance::Auto);
  // Later than 0.6 s, a choice is a step of its own.
  kit.cx.advance_clock(std::chrono::seconds(1));
  click(w, "open");
  click(w, "wb-Daylight");
  EXPECT_EQ(stand_library().undo_stack.size(), before + 2);
}

TEST_F(MenusChipsTest, TheThumbnailSizeMenuTicksOnlyTheStoredSizeAndSavesTheChoice) {
  const std::vector<ThumbSizeChoice> sizes = {
      {"120 px", 120}, {"150 px", 150}, {"180 px", 180}, {"240 px", 240}, {"320 px", 320}};
  // This and the list of ticks are captured by reference in the menu builder. They are declared
  // before the window so that they outlive it.
  std::uint32_t current = 180;
  Names ticks;  // the entries with the tick, as the menu was last built
  StandWindow w = open_stand(menu_part([&](gui::WeakEntity<Editor>, gui::widgets::PopoverClose c) {
    ui::components::menu::Menu menu = on_thumb_size_menu(sizes, current, std::move(c));
    // The menu is built anew with each draw while it is open, so the ticks of the previous build
    // have to go first.
    ticks.clear();
    for (const auto& item : menu.items) {
      // std::get throws on another kind of item, so this menu may hold nothing but entries.
      const auto& e = std::get<ui::components::menu::MenuEntry>(item);
      if (e.icon == gui::widgets::IconName::Check) ticks.push_back(e.id.to_string());
    }
    return menu;
  }));
  // Changes the size the menu is told is stored, redraws with the menu still open, and returns the
  // ticks of that build.
  const auto ticked = [&](std::uint32_t size) {
    current = size;
    w.window().refresh();
    w.draw();
    return ticks;
  };
  click(w, "open");
  for (const ThumbSizeChoice& c : sizes)
    EXPECT_EQ(w.find(fmt::format("thumb-size-{}", c.size))->text, c.label);
  EXPECT_EQ(ticked(180), (Names{"thumb-size-180"}));  // the default: the third entry
  EXPECT_EQ(ticked(320), (Names{"thumb-size-320"}));
  // 200 px is not among the choices. No entry is ticked then, not even the nearest.
  EXPECT_TRUE(ticked(200).empty());

  click(w, "thumb-size-240");
  EXPECT_FALSE(w.find("thumb-size-240"));
  EXPECT_EQ(current_preferences(app()).thumb_size, 240u);
  on_thumb_size_choice(240, app());  // the same size writes the same preferences again
  const std::optional<std::string> saved = testing::jq(".thumb_size", saved_preferences());
  if (!saved) GTEST_SKIP() << "jq is not available";
  EXPECT_EQ(*saved, "240");
}

TEST_F(MenusChipsTest, RatingEntriesReadNoStarsThenTheStarsText) {
  // Indexed by the rating. The word stays "stars" for one as well, and zero has a text of its own.
  const char* labels[] = {"No stars", "1 stars", "2 stars", "3 stars", "4 stars", "5 stars"};
  for (std::uint8_t n = 0; n <= 5; ++n) {
    const gui::widgets::MenuItem item = rating_menu_entry(n);
    const auto* entry = std::get_if<gui::widgets::ActionItem>(&item);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, labels[n]);
    // The typed look-up gives a null pointer for another action, so the entry must carry the
    // rating action itself, with a value equal to its position.
    const ::photo::Rate* rate = entry->action.as<::photo::Rate>();
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->value, n);
  }
}

TEST_F(MenusChipsTest, ALooksMenuEntryAppliesTheLookToTheSelectionAsOneStep) {
  write_store_library(make_library("looks", 2));
  StandWindow w = open_stand(menu_part([](gui::WeakEntity<Editor> e, gui::widgets::PopoverClose c) {
    // Each look has an id and a name. The id ends up in the entry's element id, the name in its
    // text and in the label of the undo step.
    const std::vector<library::LookMenuEntry> looks = {{"natural", "Natural"}, {"vivid", "Vivid"}};
    return on_quick_fix_looks_menu(looks, std::move(e), std::move(c));
  }));
  // Both photos are selected, so a single entry on the undo stack shows that the look was applied
  // to them as one step.
  on_stand(w, [](Editor& e, gui::Window&, gui::Context<Editor>&) {
    e.state.library->selection = {e.state.library->photos[0].id, e.state.library->photos[1].id};
  });
  click(w, "open");
  EXPECT_EQ(w.find("qf-look-natural")->text, "Natural");
  click(w, "qf-look-vivid");
  EXPECT_FALSE(w.find("qf-look-vivid"));
  ASSERT_EQ(stand_library().undo_stack.size(), 1u);
  EXPECT_EQ(stand_library().undo_stack.back().label, "Look: Vivid");
}

// What `sqlite3 <file> .dump` prints, or none when sqlite3 is missing or fails.
std::optional<std::string> dump(const fs::path& catalogue) {
  // The quotes keep a path with spaces in one piece, and the redirection keeps sqlite3's
  // complaints out of the test's output.
  const std::string command = "sqlite3 '" + catalogue.string() + "' .dump 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // popen succeeds even without sqlite3, because it only starts a shell. The failure shows up in
  // the exit status collected here, and the partial output is thrown away.
  if (::pclose(pipe) != 0) return std::nullopt;
  return out;
}

TEST_F(MenusChipsTest, RuleChipsWriteTheirRuleAndOneForADeletedAlbumChangesNothing) {
  write_store_library(make_library("rules", 2));
  // Captured by reference in the part below, so it is declared before the window and outlives it.
  // While it is empty the part draws a row without chips.
  std::optional<catalog::Collection> shown;  // the album as the inspector last read it
  StandWindow w = open_stand([&shown](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    auto row = gui::div().flex().flex_row().gap(gui::px(4));
    if (!shown) return row;
    for (std::uint8_t n = 0; n <= 5; ++n)
      row = std::move(row).child(rule_stars_chip(*shown, n, cx.weak_entity(), cx));
    // The position is the number in the chip's id. The first, without a colour, is the "Any" chip.
    const std::optional<catalog::ColorLabel> labels[] = {std::nullopt,
                                                         catalog::ColorLabel::Red,
                                                         catalog::ColorLabel::Yellow,
                                                         catalog::ColorLabel::Green,
                                                         catalog::ColorLabel::Blue,
                                                         catalog::ColorLabel::Purple};
    for (std::size_t i = 0; i < 6; ++i)
      row = std::move(row).child(rule_label_chip(*shown, i, labels[i], cx.weak_entity(), cx));
    (void)e;
    return row;
  });
  // A chip writes to the catalogue and leaves this copy as it was, so the album has to be read
  // again before its rules are checked or drawn. If reading fails or the album is gone, the old
  // copy stays.
  const auto reload = [&] {
    on_stand(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      auto loaded = catalog::load_collection(e.state.library->catalog, shown->id);
      if (loaded && *loaded) shown = **loaded;
      cx.notify();
    });
  };
  on_stand(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    const std::int64_t id = *catalog::create_collection(e.state.library->catalog, "Best", true, {});
    shown = **catalog::load_collection(e.state.library->catalog, id);
    cx.notify();
  });
  EXPECT_EQ(w.find("rule-stars-0")->text, "Any");
  EXPECT_EQ(w.find("rule-stars-3")->text, "3+");
  EXPECT_EQ(w.find("rule-label-0")->text, "Any");
  EXPECT_EQ(w.find("rule-label-5")->text, "Purple");
  EXPECT_TRUE(selected(w, "rule-stars-0"));
  EXPECT_TRUE(selected(w, "rule-label-0"));

  // The album is not read again between the two clicks, so the label chip still holds a copy
  // without the new star rule. Both rules must be there afterwards, which means that a chip writes
  // its own rule and not the whole set it was drawn with.
  click(w, "rule-stars-3");
  click(w, "rule-label-2");
  reload();
  EXPECT_EQ(shown->rules.min_rating, 3);
  EXPECT_EQ(shown->rules.label, catalog::ColorLabel::Yellow);
  EXPECT_TRUE(selected(w, "rule-stars-3"));
  EXPECT_FALSE(selected(w, "rule-stars-0"));
  EXPECT_TRUE(selected(w, "rule-label-2"));

  // The album goes while its chips are still on screen.
  on_stand(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    // The copy is not reloaded after the deletion, so the chips stay on screen and still carry the
    // id of an album that no longer exists.
    e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
      library::delete_album(s, h, shown->id);
    });
  });
  const fs::path catalogue = stand_library().catalog.folder() / "catalog.sqlite";
  ASSERT_TRUE(fs::exists(catalogue)) << catalogue;
  // Taken after the deletion, so the deletion itself does not count as a change. The dump compares
  // the content of the tables and not the bytes of the file.
  const std::optional<std::string> before = dump(catalogue);
  if (!before) GTEST_SKIP() << "sqlite3 is not available";
  click(w, "rule-stars-5");
  click(w, "rule-label-0");
  // A second dump that failed would be nullopt and differ from the first, so a failure cannot pass
  // for "nothing changed".
  EXPECT_EQ(dump(catalogue), before);
}

}  // namespace
}  // namespace photo_app::editor
