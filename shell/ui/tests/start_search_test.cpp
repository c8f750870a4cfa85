// The start screen's search as a person uses it: typing into the field, reading the rows, keys
// on the screen and on a row.
#include <gtest/gtest.h>

#include "shell/ui/home/start_search.h"
#include "shell/ui/learn.h"
#include "shell/ui/tests/start_fixture.h"
#include "ui/texts/texts.h"

namespace shell::home::view {
namespace {

namespace fs = std::filesystem;
using testing::ScreenWindow;

class StartSearch : public testing::StartFixture {
 protected:
  StartSearch() {
    content->task_list = {
        content->task("import", "Import your photos", "Bring in a folder.", "camera beach"),
        content->task("night", "Night sky", "Stars and the moon.", "dark astro"),
        content->task("dark", "Fix a dark photo", "Brighten the shadows.", "exposure beach"),
        content->task("crop", "Crop and straighten", "Level the horizon.", "rotate"),
        content->task("corners", "Lift dark corners", "Vignette away.", ""),
    };
    content->recent = {home() / "holiday" / "beach.jpg", home() / "dark-archive" / "scan.jpg",
                       home() / "notes.jpg"};
    for (const fs::path& p : content->recent) {
      fs::create_directories(p.parent_path());
      std::ofstream(p) << "x";
    }
    content->guide_list.resize(1);
    content->guide_list[0].id = "g";
    content->sample_list.resize(1);
    content->sample_list[0].key = "lake";
  }
  // The titles of the rows, in order, and the group labels between them.
  std::vector<std::string> rows(ScreenWindow& w) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < 40; ++i) {
      auto e = w.find(gui::ElementId("hit", i).to_string());
      if (!e) break;
      out.push_back(e->a11y.label);
    }
    return out;
  }
};

TEST_F(StartSearch, TitleHitsComeFirstEqualScoresKeepTheListOrderAndFilesFollow) {
  ScreenWindow w = open();
  const std::string field = w.find("start-search")->text;
  EXPECT_NE(field.find("Search tasks and files"), std::string::npos) << field;
  EXPECT_NE(field.find("Ctrl+K"), std::string::npos) << field;
  EXPECT_EQ(w.find("start-search")->bounds.size.width, 340.f);

  type_query(w, "dark");
  EXPECT_EQ(query(w), "dark");
  // Title hits (3 each, in list order), then the one found only in its words though it comes
  // first in the list, then the files: the folder-only match is listed though its name is not.
  EXPECT_EQ(rows(w), (std::vector<std::string>{"Fix a dark photo", "Lift dark corners", "Night sky",
                                               "scan.jpg"}));
  const std::string text = w.find("search-results")->text;
  EXPECT_EQ(text.find("Start with a task"), 0u);
  EXPECT_NE(text.find("Your files"), std::string::npos);
  EXPECT_EQ(text.find("Templates"), std::string::npos);
  EXPECT_NE(w.find(gui::ElementId("hit", 3).to_string())->text.find("dark-archive"),
            std::string::npos);
  EXPECT_FALSE(w.find("start-task-grid"));  // the page's body gave way
}

TEST_F(StartSearch, RowIdsCountAcrossGroupsAndRowsRunTheirAction) {
  ScreenWindow w = open();
  type_query(w, "beach");
  EXPECT_EQ(rows(w),
            (std::vector<std::string>{"Import your photos", "Fix a dark photo", "beach.jpg"}));
  ASSERT_TRUE(w.click(gui::ElementId("hit", 1).to_string()));
  kit.settle();
  EXPECT_EQ(*content->runs, std::vector<std::string>{"dark"});
  EXPECT_TRUE(content->opened.empty());

  // Enter on the focused file row opens that file alone; Ctrl+Enter does nothing there.
  const std::string file_row = gui::ElementId("hit", 2).to_string();
  ASSERT_TRUE(tab_to(w, file_row));
  ASSERT_TRUE(w.keystrokes("ctrl-enter"));
  kit.settle();
  EXPECT_TRUE(content->opened.empty());
  ASSERT_TRUE(w.keystrokes("enter"));
  kit.settle();
  ASSERT_EQ(content->opened.size(), 1u);
  EXPECT_EQ(content->opened[0], std::vector<fs::path>{content->recent[0]});
  EXPECT_EQ(query(w), "beach");  // the row leaves the search as it is
}

TEST_F(StartSearch, SpacesAreNoSearchAndNothingFoundShowsTheEmptyStateOnAnyPage) {
  ScreenWindow w = open();
  type_query(w, "   ");
  EXPECT_TRUE(w.find("start-task-grid"));
  EXPECT_FALSE(w.find("search-results"));
  EXPECT_FALSE(w.find("search-none"));

  // The field is not on the Learn page; a query it holds there still shows the results.
  go_to(w, Page::Learn);
  w.root().read(app()).search_input.update(
      app(), [](gui::widgets::InputState& s, gui::Context<gui::widgets::InputState>& c) {
        s.set_value("zebra", c);
      });
  render(w);
  ASSERT_TRUE(w.find("search-none"));
  EXPECT_NE(w.find("search-none")->text.find("Nothing found"), std::string::npos);
  EXPECT_TRUE(w.find("start-intro"));
  EXPECT_FALSE(w.find("learn-panel"));
  // Emptied, the selected page comes back.
  ASSERT_TRUE(w.keystrokes("escape"));
  kit.settle();
  EXPECT_EQ(query(w), "");
  EXPECT_TRUE(w.find("learn-panel"));
}

TEST_F(StartSearch, CtrlKGoesHomeAndFocusesTheFieldEscapeEmptiesItThenEndsTheGuide) {
  ScreenWindow w = open();
  go_to(w, Page::Samples);
  EXPECT_FALSE(w.find("start-search"));
  ASSERT_TRUE(w.keystrokes("ctrl-k"));
  kit.settle();
  EXPECT_EQ(w.root().read(app()).page, Page::Home);
  w.type_text("crop");
  kit.settle();
  EXPECT_EQ(query(w), "crop");  // the keys went into the field
  EXPECT_EQ(rows(w), std::vector<std::string>{"Crop and straighten"});

  learn::set_guide_run(app(), learn::GuideRun{.steps = {}, .id = "g", .title = "G", .done = {}});
  ASSERT_TRUE(w.keystrokes("escape"));
  kit.settle();
  EXPECT_EQ(query(w), "");
  EXPECT_TRUE(learn::active_guide(app()));
  ASSERT_TRUE(w.keystrokes("escape"));
  kit.settle();
  EXPECT_FALSE(learn::active_guide(app()));

  // Ctrl+F too; Ctrl+Shift+K does not.
  go_to(w, Page::Learn);
  ASSERT_TRUE(tab_to(w, "nav-Learn"));
  ASSERT_TRUE(w.keystrokes("ctrl-shift-k"));
  kit.settle();
  EXPECT_EQ(w.root().read(app()).page, Page::Learn);
  ASSERT_TRUE(w.keystrokes("ctrl-f"));
  kit.settle();
  EXPECT_EQ(w.root().read(app()).page, Page::Home);
}

}  // namespace
}  // namespace shell::home::view
