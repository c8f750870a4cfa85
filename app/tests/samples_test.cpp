/*
 * Checks the sample and guide pictures built into the program, the descriptors that present them,
 * and the way from a sample's key or card to an open library. The first tests write the embedded
 * bytes to temporary folders and read them back with other tools. The later ones open a real
 * Editor: a practice or a card copies the set of files into a folder below samples, an import runs
 * in the background, and the test waits until the editor's state says it has ended. The language
 * and g_steps are shared by the whole process, so the fixtures reset them, and HOME is redirected
 * before an editor opens.
 */
#include "app/samples/samples.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/editor/editor.h"
#include "app/editor/startup.h"
#include "app/photo_host.h"
#include "app/samples/find_sample_photo.h"
#include "app/samples/sample_texts.h"
#include "base/tests/temp_folder.h"
#include "catalog/search.h"
#include "gui/platform/test/test_app_context.h"
#include "library/open_paths.h"
#include "library/testing/fixtures.h"
#include "shell/ui/host.h"
#include "shell/ui/preferences.h"
#include "shell/ui/tests/shell_ui_fixture.h"
#include "ui/texts/texts.h"

namespace photo_app::samples {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void write_bytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Returns what the command wrote to its standard output, or an empty string when it could not be
// started. The exit status is dropped, so callers have to judge by the text alone.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// The numbers stay as the text exiftool printed, so a missing tag's "-" can be held and shows up
// in a failed comparison.
struct ToolReading {
  std::string width, height, profile;
};

// exiftool's width, height and ICC profile description of every JPEG in the folder, by file
// name ("-" for a tag the file lacks).
std::map<std::string, ToolReading> read_with_exiftool(const fs::path& folder) {
  // The -T option prints one line per file with the tags separated by tabs, in the order they are
  // asked for. The single quotes keep a folder with spaces in one argument.
  const std::string out =
      run("exiftool -q -T -FileName -ImageWidth -ImageHeight "
          "-ProfileDescription -ext jpg '" +
          folder.string() + "' 2>&1");
  std::map<std::string, ToolReading> readings;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    // Messages from the error stream are mixed into the output by 2>&1; a line that does not split
    // into exactly four cells is passed over here.
    if (fields.size() == 4) readings[fields[0]] = {fields[1], fields[2], fields[3]};
  }
  return readings;
}

TEST(SamplePictures, ExiftoolReadsTheSizesAndTheProfileOfEveryEmbeddedPicture) {
  // The shell prints the tool's path when it finds it and nothing otherwise, so empty output means
  // that exiftool is absent and the test is skipped instead of failing.
  if (run("command -v exiftool").empty()) GTEST_SKIP() << "exiftool is not installed";
  base::testing::TempFolder folder;
  for (std::size_t i = 0; i < SAMPLE_FILES.size(); ++i) {
    write_bytes(folder.path() / SAMPLE_FILES[i].name, SAMPLE_FILES[i].data);
    // The "card" and "guide" prefixes keep the three groups apart in one folder. Two files of the
    // same name would overwrite each other and make the count of readings too small.
    write_bytes(folder.path() / ("card " + std::to_string(i) + ".jpg"), SAMPLE_CARDS[i]);
  }
  for (const std::string_view id : kGuidePictureIds)
    write_bytes(folder.path() / ("guide " + std::string(id) + ".jpg"), guide_picture(id));

  const auto readings = read_with_exiftool(folder.path());
  ASSERT_EQ(readings.size(), 7u + 7u + kGuidePictureIds.size());
  const auto expect = [&](const std::string& name, std::uint32_t w, std::uint32_t h) {
    SCOPED_TRACE(name);
    // Guards the at() below, which throws for a missing name. The assertion leaves only this
    // lambda, so the remaining pictures are still checked.
    ASSERT_TRUE(readings.contains(name));
    const ToolReading& r = readings.at(name);
    EXPECT_EQ(r.width, std::to_string(w));
    EXPECT_EQ(r.height, std::to_string(h));
    EXPECT_EQ(r.profile, "sRGB IEC61966-2.1");
  };
  for (std::size_t i = 0; i < kSampleRows.size(); ++i) {
    EXPECT_EQ(SAMPLE_FILES[i].name, kSampleRows[i].file_name);
    expect(std::string(kSampleRows[i].file_name), 2048, kSampleRows[i].height);
    expect("card " + std::to_string(i) + ".jpg", 640, 400);
  }
  for (const std::string_view id : kGuidePictureIds)
    expect("guide " + std::string(id) + ".jpg", 640, 400);
}

TEST(SamplePictures, GuidePicturesByIdAndTheOneShared) {
  for (const std::string_view id : kGuidePictureIds) EXPECT_FALSE(guide_picture(id).empty()) << id;
  // Each guide has a picture of its own except "crop", which shows "export"'s.
  EXPECT_EQ(guide_picture("crop").data(), guide_picture("export").data());
  // Addresses are compared, not contents: equal pointers show that two ids share one embedded
  // picture, different ones that each has its own.
  EXPECT_NE(guide_picture("import").data(), guide_picture("tour").data());
  // Ids are matched exactly, including case, and an unknown id gives an empty span, not an error.
  EXPECT_TRUE(guide_picture("Crop").empty());
  EXPECT_TRUE(guide_picture("").empty());
}

TEST(SamplePictures, TheFileNamesAreThoseTheLibraryOpensAsSamples) {
  // A copied sample reaches the library's open_paths, which knows samples by these names.
  for (const SampleFile& file : SAMPLE_FILES) {
    EXPECT_NE(
        std::find(library::kSamplePhotoNames.begin(), library::kSamplePhotoNames.end(), file.name),
        library::kSamplePhotoNames.end())
        << file.name;
  }
}

TEST(SamplePictures, TheGeneratorWritesTheSameBytesAsTheBuildDid) {
  base::testing::TempFolder folder;
  const fs::path again = folder.path() / "again.cpp";
  // The generator runs as a program of its own and must exit with 0. The quotes let both paths
  // contain spaces.
  ASSERT_EQ(
      std::system(("'" + std::string(ZV_SAMPLES_GENERATOR) + "' '" + again.string() + "'").c_str()),
      0);
  const std::string built = base::testing::read_text(ZV_SAMPLE_PICTURES);
  // Keeps the comparison from passing on two empty texts, as could happen if neither file had been
  // read.
  ASSERT_GT(built.size(), 1000000u);
  // Compared with == inside EXPECT_TRUE so that a difference does not print two texts of over a
  // million characters.
  EXPECT_TRUE(base::testing::read_text(again) == built);
  EXPECT_FALSE(fs::exists(folder.path() / "again.cpp.part"));
}

// --- The descriptors ---------------------------------------------------------------------

class SampleList : public ::testing::Test {
 protected:
  // The current language is global to the process. Resetting it in the destructor covers tests
  // that stop at a failed assertion, so the next test starts in language 0 again.
  ~SampleList() override { ui::texts::set_current_language(0); }
};

TEST_F(SampleList, SevenSamplesInTableOrderInEveryLanguage) {
  for (ui::texts::Language language = 0; language < ui::texts::kLanguageCount; ++language) {
    SCOPED_TRACE(static_cast<int>(language));
    ui::texts::set_current_language(language);
    const std::vector<SampleInfo> samples = sample_photos();
    ASSERT_EQ(samples.size(), 7u);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const SampleInfo& s = samples[i];
      EXPECT_EQ(s.key, kSampleRows[i].key);
      EXPECT_EQ(s.title, sample_texts().titles[i]);
      EXPECT_EQ(s.caption, sample_texts().captions[i]);
      EXPECT_FALSE(s.title.empty());
      EXPECT_FALSE(s.caption.empty());
      EXPECT_EQ(s.kind, shell::SampleKind::Photo);
      // Its own file is the row of its index; every sample brings all seven.
      EXPECT_EQ(s.file.name, SAMPLE_FILES[i].name);
      // The same address means that the descriptor refers to the embedded bytes and does not hold
      // a copy of them; the preview is checked in the same way.
      EXPECT_EQ(s.file.data.data(), SAMPLE_FILES[i].data.data());
      ASSERT_EQ(s.companions.size(), 7u);
      for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(s.companions[k].name, SAMPLE_FILES[k].name);
      ASSERT_TRUE(s.preview);
      EXPECT_EQ(s.preview->data(), SAMPLE_CARDS[i].data());
      // The placeholder must be gone in each language, and the size that replaces it must carry
      // the height from the sample's own table row.
      EXPECT_EQ(s.size_text.find("{size}"), std::string::npos);
      EXPECT_NE(s.size_text.find("2048 \u00D7 " + std::to_string(kSampleRows[i].height) + " px"),
                std::string::npos);
    }
  }
}

TEST_F(SampleList, SizeTexts) {
  EXPECT_EQ(sample_photos()[1].size_text, "Photo, 2048 \u00D7 1871 px");
  EXPECT_EQ(sample_photos()[0].size_text, "Photo, 2048 \u00D7 1181 px");
  ui::texts::set_current_language(1);
  EXPECT_EQ(sample_photos()[0].size_text, "Foto, 2048 \u00D7 1181 px");
  // The builder itself: any template, any height, the file index bounded.
  const SampleInfo info = sample_photo("{size} ({size})", "k", "T", "C", 7, 9, {});
  // Each occurrence of the placeholder is replaced, not just the first.
  EXPECT_EQ(info.size_text, "2048 \u00D7 7 px (2048 \u00D7 7 px)");
  // Index 9 is past the end of the seven files and is brought back to the last one, 6.
  EXPECT_EQ(info.file.name, SAMPLE_FILES[6].name);
}

// --- Finding an earlier copy -------------------------------------------------------------

TEST(FindIdenticalFile, LooksOneFolderDownForTheSameBytesUnderTheSameName) {
  static constexpr std::uint8_t kBytes[] = {1, 2, 3, 4, 5};
  const SampleFile file{"Lake.jpg", kBytes};
  base::testing::TempFolder root;
  const fs::path samples = root.path() / "samples";
  EXPECT_FALSE(find_identical_file(samples, file)) << "a missing folder has no copy";
  fs::create_directories(samples / "Lake");
  fs::create_directories(samples / "Lake 2");
  fs::create_directories(samples / "Lake 3");
  // A folder that bears the wanted file name must not be taken for a copy.
  fs::create_directories(samples / "Lake 4" / "Lake.jpg");
  base::testing::write_text(samples / "Lake.jpg", std::string("\1\2\3\4\5"));  // not one down
  EXPECT_FALSE(find_identical_file(samples, file));

  base::testing::write_text(samples / "Lake" / "Lake.jpg", std::string("\1\2\3\4\6"));  // changed
  // The first five bytes agree and a sixth follows, so comparing only the sample's length would
  // wrongly accept this file. The copy in "Lake" has the right length and a different last byte,
  // and "Other.jpg" has the right bytes under the wrong name.
  base::testing::write_text(samples / "Lake 2" / "Lake.jpg", std::string("\1\2\3\4\5\6"));
  base::testing::write_text(samples / "Lake 3" / "Other.jpg", std::string("\1\2\3\4\5"));
  EXPECT_FALSE(find_identical_file(samples, file));

  base::testing::write_text(samples / "Lake 3" / "Lake.jpg", std::string("\1\2\3\4\5"));
  EXPECT_EQ(find_identical_file(samples, file), samples / "Lake 3" / "Lake.jpg");

  if (::geteuid() != 0) {  // root reads anything
    ::chmod((samples / "Lake 3" / "Lake.jpg").c_str(), 0);
    // A copy that cannot be read counts as no copy; the search answers with nothing and does not
    // fail.
    EXPECT_FALSE(find_identical_file(samples, file));
  }
}

// --- A guide's practice on a sample ------------------------------------------------------

using EditorWindow = gui::TestWindow<editor::Editor>;

// What the follow-up step saw, each time it ran.
struct StepSeen {
  library::Mode mode;
  std::optional<std::string> current_file;
};
// A global because record_step is a plain function and cannot capture a test's variables.
// GuideSample empties it for each test.
std::vector<StepSeen> g_steps;

void record_step(editor::Editor& e, gui::Window&, gui::Context<editor::Editor>&) {
  // The name stays empty when no library is open, when no photo is current, or when the current id
  // is not among the listed photos, so a wrong state shows up in the test's comparison.
  std::optional<std::string> name;
  if (e.state.library && e.state.library->current) {
    for (const auto& photo : e.state.library->photos)
      if (photo.id == *e.state.library->current) name = photo.file_name;
  }
  g_steps.push_back({e.state.mode, name});
}

// A temporary HOME (the default library goes below it) and data home, and the main window's
// Editor.
class GuideSample : public shell::testing::ShellApp {
 protected:
  GuideSample() {
    // Copied into a string before HOME is replaced, since the pointer from getenv may no longer be
    // valid after setenv.
    if (const char* h = ::getenv("HOME")) old_home_ = h;
    ::setenv("HOME", home().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home() / "config").c_str(), 1);
    g_steps.clear();
  }
  ~GuideSample() override {
    // A HOME that was not set at the start is removed again, because an empty variable is not the
    // same as a missing one.
    if (old_home_)
      ::setenv("HOME", old_home_->c_str(), 1);
    else
      ::unsetenv("HOME");
    ::unsetenv("XDG_CONFIG_HOME");
  }

  EditorWindow open_editor() {
    EditorWindow w = kit.cx.open_window<editor::Editor>(
        gui::Size<>{1200, 800}, [&](gui::Window& window, gui::App& app) {
          return app.new_entity<editor::Editor>([&](gui::Context<editor::Editor>& cx) {
            return editor::Editor::create({}, window, cx);
          });
        });
    // Makes this editor known as the main one. It has to happen before a practice or a card is
    // used, as their samples are meant to open in the main window.
    app().set_global(editor::MainEditor{w.root().downgrade()});
    kit.settle();
    return w;
  }

  // Runs the practice as "Show me" does and waits for the import it starts to end.
  void show_me(EditorWindow& w, std::string key) {
    const auto practice = find_sample_photo(std::move(key), record_step);
    (void)gui::AnyWindowHandle(w.handle()).update(app(), [&](gui::Window& window, gui::App& a) {
      practice->run(window, a);
    });
    // Running the practice only starts the import. The pending import in the editor's state is
    // emptied when it ends, and settling afterwards lets the remaining work finish before the
    // caller looks at g_steps.
    ASSERT_TRUE(kit.cx.run_until(
        [&] { return !w.root().read(app()).state.pending_sample_import.has_value(); }, 60s));
    kit.settle();
  }

  std::set<std::string> sample_folders() {
    // Gives an empty set while the samples folder does not exist, so a test can ask before
    // anything has been copied.
    return fs::exists(samples()) ? base::testing::list_names(samples()) : std::set<std::string>{};
  }
  fs::path samples() const { return data() / "samples"; }

  std::optional<std::string> old_home_;
};

TEST_F(GuideSample, TheSameSampleTwiceReusesTheFirstCopyAChangedCopyDoesNot) {
  EditorWindow w = open_editor();
  show_me(w, "champlain");
  ASSERT_EQ(sample_folders(), (std::set<std::string>{"Old street at night"}));
  // The whole set of seven files is copied, not only the picture that was asked for.
  EXPECT_EQ(base::testing::list_names(samples() / "Old street at night").size(), 7u);
  ASSERT_EQ(g_steps.size(), 1u);
  // The step runs after the import, with the sample open for editing.
  EXPECT_EQ(g_steps[0].mode, library::Mode::Edit);
  EXPECT_EQ(g_steps[0].current_file, "Old street at night.jpg");

  show_me(w, "champlain");
  // The same single folder after a second run shows that the first copy was found and used again,
  // while the step still ran a second time.
  EXPECT_EQ(sample_folders(), (std::set<std::string>{"Old street at night"}));
  ASSERT_EQ(g_steps.size(), 2u);
  EXPECT_EQ(g_steps[1].current_file, "Old street at night.jpg");

  // A copy changed on disk is not the sample any more: a fresh copy goes beside it.
  const fs::path copied = samples() / "Old street at night" / "Old street at night.jpg";
  std::string bytes = base::testing::read_text(copied);
  // Flips bits in one byte in the middle of the file. An exclusive or with a non-zero value always
  // changes the byte, and the length stays the same, so only a comparison of the contents can
  // notice it.
  bytes[bytes.size() / 2] ^= 0x55;
  base::testing::write_text(copied, bytes);
  show_me(w, "champlain");
  EXPECT_EQ(sample_folders(),
            (std::set<std::string>{"Old street at night", "Old street at night 2"}));
  EXPECT_EQ(g_steps.size(), 3u);
}

TEST_F(GuideSample, OnlyAnExactKeyWithAMainWindowAndASamplesFolderDoesAnything) {
  EditorWindow w = open_editor();
  // Unlike show_me, this does not wait for an import to end, since in these cases none may start.
  const auto run_practice = [&](std::string key) {
    const auto practice = find_sample_photo(std::move(key), record_step);
    (void)gui::AnyWindowHandle(w.handle()).update(app(), [&](gui::Window& window, gui::App& a) {
      practice->run(window, a);
    });
    kit.settle();
  };
  // Wrong case, a trailing space, an empty key and a mere beginning of a key: each must be
  // refused, so keys are neither trimmed nor completed.
  for (const char* key : {"Lavender", "lavender ", "", "lav"}) {
    SCOPED_TRACE(key);
    run_practice(key);
    EXPECT_TRUE(sample_folders().empty());
    EXPECT_FALSE(w.root().read(app()).state.library);
    EXPECT_FALSE(w.root().read(app()).state.pending_sample_import);
  }

  // A samples folder that cannot be made (a file stands in the data folder's place): the copy
  // fails, and nothing is imported.
  base::testing::write_text(data(), "not a folder");
  // This key is exact, so the failure can only come from the folder. The empty g_steps at the end
  // covers the refused keys too, as nothing clears it in between.
  run_practice("lavender");
  EXPECT_FALSE(w.root().read(app()).state.library);
  EXPECT_FALSE(w.root().read(app()).state.pending_sample_import);
  EXPECT_TRUE(g_steps.empty());
}

// --- A sample card on the start screen ---------------------------------------------------

// The main window's Editor with the photo application's host, showing the start screen.
class StartSample : public GuideSample {
 protected:
  StartSample() {
    shell::set_host(app(), std::make_shared<PhotoHost>());
    // Past the first run's welcome, which would cover the start screen.
    shell::update_preferences(app(), [](shell::ShellPreferences& p) { p.welcomed = true; });
  }

  void notify(EditorWindow& w) {
    // Notifies without changing any state, so whatever happens next is due to the observer alone.
    w.update([](editor::Editor&, gui::Window&, gui::Context<editor::Editor>& cx) { cx.notify(); });
  }
  fs::path library_folder(EditorWindow& w) {
    const auto& lib = w.root().read(app()).state.library;
    return lib ? lib->catalog.folder() : fs::path();
  }
  // A library "<name>.tarnu" of two photos, made through the library and closed again.
  fs::path make_library(const std::string& name) {
    // The fixture goes into made_ because it holds the temporary folder that the returned path
    // lies in; it has to live as long as the test uses the library.
    auto& fixture = *made_.emplace_back(std::make_unique<library::testing::LibraryFixture>());
    fixture.add_photos(2);
    // The library is closed before its folder is renamed, so no open catalog is left pointing at
    // the old path.
    fixture.editor.library.reset();
    const fs::path folder = fixture.folder.path() / (name + ".tarnu");
    fs::rename(fixture.library_folder(), folder);
    return folder;
  }

  std::vector<std::unique_ptr<library::testing::LibraryFixture>> made_;
};

TEST_F(StartSample, ACardOpensItsCopiedSetInTheMainWindow) {
  EditorWindow w = open_editor();
  ASSERT_TRUE(w.click("nav-Samples"));
  kit.settle();
  ASSERT_TRUE(w.click("sample-frontenac"));
  kit.settle();
  // The card wrote the whole set into a folder of its own, and the window opened it.
  ASSERT_EQ(sample_folders(), (std::set<std::string>{"Chateau at dusk"}));
  EXPECT_EQ(base::testing::list_names(samples() / "Chateau at dusk").size(), 7u);
  // An open library alone is not enough, as it can be there while the import still runs. All three
  // conditions together also make it valid to dereference the current photo further down.
  ASSERT_TRUE(kit.cx.run_until(
      [&] {
        const editor::Editor& e = w.root().read(app());
        return e.state.library && !e.state.pending_sample_import && e.state.library->current;
      },
      60s));
  kit.settle();
  // The whole set was imported; the sample's album shows the chosen photo, open for editing.
  std::uint32_t imported = 0;
  w.update([&](editor::Editor& ed, gui::Window&, gui::Context<editor::Editor>&) {
    // Counted in the catalog over all photos, because the editor's list holds only the album on
    // show. If the count fails, imported stays 0 and the check after it reports that.
    auto n = catalog::count_photos(ed.state.library->catalog, catalog::scope::All{});
    if (n) imported = *n;
  });
  EXPECT_EQ(imported, 7u);
  const editor::Editor& e = w.root().read(app());
  EXPECT_TRUE(e.pending_samples.empty());
  EXPECT_EQ(e.state.mode, library::Mode::Edit);
  std::optional<std::string> current;
  for (const auto& photo : e.state.library->photos) {
    if (photo.id == *e.state.library->current) current = photo.file_name;
    // The album's photos show in the window's strip.
    EXPECT_TRUE(w.find(fmt::format("film-{}", photo.id))) << photo.file_name;
  }
  EXPECT_EQ(current, "Chateau at dusk.jpg");
  EXPECT_FALSE(w.find("sample-frontenac"));
}

TEST_F(StartSample, TheObserverOpensWhatWaitsOnceAndOtherwiseOnlyDrawsAgain) {
  EditorWindow w = open_editor();
  const std::uint64_t frames = w.frame_count();
  notify(w);
  kit.settle();
  EXPECT_GT(w.frame_count(), frames);  // drawn again
  EXPECT_FALSE(w.root().read(app()).state.library);
  EXPECT_TRUE(sample_folders().empty());

  // A library folder waiting: the next notification opens it and empties the list.
  const fs::path first = make_library("First");
  const fs::path second = make_library("Second");
  // Puts the folder on the waiting list without notifying, so that the separate notification is
  // what opens it.
  w.update([&](editor::Editor& e, gui::Window&, gui::Context<editor::Editor>&) {
    e.pending_samples = {first};
  });
  notify(w);
  kit.settle();
  EXPECT_EQ(library_folder(w), first);
  EXPECT_TRUE(w.root().read(app()).pending_samples.empty());

  // Another library opened meanwhile stays open: the list no longer holds the first.
  w.update([&](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx) {
    // Opens the second library directly and not through the waiting list. Were the first folder
    // still on that list, the notification that follows would switch back to it.
    editor::open_sample_library(e, std::vector<fs::path>{second}, window, cx);
  });
  kit.settle();
  ASSERT_EQ(library_folder(w), second);
  notify(w);
  kit.settle();
  EXPECT_EQ(library_folder(w), second);
}

}  // namespace
}  // namespace photo_app::samples
