/*
 * Checks the list of guides, the markup of their translated texts and the practice steps behind
 * them. The list tests rebuild the guides under each language and hold them against the English
 * list, so the language current at the time of each guide_list() call matters. The practice tests
 * run a step in a real Editor window, then read back the mode, tool, loaded photo and left tab it
 * leaves. The help mark comes after a delay, so those tests move the kit's clock and settle before
 * they read the tour. The last test goes through a guide's own practice, sample import included.
 */
#include "app/guides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/editor/handlers.h"
#include "app/guide_texts.h"
#include "app/samples/find_sample_photo.h"
#include "app/tests/editor_fixture.h"
#include "library/navigation.h"
#include "ui/texts/texts.h"

namespace photo_app {
namespace {

using namespace std::chrono_literals;
using editor::Editor;
using editor::testing::EditorTest;
using editor::testing::EditorWindow;

// Each language in turn as the current one; English again at the end.
template <class F>
void for_each_language(F&& f) {
  // A failed ASSERT inside f returns from f alone, so the remaining languages still run and the
  // reset to English is still reached.
  for (ui::texts::Language language = 0; language < ui::texts::kLanguageCount; ++language) {
    ui::texts::set_current_language(language);
    f(language);
  }
  ui::texts::set_current_language(0);
}

// The markup of one text: its key chips in order of appearance, sorted (a translation may
// reorder them), and the number of bracketed names; -1 when a bracket is not closed.
struct Markup {
  // Each chip is kept whole, braces included, so a translation that alters the key inside one no
  // longer matches.
  std::vector<std::string> chips;
  int names = 0;
  bool operator==(const Markup&) const = default;
};

// Scans once from left to right, jumping over each chip or name it has read. "Press {key:Z} in
// [Edit]" gives the chips {"{key:Z}"} and names 1; "[Edit" gives no chips and -1.
Markup markup_of(std::string_view text) {
  Markup m;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Near the end substr returns fewer than five characters, which simply do not match; i is
    // below size(), so it cannot throw.
    if (text.substr(i, 5) == "{key:") {
      const std::size_t end = text.find('}', i);
      if (end == std::string_view::npos) return {{}, -1};
      m.chips.emplace_back(text.substr(i, end + 1 - i));
      // Leaves i on the closing brace; the loop's own increment then steps past it.
      i = end;
    } else if (text[i] == '[') {
      const std::size_t end = text.find_first_of("[]", i + 1);
      // Searching for either bracket catches nesting: in "[a[b]]" the next one found is '[', which
      // counts as malformed. An empty "[]" is refused too, as end is then i + 1.
      if (end == std::string_view::npos || text[end] != ']' || end == i + 1) return {{}, -1};
      ++m.names;
      i = end;
    } else if (text[i] == ']') {
      // Closing brackets of proper names are skipped above, so one met here has no opening.
      return {{}, -1};
    }
  }
  std::sort(m.chips.begin(), m.chips.end());
  return m;
}

// Every shown text of a guide, in order: title, summary, section, then the body's.
std::vector<std::string> guide_texts_of(const shell::learn::Guide& g) {
  // A missing section becomes an empty string, which keeps it at index 2 and the body's texts from
  // index 3 on for every guide.
  std::vector<std::string> out{g.title, g.summary, g.section.value_or("")};
  for (std::string_view t : shell::learn::guide_body_texts(g.body)) out.emplace_back(t);
  return out;
}

TEST(GuideList, ThirteenGuidesInOrderWithTheirSectionsStepsAndPicturesInEveryLanguage) {
  const std::vector<std::string> ids{"import",  "tour",   "edit", "export", "rate",
                                     "compare", "albums", "dark", "looks",  "black-white",
                                     "crop",    "masks",  "spots"};
  // Runs parallel to ids: steps[i] is the number of steps in the guide ids[i].
  const std::vector<std::size_t> steps{4, 5, 5, 4, 4, 4, 4, 4, 5, 3, 4, 5, 4};
  ui::texts::set_current_language(0);
  const std::vector<shell::learn::Guide> english = guide_list();
  for_each_language([&](ui::texts::Language language) {
    SCOPED_TRACE(std::string(ui::texts::LANGUAGE_CODES[language]));
    const std::vector<shell::learn::Guide> guides = guide_list();
    // Must be an ASSERT: ids, steps and english are indexed by the same i below.
    ASSERT_EQ(guides.size(), 13u);
    for (std::size_t i = 0; i < guides.size(); ++i) {
      const shell::learn::Guide& g = guides[i];
      SCOPED_TRACE(g.id);
      EXPECT_EQ(g.id, ids[i]);
      EXPECT_EQ(g.words, english[i].words);  // search words are never translated
      ASSERT_EQ(g.body.size(), 3u);
      EXPECT_TRUE(std::holds_alternative<shell::learn::Paragraph>(g.body[0]));
      // Stops here on another kind of block, since std::get below would throw.
      ASSERT_TRUE(std::holds_alternative<shell::learn::Steps>(g.body[1]));
      EXPECT_TRUE(std::holds_alternative<shell::learn::Tip>(g.body[2]));
      EXPECT_EQ(std::get<shell::learn::Steps>(g.body[1]).texts.size(), steps[i]);
      const std::vector<std::string> texts = guide_texts_of(g);
      for (std::size_t k = 0; k < texts.size(); ++k) {
        if (k != 2) {  // 2: the section, empty for some
          EXPECT_FALSE(texts[k].empty()) << k;
        }
      }
      ASSERT_TRUE(g.picture);
      EXPECT_FALSE(g.picture->empty());
      EXPECT_TRUE(g.practice);
    }
    // Four guides alone, then three sections of three, each with one text of its own.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(guides[i].section) << guides[i].id;
    for (std::size_t group = 0; group < 3; ++group) {
      // Gives 4, 7 and 10, so the three groups cover guides 4 to 12.
      const std::size_t first = 4 + 3 * group;
      ASSERT_TRUE(guides[first].section);
      EXPECT_FALSE(guides[first].section->empty());
      for (std::size_t k = 1; k < 3; ++k)
        EXPECT_EQ(guides[first + k].section, guides[first].section);
      // The first group has no section before it; guides[first - 3] would be one of the guides
      // without a section.
      if (group > 0) {
        EXPECT_NE(guides[first].section, guides[first - 3].section);
      }
    }
    // "crop" shows "export"'s picture; every other guide has one of its own.
    EXPECT_EQ(guides[10].picture->data(), guides[3].picture->data());
    // Compares addresses, not bytes: equal data() means the very same picture is shared.
    EXPECT_NE(guides[0].picture->data(), guides[1].picture->data());
  });
  EXPECT_EQ(english[4].section, "Sort and find");
  EXPECT_EQ(english[7].section, "Light and colour");
  EXPECT_EQ(english[10].section, "Fix and frame");
}

TEST(GuideList, EveryLanguageKeepsTheEnglishMarkupOfEachText) {
  ui::texts::set_current_language(0);
  const std::vector<shell::learn::Guide> english = guide_list();
  for_each_language([&](ui::texts::Language language) {
    SCOPED_TRACE(std::string(ui::texts::LANGUAGE_CODES[language]));
    const std::vector<shell::learn::Guide> guides = guide_list();
    for (std::size_t i = 0; i < guides.size(); ++i) {
      const std::vector<std::string> want = guide_texts_of(english[i]);
      const std::vector<std::string> got = guide_texts_of(guides[i]);
      ASSERT_EQ(got.size(), want.size()) << guides[i].id;
      for (std::size_t k = 0; k < got.size(); ++k) {
        const Markup expected = markup_of(want[k]);
        // Without this check, a malformed English text and a malformed translation would both give
        // -1 and compare equal.
        ASSERT_NE(expected.names, -1) << want[k];
        EXPECT_EQ(markup_of(got[k]), expected) << guides[i].id << ": " << got[k];
      }
    }
  });
  // The steps of guide 6 name the Linux key alone.
  const auto& compare = std::get<shell::learn::Steps>(english[5].body[1]).texts;
  EXPECT_EQ(compare[0], "Click a photo, then hold Ctrl and click a similar one.");
}

// An Editor with a library of two photos, the first loaded in Edit mode.
class PracticeTest : public EditorTest {
 protected:
  // The base call is qualified because this method hides the base one of the same name.
  EditorWindow open_in_edit() { return EditorTest::open_in_edit("Practice", 2); }
  void run(EditorWindow& w, samples::SampleStep step) {
    in_editor(
        w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) { step(e, window, cx); });
  }
};

TEST_F(PracticeTest, EachStepShowsItsPartHelpAndLeavesTheModeAndToolItSays) {
  struct Case {
    const char* name;
    samples::SampleStep step;
    const char* target;
    const char* title;
    library::Mode mode;
    library::EditTool tool;
    bool loaded;  // a photo still loaded afterwards
  };
  using library::EditTool;
  using library::Mode;
  const Case cases[] = {
      {"import", &practice::practice_import, "sources", "Library", Mode::Library, EditTool::None,
       false},
      {"tour", &practice::practice_tour, "workspaces", "Workspaces", Mode::Library, EditTool::None,
       false},
      {"edit", &editor::open_develop_help, "develop", "Edit", Mode::Edit, EditTool::None, true},
      {"export", &practice::practice_export, "export", "Export", Mode::Edit, EditTool::None, true},
      {"rate", &practice::practice_rate, "filters", "Stars", Mode::Library, EditTool::None, false},
      {"albums", &practice::practice_albums, "sources", "Albums", Mode::Library, EditTool::None,
       false},
      {"looks", &practice::practice_looks, "looks", "Looks", Mode::Edit, EditTool::None, true},
      {"crop", &practice::practice_crop, "tool: crop", "Crop", Mode::Edit, EditTool::Crop, true},
      {"masks", &practice::practice_masks, "tool: masks", "Masks", Mode::Edit, EditTool::Masks,
       true},
      {"spots", &practice::practice_spots, "tool: spots", "Spots", Mode::Edit, EditTool::Spots,
       true},
  };
  // A new window for each case, closed at the end, so no mode or tool carries over from the case
  // before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorWindow w = open_in_edit();
    // Starts away from tab 0, so the looks step's move to 0 is visible and the other steps are
    // seen to leave the tab alone.
    in_editor(w, [](Editor& e, gui::Window&, gui::Context<Editor>&) { e.state.edit_left_tab = 2; });
    run(w, c.step);
    const Editor& e = editor(w);
    EXPECT_EQ(e.state.mode, c.mode);
    EXPECT_EQ(e.state.tool, c.tool);
    EXPECT_EQ(e.state.loaded_photo.has_value(), c.loaded);
    EXPECT_EQ(e.state.edit_left_tab, c.step == &practice::practice_looks ? 0 : 2);
    // Nothing shows before the delay, then the one-step coach mark.
    kit.cx.advance_clock(300ms);
    kit.settle();
    EXPECT_FALSE(editor(w).tour.read(app()).current);
    // Now 360 ms in all: the mark must appear after 300 ms and by this point.
    kit.cx.advance_clock(60ms);
    kit.settle();
    const auto& tour = editor(w).tour.read(app());
    ASSERT_TRUE(tour.current);
    ASSERT_EQ(tour.steps.size(), 1u);
    EXPECT_EQ(std::string(tour.steps[0].target), c.target);
    EXPECT_EQ(std::string(tour.steps[0].title), c.title);
    w.window().close();
    kit.settle();
  }
}

TEST_F(PracticeTest, AToolStepRunTwiceKeepsItsToolAndTheHelpWaitsForAWindowStillOpen) {
  EditorWindow w = open_in_edit();
  for (auto step :
       {&practice::practice_spots, &practice::practice_crop, &practice::practice_masks}) {
    run(w, step);
    const library::EditTool first = editor(w).state.tool;
    run(w, step);
    // A second run must not switch the tool off again, as a toggle would.
    EXPECT_EQ(editor(w).state.tool, first);
    EXPECT_NE(first, library::EditTool::None);
  }

  // The window closes before the help is due: no coach mark appears.
  EditorWindow second = open_editor();
  // Taken before the window closes, so the Editor's tour can still be read afterwards.
  gui::Entity<Editor> kept = second.root();
  run(second, &practice::practice_crop);
  second.window().close();
  kit.settle();
  kit.cx.advance_clock(400ms);
  kit.settle();
  EXPECT_FALSE(kept.read(app()).tour.read(app()).current);
}

TEST_F(PracticeTest, ShowMeBringsInTheGuidesSampleAndThenRunsItsStep) {
  EditorWindow w = open_in_edit();
  const std::vector<shell::learn::Guide> guides = guide_list();
  // Pins index 10 to the guide whose tool and photo are expected below.
  ASSERT_EQ(guides[10].id, "crop");
  (void)gui::AnyWindowHandle(w.handle()).update(app(), [&](gui::Window& window, gui::App& a) {
    guides[10].practice->run(window, a);
  });
  // The import runs on a job thread; its end comes back as an Editor update.
  const auto until = std::chrono::steady_clock::now() + 60s;
  // Waits in real time, as the job thread does not follow the kit's clock. On a timeout the loop
  // just ends and the checks below report the failure.
  while (std::chrono::steady_clock::now() < until &&
         editor(w).state.tool != library::EditTool::Crop) {
    kit.settle();
    std::this_thread::sleep_for(10ms);
  }
  const Editor& e = editor(w);
  EXPECT_EQ(e.state.mode, library::Mode::Edit);
  EXPECT_EQ(e.state.tool, library::EditTool::Crop);
  ASSERT_TRUE(e.state.library);
  ASSERT_TRUE(e.state.library->current);
  // Stays false when no photo in the library has the current id, so that case fails too.
  bool sailboat = false;
  for (const auto& photo : e.state.library->photos) {
    if (photo.id == *e.state.library->current)
      sailboat = photo.file_name == "Sailboat at sunset.jpg";
  }
  EXPECT_TRUE(sailboat);
  kit.cx.advance_clock(350ms);
  kit.settle();
  const auto& tour = editor(w).tour.read(app());
  ASSERT_EQ(tour.steps.size(), 1u);
  EXPECT_EQ(std::string(tour.steps[0].target), "tool: crop");
}

}  // namespace
}  // namespace photo_app
