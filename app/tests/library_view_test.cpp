// The library view in the real main window: the frame by mode and flags, the grid's columns
// from the last layout, the tiles and their menu driven by mouse and keys, on libraries made
// at test time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/actions.h"
#include "app/editor/library_listeners.h"
#include "app/keymap.h"
#include "app/looks.h"
#include "app/preferences.h"
#include "app/tests/editor_fixture.h"
#include "app/views/library/grid.h"
#include "app/views/library/grid_tile.h"
#include "catalog/collections.h"
#include "catalog/photos.h"
#include "gui/platform/test/test_platform.h"
#include "gui/widgets/menu.h"
#include "library/history.h"
#include "library/navigation.h"
#include "library/photo_list.h"
#include "shell/core/preferences.h"
#include "shell/ui/preferences.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;
using library::testing::TestPhoto;
using testing::EditorTest;
using testing::EditorWindow;

class LibraryViewTest : public EditorTest {
 protected:
  // An Editor in a window of `size` on a library of `photos` made through the library, opened.
  EditorWindow open_with(const std::vector<TestPhoto>& photos, gui::Size<> size = {1600, 1000}) {
    EditorWindow w = open_library_with(photos, "view", size);
    settle_frames(w);
    return w;
  }
  static std::vector<TestPhoto> plain(int n) {
    std::vector<TestPhoto> out;
    for (int i = 1; i <= n; ++i) {
      TestPhoto p;
      p.name = "p" + std::to_string(i) + ".png";
      p.taken = "2024-01-01T10:0" + std::to_string(i % 10) + ":00";
      out.push_back(p);
    }
    return out;
  }
  // Two frames: the grid's width of the first layout shows in the second.
  void settle_frames(EditorWindow& w) {
    kit.settle();
    w.draw();
    kit.settle();
    w.draw();
  }
  std::vector<std::int64_t> ids(EditorWindow& w) {
    std::vector<std::int64_t> out;
    for (const catalog::PhotoRow& row : editor(w).state.library->photos) out.push_back(row.id);
    return out;
  }
  const library::Library& lib(EditorWindow& w) { return *editor(w).state.library; }
  std::string tile(std::int64_t id) { return "photo-" + std::to_string(id); }
  std::string star(std::int64_t id, int n) {
    return "tile-stars-" + std::to_string(id) + "-" + std::to_string(n);
  }
  void set_prefs(const std::function<void(Preferences&)>& change) {
    auto next = std::make_shared<Preferences>(current_preferences(app()));
    change(*next);
    shell::set_preferences(shell::preferences(app()), next, app());
    kit.settle();
  }
  // A press and release at the element's centre, a second after the last, so that no two
  // presses make a double one unless asked.
  void press(EditorWindow& w, const std::string& id,
             gui::MouseButton button = gui::MouseButton::Left, gui::Modifiers m = {},
             int clicks = 1) {
    press_centre(w, id, button, m, clicks);
    kit.settle();
    w.draw();
  }
  void select(EditorWindow& w, std::vector<std::int64_t> chosen, std::int64_t current) {
    in_editor(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      e.state.library->selection = chosen;
      e.state.library->current = current;
      e.state.library->anchor = current;
      cx.notify();
    });
    w.draw();
  }
  int separators(EditorWindow& w) {
    int n = 0;
    for (const gui::ElementSnapshot& s : w.window().records())
      if (s.id.to_string().find("menu-separator") != std::string::npos) ++n;
    return n;
  }
};

TEST_F(LibraryViewTest, TheFrameShowsTheColumnsOfTheModeAndItsFlags) {
  EditorWindow w = open_with(plain(3));
  struct Case {
    const char* what;
    library::Mode mode;
    bool panels;
    bool help;
    bool filmstrip;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
  };
  const Case cases[] = {
      {"library",
       library::Mode::Library,
       true,
       false,
       true,
       {"sources", "info", "toolbar-row", "library-view", "photos-area", "status-bar"},
       {"learn-column", "filmstrip", "edit-bar"}},
      {"library, help open",
       library::Mode::Library,
       true,
       true,
       true,
       {"sources", "learn-column", "photos-area"},
       {"info"}},
      {"edit",
       library::Mode::Edit,
       true,
       false,
       true,
       {"history-panel", "tool-panels", "edit-bar", "photo-canvas", "filmstrip"},
       {"sources", "info", "status-bar"}},
      {"edit, no filmstrip",
       library::Mode::Edit,
       true,
       false,
       false,
       {"edit-bar", "photo-canvas"},
       {"filmstrip"}},
      {"library, no filmstrip",
       library::Mode::Library,
       true,
       false,
       false,
       {"status-bar"},
       {"filmstrip"}},
      {"map",
       library::Mode::Map,
       true,
       false,
       true,
       {"photos-area"},
       {"sources", "info", "history-panel", "tool-panels"}},
      {"map, help", library::Mode::Map, true, true, true, {"learn-column"}, {"sources", "info"}},
      {"slideshow",
       library::Mode::Slideshow,
       true,
       false,
       true,
       // With photos listed, the slideshow's own root is the photos area.
       {"photos-area", "slide-picture", "slide-bar"},
       {"sources", "info", "history-panel", "tool-panels", "status-bar", "filmstrip"}},
  };
  for (const Case& c : cases) {
    set_prefs([&](Preferences& p) { p.filmstrip = c.filmstrip; });
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      e.panels_visible = c.panels;
      e.help_open = c.help;
      e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
        if (c.mode == library::Mode::Edit && !s.library->current) {
          s.library->current = s.library->photos.front().id;
          s.library->selection = {*s.library->current};
        }
        library::set_mode(s, h, c.mode);
      });
      cx.notify();
    });
    w.draw();
    ASSERT_EQ(editor(w).state.mode, c.mode) << c.what;
    for (const std::string& id : c.shown) EXPECT_TRUE(w.find(id)) << c.what << ": " << id;
    for (const std::string& id : c.hidden) EXPECT_FALSE(w.find(id)) << c.what << ": " << id;
  }
}

TEST_F(LibraryViewTest, HiddenPanelsLeaveTheEditCentreTheWholeWidthBesideTheHelpPanel) {
  EditorWindow w = open_with(plain(2));
  for (const bool help : {false, true}) {
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      e.panels_visible = false;
      e.help_open = help;
      e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
        s.library->current = s.library->photos.front().id;
        s.library->selection = {*s.library->current};
        library::set_mode(s, h, library::Mode::Edit);
      });
    });
    w.draw();
    const float help_width = help ? w.find("learn-column")->bounds.size.width : 0;
    for (const char* id : {"centre", "edit-bar", "photos-area", "filmstrip"}) {
      auto e = w.find(id);
      ASSERT_TRUE(e) << id;
      // The edit bar's row lies inside the bar's 12 px side padding.
      const float inset = std::string_view(id) == "edit-bar" ? 12 : 0;
      EXPECT_FLOAT_EQ(e->bounds.origin.x, inset) << id;
      EXPECT_FLOAT_EQ(e->bounds.size.width, 1600 - help_width - 2 * inset)
          << id << " help " << help;
    }
  }
}

TEST_F(LibraryViewTest, AStarKeyTypedInThePhotosAreaRatesTheSelection) {
  EditorWindow w = open_with(plain(3));
  const std::vector<std::int64_t> photo = ids(w);
  select(w, {photo[1]}, photo[1]);
  press(w, tile(photo[1]));
  ASSERT_TRUE(w.find("photos-area")->focused);
  ASSERT_TRUE(w.keystrokes("3"));
  kit.settle();
  EXPECT_EQ(const_cast<library::Library&>(lib(w)).find_row(photo[1])->rating, 3);
  EXPECT_EQ(const_cast<library::Library&>(lib(w)).find_row(photo[0])->rating, 0);
}

TEST_F(LibraryViewTest, TheGridShapeFollowsTheThumbSizeAndTheLastLaidOutWidth) {
  struct Case {
    std::uint32_t thumb;
    std::optional<float> width;
    std::uint32_t columns;
    float side;
  };
  const Case cases[] = {
      {180, std::nullopt, 4, 180},  // 888 / 192 before the first layout
      {180, 1000, 5, 180},          // (1000 - 12) / 192
      {180, 100, 1, 180},           // narrower than one tile: still one column
      {180, 0, 1, 180},
      {100, std::nullopt, 6, 120},  // below the range: 120
      {500, std::nullopt, 2, 320},  // above it: 320
  };
  for (const Case& c : cases) {
    const GridState s = grid_shape(c.thumb, c.width);
    EXPECT_EQ(s.columns, c.columns) << c.thumb << " " << c.width.value_or(-1);
    EXPECT_FLOAT_EQ(s.tile_side, c.side);
    EXPECT_FLOAT_EQ(s.row_height, c.side + 44);
  }
  EXPECT_EQ(grid_row_count(7, 3), 3u);
  EXPECT_EQ(grid_row_count(6, 3), 2u);
  EXPECT_EQ(grid_row_count(0, 3), 0u);
}

TEST_F(LibraryViewTest, TheGridTakesItsColumnsFromTheLayoutBeforeAndDrawsTheClampedSide) {
  // 700 px wide: (700 - 12) / 192 gives 3 columns once the grid has been laid out; the first
  // render, before any layout, gives 888 px and 4 columns. The side columns are hidden, so
  // that the grid has the window's whole width.
  grid_width_cell()->bounds.reset();
  made_.emplace_back(std::make_unique<library::testing::LibraryFixture>());
  for (const TestPhoto& p : plain(7)) made_.back()->add_photo(p);
  write_store_library(close_library("seven"));
  EditorWindow w = open_editor({}, {700, 900});
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.panels_visible = false;
    grid_width_cell()->bounds.reset();
    on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
  });
  w.draw();
  std::vector<std::int64_t> photo = ids(w);
  ASSERT_EQ(photo.size(), 7u);
  const auto x = [&](std::int64_t id) { return w.find(tile(id))->bounds.origin.x; };
  const auto y = [&](std::int64_t id) { return w.find(tile(id))->bounds.origin.y; };
  // Whatever the first frame showed, the next render uses the width just laid out.
  w.draw();
  EXPECT_FLOAT_EQ(y(photo[0]), y(photo[2]));
  EXPECT_GT(y(photo[3]), y(photo[2]));
  EXPECT_FLOAT_EQ(x(photo[3]), x(photo[0]));
  // Three rows, the last holding one tile at the left.
  EXPECT_FLOAT_EQ(x(photo[6]), x(photo[0]));
  EXPECT_FLOAT_EQ(y(photo[6]) - y(photo[3]), y(photo[3]) - y(photo[0]));
  EXPECT_FLOAT_EQ(y(photo[3]) - y(photo[0]), 180 + 44);

  for (const auto& [thumb, side] : {std::pair{100u, 120.0f}, std::pair{500u, 320.0f}}) {
    set_prefs([&](Preferences& p) { p.thumb_size = thumb; });
    w.draw();
    w.draw();
    auto t = w.find(tile(photo[0]));
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(t->bounds.size.width, side) << thumb;
    EXPECT_FLOAT_EQ(t->bounds.size.height, side + 32) << thumb;
  }
}

TEST_F(LibraryViewTest, StarsRateByTheirNumberAndOnlyTheirPhotoOrTheSelection) {
  std::vector<TestPhoto> photos = plain(4);
  photos[0].rating = 3;
  photos[1].rating = 3;
  photos[2].rating = 3;
  photos[3].rating = 3;
  EditorWindow w = open_with(photos);
  std::vector<std::int64_t> p = ids(w);
  auto rating = [&](std::int64_t id) {
    return const_cast<library::Library&>(lib(w)).find_row(id)->rating;
  };

  // The star that marks the rating clears it; the selection is untouched by a lone photo.
  select(w, {p[0]}, p[0]);
  press(w, star(p[0], 3));
  EXPECT_EQ(rating(p[0]), 0);
  press(w, star(p[0], 5));
  EXPECT_EQ(rating(p[0]), 5);

  // A star of an unselected photo amid a selection: that photo alone, now the only selected,
  // current and anchor photo.
  select(w, {p[0], p[1]}, p[0]);
  press(w, star(p[2], 1));
  EXPECT_EQ(rating(p[2]), 1);
  EXPECT_EQ(rating(p[1]), 3);
  EXPECT_EQ(lib(w).selection, std::vector<std::int64_t>{p[2]});
  EXPECT_EQ(lib(w).current, p[2]);
  EXPECT_EQ(lib(w).anchor, p[2]);

  // A star of a selected photo rates the whole selection.
  select(w, {p[1], p[3]}, p[1]);
  press(w, star(p[3], 4));
  EXPECT_EQ(rating(p[1]), 4);
  EXPECT_EQ(rating(p[3]), 4);
  EXPECT_EQ(lib(w).selection, (std::vector<std::int64_t>{p[1], p[3]}));

  // The press alone (no release) reaches neither the tile nor the rating.
  select(w, {p[0]}, p[0]);
  kit.cx.advance_clock(1s);
  const gui::Point<> at = w.find(star(p[2], 2))->bounds.center();
  w.mouse_move(at);
  w.mouse_down(at);
  kit.settle();
  EXPECT_EQ(lib(w).selection, std::vector<std::int64_t>{p[0]});
  EXPECT_EQ(rating(p[2]), 1);
  w.mouse_up(w.find(tile(p[0]))->bounds.origin);
  kit.settle();
}

// A press on a tile's star row lands on the star under it: a star's edges and the gap after it
// count for that star; a release on another star rates nothing, as does one off the row.
TEST_F(LibraryViewTest, AStarRowPressLandsOnTheStarUnderIt) {
  std::vector<TestPhoto> photos = plain(2);
  photos[0].rating = 1;
  EditorWindow w = open_with(photos);
  const std::int64_t id = lib(w).photos[0].rating == 1 ? lib(w).photos[0].id : lib(w).photos[1].id;
  const gui::Bounds<> row = w.find(tile(id) + "/stars")->bounds;
  ASSERT_FLOAT_EQ(row.size.width, 59);
  struct Step {
    float down, up;  // from the row's left edge
    std::uint8_t rating;
  };
  const Step steps[] = {
      {58.5f, 58.5f, 5},  // the last star's right edge
      {11.5f, 11.5f, 1},  // the gap after the first star
      {24.0f, 24.0f, 3},  // the third star's left edge
      {14.0f, 40.0f, 3},  // pressed on the second, released on the fourth
      {5.0f, 70.0f, 3},   // released off the row
      {30.0f, 30.0f, 0},  // the star of the rating clears it
  };
  for (const Step& s : steps) {
    kit.cx.advance_clock(1s);
    const float y = row.center().y;
    w.mouse_move({row.left() + s.down, y});
    w.mouse_down({row.left() + s.down, y});
    w.mouse_up({row.left() + s.up, y});
    kit.settle();
    w.draw();
    EXPECT_EQ(const_cast<library::Library&>(lib(w)).find_row(id)->rating, s.rating)
        << s.down << " to " << s.up;
    // Each star is found where it is drawn.
    for (int n = 1; n <= 5 && s.rating > 0; ++n) {
      const auto star_bounds = w.find(star(id, n));
      ASSERT_TRUE(star_bounds) << n;
      EXPECT_FLOAT_EQ(star_bounds->bounds.left(), row.left() + (n - 1) * 12.0f) << n;
    }
  }
}

TEST_F(LibraryViewTest, TilePressesSelectToggleKeepAndOpen) {
  EditorWindow w = open_with(plain(4));
  std::vector<std::int64_t> p = ids(w);
  const gui::Modifiers ctrl{.control = true};

  press(w, tile(p[1]));
  EXPECT_EQ(lib(w).selection, std::vector<std::int64_t>{p[1]});
  EXPECT_EQ(lib(w).current, p[1]);
  // Ctrl on the only selected tile keeps it.
  press(w, tile(p[1]), gui::MouseButton::Left, ctrl);
  EXPECT_EQ(lib(w).selection, std::vector<std::int64_t>{p[1]});
  press(w, tile(p[3]), gui::MouseButton::Left, ctrl);
  EXPECT_EQ(lib(w).selection, (std::vector<std::int64_t>{p[1], p[3]}));
  // A right press inside the selection keeps it; outside it selects that photo alone.
  press(w, tile(p[1]), gui::MouseButton::Right);
  EXPECT_EQ(lib(w).selection, (std::vector<std::int64_t>{p[1], p[3]}));
  ASSERT_TRUE(w.find("context-menu"));
  EXPECT_TRUE(w.keystrokes("escape"));
  kit.settle();
  press(w, tile(p[2]), gui::MouseButton::Right);
  EXPECT_EQ(lib(w).selection, std::vector<std::int64_t>{p[2]});
  EXPECT_TRUE(w.keystrokes("escape"));
  kit.settle();
  EXPECT_EQ(editor(w).state.mode, library::Mode::Library);
  // A double left press opens Edit.
  press(w, tile(p[0]), gui::MouseButton::Left, {}, 2);
  EXPECT_EQ(editor(w).state.mode, library::Mode::Edit);
  EXPECT_EQ(lib(w).current, p[0]);
}

// The view buttons: each segment chooses its view; the loupe loads the current photo and the
// grid drops it.
TEST_F(LibraryViewTest, TheViewButtonsChooseTheirViews) {
  EditorWindow w = open_with(plain(3));
  const std::vector<std::int64_t> p = ids(w);
  select(w, {p[1]}, p[1]);
  struct Step {
    int segment;
    library::LibraryView view;
    std::optional<bool> loaded;  // none: either
  };
  for (const Step& s : {Step{1, library::LibraryView::Loupe, true},
                        Step{3, library::LibraryView::Survey, std::nullopt},
                        Step{0, library::LibraryView::Grid, false},
                        Step{2, library::LibraryView::Compare, std::nullopt}}) {
    const std::string id = "library-view/" + std::to_string(s.segment);
    w.draw();
    ASSERT_TRUE(w.click(id)) << id;
    settle_frames(w);
    EXPECT_EQ(editor(w).state.view, s.view) << id;
    EXPECT_EQ(editor(w).state.mode, library::Mode::Library) << id;
    if (s.loaded) {
      EXPECT_EQ(bool(editor(w).state.loaded_photo), *s.loaded) << id;
    }
  }
}

TEST_F(LibraryViewTest, TilesShowBadgesCaptionsAndTheStarsOfAnUnratedPhotoOnlyUnderThePointer) {
  std::vector<TestPhoto> photos = plain(3);
  photos[0].name = "a-photo-with-a-rather-long-file-name-that-will-not-fit.png";
  photos[0].label = catalog::ColorLabel::Red;
  photos[0].flag = catalog::Flag::Picked;
  photos[0].write_file = false;  // missing
  photos[0].rating = 2;
  photos[1].rating = 3;
  EditorWindow w = open_with(photos);
  std::vector<std::int64_t> p(3);
  for (const catalog::PhotoRow& row : lib(w).photos) {
    if (row.file_name == photos[0].name) p[0] = row.id;
    if (row.file_name == photos[1].name) p[1] = row.id;
    if (row.file_name == photos[2].name) p[2] = row.id;
  }
  in_editor(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    e.state.library->missing = {p[0]};
    if (catalog::PhotoRow* row = e.state.library->find_row(p[0])) {
      row->missing = true;
      row->edited = true;
    }
    cx.notify();
  });
  w.mouse_move({1590, 990});
  w.draw();

  // Badges sit 6 px inside the square's 2 px border: 8 px from its outer edge.
  const gui::Bounds<> t = w.find(tile(p[0]))->bounds;
  const gui::Bounds<> missing = w.find(tile(p[0]) + "/missing")->bounds;
  const gui::Bounds<> picked = w.find(tile(p[0]) + "/picked")->bounds;
  const gui::Bounds<> edited = w.find(tile(p[0]) + "/edited")->bounds;
  EXPECT_FLOAT_EQ(missing.origin.x - t.origin.x, 8);
  EXPECT_FLOAT_EQ(missing.origin.y - t.origin.y, 8);
  EXPECT_EQ(w.find(tile(p[0]) + "/missing")->text, "File missing");
  EXPECT_FLOAT_EQ(t.origin.x + 180 - (picked.origin.x + picked.size.width), 8);
  EXPECT_FLOAT_EQ(picked.origin.y - t.origin.y, 8);
  EXPECT_FLOAT_EQ(t.origin.x + 180 - (edited.origin.x + edited.size.width), 8);
  EXPECT_FLOAT_EQ(t.origin.y + 180 - (edited.origin.y + edited.size.height), 8);
  EXPECT_FLOAT_EQ(picked.size.width, 22);
  EXPECT_FLOAT_EQ(edited.size.width, 20);
  const auto& palette = ui::theme::accent_palette(app());
  EXPECT_EQ(w.find(tile(p[0]) + "/missing")->background->color, palette.danger);
  EXPECT_EQ(w.find(tile(p[0]) + "/picked")->background->color, palette.accent);

  // The long caption is cut and leaves the stars inside the tile.
  const auto caption = w.find(tile(p[0]) + "/caption");
  ASSERT_TRUE(caption);
  EXPECT_TRUE(caption->text.ends_with("…")) << caption->text;
  const gui::Bounds<> stars = w.find(tile(p[0]) + "/stars")->bounds;
  EXPECT_LE(stars.origin.x + stars.size.width, t.origin.x + 180 + 0.5f);
  EXPECT_EQ(w.find(tile(p[0]) + "/label")->background->color, label_colour_hsla(1));

  // Unrated stars only under the pointer (away from it they are hidden or not drawn at all);
  // a rated photo's always.
  const auto away = w.find(star(p[2], 1));
  EXPECT_TRUE(!away || !away->visible);
  const auto rated = w.find(star(p[1], 1));
  ASSERT_TRUE(rated);
  EXPECT_TRUE(rated->visible);
  w.mouse_move(w.find(tile(p[2]))->bounds.center());
  w.draw();
  const auto under = w.find(star(p[2], 1));
  ASSERT_TRUE(under);
  EXPECT_TRUE(under->visible);
}

// An unrated photo's stars show on the tile under the pointer alone: not from the gap beside
// it, and after the grid scrolls under a resting pointer, on the tile now under it. Showing
// them moves nothing in the caption row.
TEST_F(LibraryViewTest, AnUnratedPhotosStarsFollowThePointerAcrossGapsAndScrolls) {
  EditorWindow w = open_with(plain(40), {1000, 700});
  const std::vector<std::int64_t> p = ids(w);
  const auto shown = [&](std::int64_t id) {
    const auto s = w.find(star(id, 1));
    return s && s->visible;
  };
  const gui::Bounds<> first = w.find(tile(p[0]))->bounds;
  const gui::Bounds<> caption = w.find(tile(p[0]) + "/caption")->bounds;
  const gui::Bounds<> stars = w.find(tile(p[0]) + "/stars")->bounds;
  const gui::Bounds<> second = w.find(tile(p[1]))->bounds;
  ASSERT_EQ(second.origin.y, first.origin.y);

  w.mouse_move({second.origin.x - 3, second.center().y});
  w.draw();
  EXPECT_FALSE(shown(p[0]));
  EXPECT_FALSE(shown(p[1]));

  w.mouse_move(first.center());
  w.draw();
  EXPECT_TRUE(shown(p[0]));
  EXPECT_FALSE(shown(p[1]));
  EXPECT_EQ(w.find(tile(p[0]) + "/caption")->bounds, caption);
  EXPECT_EQ(w.find(tile(p[0]) + "/stars")->bounds, stars);

  // The first photo of the second row, one row height below the first.
  std::size_t columns = 1;
  while (w.find(tile(p[columns]))->bounds.origin.y == first.origin.y) ++columns;
  const float row = w.find(tile(p[columns]))->bounds.origin.y - first.origin.y;
  w.scroll(first.center(), gui::ScrollDelta{.value = {0, -row}});
  w.draw();
  EXPECT_EQ(w.find(tile(p[columns]))->bounds.origin, first.origin);
  EXPECT_TRUE(shown(p[columns]));
  EXPECT_FALSE(shown(p[0]));
}

TEST_F(LibraryViewTest, TheTileMenuHasItsDividersAndActsOnThePhotosOfTheRightPress) {
  EditorWindow w = open_with(plain(3));
  std::vector<std::int64_t> p = ids(w);
  // A plain album holding all three.
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    auto album = catalog::create_collection(e.state.library->catalog, "Trip", false, p);
    ASSERT_TRUE(album);
    e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
      library::reload_sources(*s.library, h);
      library::set_source(s, h, catalog::scope::Collection{*album});
    });
  });
  w.draw();
  ASSERT_EQ(lib(w).photos.size(), 3u);
  p = ids(w);

  press(w, tile(p[0]), gui::MouseButton::Right);
  EXPECT_EQ(separators(w), 5);
  ASSERT_TRUE(w.find("menu-item[0]"));
  EXPECT_EQ(w.find("menu-item[0]")->text, "Remove from this album");
  EXPECT_TRUE(w.keystrokes("escape"));
  kit.settle();

  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
      library::set_source(s, h, catalog::scope::All{});
    });
  });
  w.draw();
  p = ids(w);
  select(w, {p[0], p[1]}, p[0]);
  // "Pick" after a right press outside the selection picks that photo alone.
  press(w, tile(p[2]), gui::MouseButton::Right);
  EXPECT_EQ(separators(w), 4);
  ASSERT_TRUE(w.find("menu-item[2]"));
  EXPECT_EQ(w.find("menu-item[0]")->text, "Edit the photo");
  ASSERT_EQ(w.find("menu-item[2]")->text, "Pick");
  press(w, "menu-item[2]");
  auto flag = [&](std::int64_t id) {
    return const_cast<library::Library&>(lib(w)).find_row(id)->flag;
  };
  EXPECT_EQ(flag(p[2]), catalog::Flag::Picked);
  EXPECT_EQ(flag(p[0]), catalog::Flag::None);
  EXPECT_EQ(flag(p[1]), catalog::Flag::None);
  EXPECT_FALSE(w.find("context-menu"));

  // "Show in file manager" reveals the current photo's file.
  press(w, tile(p[1]), gui::MouseButton::Right);
  const std::string reveal(ui::texts::texts().show_in_file_manager);
  std::optional<std::string> item;
  for (int i = 0; i < 20 && !item; ++i) {
    const std::string id = "menu-item[" + std::to_string(i) + "]";
    if (auto e = w.find(id); e && e->text == reveal) item = id;
  }
  ASSERT_TRUE(item);
  press(w, *item);
  const auto& revealed = kit.cx.platform().revealed_paths();
  ASSERT_EQ(revealed.size(), 1u);
  EXPECT_EQ(revealed.back().filename(),
            const_cast<library::Library&>(lib(w)).find_row(p[1])->file_name);
}

// Elements standing in for the large photo, a filmstrip item and a keyword suggestion until
// their views land: each carries the listener those views attach.
struct ListenerStand {
  std::optional<gui::Entity<Editor>> editor;
  gui::WeakEntity<Editor> weak;
  ui::SharedBoundsCell large_bounds = std::make_shared<ui::BoundsCell>();
  bool compare = false;

  std::vector<std::int64_t> ids;  // of the last render with the Editor there

  gui::AnyElement render(gui::Window& window, gui::Context<ListenerStand>& cx) {
    if (editor) {
      ids.clear();
      if (const auto& lib = editor->read(cx).state.library)
        for (const catalog::PhotoRow& row : lib->photos) ids.push_back(row.id);
    }
    if (ids.size() < 2) return gui::div();
    return gui::div()
        .size_full()
        .flex()
        .flex_row()
        .items_start()
        .child(gui::div()
                   .id("large")
                   .relative()
                   .w(gui::px(200))
                   .h(gui::px(100))
                   .on_mouse_down(gui::MouseButton::Left,
                                  on_filmstrip_item_click(weak, ids[1], compare, large_bounds))
                   .child(gui::AnyElement(ui::bounds_probe(large_bounds).absolute().inset_0())))
        .child(gui::div()
                   .id("film")
                   .w(gui::px(60))
                   .h(gui::px(40))
                   .on_mouse_down(gui::MouseButton::Left, on_select_photo_click(weak, ids[0])))
        .child(gui::div()
                   .id("kw-suggest-harbour")
                   .w(gui::px(60))
                   .h(gui::px(20))
                   .on_click(on_keywords_edit(weak, "harbour")))
        .child(
            gui::widgets::context_menu(
                "menu-stand", gui::div().w(gui::px(60)).h(gui::px(20)),
                [weak = weak, order = order](gui::widgets::PopupMenu m, gui::Window&, gui::App&) {
                  const Dismiss dismiss =
                      std::make_shared<gui::Function<void(gui::Window&, gui::App&)>>(
                          [order](gui::Window&, gui::App&) { order->push_back("dismiss"); });
                  return std::move(m).item("Hide the panels",
                                           menu_entry_listener(weak, dismiss,
                                                               [order](Editor& e, gui::Window&,
                                                                       gui::Context<Editor>& ecx) {
                                                                 order->push_back("command");
                                                                 e.panels_visible = false;
                                                                 ecx.notify();
                                                               }));
                })
                .render(window, cx));
  }
  std::shared_ptr<std::vector<std::string>> order = std::make_shared<std::vector<std::string>>();
};

class LibraryListenersTest : public EditorTest {
 protected:
  gui::TestWindow<ListenerStand> open_stand() {
    write_store_library(make_library("listeners", 3));
    auto w = kit.cx.open_window<ListenerStand>(
        gui::Size<>{600, 300}, [&](gui::Window& window, gui::App& a) {
          return a.new_entity<ListenerStand>([&](gui::Context<ListenerStand>& cx) {
            ListenerStand s;
            s.editor = cx.new_entity<Editor>(
                [&](gui::Context<Editor>& ecx) { return Editor::create({}, window, ecx); });
            s.weak = s.editor->downgrade();
            return s;
          });
        });
    kit.settle();
    (void)w.update([&](ListenerStand& s, gui::Window& window, gui::Context<ListenerStand>& cx) {
      s.editor->update(cx, [&](Editor& e, gui::Context<Editor>& ecx) {
        on_open_main_window_library(e, window, ecx, shell::kOnLaunchLastDocument, {});
      });
      cx.notify();
    });
    kit.settle();
    w.draw();
    w.draw();
    return w;
  }
  const Editor& stand_editor(gui::TestWindow<ListenerStand>& w) {
    return w.root().read(app()).editor->read(app());
  }
  void press_at(gui::TestWindow<ListenerStand>& w, gui::Point<> at, int clicks = 1) {
    kit.cx.advance_clock(1s);
    w.mouse_move(at);
    for (int i = 0; i < clicks; ++i) {
      w.mouse_down(at);
      w.mouse_up(at);
    }
    kit.settle();
    w.draw();
  }
};

TEST_F(LibraryListenersTest, LargePhotoFilmItemAndKeywordChipRunTheirCommands) {
  auto w = open_stand();
  const std::vector<catalog::PhotoRow>& rows = stand_editor(w).state.library->photos;
  const std::int64_t first = rows[0].id, second = rows[1].id;

  // The film item's press selects its photo alone.
  press_at(w, w.find("film")->bounds.center());
  EXPECT_EQ(stand_editor(w).state.library->selection, std::vector<std::int64_t>{first});
  EXPECT_EQ(stand_editor(w).state.library->current, first);

  // A large photo's press makes it current; in Compare a double press at the right edge zooms
  // to x = 1 there, and a second one clears the zoom.
  const gui::Bounds<> large = w.find("large")->bounds;
  press_at(w, large.center());
  EXPECT_EQ(stand_editor(w).state.library->current, second);
  EXPECT_FALSE(stand_editor(w).state.compare_zoom.on);
  (void)w.update([&](ListenerStand& s, gui::Window&, gui::Context<ListenerStand>& cx) {
    s.compare = true;
    cx.notify();
  });
  w.draw();
  press_at(w, {large.origin.x + large.size.width - 0.5f, large.origin.y + 25}, 2);
  EXPECT_TRUE(stand_editor(w).state.compare_zoom.on);
  EXPECT_NEAR(stand_editor(w).state.compare_zoom.x, 1.0f, 0.01f);
  EXPECT_NEAR(stand_editor(w).state.compare_zoom.y, 0.25f, 0.01f);
  press_at(w, large.center(), 2);
  EXPECT_FALSE(stand_editor(w).state.compare_zoom.on);

  // The keyword chip adds its keyword to the target photos in one step.
  const std::size_t steps = stand_editor(w).state.library->undo_stack.size();
  const std::vector<std::int64_t> targets = library::target_ids(*stand_editor(w).state.library);
  ASSERT_FALSE(targets.empty());
  press_at(w, w.find("kw-suggest-harbour")->bounds.center());
  for (const std::int64_t id : targets) {
    auto stored = catalog::load_photo(
        const_cast<library::Library&>(*stand_editor(w).state.library).catalog, id);
    ASSERT_TRUE(stored);
    EXPECT_NE(std::find(stored->keywords.begin(), stored->keywords.end(), "harbour"),
              stored->keywords.end());
  }
  EXPECT_EQ(stand_editor(w).state.library->undo_stack.size(), steps + 1);
}

TEST_F(LibraryListenersTest, AMenuEntryDismissesItsMenuBeforeItsCommandRuns) {
  auto w = open_stand();
  kit.cx.advance_clock(1s);
  const gui::Point<> at = w.find("menu-stand")->bounds.center();
  w.mouse_move(at);
  w.mouse_down(at, gui::MouseButton::Right);
  w.mouse_up(at, gui::MouseButton::Right);
  kit.settle();
  w.draw();
  ASSERT_TRUE(w.find("menu-item[0]"));
  press_at(w, w.find("menu-item[0]")->bounds.center());
  EXPECT_EQ(*w.root().read(app()).order, (std::vector<std::string>{"dismiss", "command"}));
  EXPECT_FALSE(stand_editor(w).panels_visible);
  EXPECT_FALSE(w.find("context-menu"));
}

TEST_F(LibraryListenersTest, ListenersOfAGoneEditorDoNothing) {
  auto w = open_stand();
  const gui::Point<> film = w.find("film")->bounds.center();
  const gui::Point<> chip = w.find("kw-suggest-harbour")->bounds.center();
  const std::filesystem::path folder = stand_editor(w).state.library->catalog.folder();
  const std::vector<std::int64_t> ids = w.root().read(app()).ids;
  // The stand keeps drawing the same elements; the Editor behind their listeners goes.
  (void)w.update(
      [&](ListenerStand& s, gui::Window&, gui::Context<ListenerStand>&) { s.editor.reset(); });
  kit.settle();
  press_at(w, film);
  press_at(w, chip);
  ASSERT_FALSE(w.root().read(app()).weak.upgrade());
  // The keyword chip's press reached no library: no photo carries "harbour".
  auto catalogue = catalog::open_catalog(folder);
  ASSERT_TRUE(catalogue);
  for (const std::int64_t id : ids) {
    auto stored = catalog::load_photo(*catalogue, id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::find(stored->keywords.begin(), stored->keywords.end(), "harbour"),
              stored->keywords.end());
  }
}

}  // namespace
}  // namespace photo_app::editor
