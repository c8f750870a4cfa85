/*
 * Exercises the answers that the photo application gives its start screen: which files it accepts,
 * its guides, its start tasks and its recent documents. The plain tests query a DocumentHost or
 * start_tasks() directly, while the fixture tests run a task's action inside a real editor window
 * and read the resulting checklist from an application global. The current language is shared
 * state that outlives a single test, so tests that change it set it back to 0. Recent documents
 * are checked both through the host and in recent.json, because the host's answer depends on the
 * main window being open.
 */
#include "app/document_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/guide_texts.h"
#include "app/photo_host.h"
#include "app/preferences.h"
#include "app/tests/editor_fixture.h"
#include "base/tests/temp_folder.h"
#include "gui/div.h"
#include "shell/ui/learn.h"
#include "shell/ui/preferences.h"
#include "ui/texts/texts.h"

namespace photo_app {
namespace {

namespace fs = std::filesystem;
using editor::Editor;
using editor::testing::EditorTest;
using editor::testing::EditorWindow;

TEST(SupportedPhotoFile, TheLastExtensionOfTheFileNameDecidesInAnyLetterCase) {
  // Only the final path component counts: "/a.jpg/b" has no extension of its own, and "/a.jpg/"
  // ends in an empty file name. A leading dot starts a name rather than an extension, so ".jpg" is
  // refused while "x.y.hif" passes on "hif". The bytes \xff\xfe are not valid UTF-8 and must give
  // a plain false.
  const struct {
    const char* path;
    bool supported;
  } cases[] = {
      {"b.JPEG", true},  {"b.tiff", true},        {"b.tif.bak", false}, {"b", false},
      {".jpg", false},   {"x.y.hif", true},       {"..", false},        {"", false},
      {"b.", false},     {"/photos/a.JpE", true}, {"/a.jpg/b", false},  {"/a.jpg/", false},
      {"b.jp g", false}, {"b.\xff\xfe", false},   {"b.HEIC", true},     {"b.bmp", true},
      {"b.raw", false},  {"dir.d/.webp", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(supported_photo_file(c.path), c.supported) << c.path;
  }
  // Pins the size of the list, so adding or removing a format means changing this number too.
  EXPECT_EQ(DocumentHost().supported_extensions().size(), 12u);
}

TEST(DocumentHostAnswers, AccentIconAndTheFixedAnswers) {
  const DocumentHost host;
  // Hue is stored as a fraction of a full turn, so 45 degrees is held as 0.125.
  EXPECT_FLOAT_EQ(host.accent_colour().h * 360.0f, 45.0f);
  EXPECT_FLOAT_EQ(host.accent_colour().l, 112.0f / 255.0f);
  EXPECT_EQ(host.app_icon(), gui::widgets::IconName::Aperture);
  EXPECT_TRUE(host.offers_guides());
  EXPECT_FALSE(host.show_brand_logo());
  EXPECT_TRUE(host.templates().empty());
  EXPECT_TRUE(host.more_templates().empty());
  EXPECT_FALSE(host.start_heading());
  EXPECT_FALSE(host.start_custom_entry());
  EXPECT_EQ(host.craft_name(), "photo editing");
  EXPECT_EQ(host.guides()->size(), 13u);
  EXPECT_EQ(host.sample_list().size(), 7u);
  // The photo application's shell host answers with it.
  EXPECT_TRUE(std::dynamic_pointer_cast<DocumentHost>(PhotoHost().start_content()));
}

// The guides are made once and shared, and made again in the language shown.
TEST(DocumentHostAnswers, GuidesAreSharedUntilTheLanguageChanges) {
  const DocumentHost host;
  ui::texts::set_current_language(0);
  // This handle is still read after the language switch, so a list already handed out has to stay
  // valid when a new one is built.
  const shell::learn::GuideList english = host.guides();
  EXPECT_EQ(host.guides(), english);
  ui::texts::set_current_language(1);
  const shell::learn::GuideList other = host.guides();
  EXPECT_NE(other, english);
  ASSERT_EQ(other->size(), english->size());
  EXPECT_EQ(other->front().id, english->front().id);
  EXPECT_NE(other->front().title, english->front().title);
  ui::texts::set_current_language(0);
  // Compares titles, not handles: going back to language 0 must restore the words but need not
  // return the same list.
  EXPECT_EQ(host.guides()->front().title, english->front().title);
}

TEST(StartTasks, SevenTasksInOrderWithFixedWordsAndIconsInEveryLanguage) {
  // The order matters beyond this test, since pick() below selects by position: 0 is "import", 5
  // is "instagram" and 6 is "best".
  const std::vector<std::string> ids{"import",      "pop",       "dark", "straighten",
                                     "black-white", "instagram", "best"};
  ui::texts::set_current_language(0);
  const std::vector<StartTask> english = start_tasks();
  for (ui::texts::Language language = 0; language < ui::texts::kLanguageCount; ++language) {
    ui::texts::set_current_language(language);
    const std::vector<StartTask> tasks = start_tasks();
    ASSERT_EQ(tasks.size(), 7u);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      EXPECT_EQ(tasks[i].id, ids[i]);
      EXPECT_EQ(tasks[i].keywords, english[i].keywords);
      EXPECT_EQ(tasks[i].icon, english[i].icon);
      EXPECT_FALSE(tasks[i].title.empty());
      EXPECT_FALSE(tasks[i].subtitle.empty());
      EXPECT_TRUE(tasks[i].action);
      // Language 0 is the reference itself, so its titles would be compared with their own copies.
      if (language > 0) {
        EXPECT_NE(tasks[i].title, english[i].title) << i;
      }
    }
  }
  ui::texts::set_current_language(0);
  EXPECT_EQ(english[5].title, "Share for Instagram");
  EXPECT_EQ(english[0].icon, gui::widgets::IconName::ImagePlus);
  EXPECT_EQ(english[6].icon, gui::widgets::IconName::Star);
}

// A window that is not the main window.
struct Blank {
  gui::AnyElement render(gui::Window&, gui::Context<Blank>&) { return gui::div(); }
};

class DocumentHostTest : public EditorTest {
 protected:
  // Null when the global was never set or holds no run. The pointer leads into the global, so
  // fetch it again after each action instead of keeping it.
  const shell::learn::GuideRun* run() {
    const auto* global = app().try_global<shell::learn::GuideRunGlobal>();
    return global && global->run ? &*global->run : nullptr;
  }
  void pick(std::size_t index, EditorWindow& w) {
    (void)gui::AnyWindowHandle(w.handle()).update(app(), [&](gui::Window& window, gui::App& a) {
      start_tasks()[index].action(window, a);
    });
    // Settling here lets callers check the outcome as soon as pick() returns.
    kit.settle();
  }
};

TEST_F(DocumentHostTest, PickingATaskStartsItsChecklistUnlessGuidesAreOff) {
  EditorWindow w = open_editor();
  pick(5, w);
  ASSERT_TRUE(run());
  EXPECT_EQ(run()->id, "instagram");
  EXPECT_EQ(run()->title, "Share for Instagram");
  ASSERT_EQ(run()->steps.size(), 3u);
  EXPECT_EQ(run()->steps[0].key, "open");
  EXPECT_EQ(run()->steps[1].key, "crop");
  EXPECT_EQ(run()->steps[1].text, "Frame it in 4 by 5");
  EXPECT_EQ(run()->steps[2].text, "Export with For Instagram");

  // Another task replaces it with nothing done; its labels follow the language of the pick.
  shell::learn::step_done("instagram", "open", app());
  // Confirms that one step is recorded, so the empty list after the next pick really shows a
  // reset.
  ASSERT_EQ(run()->done.size(), 1u);
  ui::texts::set_current_language(1);
  pick(6, w);
  // Switched back before the checks, so the German step text below can only come from labels
  // stored at the time of the pick.
  ui::texts::set_current_language(0);
  ASSERT_TRUE(run());
  EXPECT_EQ(run()->id, "best");
  EXPECT_TRUE(run()->done.empty());
  const std::vector<std::string> keys{"rate", "pick", "compare", "album"};
  ASSERT_EQ(run()->steps.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(run()->steps[i].key, keys[i]);
  EXPECT_EQ(run()->steps[1].text, "Einen Favoriten wählen (Taste P)");

  // With guides turned off no checklist starts and the one running stays.
  shell::update_preferences(app(), [](shell::ShellPreferences& p) { p.show_guides = false; });
  pick(0, w);
  EXPECT_EQ(run()->id, "best");
  (void)gui::AnyWindowHandle(w.handle()).update(app(), [&](gui::Window& window, gui::App& a) {
    // The seven tasks have indices 0 to 6, so 7 is one past the end; the running checklist must
    // survive the call.
    task_search_pick(7, window, a);
  });
  EXPECT_EQ(run()->id, "best");
}

TEST_F(DocumentHostTest, RecentDocumentsAndOpeningNeedTheMainWindow) {
  const DocumentHost host;
  const fs::path library = make_library("Trip", 1);
  {
    // New.tarnu is listed twice on purpose: the host returns the entries in order without merging
    // them, and one forget must then remove both.
    EditorWindow w = open_editor({"/photos/New.tarnu", "/photos/Old.tarnu", "/photos/New.tarnu"});
    EXPECT_EQ(
        host.recent_documents(app()),
        (std::vector<fs::path>{"/photos/New.tarnu", "/photos/Old.tarnu", "/photos/New.tarnu"}));
    // Forgetting one takes every equal entry out and rewrites recent.json.
    host.forget_recent_document("/photos//New.tarnu", app());
    kit.settle();
    // The doubled slash still matches, because fs::path compares paths element by element.
    EXPECT_EQ(host.recent_documents(app()), std::vector<fs::path>{"/photos/Old.tarnu"});
    EXPECT_NE(base::testing::read_text(data() / "recent.json").find("Old.tarnu"),
              std::string::npos);
    EXPECT_EQ(base::testing::read_text(data() / "recent.json").find("New.tarnu"),
              std::string::npos);

    // Handing over a library folder opens it in the Editor.
    (void)gui::AnyWindowHandle(w.handle()).update(app(), [&](gui::Window& window, gui::App& a) {
      DocumentHost().open_paths({library}, window, a);
    });
    kit.settle();
    // Stops the test here if no library opened, since the next line dereferences it.
    ASSERT_TRUE(editor(w).state.library);
    EXPECT_EQ(editor(w).state.library->catalog.folder(), library);
    w.window().close();
    kit.settle();
  }
  // The main window closed: an empty list, and paths and forgetting are dropped.
  EXPECT_TRUE(host.recent_documents(app()).empty());
  host.forget_recent_document("/photos/Old.tarnu", app());
  auto other = kit.cx.open_window<Blank>(gui::Size<>{400, 300}, [](gui::Window&, gui::App& a) {
    return a.new_entity<Blank>([](gui::Context<Blank>&) { return Blank{}; });
  });
  (void)gui::AnyWindowHandle(other.handle()).update(app(), [&](gui::Window& window, gui::App& a) {
    DocumentHost().open_paths({library}, window, a);
  });
  kit.settle();
  // Read from disk because the host's list is empty without a main window either way; the entry
  // still in the file shows that the forget changed nothing.
  EXPECT_NE(base::testing::read_text(data() / "recent.json").find("Old.tarnu"), std::string::npos);
}

}  // namespace
}  // namespace photo_app
