// The sources sidebar in the real main window: its sections by what the library holds, the
// folder tree with its fold buttons, the highlight, and the rows, menus and buttons clicked as
// a person does, read back from the window, the Editor and the catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "app/actions.h"
#include "app/keymap.h"
#include "app/preferences.h"
#include "app/tests/editor_fixture.h"
#include "app/tests/sheet_window.h"
#include "app/views/sources/sources_sidebar.h"
#include "base/tests/run_tool.h"
#include "catalog/catalog.h"
#include "catalog/collections.h"
#include "gui/platform/test/test_platform.h"
#include "library/albums.h"
#include "library/photo_list.h"
#include "shell/core/preferences.h"
#include "shell/ui/preferences.h"
#include "ui/components/tour.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;
using library::testing::TestPhoto;
using testing::EditorTest;
using testing::EditorWindow;
using testing::SheetTest;
using testing::SheetWindow;

// A row the sidebar shows: its id and its texts (label then count).
struct ShownRow {
  std::string id;
  std::string text;
  friend bool operator==(const ShownRow&, const ShownRow&) = default;
};

bool is_row_id(const std::string& id) {
  for (const char* prefix : {"folder-", "album-", "keyword-"})
    if (id.starts_with(prefix)) return true;
  return id == "all" || id == "last-import" || id == "picked" || id == "edited" || id == "copies";
}

class SourcesSidebarTest : public SheetTest {
 protected:
  // The main window's Editor on a library of `photos`, opened in Library mode; a SheetWindow
  // shows the sheets it opens.
  template <class W = EditorWindow>
  W open_with(const std::vector<TestPhoto>& photos) {
    store_library_of(photos, "sources");
    W w = open_editor_window<W>({}, {1400, 1400});
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
    });
    redraw(w);
    return w;
  }
  static TestPhoto in_folder(std::string folder, std::string name = "p.png") {
    TestPhoto p;
    p.folder = std::move(folder);
    p.name = std::move(name);
    return p;
  }
  void redraw(auto& w) {
    kit.settle();
    w.draw();
    kit.settle();
    w.draw();
  }
  // A press and release of `button` at the element's centre, a second after the last.
  void press(auto& w, const std::string& id, gui::MouseButton button = gui::MouseButton::Left) {
    press_centre(w, id, button);
    redraw(w);
    // Off the sidebar again, so that no row shows the hover fill.
    w.mouse_move({1390, 1390});
    redraw(w);
  }
  // Opens the row's menu and chooses its entry `index`.
  void choose(auto& w, const std::string& row, int index) {
    kit.cx.advance_clock(1s);
    const gui::Point<> at = w.find(row)->bounds.center();
    w.mouse_move(at);
    w.mouse_down(at, gui::MouseButton::Right);
    w.mouse_up(at, gui::MouseButton::Right);
    redraw(w);
    const std::string entry = "menu-item[" + std::to_string(index) + "]";
    ASSERT_TRUE(w.find(entry)) << row;
    press(w, entry);
    EXPECT_FALSE(w.find("context-menu"));
  }
  std::vector<ShownRow> rows(auto& w) {
    std::vector<ShownRow> out;
    for (const gui::ElementSnapshot& s : w.window().records()) {
      const std::string path = s.id.to_string();
      if (path.find("sources-scroll") == std::string::npos) continue;
      const std::string leaf = path.substr(path.rfind('/') + 1);
      if (is_row_id(leaf)) out.push_back({leaf, s.text});
    }
    return out;
  }
  std::vector<std::string> row_ids(auto& w) {
    std::vector<std::string> out;
    for (const ShownRow& r : rows(w)) out.push_back(r.id);
    return out;
  }
  // The rows drawn in the highlight colour.
  std::vector<std::string> highlighted(EditorWindow& w) {
    const gui::Hsla tint = ui::theme::accent_palette(app()).accent_tint;
    std::vector<std::string> out;
    for (const ShownRow& r : rows(w)) {
      const auto s = w.find(r.id);
      if (s && s->background && s->background->color == tint) out.push_back(r.id);
    }
    return out;
  }
  // The left padding of a row: where its label starts, less the icon (15) and the gap (8).
  float left_padding(EditorWindow& w, const std::string& row) {
    const auto r = w.find(row);
    const auto label = w.find(row + "/source-label");
    EXPECT_TRUE(r && label) << row;
    if (!r || !label) return -1;
    return label->bounds.origin.x - r->bounds.origin.x - 15 - 8;
  }
  void set_advanced(bool on) {
    auto next = std::make_shared<Preferences>(current_preferences(app()));
    next->advanced = on;
    shell::set_preferences(shell::preferences(app()), next, app());
    kit.settle();
  }
  const library::Library& shown(auto& w) { return *editor(w).state.library; }
  std::string folder_row(EditorWindow& w, const std::string& name) {
    for (const catalog::FolderCount& f : shown(w).folders)
      if (f.path.filename() == name) return "folder-" + std::to_string(f.id);
    ADD_FAILURE() << name;
    return "";
  }
  std::int64_t make_album(auto& w, const std::string& name, bool smart,
                          const std::vector<std::int64_t>& photos) {
    std::int64_t id = 0;
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
        auto made = catalog::create_collection(s.library->catalog, name, smart, {});
        ASSERT_TRUE(made);
        id = *made;
        if (!photos.empty()) {
          ASSERT_TRUE(catalog::add_to_collection(s.library->catalog, id, photos));
        }
        library::reload_sources(*s.library, h);
      });
      cx.notify();
    });
    redraw(w);
    return id;
  }
  // The title of the sheet the window shows, or a marker when it shows none.
  std::string sheet_title(SheetWindow& w) {
    auto title = w.find("dialog/name-sheet/sheet-title");
    return title ? title->text : "<no sheet>";
  }
  gui::TestPlatform& platform() { return kit.cx.platform(); }
};

// The sidebar alone beside a filler, for an Editor that has no library open (the main
// window shows its start screen then, not the library view).
struct SidebarStand {
  std::optional<gui::Entity<Editor>> editor;
  gui::AnyElement render(gui::Window& window, gui::Context<SidebarStand>& cx) {
    return gui::div()
        .size_full()
        .flex()
        .flex_row()
        .child(editor->update(
            cx,
            [&](Editor& e, gui::Context<Editor>& ecx) { return sources_sidebar(e, window, ecx); }))
        .child(gui::div().id("filler").flex_1().h_full());
  }
};

TEST_F(SourcesSidebarTest, WithoutALibraryTheSidebarTakesNoRoom) {
  auto w = kit.cx.open_window<SidebarStand>(
      gui::Size<>{600, 400}, [&](gui::Window& window, gui::App& a) {
        return a.new_entity<SidebarStand>([&](gui::Context<SidebarStand>& cx) {
          SidebarStand s;
          s.editor = cx.new_entity<Editor>(
              [&](gui::Context<Editor>& ecx) { return Editor::create({}, window, ecx); });
          return s;
        });
      });
  kit.settle();
  w.window().set_recording(true);
  w.draw();
  const auto sidebar = w.find("sources");
  ASSERT_TRUE(sidebar);
  EXPECT_EQ(sidebar->bounds.size.width, 0);
  EXPECT_EQ(sidebar->bounds.size.height, 0);
  EXPECT_EQ(w.find("filler")->bounds.size.width, 600);
  EXPECT_FALSE(w.find("all") || w.find("import"));
}

TEST_F(SourcesSidebarTest, ANewEmptyLibraryShowsTheFourEntriesAndBothHints) {
  EditorWindow w = open_with({});
  const ui::texts::Texts& t = ui::texts::texts();
  const std::vector<ShownRow> fixed = {{"all", "All photos0"},
                                       {"last-import", "Last import0"},
                                       {"picked", "Picked0"},
                                       {"edited", "Edited0"}};
  EXPECT_EQ(rows(w), fixed);
  const std::string all = w.find("sources")->text;
  EXPECT_NE(all.find(t.sources_folder_hint), std::string::npos);
  EXPECT_NE(all.find(t.sources_album_hint), std::string::npos);
  EXPECT_NE(all.find("Albums"), std::string::npos);
  EXPECT_EQ(all.find("Smart albums"), std::string::npos);
  EXPECT_EQ(all.find("Keywords"), std::string::npos);
  EXPECT_TRUE(w.find("add-folder") && w.find("add-album") && w.find("import"));
  EXPECT_FALSE(w.find("add-smart"));
  // The column: 248 px, the import bar at its foot, its bounds kept under "sources".
  const auto sidebar = w.find("sources");
  EXPECT_EQ(sidebar->bounds.size.width, 248);
  const auto target = ui::components::tour::tour_target_bounds(app(), w.window(), "sources");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->origin, sidebar->bounds.origin);
  EXPECT_EQ(highlighted(w), std::vector<std::string>{"all"});

  // `advanced` shows the extra versions (counting 0) and the smart albums' section.
  set_advanced(true);
  redraw(w);
  const std::vector<ShownRow> now = rows(w);
  EXPECT_NE(std::find(now.begin(), now.end(), ShownRow{"copies", "Extra versions0"}), now.end());
  EXPECT_TRUE(w.find("add-smart"));
}

TEST_F(SourcesSidebarTest, ExtraVersionsAndSmartAlbumsShowWhileThereAreSome) {
  EditorWindow w = open_with({in_folder("trip", "a.png"), in_folder("trip", "b.png")});
  EXPECT_FALSE(w.find("copies"));
  in_editor(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    e.state.library->current = e.state.library->photos.front().id;
    e.state.library->selection = {*e.state.library->current};
    cx.notify();
  });
  w.dispatch_action(photo::VirtualCopy{});
  redraw(w);
  ASSERT_TRUE(w.find("copies"));
  EXPECT_EQ(w.find("copies")->text, "Extra versions1");
  // The copy is the current photo now: take it out again.
  ASSERT_EQ(shown(w).counts.virtual_copies, 1u);
  w.dispatch_action(photo::RemoveFromLibrary{});
  redraw(w);
  EXPECT_EQ(shown(w).counts.virtual_copies, 0u);
  EXPECT_FALSE(w.find("copies"));

  const std::int64_t smart = make_album(w, "Best", true, {});
  EXPECT_TRUE(w.find("add-smart"));
  EXPECT_TRUE(w.find("album-" + std::to_string(smart)));
  press(w, "album-" + std::to_string(smart), gui::MouseButton::Right);
  press(w, "menu-item[1]");
  EXPECT_FALSE(w.find("add-smart"));
}

TEST_F(SourcesSidebarTest, KeywordsListTheFirstTwoHundredByName) {
  TestPhoto p = in_folder("kw");
  for (int i = 0; i < 250; ++i) p.keywords.push_back(fmt::format("k{:03}", i));
  EditorWindow w = open_with({p});
  // The column shows a part of the list at a time: scrolled down a screen at a time to its
  // end, every row seen is collected once, in the order they stand.
  const auto scroll = w.find("sources-scroll");
  ASSERT_TRUE(scroll);
  std::vector<std::string> keywords;
  std::vector<std::string> last;
  std::size_t shown_at_most = 0;
  std::optional<std::string> k010_text;
  for (int step = 0; step < 40; ++step) {
    std::vector<std::string> shown;
    for (const std::string& id : row_ids(w))
      if (id.starts_with("keyword-")) shown.push_back(id);
    if (step > 0 && shown == last) break;
    // The rows built are those in view, one under the other at the row height.
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const gui::Bounds<gui::Pixels> row = w.find(shown[i])->bounds;
      EXPECT_TRUE(row.bottom() > scroll->bounds.top() && row.top() < scroll->bounds.bottom())
          << shown[i];
      if (i > 0) {
        EXPECT_FLOAT_EQ(row.top() - w.find(shown[i - 1])->bounds.top(), 32.0f) << shown[i];
      }
    }
    shown_at_most = std::max(shown_at_most, shown.size());
    for (const std::string& id : shown)
      if (std::find(keywords.begin(), keywords.end(), id) == keywords.end()) keywords.push_back(id);
    if (const auto row = w.find("keyword-k010")) k010_text = row->text;
    last = std::move(shown);
    w.scroll(scroll->bounds.center(), gui::ScrollDelta{.value = {0, -600}});
    redraw(w);
  }
  EXPECT_LT(shown_at_most, 200u) << "rows out of view are not built";
  ASSERT_EQ(keywords.size(), 200u);
  EXPECT_EQ(keywords.front(), "keyword-k000");
  EXPECT_EQ(keywords.back(), "keyword-k199");
  EXPECT_TRUE(std::is_sorted(keywords.begin(), keywords.end()));
  EXPECT_EQ(k010_text, "k0101");
}

// Folders nest under the nearest listed folder above them; depth shows as left padding.
TEST_F(SourcesSidebarTest, FoldersFormATreeByTheirPaths) {
  struct Case {
    std::vector<std::string> folders;  // below the library fixture's folder
    // Shown in this order, with these depths; the last field: has a fold button.
    std::vector<std::tuple<std::string, int, bool>> tree;
  };
  const Case cases[] = {
      {{"p/Z", "p/A/B/C", "p/A", "p/A/B"},
       {{"A", 0, true}, {"B", 1, true}, {"C", 2, false}, {"Z", 0, false}}},
      {{"p/A/C", "p/A/B"}, {{"B", 0, false}, {"C", 0, false}}},
      // A name that only starts like another does not nest under it.
      {{"p/Photos 2024", "p/Photos/2024", "p/Photos"},
       {{"Photos", 0, true}, {"2024", 1, false}, {"Photos 2024", 0, false}}},
  };
  for (const Case& c : cases) {
    std::vector<TestPhoto> photos;
    for (const std::string& f : c.folders) photos.push_back(in_folder(f));
    EditorWindow w = open_with(photos);
    std::vector<std::string> expected, shown_ids;
    for (const auto& [name, depth, fold] : c.tree) {
      const std::string row = folder_row(w, name);
      expected.push_back(row);
      EXPECT_EQ(left_padding(w, row), 12 + 16 * depth) << name;
      const auto button = w.find(row + "/fold-" + row.substr(7));
      EXPECT_EQ(button.has_value(), fold) << name;
      if (button) {
        EXPECT_GT(button->bounds.origin.x, w.find(row + "/source-label")->bounds.origin.x);
      }
      EXPECT_EQ(w.find(row)->text, name + "1");
    }
    for (const std::string& id : row_ids(w))
      if (id.starts_with("folder-")) shown_ids.push_back(id);
    EXPECT_EQ(shown_ids, expected) << c.folders.front();
  }
}

TEST_F(SourcesSidebarTest, FoldButtonsHideWhatIsInsideAndTheHighlightGoesWithTheRow) {
  EditorWindow w =
      open_with({in_folder("p/A"), in_folder("p/A/B"), in_folder("p/A/B/C"), in_folder("p/Z")});
  const std::string a = folder_row(w, "A"), b = folder_row(w, "B"), c = folder_row(w, "C"),
                    z = folder_row(w, "Z");
  const auto folders = [&] {
    std::vector<std::string> out;
    for (const std::string& id : row_ids(w))
      if (id.starts_with("folder-")) out.push_back(id);
    return out;
  };
  press(w, c);
  EXPECT_EQ(highlighted(w), std::vector<std::string>{c});
  EXPECT_TRUE(std::holds_alternative<catalog::scope::Folder>(shown(w).source));

  const std::string fold_a = "fold-" + a.substr(7), fold_b = "fold-" + b.substr(7);
  press(w, fold_b);
  EXPECT_EQ(folders(), (std::vector<std::string>{a, b, z}));
  EXPECT_TRUE(highlighted(w).empty());  // the current folder is hidden: nothing lit
  // The press stayed on the button: the source is still the hidden folder.
  EXPECT_EQ(std::get<catalog::scope::Folder>(shown(w).source).id, std::stoll(c.substr(7)));
  press(w, fold_a);
  EXPECT_EQ(folders(), (std::vector<std::string>{a, z}));
  press(w, fold_a);  // B is still folded
  EXPECT_EQ(folders(), (std::vector<std::string>{a, b, z}));
  press(w, fold_b);
  EXPECT_EQ(folders(), (std::vector<std::string>{a, b, c, z}));
  EXPECT_EQ(highlighted(w), std::vector<std::string>{c});
  EXPECT_TRUE(editor(w).folded_folders.empty());

  // Under the pointer the hover fill replaces the highlight; off it the tint is back.
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(app());
  w.mouse_move(w.find(c)->bounds.center());
  redraw(w);
  EXPECT_EQ(w.find(c)->background->color, p.hover_overlay);
  w.mouse_move(w.find("all")->bounds.center());
  redraw(w);
  EXPECT_EQ(w.find(c)->background->color, p.accent_tint);
}

// A row's click rebuilds the list for its source (also when it is the current one already):
// what was selected goes, and the rebuilt list's first photo becomes current and selected, as
// every rebuild of the list without a current photo does.
TEST_F(SourcesSidebarTest, ARowClickShowsItsSourceAndForgetsTheSelection) {
  TestPhoto tagged = in_folder("trip", "t.png");
  tagged.keywords = {"harbour"};
  tagged.flag = library::Flag::Picked;
  EditorWindow w = open_with({tagged, in_folder("trip", "u.png"), in_folder("trip", "v.png")});
  const std::int64_t t = shown(w).photos.front().id;
  const std::int64_t u = shown(w).photos[1].id;
  const std::int64_t album = make_album(w, "Trip", false, {u});
  const std::string album_row = "album-" + std::to_string(album);
  struct Case {
    std::string row;
    std::vector<std::int64_t> listed;
  };
  const Case cases[] = {{"picked", {t}},
                        {"keyword-harbour", {t}},
                        {album_row, {u}},
                        {album_row, {u}},
                        {"edited", {}}};
  for (const Case& c : cases) {
    in_editor(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      e.state.library->current = e.state.library->photos.back().id;
      e.state.library->selection = {e.state.library->photos.back().id, t};
      cx.notify();
    });
    press(w, c.row);
    EXPECT_EQ(highlighted(w), std::vector<std::string>{c.row});
    std::vector<std::int64_t> listed;
    for (const catalog::PhotoRow& row : shown(w).photos) listed.push_back(row.id);
    EXPECT_EQ(listed, c.listed) << c.row;
    const std::vector<std::int64_t> first =
        listed.empty() ? std::vector<std::int64_t>{} : std::vector<std::int64_t>{listed.front()};
    EXPECT_EQ(shown(w).selection, first) << c.row;
    EXPECT_EQ(shown(w).current.has_value(), !listed.empty()) << c.row;
  }
}

TEST_F(SourcesSidebarTest, DeletingAnAlbumFromItsMenu) {
  ZV_REQUIRE_TOOLS(base::testing::have_tool("sqlite3"), "sqlite3 is not installed");
  EditorWindow w = open_with({in_folder("trip", "a.png"), in_folder("trip", "b.png")});
  const std::vector<std::int64_t> both = {shown(w).photos[0].id, shown(w).photos[1].id};
  const std::int64_t shown_album = make_album(w, "Shown", false, both);
  const std::int64_t other = make_album(w, "Other", false, both);
  const auto members = [&](std::int64_t album) {
    return base::testing::run_tool(
        {"sqlite3", (shown(w).catalog.folder() / catalog::catalog_file_name).string(),
         "SELECT count(*) FROM collection_photos WHERE collection = " + std::to_string(album)});
  };
  press(w, "album-" + std::to_string(shown_album));
  in_editor(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    e.state.library->current = both[1];
    e.state.library->selection = both;
    cx.notify();
  });
  redraw(w);

  // Another album goes: the source and the selection stay.
  choose(w, "album-" + std::to_string(other), 1);
  EXPECT_FALSE(w.find("album-" + std::to_string(other)));
  EXPECT_EQ(members(other), "0\n");
  EXPECT_EQ(std::get<catalog::scope::Collection>(shown(w).source).id, shown_album);
  EXPECT_EQ(shown(w).selection, both);

  // The shown one goes: All photos, the selection forgotten (the rebuilt list's first photo is
  // current and selected, as after any choice of a source), no undo step.
  const std::size_t steps = shown(w).undo_stack.size();
  choose(w, "album-" + std::to_string(shown_album), 1);
  EXPECT_EQ(highlighted(w), std::vector<std::string>{"all"});
  ASSERT_EQ(shown(w).photos.size(), 2u);
  EXPECT_EQ(shown(w).selection, std::vector<std::int64_t>{shown(w).photos.front().id});
  EXPECT_EQ(shown(w).undo_stack.size(), steps);
  EXPECT_EQ(members(shown_album), "0\n");
  EXPECT_NE(w.find("sources")->text.find(ui::texts::texts().sources_album_hint), std::string::npos);
}

TEST_F(SourcesSidebarTest, RenamingAnAlbumAsksForItsNameAndKeepsItsId) {
  SheetWindow w = open_with<SheetWindow>({in_folder("trip")});
  const std::int64_t alpha = make_album(w, "Alpha", false, {});
  const std::int64_t beta = make_album(w, "Beta", false, {});
  const auto albums = [&] {
    std::vector<std::string> out;
    for (const std::string& id : row_ids(w))
      if (id.starts_with("album-")) out.push_back(id);
    return out;
  };
  const std::string a = "album-" + std::to_string(alpha), b = "album-" + std::to_string(beta);
  EXPECT_EQ(albums(), (std::vector<std::string>{a, b}));
  choose(w, a, 0);
  // The name sheet in rename mode, holding the album's name.
  EXPECT_EQ(sheet_title(w), "Rename album");
  ASSERT_TRUE(w.find("name-sheet/name-field"));
  EXPECT_EQ(w.find("name-sheet/name-field")->text, "Alpha");
  // The sheet confirmed with the name replaced.
  press(w, "name-sheet/name-field");
  ASSERT_TRUE(w.keystrokes("ctrl-a"));
  w.type_text("Zeta");
  press(w, "name-sheet/name-ok");
  EXPECT_FALSE(w.find("name-sheet"));
  redraw(w);
  EXPECT_EQ(albums(), (std::vector<std::string>{b, a}));
  EXPECT_EQ(w.find(a)->text, "Zeta0");
}

TEST_F(SourcesSidebarTest, TheFolderMenuSyncsInPlaceAndRevealsTheFolder) {
  EditorWindow w = open_with({in_folder("p/A", "old.png")});
  const std::string a = folder_row(w, "A");
  const std::filesystem::path folder = shown(w).folders.front().path;
  library::testing::write_picture(folder / "new.png", 8, 6);
  const std::filesystem::path elsewhere = home() / "Imported";
  in_editor(w, [&](Editor& e, gui::Window&, gui::Context<Editor>&) {
    e.state.store.import_folder = elsewhere;  // a sync never copies there
  });

  choose(w, a, 0);
  ASSERT_TRUE(kit.cx.run_until([&] { return editor(w).state.running_jobs.empty(); }, 20s));
  redraw(w);
  EXPECT_EQ(w.find(a)->text, "A2");
  bool found = false;
  for (const catalog::PhotoRow& row : shown(w).photos)
    if (row.path == folder / "new.png") found = true;
  EXPECT_TRUE(found);
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "new.png"));

  choose(w, a, 1);
  ASSERT_EQ(platform().revealed_paths().size(), 1u);
  EXPECT_EQ(platform().revealed_paths()[0], folder);
}

TEST_F(SourcesSidebarTest, TheButtonsAskForPhotosOrOpenTheNameSheet) {
  SheetWindow w = open_with<SheetWindow>({in_folder("trip")});
  // "add-folder" and "import" make the same request.
  for (const char* button : {"add-folder", "import"}) {
    press(w, button);
    ASSERT_EQ(platform().pending_path_prompts().size(), 1u) << button;
    const gui::PathPromptOptions& asked = platform().pending_path_prompts().front().options;
    EXPECT_EQ(asked.prompt, "Choose photos or folders");
    EXPECT_TRUE(asked.files && asked.directories && asked.multiple);
    platform().pending_path_prompts().clear();
    redraw(w);
  }
  press(w, "add-album");
  EXPECT_EQ(sheet_title(w), "New album");
  EXPECT_TRUE(w.find("name-sheet/with-selected"));
  press(w, "name-sheet/cancel");
  set_advanced(true);
  redraw(w);
  press(w, "add-smart");
  EXPECT_EQ(sheet_title(w), "New smart album");
  EXPECT_FALSE(w.find("name-sheet/with-selected"));
}

}  // namespace
}  // namespace photo_app::editor
