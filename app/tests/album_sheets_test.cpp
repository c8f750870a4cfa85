// The album name sheet and the album picker in the main window: opened by its buttons, menus
// and keys, filled in and confirmed as a person does, and read back from the window, the
// Editor and the catalogue (with the sqlite3 program).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/actions.h"
#include "app/editor/action_handlers.h"
#include "app/keymap.h"
#include "app/tests/sheet_window.h"
#include "base/tests/run_tool.h"
#include "catalog/catalog.h"
#include "catalog/collections.h"
#include "library/photo_list.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;
using testing::SheetWindow;

class AlbumSheetsTest : public testing::SheetTest {
 protected:
  // The main window on a library of `photos` pictures, in Library mode, nothing selected and
  // no current photo.
  SheetWindow open_with(int photos) {
    write_store_library(make_library("albums", photos));
    app().bind_keys(photo_window_keymap());
    SheetWindow w = open_sheet_editor({}, {1400, 1000});
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
    });
    redraw(w);
    return w;
  }
  void redraw(SheetWindow& w) {
    kit.settle();
    w.draw();
    kit.settle();
    w.draw();
  }
  const library::Library& lib(SheetWindow& w) { return *editor(w).state.library; }
  std::int64_t photo(SheetWindow& w, std::size_t i) { return lib(w).photos.at(i).id; }
  // Selection and current photo as a test sets them up (not the subject here).
  void select(SheetWindow& w, std::vector<std::int64_t> ids, std::optional<std::int64_t> current) {
    in_editor(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      e.state.library->selection = ids;
      e.state.library->current = current;
      cx.notify();
    });
    redraw(w);
  }
  std::int64_t make_album(SheetWindow& w, const std::string& name, bool smart,
                          const std::vector<std::int64_t>& photos = {}) {
    std::int64_t id = 0;
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
        auto made = catalog::create_collection(s.library->catalog, name, smart, photos);
        ASSERT_TRUE(made);
        id = *made;
        library::reload_sources(*s.library, h);
      });
      cx.notify();
    });
    redraw(w);
    return id;
  }
  // A press and release at the element's centre, a second after the last.
  void press(SheetWindow& w, const std::string& id) {
    kit.cx.advance_clock(1s);
    auto e = w.find(id);
    ASSERT_TRUE(e) << id;
    w.mouse_move(e->bounds.center());
    w.mouse_down(e->bounds.center());
    w.mouse_up(e->bounds.center());
    redraw(w);
  }
  void keys(SheetWindow& w, const std::string& k) {
    ASSERT_TRUE(w.keystrokes(k)) << k;
    redraw(w);
  }
  // Types `name` into the sheet's name field, or pastes it there (long names).
  void type_name(SheetWindow& w, const std::string& name) {
    press(w, "name-sheet/name-field");
    if (name.size() > 20) {
      app().write_to_clipboard(name);
      keys(w, "ctrl-v");
    } else {
      w.type_text(name);
    }
    redraw(w);
  }
  // The top sheet's title, or a marker when no sheet is shown.
  std::string title(SheetWindow& w) {
    std::string shown = "<no sheet>";
    for (const gui::ElementSnapshot& s : w.window().records())
      if (s.id.to_string().ends_with("/sheet-title")) shown = s.text;
    return shown;
  }
  // "Add to album…" from the context menu of the first photo's tile.
  void add_to_album(SheetWindow& w) {
    ASSERT_TRUE(w.right_click("photo-" + std::to_string(photo(w, 0))));
    redraw(w);
    for (const gui::ElementSnapshot& s : w.window().records()) {
      const std::string path = s.id.to_string();
      if (path.find("menu-item[") != std::string::npos && s.text == t().library.add_to_album) {
        press(w, path.substr(path.rfind('/') + 1));
        return;
      }
    }
    ADD_FAILURE() << "no menu entry " << t().library.add_to_album;
  }
  static const ui::texts::Texts& t() { return ui::texts::texts(); }
  int sheets(SheetWindow& w) {
    int n = 0;
    for (const gui::ElementSnapshot& s : w.window().records()) {
      const std::string leaf = s.id.to_string().substr(s.id.to_string().rfind('/') + 1);
      if (leaf == "dialog") ++n;
    }
    return n;
  }
  std::string sql(SheetWindow& w, const std::string& query) {
    return base::testing::run_tool(
               {"sqlite3", (lib(w).catalog.folder() / catalog::catalog_file_name).string(), query})
        .value_or("<sqlite3 failed>");
  }
};

TEST_F(AlbumSheetsTest, EachOpenerShowsItsKindOfNameSheet) {
  SheetWindow w = open_with(2);
  const std::int64_t alpha = make_album(w, "Alpha", false);
  struct Case {
    std::string how;
    std::function<void()> open;
    std::string title, field, ok;
    bool about, chip;
  };
  const std::vector<Case> cases = {
      {"add-album", [&] { press(w, "add-album"); }, "New album",
       "Album name, such as Best of summer", "Create", true, true},
      {"ctrl-n", [&] { keys(w, "ctrl-n"); }, "New album", "Album name, such as Best of summer",
       "Create", true, true},
      {"ctrl-alt-n", [&] { keys(w, "ctrl-alt-n"); }, "New smart album",
       "Name, such as Four stars and up", "Create", true, false},
      {"Rename",
       [&] {
         ASSERT_TRUE(w.right_click("album-" + std::to_string(alpha)));
         redraw(w);
         press(w, "menu-item[0]");
       },
       "Rename album", "Alpha", "Rename", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.open();
    ASSERT_EQ(sheets(w), 1);
    EXPECT_EQ(title(w), c.title);
    EXPECT_EQ(testing::text_in(w, "name-sheet/name-field"), c.field);
    EXPECT_EQ(w.find("name-sheet/sheet-about").has_value(), c.about);
    EXPECT_EQ(w.find("name-sheet/with-selected").has_value(), c.chip);
    EXPECT_EQ(testing::text_in(w, "name-sheet/name-ok"), c.ok);
    EXPECT_NEAR(testing::bounds_of(w, "dialog").size.width, 440.0f, 0.5f);
    press(w, "name-sheet/cancel");
    EXPECT_EQ(sheets(w), 0);
  }
  EXPECT_EQ(sql(w, "SELECT name FROM collections ORDER BY id"), "Alpha\n");
}

TEST_F(AlbumSheetsTest, NamesAreStoredTrimmedAndCutAndBlankOnesKeepTheSheet) {
  ZV_REQUIRE_TOOLS(base::testing::have_tool("sqlite3"), "sqlite3 is not installed");
  SheetWindow w = open_with(1);
  const std::string long_name(250, 'x');
  // A blank name, pasted so that it can hold a tab: the sheet stays and nothing is made.
  app().write_to_clipboard("  \t  ");
  press(w, "add-album");
  press(w, "name-sheet/name-field");
  keys(w, "ctrl-v");
  EXPECT_EQ(testing::text_in(w, "name-sheet/name-field"), "  \t  ");
  press(w, "name-sheet/name-ok");
  EXPECT_EQ(title(w), "New album");
  EXPECT_EQ(sql(w, "SELECT count(*) FROM collections"), "0\n");
  press(w, "name-sheet/cancel");

  struct Case {
    std::string typed, stored;
  };
  for (const Case& c : {Case{"  Trips  ", "Trips"}, Case{long_name, long_name.substr(0, 200)},
                        Case{" Été à Noël ", "Été à Noël"}}) {
    press(w, "add-album");
    type_name(w, c.typed);
    press(w, "name-sheet/name-ok");
    EXPECT_EQ(sheets(w), 0) << c.typed;
    EXPECT_EQ(sql(w, "SELECT name FROM collections ORDER BY id DESC LIMIT 1"), c.stored + "\n");
  }
  // A cut at 200 counts characters, not bytes.
  press(w, "add-album");
  std::string accents;
  for (int i = 0; i < 210; ++i) accents += "é";
  type_name(w, accents);
  press(w, "name-sheet/name-ok");
  EXPECT_EQ(sql(w, "SELECT length(name) FROM collections ORDER BY id DESC LIMIT 1"), "200\n");
}

TEST_F(AlbumSheetsTest, TheChipDecidesWhichPhotosANewAlbumTakes) {
  ZV_REQUIRE_TOOLS(base::testing::have_tool("sqlite3"), "sqlite3 is not installed");
  SheetWindow w = open_with(3);
  const std::int64_t a = photo(w, 0), b = photo(w, 1), c = photo(w, 2);
  struct Case {
    std::string name;
    std::vector<std::int64_t> selection;
    std::optional<std::int64_t> current;
    bool chip_on;
    std::vector<std::int64_t> filed;
  };
  const std::vector<Case> cases = {
      {"Current", {}, b, true, {b}},
      {"Selected", {a, c}, c, true, {a, c}},
      {"Empty", {a, c}, c, false, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    select(w, k.selection, k.current);
    press(w, "add-album");
    ASSERT_TRUE(w.find("name-sheet/with-selected"));
    EXPECT_EQ(w.find("name-sheet/with-selected")->a11y.selected, std::optional<bool>(true));
    if (!k.chip_on) {
      press(w, "name-sheet/with-selected");
      EXPECT_EQ(w.find("name-sheet/with-selected")->a11y.selected, std::optional<bool>(false));
    }
    type_name(w, k.name);
    press(w, "name-sheet/name-ok");
    std::vector<std::int64_t> filed = k.filed;
    std::sort(filed.begin(), filed.end());
    std::string want;
    for (std::int64_t id : filed) want += std::to_string(id) + "\n";
    EXPECT_EQ(sql(w,
                  "SELECT photo FROM collection_photos JOIN collections ON id = collection "
                  "WHERE name = '" +
                      k.name + "' ORDER BY photo"),
              want);
    // The new album is shown, with nothing selected.
    const auto* shown = std::get_if<catalog::scope::Collection>(&lib(w).source);
    ASSERT_TRUE(shown);
    EXPECT_EQ(sql(w, "SELECT name FROM collections WHERE id = " + std::to_string(shown->id)),
              k.name + "\n");
  }
}

TEST_F(AlbumSheetsTest, ASmartAlbumStartsWithEmptyRulesAndNoPhotos) {
  ZV_REQUIRE_TOOLS(base::testing::have_tool("sqlite3"), "sqlite3 is not installed");
  SheetWindow w = open_with(2);
  select(w, {photo(w, 0), photo(w, 1)}, photo(w, 0));
  keys(w, "ctrl-alt-n");
  EXPECT_FALSE(w.find("name-sheet/with-selected"));
  type_name(w, "Best");
  press(w, "name-sheet/name-ok");
  EXPECT_EQ(sql(w, "SELECT name, smart, rules FROM collections"), "Best|1|{}\n");
  EXPECT_EQ(sql(w, "SELECT count(*) FROM collection_photos"), "0\n");
}

TEST_F(AlbumSheetsTest, RenamingKeepsTheAlbumAndWritesTheNewName) {
  ZV_REQUIRE_TOOLS(base::testing::have_tool("sqlite3"), "sqlite3 is not installed");
  SheetWindow w = open_with(1);
  const std::int64_t alpha = make_album(w, "Alpha", false, {photo(w, 0)});
  ASSERT_TRUE(w.right_click("album-" + std::to_string(alpha)));
  redraw(w);
  press(w, "menu-item[0]");
  // The field holds the name; the caret is at its end, so typing adds to it.
  type_name(w, "  ");
  w.type_text("2");
  redraw(w);
  press(w, "name-sheet/name-ok");
  EXPECT_EQ(sql(w, "SELECT id, name FROM collections"), std::to_string(alpha) + "|Alpha  2\n");
  EXPECT_EQ(sql(w, "SELECT count(*) FROM collection_photos"), "1\n");
}

TEST_F(AlbumSheetsTest, OnlySmartAlbumsMakeAddToAlbumAskForANewAlbum) {
  ZV_REQUIRE_TOOLS(base::testing::have_tool("sqlite3"), "sqlite3 is not installed");
  SheetWindow w = open_with(2);
  make_album(w, "Rules", true);
  select(w, {photo(w, 0), photo(w, 1)}, photo(w, 0));
  add_to_album(w);
  ASSERT_EQ(title(w), "New album");
  EXPECT_FALSE(w.find("album-picker"));
  EXPECT_EQ(w.find("name-sheet/with-selected")->a11y.selected, std::optional<bool>(true));
  type_name(w, "First");
  press(w, "name-sheet/name-ok");
  EXPECT_EQ(sql(w,
                "SELECT count(*) FROM collection_photos JOIN collections ON id = collection "
                "WHERE name = 'First'"),
            "2\n");

  // With a plain album, the same action shows the picker.
  add_to_album(w);
  EXPECT_EQ(title(w), t().library.add_to_album);
  EXPECT_NEAR(testing::bounds_of(w, "dialog").size.width, 400.0f, 0.5f);
}

TEST_F(AlbumSheetsTest, ThePickerListsPlainAlbumsAndFilesThePhotos) {
  ZV_REQUIRE_TOOLS(base::testing::have_tool("sqlite3"), "sqlite3 is not installed");
  SheetWindow w = open_with(3);
  const std::int64_t a = photo(w, 0), b = photo(w, 1), c = photo(w, 2);
  const std::int64_t upper = make_album(w, "Beach", false, {b});
  make_album(w, "Any", true);
  const std::int64_t lower = make_album(w, "beach", false);
  select(w, {a, b, c}, a);
  add_to_album(w);
  std::vector<std::string> rows;
  for (const gui::ElementSnapshot& s : w.window().records()) {
    const std::string path = s.id.to_string();
    const std::string leaf = path.substr(path.rfind('/') + 1);
    if (leaf.starts_with("pick-album-")) rows.push_back(leaf + " " + s.text);
  }
  // Names that differ in case only: by id. The smart album is not offered.
  EXPECT_EQ(rows, (std::vector<std::string>{"pick-album-" + std::to_string(upper) + " Beach",
                                            "pick-album-" + std::to_string(lower) + " beach"}));
  EXPECT_EQ(testing::text_in(w, "album-picker/album-none"), t().shell.ui.close);

  press(w, "pick-album-" + std::to_string(upper));
  EXPECT_EQ(sheets(w), 0);
  // One of the three was filed already: it stays once, and the toast counts the two added.
  EXPECT_EQ(toast_text(), "Added to “Beach”: 2");
  EXPECT_EQ(sql(w, "SELECT photo FROM collection_photos WHERE collection = " +
                       std::to_string(upper) + " ORDER BY photo"),
            fmt::format("{}\n{}\n{}\n", std::min({a, b, c}), b, std::max({a, b, c})));
}

TEST_F(AlbumSheetsTest, AListLongerThanTheWindowScrollsInsideTheSheet) {
  SheetWindow w = open_with(1);
  std::int64_t last = 0;
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
      for (int i = 0; i < 60; ++i)
        last = *catalog::create_collection(s.library->catalog, fmt::format("Album {:02}", i), false,
                                           {});
      library::reload_sources(*s.library, h);
    });
  });
  redraw(w);
  add_to_album(w);
  // The whole sheet lies inside the window: its title and buttons stay in reach.
  const gui::Bounds<> dialog = testing::bounds_of(w, "dialog");
  EXPECT_GE(dialog.origin.y, 0.0f);
  EXPECT_LE(dialog.origin.y + dialog.size.height, 1000.0f);
  EXPECT_TRUE(w.find("album-picker/album-none"));
  const std::string bottom = "pick-album-" + std::to_string(last);
  const gui::Bounds<> rows = testing::bounds_of(w, "album-picker/album-rows");
  const auto in_view = [&] {
    auto row = w.find(bottom);
    return row && row->bounds.origin.y + row->bounds.size.height <=
                      rows.origin.y + rows.size.height + 0.5f;
  };
  EXPECT_FALSE(in_view());
  // The wheel brings the last album into the list and a click on it files the photo.
  for (int i = 0; i < 20 && !in_view(); ++i) {
    w.scroll(rows.center(), {gui::ScrollDelta::Kind::Lines, {0, -10}});
    redraw(w);
  }
  ASSERT_TRUE(in_view());
  press(w, bottom);
  EXPECT_EQ(toast_text(), "Added to “Album 59”: 1");
}

TEST_F(AlbumSheetsTest, ANameSheetOverThePickerClosesAloneAndGivesTheFocusBack) {
  SheetWindow w = open_with(1);
  make_album(w, "Trips", false);
  add_to_album(w);
  ASSERT_TRUE(w.find("album-picker"));
  ASSERT_TRUE(w.find("dialog")->focused);
  // The photo window's keys do not reach the Editor from inside a sheet: the action comes as
  // an application menu sends it to the Editor.
  in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    on_new_album(e, window, cx);
  });
  redraw(w);
  ASSERT_EQ(sheets(w), 2);
  EXPECT_TRUE(w.find("name-sheet"));
  press(w, "name-sheet/cancel");
  EXPECT_EQ(sheets(w), 1);
  EXPECT_TRUE(w.find("album-picker"));
  EXPECT_TRUE(w.find("dialog")->focused);
  // "Close" and "cancel" close the picker and file nothing.
  for (const char* close : {"album-picker/album-none", "album-picker/cancel"}) {
    press(w, close);
    EXPECT_EQ(sheets(w), 0) << close;
    EXPECT_EQ(toast_text(), std::nullopt);
    add_to_album(w);
  }
}

}  // namespace
}  // namespace photo_app::editor
