// The library view's toolbar row (filter chips, colour label chips, search field, sort menu)
// and the text inputs' subscriptions, used by mouse and keyboard in a stand view on the real
// Editor with libraries made at test time; the list queries watched through SQLite's trace hook.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/editor/menus_chips.h"
#include "app/tests/library_stand.h"
#include "app/views/library/filter_bar.h"
#include "catalog/photos.h"
#include "gui/widgets/input.h"
#include "library/edits.h"
#include "library/navigation.h"
#include "ui/components/tour.h"

namespace photo_app::editor {
namespace {

using library::testing::TestPhoto;
using testing::LibraryStandTest;
using testing::StandWindow;
using Flag = catalog::Flag;

// The expanded text of every photo list query run on the connection while it lives.
class ListQueries {
 public:
  // The hook is handed `this`, so the object must stay at one address while it is registered; a
  // copy would leave SQLite filling the first object. A connection has a single trace callback, so
  // a second ListQueries on the same catalog would replace the first.
  explicit ListQueries(catalog::Catalog& catalog) : db_(catalog.connection().handle()) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &ListQueries::on_statement, this);
  }
  // An empty mask and a null callback take the hook off before `seen` is destroyed. The connection
  // therefore has to outlive this object.
  ~ListQueries() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  std::vector<std::string> seen;

 private:
  // For SQLITE_TRACE_STMT the third argument is the prepared statement about to run; the second is
  // the pointer given at registration, here the ListQueries.
  static int on_statement(unsigned, void* self, void* stmt, void*) {
    auto* s = static_cast<sqlite3_stmt*>(stmt);
    // The photo list's rows, read with the source, filter and order in one statement.
    const std::string_view text = sqlite3_sql(s);
    // Both parts of the text have to match, which keeps differently worded reads of the photos
    // table out of the count. This ties the class to the wording of the list query: if its first
    // columns or its FROM clause change, `seen` stays empty and the count in the search test
    // fails.
    if (text.starts_with("SELECT p.id, p.path") && text.find("FROM photos p WHERE") != text.npos) {
      // The expanded text has the bound values written in, so a search shows up as %abc% instead
      // of a parameter mark. It is null when memory runs out or the text passes SQLite's length
      // limit; the query is then still counted, with an empty string.
      char* expanded = sqlite3_expanded_sql(s);
      static_cast<ListQueries*>(self)->seen.emplace_back(expanded ? expanded : "");
      // The expanded string belongs to the caller and comes from SQLite's allocator. It has been
      // copied into `seen` by now, and freeing null does nothing.
      sqlite3_free(expanded);
    }
    return 0;
  }
  sqlite3* db_;
};

TestPhoto photo(std::string name, std::uint8_t rating, Flag flag, catalog::ColorLabel label) {
  TestPhoto p;
  p.name = std::move(name);
  p.rating = rating;
  p.flag = flag;
  p.label = label;
  return p;
}

class FilterBarTest : public LibraryStandTest {
 protected:
  // Four photos: a picked red five, a rejected three without label, a blue one-star and a
  // picked two without label; the view switch stands in as an empty element.
  StandWindow open_filter_bar() {
    // The values are chosen so that the filters give different lists: picked gives a and d,
    // rejected gives b, three stars and up gives a and b. No photo is edited, so that filter gives
    // an empty list.
    make_library_with("filters", {photo("a.png", 5, Flag::Picked, catalog::ColorLabel::Red),
                                  photo("b.png", 3, Flag::Rejected, catalog::ColorLabel::None),
                                  photo("c.png", 1, Flag::None, catalog::ColorLabel::Blue),
                                  photo("d.png", 2, Flag::Picked, catalog::ColorLabel::None)});
    return open_stand([](Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
      return toolbar_row(e, w, cx, gui::div().id("view-switch").w(gui::px(120)).h(gui::px(28)));
    });
  }
  // listed() follows the current sort order; sorting this copy by name lets the filter tests
  // compare contents without depending on that order.
  std::vector<std::string> sorted_list() {
    std::vector<std::string> names = listed();
    std::sort(names.begin(), names.end());
    return names;
  }
  using Names = std::vector<std::string>;
};

TEST_F(FilterBarTest, ChipsNarrowTheListAndShowWhichFilterIsOn) {
  set_preferences([](Preferences& p) { p.advanced = true; });
  StandWindow w = open_filter_bar();
  EXPECT_EQ(sorted_list(), (Names{"a.png", "b.png", "c.png", "d.png"}));
  EXPECT_TRUE(selected(w, "f-all"));
  const Names all{"a.png", "b.png", "c.png", "d.png"};
  // The steps form one sequence on one window: each starts from the filter the previous one left,
  // so inserting or reordering a step changes what later ones should list.
  struct Step {
    const char* chip;
    Names listed;
    std::vector<const char*> active;  // of the five chips
  };
  // "Picked" and "Not used" share one field; "3 stars and up" combines with the flag.
  const Step steps[] = {
      {"f-picked", {"a.png", "d.png"}, {"f-picked"}},
      {"f-rejected", {"b.png"}, {"f-rejected"}},
      {"f-rejected", all, {"f-all"}},
      {"f-picked", {"a.png", "d.png"}, {"f-picked"}},
      {"f-three", {"a.png"}, {"f-picked", "f-three"}},
      {"f-all", all, {"f-all"}},
      {"f-three", {"a.png", "b.png"}, {"f-three"}},
      {"f-three", all, {"f-all"}},
      {"f-edited", {}, {"f-edited"}},
      {"f-edited", all, {"f-all"}},
  };
  // With f-picked on, f-three leaves a.png because d.png has two stars; f-all then drops both
  // filters, so the next f-three lists a.png and b.png.
  for (const Step& s : steps) {
    click(w, s.chip);
    EXPECT_EQ(sorted_list(), s.listed) << "after " << s.chip;
    for (const char* chip : {"f-all", "f-picked", "f-three", "f-edited", "f-rejected"}) {
      const bool on = std::find_if(s.active.begin(), s.active.end(), [&](const char* a) {
                        return std::string_view(a) == chip;
                      }) != s.active.end();
      EXPECT_EQ(selected(w, chip), on) << chip << " after " << s.chip;
    }
  }
}

TEST_F(FilterBarTest, NotUsedIsOfferedOnlyWithTheAdvancedPreferenceButItsFilterStillHolds) {
  StandWindow w = open_filter_bar();
  EXPECT_FALSE(w.find("f-rejected"));
  for (const char* id : {"f-all", "f-picked", "f-three", "f-edited"}) EXPECT_TRUE(w.find(id)) << id;
  // A rejected filter set while the chip was offered keeps filtering, and "All" is not active.
  on_stand(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    // The chip is not drawn, so its handler is called directly with the entry from the chip table.
    // The lookup result is dereferenced without a check, so the id has to be in that table.
    on_filter_chip_click(e, *find_setter(filter_chip_toggles(), "f-rejected"), window, cx);
  });
  EXPECT_EQ(listed(), (Names{"b.png"}));
  EXPECT_FALSE(selected(w, "f-all"));
  // The chips sit in the tour target "filters", which records where they are.
  const std::optional<gui::Bounds<gui::Pixels>> target =
      ui::components::tour::tour_target_bounds(app(), w.window(), "filters");
  ASSERT_TRUE(target);
  EXPECT_TRUE(target->contains(w.find("f-picked")->bounds.center()));
}

TEST_F(FilterBarTest, ColourLabelChipsToggleAndNoneIsLabelZeroNotEveryPhoto) {
  StandWindow w = open_filter_bar();
  const Names all{"a.png", "b.png", "c.png", "d.png"};
  struct Step {
    const char* chip;
    Names listed;
  };
  // The third and fourth steps go from red straight to blue: a label click replaces the label
  // filter instead of adding to it, so c.png is listed and a.png is gone. None lists the two
  // photos without a label, while having no label filter lists four.
  const Step steps[] = {
      {"f-label-red", {"a.png"}},           {"f-label-red", all},
      {"f-label-red", {"a.png"}},           {"f-label-blue", {"c.png"}},
      {"f-label-none", {"b.png", "d.png"}}, {"f-label-none", all},
  };
  for (const Step& s : steps) {
    click(w, s.chip);
    EXPECT_EQ(sorted_list(), s.listed) << "after " << s.chip;
  }
  click(w, "f-label-green");
  EXPECT_TRUE(selected(w, "f-label-green"));
  EXPECT_FALSE(selected(w, "f-label-red"));
  EXPECT_TRUE(listed().empty());
  EXPECT_FALSE(selected(w, "f-all"));  // a label filter is a filter
  // The swatch is the label's colour; its tooltip names it.
  const std::optional<gui::ElementSnapshot> red = w.find("f-label-red");
  ASSERT_TRUE(red && red->background);
  EXPECT_EQ(label_filter_tooltip(1).title.view(), "Red");
  EXPECT_EQ(label_filter_tooltip(0).title.view(), "No colour");
  EXPECT_EQ(label_filter_tooltip(5).description->view(),
            "Show only photos with this colour; click again to show all.");
}

TEST_F(FilterBarTest, EachSearchKeystrokeRunsOneQueryAndTextMatchesLiterally) {
  make_library_with("search", {photo("100%.png", 0, Flag::None, catalog::ColorLabel::None),
                               photo("it's.png", 0, Flag::None, catalog::ColorLabel::None),
                               photo("abc.png", 0, Flag::None, catalog::ColorLabel::None),
                               photo("plain.png", 0, Flag::None, catalog::ColorLabel::None)});
  StandWindow w = open_stand([](Editor& e, gui::Window& win, gui::Context<Editor>& cx) {
    return toolbar_row(e, win, cx, gui::div());
  });
  EXPECT_TRUE(w.find("search-placeholder"));
  EXPECT_EQ(w.find("search-placeholder")->text, "Search: name, keyword, camera, title");
  click(w, "search");
  // The catalog is reached inside on_stand, so the watcher is built there with emplace, which
  // constructs it in place and keeps the registered address valid. Starting after the click leaves
  // the queries of opening and focusing out of the count.
  std::optional<ListQueries> queries;
  on_stand(w, [&](Editor& e, gui::Window&, gui::Context<Editor>&) {
    queries.emplace(e.state.library->catalog);
  });
  w.type_text("abc");
  kit.settle();
  w.draw();
  ASSERT_EQ(queries->seen.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string typed = std::string("abc").substr(0, i + 1);
    EXPECT_NE(queries->seen[i].find("%" + typed + "%"), std::string::npos) << queries->seen[i];
  }
  EXPECT_EQ(listed(), (Names{"abc.png"}));
  EXPECT_EQ(stand_library().filter.text, "abc");
  EXPECT_FALSE(w.find("search-placeholder"));  // the text replaces the placeholder
  // Taking the hook off here keeps the queries of the remaining clicks and cases out of the
  // record; `queries` must not be read after this.
  queries.reset();

  // "All" leaves the search alone and shows active while text is set.
  click(w, "f-all");
  EXPECT_EQ(stand_library().filter.text, "abc");
  EXPECT_TRUE(selected(w, "f-all"));

  // LIKE's wildcards and a quote are only characters of the text.
  const struct {
    const char* text;
    Names listed;
  } cases[] = {{"%", {"100%.png"}}, {"'", {"it's.png"}}, {"_", {}}};
  // Used as wildcards, % and _ would each match the four names. Taken literally, % finds 100%.png
  // and _ finds nothing, since no name holds an underscore. The quote would end a string literal
  // if it were pasted into the SQL.
  for (const auto& c : cases) {
    // The field still holds the text of the previous round, abc at first, and typing would add to
    // it. It is not clicked again, so type_text relies on the focus staying there.
    on_stand(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      e.search_input.update(cx, [](gui::widgets::InputState& s,
                                   gui::Context<gui::widgets::InputState>& scx) { s.clear(scx); });
    });
    w.type_text(c.text);
    kit.settle();
    w.draw();
    EXPECT_EQ(listed(), c.listed) << c.text;
  }
}

// The search input belongs to the Editor and exists without a library, so text can reach it with
// no filter to write to. The test shows the input a second time in `field` because the toolbar row
// does not offer it in that state.
TEST_F(FilterBarTest, SearchWithoutALibraryKeepsNoText) {
  StandWindow w = open_stand([](Editor& e, gui::Window& win, gui::Context<Editor>& cx) {
    return gui::div()
        .child(toolbar_row(e, win, cx, gui::div()))
        .child(gui::div()
                   .id("field")
                   .w(gui::px(200))
                   .child(gui::widgets::text_input(e.search_input, win, cx)));
  });
  ASSERT_FALSE(stand_editor().state.library);
  EXPECT_FALSE(w.find("search-placeholder"));  // no row without a library
  click(w, "field");
  const std::uint64_t frames = w.frame_count();
  w.type_text("x");
  kit.settle();
  w.draw();
  EXPECT_GT(w.frame_count(), frames);
  EXPECT_FALSE(stand_editor().state.library);
}

TEST_F(FilterBarTest, TheSortMenuOffersSixOrdersInOrderAndSavesTheChoice) {
  StandWindow w = open_filter_bar();
  EXPECT_EQ(w.find("sort-menu")->text, "Newest first");
  click(w, "sort-menu");
  const char* ids[] = {"sort-TakenNewest", "sort-TakenOldest", "sort-Name",
                       "sort-Edited",      "sort-Rating",      "sort-Label"};
  const char* labels[] = {"Newest first", "Oldest first", "File name",
                          "Last edited",  "Stars",        "Colour label"};
  float last_y = -1;
  for (std::size_t i = 0; i < 6; ++i) {
    const std::optional<gui::ElementSnapshot> entry = w.find(ids[i]);
    ASSERT_TRUE(entry) << ids[i];
    EXPECT_EQ(entry->text, labels[i]);
    // A strictly growing y proves the order on screen, which finding the six ids alone would not
    // show.
    EXPECT_GT(entry->bounds.origin.y, last_y) << ids[i];
    last_y = entry->bounds.origin.y;
  }
  click(w, "sort-Rating");
  EXPECT_FALSE(w.find("sort-Rating"));  // the menu closed
  EXPECT_EQ(stand_library().sort, settings::SortOrder::Rating);
  EXPECT_EQ(listed().front(), "a.png");  // the five stars first
  EXPECT_EQ(w.find("sort-menu")->text, "Stars");
  // jq prints a JSON string with its quotes, hence the escaped ones in the expected value. The
  // check comes last because a missing jq skips the test at this point, after the earlier
  // expectations have run.
  const std::optional<std::string> sort = testing::jq(".sort", saved_preferences());
  if (!sort) GTEST_SKIP() << "jq is not available";
  EXPECT_EQ(*sort, "\"rating\"");
}

TEST_F(FilterBarTest, ASortChosenWithoutALibraryIsStillSaved) {
  StandWindow w =
      open_stand([](Editor&, gui::Window&, gui::Context<Editor>&) { return gui::div(); });
  ASSERT_FALSE(stand_editor().state.library);
  // There is no sort menu on screen here, so the choice is made through its handler. The
  // preference has to be stored even though there is no list to reorder.
  on_stand(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    on_sort_choice(e, settings::SortOrder::Rating, window, cx);
  });
  EXPECT_EQ(current_preferences(app()).sort, settings::SortOrder::Rating);
  const std::optional<std::string> sort = testing::jq(".sort", saved_preferences());
  if (!sort) GTEST_SKIP() << "jq is not available";
  EXPECT_EQ(*sort, "\"rating\"");
}

// --- the text inputs ------------------------------------------------------------------------

class TextInputsTest : public LibraryStandTest {
 protected:
  // The title, caption and keyword inputs of the stand's Editor, the first photo current.
  StandWindow open_inputs() {
    make_library_with("inputs", {photo("a.png", 0, Flag::None, catalog::ColorLabel::None)});
    StandWindow w = open_stand([](Editor& e, gui::Window& win, gui::Context<Editor>& cx) {
      const auto field = [&](const char* id, const gui::Entity<gui::widgets::InputState>& input) {
        return gui::div().id(id).w(gui::px(200)).child(gui::widgets::text_input(input, win, cx));
      };
      return gui::div()
          .flex()
          .flex_col()
          .gap(gui::px(8))
          .child(field("title", e.title_input))
          .child(field("caption", e.caption_input))
          .child(field("keywords", e.keyword_input));
    });
    return w;
  }
  // Reads the photo from the catalog, so it shows what was committed and not what an input holds.
  // It needs a current photo, as `current` is dereferenced. The cast is there because read_photo
  // takes a mutable catalog while the library is held const.
  catalog::Photo stored() {
    const library::Library& l = stand_library();
    auto read = catalog::read_photo(const_cast<catalog::Catalog&>(l.catalog), *l.current);
    // An ASSERT returns without a value, so it cannot be used in a function that returns one; a
    // failed read is recorded here and an empty photo goes back.
    EXPECT_TRUE(read);
    return read ? *read : catalog::Photo{};
  }
  void type(StandWindow& w, std::string_view text) {
    w.type_text(text);
    kit.settle();
    w.draw();
  }
  void keys(StandWindow& w, std::string_view keys) {
    // ASSERT leaves just this helper: the calling test goes on after a refused keystroke, with the
    // failure recorded.
    ASSERT_TRUE(w.keystrokes(keys));
    kit.settle();
    w.draw();
  }
};

TEST_F(TextInputsTest, TitleCommitsOnReturnAndAgainWhenTheFieldIsLeft) {
  StandWindow w = open_inputs();
  click(w, "title");
  type(w, "Harbour");
  EXPECT_EQ(stored().title, "");  // typing alone commits nothing
  keys(w, "enter");
  EXPECT_EQ(stored().title, "Harbour");
  // Changed elsewhere meanwhile: leaving the field commits its text a second time.
  on_stand(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    // The title changes in the library while the input keeps Harbour and the focus. That
    // difference is what makes the commit on leaving visible.
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::set_title_or_caption(s, h, library::TextField::Title, "Other");
    });
  });
  // Without this check the next title expectation could pass with the first commit still in place.
  ASSERT_EQ(stored().title, "Other");
  click(w, "caption");
  EXPECT_EQ(stored().title, "Harbour");
  // The caption commits on leaving alone.
  type(w, "Boats at dawn");
  click(w, "title");
  EXPECT_EQ(stored().caption, "Boats at dawn");
}

TEST_F(TextInputsTest, KeywordsAreAddedOnReturnOnlyAndTheFieldEmpties) {
  StandWindow w = open_inputs();
  click(w, "keywords");
  type(w, "fox");
  click(w, "caption");  // leaving adds nothing
  EXPECT_TRUE(stored().keywords.empty());
  // The text stays in the field after leaving, which is why Return further down can add fox
  // without typing it again.
  EXPECT_EQ(stand_editor().keyword_input.read(app()).value(), "fox");
  click(w, "keywords");
  keys(w, "enter");
  EXPECT_EQ(stored().keywords, (std::vector<std::string>{"fox"}));
  EXPECT_EQ(stand_editor().keyword_input.read(app()).value(), "");
}

TEST_F(TextInputsTest, SmartAlbumRulesCommitOnlyWhileASmartAlbumIsShown) {
  make_library_with("rules", {photo("a.png", 0, Flag::None, catalog::ColorLabel::None)});
  StandWindow w = open_stand([](Editor& e, gui::Window& win, gui::Context<Editor>& cx) {
    return gui::div()
        .flex()
        .flex_col()
        .child(gui::div()
                   .id("rule-keyword")
                   .w(gui::px(300))
                   .child(gui::widgets::text_input(e.rule_keyword_input, win, cx)))
        .child(gui::div()
                   .id("rule-camera")
                   .w(gui::px(300))
                   .child(gui::widgets::text_input(e.rule_camera_input, win, cx)));
  });
  std::int64_t album = 0;
  on_stand(w, [&](Editor& e, gui::Window&, gui::Context<Editor>&) {
    album = *catalog::create_collection(e.state.library->catalog, "Beach", true, {});
  });
  // Loads the album anew on each call, so it sees the latest commit. The return type is deduced as
  // a value, so the rules are copied out before the loaded collection goes away. The two
  // dereferences expect the read to succeed and the album to exist.
  const auto rules = [&] {
    return (*catalog::load_collection(const_cast<catalog::Catalog&>(stand_library().catalog),
                                      album))
        ->rules;
  };
  // A folder is shown: nothing is written.
  click(w, "rule-keyword");
  w.type_text("sand");
  kit.settle();
  click(w, "rule-camera");
  EXPECT_EQ(rules().keyword, "");

  on_stand(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
      library::set_source(s, h, catalog::scope::Collection{album});
    });
    e.state.rules_album = album;
  });
  click(w, "rule-camera");  // showing the album moved the focus to the photos
  // The text has 154 characters: 150 k between two pairs of spaces. The stored rule is 100 k,
  // which shows that the leading spaces go before the cut to 100; cutting first would leave 98.
  const std::string long_text = "  " + std::string(150, 'k') + "  ";
  w.type_text(long_text);
  ASSERT_TRUE(w.keystrokes("enter"));
  kit.settle();
  EXPECT_EQ(rules().camera, std::string(100, 'k'));
  click(w, "rule-keyword");  // the camera field left: the same text, nothing new
  // A click may put the caret inside the text; End moves it behind sand, which the input has kept
  // since the folder was shown, so the rule becomes sand! and not a mix.
  ASSERT_TRUE(w.keystrokes("end"));
  w.type_text("!");
  click(w, "rule-camera");
  EXPECT_EQ(rules().keyword, "sand!");
}

}  // namespace
}  // namespace photo_app::editor

namespace photo_app::editor {
namespace {

// The same parts where the library view places them, in the real main window.
class MainWindowStripsTest : public testing::EditorTest {
 protected:
  // The library is filled, closed and recorded in the store before the Editor exists; the
  // on-launch action then opens it as the last document.
  testing::EditorWindow open_main(const std::vector<TestPhoto>& photos) {
    made_.emplace_back(std::make_unique<library::testing::LibraryFixture>());
    for (const TestPhoto& p : photos) made_.back()->add_photo(p);
    write_store_library(close_library("main"));
    testing::EditorWindow w = open_editor({}, {1600, 1000});
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
    });
    w.draw();
    return w;
  }
  void click(testing::EditorWindow& w, std::string_view id) {
    kit.cx.advance_clock(std::chrono::seconds(1));
    ASSERT_TRUE(w.click(id)) << id;
    kit.settle();
    w.draw();
  }
};

TEST_F(MainWindowStripsTest, TheToolbarRowAndStatusBarWorkInTheLibraryViewAndTheStripInEdit) {
  testing::EditorWindow w = open_main({photo("a.png", 5, Flag::Picked, catalog::ColorLabel::Red),
                                       photo("b.png", 3, Flag::None, catalog::ColorLabel::None),
                                       photo("c.png", 1, Flag::Picked, catalog::ColorLabel::Blue)});
  const library::Library& lib = *editor(w).state.library;
  ASSERT_TRUE(w.find("toolbar-row"));
  ASSERT_TRUE(w.find("library-view"));  // the view switch ends the row
  // The selection count comes from the library's state, as the test does not fix how many photos
  // are selected after opening.
  EXPECT_EQ(w.find("status")->text, fmt::format("Photos: 3, selected: {}", lib.selection.size()));
  // The row sits above the photos area, the status bar below it.
  EXPECT_LT(w.find("toolbar-row")->bounds.origin.y, w.find("photos-area")->bounds.origin.y);
  EXPECT_GT(w.find("status-bar")->bounds.origin.y, w.find("photos-area")->bounds.origin.y);

  click(w, "f-picked");
  EXPECT_EQ(lib.photos.size(), 2u);
  EXPECT_EQ(w.find("status")->text.substr(0, 10), "Photos: 2,");
  click(w, "search");
  w.type_text("c.");
  kit.settle();
  w.draw();
  ASSERT_EQ(lib.photos.size(), 1u);
  EXPECT_EQ(lib.photos.front().file_name, "c.png");
  click(w, "thumbs-larger");
  EXPECT_EQ(current_preferences(app()).thumb_size, 200u);
  EXPECT_EQ(w.find("thumb-size-control")->text, "Size 200 px");

  // Edit mode: no toolbar row or status bar; the filmstrip of the listed photos, current
  // outlined; a press on an item makes it current.
  click(w, "f-all");
  in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      // The current photo is set before the mode, since Edit needs one to open; without it the
      // view would fall back to the grid.
      s.library->current = s.library->photos.front().id;
      library::set_mode(s, h, library::Mode::Edit);
    });
  });
  w.draw();
  EXPECT_FALSE(w.find("toolbar-row"));
  EXPECT_FALSE(w.find("status-bar"));
  ASSERT_TRUE(w.find("filmstrip"));
  const std::string other = fmt::format("film-{}", lib.photos.back().id);
  click(w, other);
  EXPECT_EQ(lib.current, lib.photos.back().id);
}

}  // namespace
}  // namespace photo_app::editor
