// The sources sidebar's folder tree and albums when they hold more rows than the column shows:
// the rows in view are built where the scrolled column shows them, and they answer presses
// there.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "app/tests/editor_fixture.h"
#include "catalog/collections.h"
#include "catalog/lists.h"
#include "library/navigation.h"

namespace photo_app::editor {
namespace {

using library::testing::TestPhoto;
using testing::EditorTest;
using testing::EditorWindow;

class SourcesScrollTest : public EditorTest {
 protected:
  // The second round shows what work queued by the first draw has changed, so tests read a settled
  // frame.
  void redraw(EditorWindow& w) {
    kit.settle();
    w.draw();
    kit.settle();
    w.draw();
  }
  // The folder rows the last frame drew, in order.
  std::vector<std::string> folder_rows(EditorWindow& w) {
    std::vector<std::string> out;
    for (const gui::ElementSnapshot& s : w.window().records()) {
      const std::string path = s.id.to_string();
      // Only the last part of the id path counts, so a row's inner elements are not taken for
      // rows. Without a slash rfind gives npos, and adding 1 wraps to 0, which keeps the whole
      // string.
      const std::string leaf = path.substr(path.rfind('/') + 1);
      if (path.find("sources-scroll") != std::string::npos && leaf.starts_with("folder-"))
        out.push_back(leaf);
    }
    return out;
  }
  std::vector<std::string> album_rows(EditorWindow& w) {
    std::vector<std::string> out;
    for (const gui::ElementSnapshot& s : w.window().records()) {
      const std::string path = s.id.to_string();
      const std::string leaf = path.substr(path.rfind('/') + 1);
      if (path.find("sources-scroll") != std::string::npos && leaf.starts_with("album-"))
        out.push_back(leaf);
    }
    return out;
  }
  // Row ids carry the catalogue's folder id, which a test can't know beforehand, so it is looked
  // up by name. An unknown name gives a marker that matches no row and shows up in the failure
  // message.
  std::string row_of(EditorWindow& w, const std::string& name) {
    for (const catalog::FolderCount& f : editor(w).state.library->folders)
      if (f.name == name) return "folder-" + std::to_string(f.id);
    return "<no folder " + name + ">";
  }
};

std::vector<TestPhoto> sixty_folders() {
  std::vector<TestPhoto> photos;
  for (int i = 0; i < 60; ++i) {
    TestPhoto p;
    // Two digits make the order by name the same as the order by number; unpadded, f10 would sort
    // before f2.
    p.folder = fmt::format("f{:02}", i);
    p.name = "p.png";
    photos.push_back(p);
  }
  return photos;
}

TEST_F(SourcesScrollTest, AScrolledTreeShowsAndPressesTheRowsInView) {
  EditorWindow w = open_library_with(sixty_folders(), "scroll", {1200, 800});
  redraw(w);
  const auto scroll = w.find("sources-scroll");
  ASSERT_TRUE(scroll);
  std::vector<std::string> rows = folder_rows(w);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), row_of(w, "f00"));
  EXPECT_LT(rows.size(), 60u) << "rows out of view are not built";
  EXPECT_FALSE(w.find(row_of(w, "f59")));

  // Far more than the list is high, so the column stops at its end whatever the row height is.
  w.scroll(scroll->bounds.center(), gui::ScrollDelta{.value = {0, -100000}});
  redraw(w);
  rows = folder_rows(w);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), row_of(w, "f59"));
  const std::string last = row_of(w, "f59");
  const auto shown_row = w.find(last);
  ASSERT_TRUE(shown_row);
  EXPECT_GE(shown_row->bounds.top(), scroll->bounds.top());
  EXPECT_LE(shown_row->bounds.bottom(), scroll->bounds.bottom());
  // The label f59 followed directly by its count of 1 photo.
  EXPECT_EQ(shown_row->text, "f591");

  press_centre(w, last);
  redraw(w);
  const library::Source& source = editor(w).state.library->source;
  ASSERT_TRUE(std::holds_alternative<catalog::scope::Folder>(source));
  // Compares the id the press selected with the row pressed, so a press that landed on a neighbour
  // after scrolling would fail.
  EXPECT_EQ("folder-" + std::to_string(std::get<catalog::scope::Folder>(source).id), last);
}

// Albums below a long tree: none is built until the column scrolls to them, and then they
// show, open on a click and open their menu on a right press.
TEST_F(SourcesScrollTest, AlbumsBelowTheTreeShowAndAnswerOnceScrolledTo) {
  EditorWindow w = open_library_with(sixty_folders(), "albums", {1200, 800});
  std::vector<std::int64_t> albums;
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
      for (const char* name : {"Trip", "Walks", "Best"}) {
        auto made = catalog::create_collection(s.library->catalog, name, false, {});
        // A failed assertion leaves only this lambda, not the test; the size check after the
        // redraw is what stops the test before albums[1] is read.
        ASSERT_TRUE(made);
        albums.push_back(*made);
      }
      // The albums were written straight to the catalogue, so the loaded library has to read its
      // sources again before the sidebar can list them.
      library::reload_sources(*s.library, h);
    });
    cx.notify();
  });
  redraw(w);
  ASSERT_EQ(albums.size(), 3u);
  EXPECT_TRUE(album_rows(w).empty());

  const auto scroll = w.find("sources-scroll");
  ASSERT_TRUE(scroll);
  w.scroll(scroll->bounds.center(), gui::ScrollDelta{.value = {0, -100000}});
  redraw(w);
  EXPECT_EQ(album_rows(w).size(), 3u);
  // Found by id and not by position: albums holds the order of creation, which need not be the
  // order shown.
  const std::string walks = "album-" + std::to_string(albums[1]);
  const auto row = w.find(walks);
  ASSERT_TRUE(row);
  // The name followed by its count, 0 because no photo was added.
  EXPECT_EQ(row->text, "Walks0");
  EXPECT_GE(row->bounds.top(), scroll->bounds.top());
  EXPECT_LE(row->bounds.bottom(), scroll->bounds.bottom());

  press_centre(w, walks);
  redraw(w);
  const library::Source& source = editor(w).state.library->source;
  ASSERT_TRUE(std::holds_alternative<catalog::scope::Collection>(source));
  EXPECT_EQ(std::get<catalog::scope::Collection>(source).id, albums[1]);

  press_centre(w, walks, gui::MouseButton::Right);
  redraw(w);
  EXPECT_TRUE(w.find("context-menu"));
  // Entries count from 0, so this one proves that the menu has at least two.
  EXPECT_TRUE(w.find("menu-item[1]"));
}

}  // namespace
}  // namespace photo_app::editor
