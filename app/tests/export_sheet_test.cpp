// The export sheet in the main window's dialog layer, opened by the title bar's export button
// and used as a person uses it: its choices, typed fields, presets and folder, then the export
// on a real job thread, read back from the sheet, the Store, photo.json and the files written.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/editor/startup.h"
#include "app/keymap.h"
#include "app/sheets/export_sheet.h"
#include "app/tests/editor_fixture.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "gui/platform/test/test_platform.h"
#include "gui/widgets/root.h"
#include "library/errors.h"
#include "library/testing/fixtures.h"
#include "library/tests/export_fixtures.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;
using library::testing::TestPhoto;
using RootWindow = gui::TestWindow<gui::widgets::Root>;

// Runs the sheet in a window whose root is the kit's Root with the Editor inside, where the dialog
// layer lives. A test sets library_, writes photo.json with store_export and then calls
// open_window, in that order, because the window reads the file as it opens. The helpers that
// reach the Editor mean the one in the window opened last.
class ExportSheetTest : public testing::EditorTest {
 protected:
  ExportSheetTest() {
    // The answer is read from heif_ at each call instead of being fixed here, so a test can switch
    // HEIC on and off while the sheet is open. The lambda holds this, so it must not be called
    // after the fixture is gone.
    app().set_global(sheets::HeifEncodingCheck{[this] { return heif_; }});
  }

  // The main window as the application builds it (the Editor inside the kit's Root) on the
  // library photo.json names, in Library mode, with `selected` of its photos selected.
  RootWindow open_window(std::size_t selected) {
    RootWindow w =
        kit.cx.open_window<gui::widgets::Root>({1400, 1200}, [&](gui::Window& window, gui::App& a) {
          gui::Entity<Editor> ed = a.new_entity<Editor>(
              [&](gui::Context<Editor>& cx) { return Editor::create({}, window, cx); });
          // Kept from inside the builder, because the window's root is the Root and the Editor
          // could not be had from it directly later.
          editor_ = ed;
          return gui::widgets::Root::create(gui::AnyView::from(ed), window, a);
        });
    // Set by hand, since this window is not opened through the application's own start-up. It
    // holds a weak reference and does not keep the Editor alive.
    app().set_global(MainEditor{editor_->downgrade()});
    app().bind_keys(photo_window_keymap());
    kit.settle();
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
      e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost&) {
        // Whatever opening the library selected is cleared first. Then the first photos are taken,
        // no more than there are, and the first of them becomes the current one. Asking for 0
        // leaves an empty selection and no current photo, the case in which the sheet has no
        // target.
        s.library->selection.clear();
        for (std::size_t i = 0; i < selected && i < s.library->photos.size(); ++i)
          s.library->selection.push_back(s.library->photos[i].id);
        s.library->current = s.library->selection.empty()
                                 ? std::nullopt
                                 : std::optional<std::int64_t>(s.library->selection.front());
      });
    });
    return w;
  }
  // A change of the Editor's state, as one update.
  template <class F>
  void in_editor(RootWindow& w, F&& f) {
    (void)w.update(
        [&](gui::widgets::Root&, gui::Window& window, gui::Context<gui::widgets::Root>&) {
          // The window is updated first and the Editor within it, so f gets both the window and
          // the Editor's own context.
          editor_->update(app(), [&](Editor& e, gui::Context<Editor>& cx) { f(e, window, cx); });
        });
    settle(w);
  }
  // Two rounds, because drawing can itself queue work. The second lets that finish and draws it,
  // so lookups afterwards see the final frame.
  void settle(RootWindow& w) {
    kit.settle();
    w.draw();
    kit.settle();
    w.draw();
  }
  const Editor& ed() { return editor_->read(app()); }

  void click(RootWindow& w, const std::string& id) {
    // Moves the clock on, so that two clicks in a row are a second apart.
    kit.cx.advance_clock(1s);
    // A failed ASSERT leaves this helper, not the test that called it, which goes on with the
    // failure recorded.
    ASSERT_TRUE(w.find(id)) << id;
    ASSERT_TRUE(w.click(id)) << id;
    settle(w);
  }
  // Clicks the field, replaces its text with `text`; a last "\n" presses Return.
  void type(RootWindow& w, const std::string& id, std::string text) {
    click(w, id);
    // Selects what the field holds, so the typed text takes its place instead of being added to
    // it.
    ASSERT_TRUE(w.keystrokes("ctrl-a"));
    // "95\n" types 95 and then presses Return; "12" is left in the field uncommitted, so a test
    // can check that the sheet takes it all the same.
    const bool enter = text.ends_with('\n');
    if (enter) text.pop_back();
    w.type_text(text);
    if (enter) {
      ASSERT_TRUE(w.keystrokes("enter"));
    }
    settle(w);
  }
  void open_sheet(RootWindow& w) {
    click(w, "export");
    ASSERT_TRUE(w.find("export-sheet"));
  }
  std::string text(RootWindow& w, const std::string& id) {
    auto e = w.find(id);
    // A missing element gives a text that names its id, so a comparison fails with a readable
    // message and no empty result is dereferenced.
    return e ? e->text : "<missing " + id + ">";
  }
  bool selected(RootWindow& w, const std::string& id) {
    auto e = w.find(id);
    // An element that is missing, or that carries no selected state, counts as not selected.
    return e && e->a11y.selected == std::optional<bool>(true);
  }
  // Waits until no export runs (the jobs write on threads of their own).
  void wait_for_jobs(RootWindow& w) {
    // Gives up after 120 s and records a failure, so a stuck job cannot hang the test for good.
    // The jobs report back through the Editor's state, which is why that is what gets polled.
    EXPECT_TRUE(kit.cx.run_until([&] { return ed().state.running_jobs.empty(); }, 120s));
    settle(w);
  }
  // Writes photo.json directly, naming library_, so library_ has to be set beforehand. An open
  // window has already read the file; later changes go into the Editor's state through in_editor.
  void store_export(const settings::Options& options, std::vector<settings::Preset> presets = {}) {
    library::Store store;
    store.library = library_;
    store.export_options = options;
    store.export_presets = std::move(presets);
    std::filesystem::create_directories(data());
    base::testing::write_text(data() / "photo.json", library::store_document(store));
  }

  // Empty until open_window runs, and replaced by each further call.
  std::optional<gui::Entity<Editor>> editor_;
  std::filesystem::path library_;
  // The folder exported files go to, apart from the library's own folder.
  base::testing::TempFolder out_;
  bool heif_ = false;
};

TEST_F(ExportSheetTest, OpensForTheTargetsWithItsTitleOrSaysNoPhoto) {
  library_ = make_library("Three", 3);
  store_export({});
  for (std::size_t selected : {1u, 3u}) {
    RootWindow w = open_window(selected);
    open_sheet(w);
    const std::string title = selected == 1 ? "Export the photo" : "Export photos: 3";
    EXPECT_EQ(text(w, "export-title"), title);
    EXPECT_EQ(text(w, "export-go"), title);
    // Half a pixel of tolerance, for layout that does not land on whole numbers.
    EXPECT_NEAR(w.find("dialog")->bounds.size.width, 620.0f, 0.5f);
    // HEIC is offered only where it can be written.
    EXPECT_EQ(text(w, "export-format"), "JPEGPNGTIFF (16-bit)WebP");
    // Changes the answer under an open sheet: the next draw puts HEIC second and moves the formats
    // after it along by one. The control's text is its labels run together without a separator.
    heif_ = true;
    settle(w);
    EXPECT_EQ(text(w, "export-format"), "JPEGHEICPNGTIFF (16-bit)WebP");
    heif_ = false;
    // No folder yet: "export-go" is dimmed and does nothing.
    EXPECT_EQ(text(w, "export-folder-path"), "No folder chosen");
    // A folder is what is lacking here. The folder test below sees the same button at full opacity
    // once one is chosen.
    EXPECT_LT(w.find("export-go")->opacity, 0.5f);
    click(w, "export-go");
    EXPECT_TRUE(w.find("export-sheet"));
    // "cancel" closes the sheet and stores nothing.
    click(w, "export-sheet/cancel");
    EXPECT_FALSE(w.find("export-sheet"));
    EXPECT_EQ(ed().state.store.export_options, settings::Options{});
  }
  // With nothing selected there is no target, and the button answers with a toast in place of the
  // sheet.
  RootWindow none = open_window(0);
  click(none, "export");
  EXPECT_FALSE(none.find("export-sheet"));
  EXPECT_EQ(toast_text(), "No photo selected");
}

// Each case opens the sheet on stored options, works its controls and exports; the Store's
// last-used options show what the sheet handed on.
TEST_F(ExportSheetTest, ControlsAsTheyShowAndExport) {
  library_ = make_library("One", 1);
  struct Step {
    std::string id;
    std::optional<std::string> typed;  // none: a click
  };
  // stored changes the options before the sheet opens and steps work the controls. The ids in
  // shown, hidden and selected and the pairs in texts are checked while the sheet is still open.
  // exported gets the Store's options after the export button has closed it.
  struct Case {
    const char* name;
    std::function<void(settings::Options&)> stored;
    std::vector<Step> steps;
    std::vector<std::string> shown, hidden, selected;
    std::vector<std::pair<std::string, std::string>> texts;
    std::function<void(const settings::Options&)> exported;
  };
  using settings::ExportFileType;
  // Makes a stored function that sets the long edge. The inner lambda copies e, because the outer
  // call has returned by the time it runs.
  const auto edge = [](std::uint32_t e) { return [e](settings::Options& o) { o.long_edge = e; }; };
  // A typed long side is held between 16 and 30000: 12 goes out as 16, and " +50000 " is read
  // despite its spaces and sign and goes out as 30000. "12ab" is no number and leaves the stored
  // 2500. Control indexes count from 0 over what is shown, so without HEIC PNG is export-format/1
  // and there is no export-format/4. A stored HEIC then shows as the first format, but it stays
  // HEIC in the options as long as no format is clicked.
  const Case cases[] = {
      {"PNG hides the quality and keeps it",
       [](settings::Options& o) { o.quality = 70; },
       {{"export-format/1"}},
       {},
       {"export-quality"},
       {"export-format/1"},
       {},
       [](const settings::Options& o) {
         EXPECT_EQ(o.file_type, ExportFileType::Png);
         // The quality control is gone for PNG, but the stored 70 is carried through instead of
         // falling back to a default.
         EXPECT_EQ(o.quality, 70);
       }},
      {"stored HEIC without HEIF shows the first format and the quality",
       [](settings::Options& o) { o.file_type = ExportFileType::Heic; },
       {},
       {"export-quality", "export-format/3"},
       {"export-format/4"},
       {"export-format/0"},
       {{"export-format", "JPEGPNGTIFF (16-bit)WebP"}},
       [](const settings::Options& o) { EXPECT_EQ(o.file_type, ExportFileType::Heic); }},
      {"Own size from Full size starts at 3000",
       [](settings::Options&) {},
       {{"export-size/4"}},
       {"export-long-side"},
       {},
       {"export-size/4"},
       {{"export-long-side", "3000"}},
       [](const settings::Options& o) { EXPECT_EQ(o.long_edge, 3000u); }},
      {"Own size from Web 2048 px shows the field",
       edge(2048),
       {{"export-size/4"}},
       {"export-long-side"},
       {},
       {"export-size/4"},
       {{"export-long-side", "3000"}},
       [](const settings::Options& o) { EXPECT_EQ(o.long_edge, 3000u); }},
      {"a typed 12 exports 16",
       edge(2500),
       {{"export-long-side", "12"}},
       {},
       {},
       {"export-size/4"},
       {},
       [](const settings::Options& o) { EXPECT_EQ(o.long_edge, 16u); }},
      {"a typed 50000 exports 30000",
       edge(2500),
       {{"export-long-side", " +50000 "}},
       {},
       {},
       {},
       {},
       [](const settings::Options& o) { EXPECT_EQ(o.long_edge, 30000u); }},
      {"letters keep the long side",
       edge(2500),
       {{"export-long-side", "12ab"}},
       {},
       {},
       {},
       {},
       [](const settings::Options& o) { EXPECT_EQ(o.long_edge, 2500u); }},
      {"Name and number takes the typed name",
       [](settings::Options& o) { o.suffix = "-x"; },
       {{"export-naming/1"}, {"export-name", "Trip"}, {"export-sharpen/2"}, {"export-space/1"}},
       {"export-name"},
       {},
       {"export-naming/1", "export-sharpen/2", "export-space/1"},
       {{"export-suffix", "-x"}},
       [](const settings::Options& o) {
         EXPECT_EQ(o.naming, (settings::Naming{settings::NamingKind::Numbered, "Trip"}));
         EXPECT_EQ(o.sharpen, settings::Sharpening::Print);
         EXPECT_EQ(o.space, settings::OutputSpace::DisplayP3);
         // Choosing a name and number leaves the stored suffix as it was; the two are separate
         // settings.
         EXPECT_EQ(o.suffix, "-x");
       }},
      {"a watermark left without text is not written",
       [](settings::Options&) {},
       {{"watermark"}, {"mark-corner/0"}, {"keep-capture"}},
       {"mark-text", "mark-size", "mark-opacity"},
       {},
       {"mark-corner/0"},
       {},
       [](const settings::Options& o) {
         // The watermark was switched on and given a corner, but its text was left blank, so the
         // options hold none at all.
         EXPECT_FALSE(o.watermark);
         // One click turns this off, so it starts out on.
         EXPECT_FALSE(o.keep_capture);
       }},
      {"the quality and the watermark's corner, size and opacity",
       [](settings::Options& o) { o.watermark = settings::Watermark{"Mark"}; },
       {{"export-quality/value", "95\n"},
        {"mark-corner/1"},
        {"mark-size/value", "12\n"},
        {"mark-opacity/value", "50\n"}},
       {},
       {},
       {"mark-corner/1"},
       {{"mark-text", "Mark"}, {"mark-size/value", "12 %"}},
       [](const settings::Options& o) {
         // The three numbers are typed with Return at the end, which commits them in their fields.
         EXPECT_EQ(o.quality, 95);
         EXPECT_EQ(o.watermark, (settings::Watermark{"Mark", settings::WatermarkCorner::TopRight,
                                                     12.0f, 50.0f}));
       }},
      {"For printing keeps the folder",
       edge(1080),
       {{"export-preset-3"}},
       {},
       {"export-quality", "export-long-side"},
       {"export-size/0", "export-sharpen/2", "export-format/2"},
       {},
       [&](const settings::Options& o) {
         EXPECT_EQ(o.file_type, ExportFileType::Tiff);
         EXPECT_EQ(o.quality, 88);
         // The preset replaces the 1080 stored before it with full size, which is held as no long
         // edge.
         EXPECT_FALSE(o.long_edge);
         EXPECT_EQ(o.sharpen, settings::Sharpening::Print);
         // The loop below stored this folder before the sheet opened, and applying a preset does
         // not touch it. This case captures by reference to reach out_.
         EXPECT_EQ(o.folder, out_.path());
       }},
  };
  // One window serves all the cases. Only the options in its state are replaced between them, so
  // each starts from defaults plus its own stored changes.
  store_export({});
  RootWindow w = open_window(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings::Options stored;
    // Without a folder the export button does nothing, and no case would get as far as its
    // exported check.
    stored.folder = out_.path();
    c.stored(stored);
    in_editor(w, [&](Editor& e, gui::Window&, gui::Context<Editor>&) {
      // Has to happen before the sheet opens, since the sheet starts from the options it finds in
      // the Store.
      e.state.store.export_options = stored;
    });
    open_sheet(w);
    for (const Step& s : c.steps) {
      if (s.typed) {
        type(w, s.id, *s.typed);
      } else {
        click(w, s.id);
      }
    }
    for (const auto& id : c.shown) EXPECT_TRUE(w.find(id)) << id;
    for (const auto& id : c.hidden) EXPECT_FALSE(w.find(id)) << id;
    for (const auto& id : c.selected) EXPECT_TRUE(selected(w, id)) << id;
    for (const auto& [id, shown] : c.texts) EXPECT_EQ(text(w, id), shown) << id;
    click(w, "export-go");
    EXPECT_FALSE(w.find("export-sheet"));
    // The options are stored as the sheet closes, so they can be checked while the job is still
    // running.
    c.exported(ed().state.store.export_options);
    // Lets the job finish before the next case exports to the same folder, and before that folder
    // is removed at the end of the test.
    wait_for_jobs(w);
  }
}

TEST_F(ExportSheetTest, PresetsAreSavedTrimmedAndReplacedByName) {
  library_ = make_library("One", 1);
  store_export({});
  RootWindow w = open_window(1);
  open_sheet(w);
  // Reads the Store afresh at each call, so the same lambda serves before and after a save.
  const auto names = [&] {
    std::vector<std::string> out;
    for (const settings::Preset& p : ed().state.store.export_presets) out.push_back(p.name);
    return out;
  };
  type(w, "export-preset-name", "  Trip  ");
  click(w, "save-export-preset");
  EXPECT_EQ(names(), std::vector<std::string>{"Trip"});
  // The built-in presets take chips 0 to 3, so the first saved one is chip 4. Its name has lost
  // the spaces typed around it.
  EXPECT_EQ(text(w, "export-preset-4"), "Trip");
  // The file already holds the preset: saving it writes photo.json without waiting for an export.
  EXPECT_EQ(testing::jq(".export_presets | map(.name)", data() / "photo.json"), "[\"Trip\"]");
  type(w, "export-preset-name", "Other");
  click(w, "save-export-preset");
  // The same name again, with other settings: it replaces the first and moves to the end.
  click(w, "export-format/1");
  type(w, "export-preset-name", "Trip");
  click(w, "save-export-preset");
  EXPECT_EQ(names(), (std::vector<std::string>{"Other", "Trip"}));
  EXPECT_EQ(ed().state.store.export_presets.back().options.file_type,
            settings::ExportFileType::Png);
  // The list is now Other and Trip, on chips 4 and 5. A chip 6 would mean that the old Trip had
  // been left in place beside the new one.
  EXPECT_EQ(text(w, "export-preset-5"), "Trip");
  EXPECT_FALSE(w.find("export-preset-6"));
  // Spaces alone save nothing.
  type(w, "export-preset-name", "   ");
  click(w, "save-export-preset");
  EXPECT_EQ(names().size(), 2u);
  // A chip applies its preset; the sheet's own texts stay.
  click(w, "export-preset-4");
  // Other was saved while JPEG was chosen and Trip after the change to PNG, so each chip has to
  // bring back its own format.
  EXPECT_TRUE(selected(w, "export-format/0"));
  click(w, "export-preset-5");
  EXPECT_TRUE(selected(w, "export-format/1"));
}

// A full list refuses a new name with its toast and shows no chip for it; replacing one of
// the hundred still works.
TEST_F(ExportSheetTest, AFullPresetListGetsNoChipButReplacesByName) {
  library_ = make_library("One", 1);
  std::vector<settings::Preset> hundred;
  // P0 to P99, all with default options, fill the list to its limit.
  for (int i = 0; i < 100; ++i) hundred.push_back({fmt::format("P{}", i), {}});
  store_export({}, hundred);
  RootWindow w = open_window(1);
  open_sheet(w);
  // Four built-in chips and a hundred saved ones make 103 the last index, and 104 the one a
  // further preset would get.
  ASSERT_TRUE(w.find("export-preset-103"));
  type(w, "export-preset-name", "New");
  click(w, "save-export-preset");
  EXPECT_FALSE(w.find("export-preset-104"));
  EXPECT_EQ(toast_text(), std::string(ui::texts::texts().too_many_export_presets));
  // Compares the whole list, so neither the order nor an entry's options may have changed. The
  // next line checks the same length in the file.
  EXPECT_EQ(ed().state.store.export_presets, hundred);
  EXPECT_EQ(testing::jq(".export_presets | length", data() / "photo.json"), "100");

  // P5 is taken already, so saving replaces it and the count stays at 100. As with a short list,
  // the replaced preset moves to the end.
  type(w, "export-preset-name", "P5");
  click(w, "export-format/2");
  click(w, "save-export-preset");
  ASSERT_EQ(ed().state.store.export_presets.size(), 100u);
  EXPECT_EQ(ed().state.store.export_presets.back().name, "P5");
  EXPECT_EQ(ed().state.store.export_presets.back().options.file_type,
            settings::ExportFileType::Tiff);
  EXPECT_FALSE(w.find("export-preset-104"));
}

// The folder button: a cancelled dialog changes nothing, a chosen folder enables the export,
// and an answer after the sheet closed is dropped.
TEST_F(ExportSheetTest, TheFolderComesFromThePathDialog) {
  library_ = make_library("One", 1);
  store_export({});
  RootWindow w = open_window(1);
  open_sheet(w);
  // Scripted before the click, because the click is what asks the platform for a path.
  kit.cx.platform().script_path_prompt(gui::PathPrompt{gui::PathPrompt::Kind::Cancelled, {}, {}});
  click(w, "export-folder");
  EXPECT_EQ(text(w, "export-folder-path"), "No folder chosen");
  // The answer carries two paths, and the sheet takes the first.
  kit.cx.platform().script_path_prompt(
      gui::PathPrompt{gui::PathPrompt::Kind::Chosen, {out_.path(), "/elsewhere"}, {}});
  click(w, "export-folder");
  EXPECT_EQ(text(w, "export-folder-path"), out_.path().string());
  EXPECT_GT(w.find("export-go")->opacity, 0.9f);

  // Nothing is scripted for this click, so the dialog stays open and its request can be looked at
  // and answered later.
  click(w, "export-folder");
  auto& pending = kit.cx.platform().pending_path_prompts();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_TRUE(pending.front().options.directories);
  EXPECT_FALSE(pending.front().options.files);
  EXPECT_FALSE(pending.front().options.multiple);
  EXPECT_EQ(pending.front().options.prompt, "Choose…");
  click(w, "export-sheet/cancel");
  EXPECT_FALSE(w.find("export-sheet"));
  // The answer is moved out because sending uses it up. It arrives after the sheet was cancelled.
  std::move(pending.front().answer)
      .send(gui::PathPrompt{gui::PathPrompt::Kind::Chosen, {"/late"}, {}});
  pending.pop_front();
  settle(w);
  EXPECT_FALSE(w.find("export-sheet"));
  // Neither the late folder nor the one chosen earlier has reached the Store, since cancelling
  // stores nothing.
  EXPECT_EQ(ed().state.store.export_options, settings::Options{});
}

// Three JPEGs with "For the web", a suffix, a watermark and a scripted folder, exported on the
// job's own thread: the files are as outside tools read them.
TEST_F(ExportSheetTest, ExportsEndToEnd) {
  library::testing::use_dejavu_only();
  // Kept in made_ so that the folder outlasts the test body. The reference below points at the
  // fixture itself, not at the pointer, and stays good even if made_ grows.
  made_.emplace_back(std::make_unique<library::testing::LibraryFixture>());
  auto& fixture = *made_.back();
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    TestPhoto p;
    p.name = name;
    p.width = 2600;
    p.height = 1300;
    p.rating = 4;
    // The fixture adds the photo without a file of its own, because the real JPEG, with a camera
    // make in its EXIF, is written just below.
    p.write_file = false;
    fixture.add_photo(p);
    library::testing::write_picture(fixture.folder.path() / p.folder / p.name, 2600, 1300,
                                    imageio::ImageFormat::Jpeg,
                                    library::testing::exif_with_make("Zorvcam"));
  }
  // Comes after all the photos are added, and gives the path that store_export writes into
  // photo.json.
  library_ = close_library("Trip");
  store_export({});
  RootWindow w = open_window(3);
  open_sheet(w);
  // The preset goes first and the suffix, watermark and folder after it, so they are laid over its
  // options and not replaced by them.
  click(w, "export-preset-1");
  type(w, "export-suffix", "-web");
  click(w, "watermark");
  type(w, "mark-text", "Zorv 2026");
  kit.cx.platform().script_path_prompt(
      gui::PathPrompt{gui::PathPrompt::Kind::Chosen, {out_.path()}, {}});
  click(w, "export-folder");
  click(w, "export-go");
  EXPECT_FALSE(w.find("export-sheet"));

  // Chip 1 and entry 1 of the built-in presets are the same one. Starting from it lets the
  // comparison cover every option, not just the ones changed here.
  settings::Options expected = sheets::builtin_export_presets()[1].options;
  expected.suffix = "-web";
  expected.watermark = settings::Watermark{"Zorv 2026"};
  expected.folder = out_.path();
  EXPECT_EQ(ed().state.store.export_options, expected);
  EXPECT_EQ(testing::jq(".export.suffix", data() / "photo.json"), "\"-web\"");
  wait_for_jobs(w);

  for (const char* name : {"a-web.jpg", "b-web.jpg", "c-web.jpg"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path file = out_.path() / name;
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto tag = [&](const std::string& t) {
      // Three times -s makes exiftool print the bare value and a line end, hence the "\n" in the
      // comparisons. When the tool cannot be run, "?" makes them fail.
      return base::testing::run_tool({"exiftool", "-s", "-s", "-s", "-" + t, file.string()})
          .value_or("?");
    };
    EXPECT_EQ(tag("Make"), "Zorvcam\n");
    // rfind from position 0 finds a match at the very start or none, so this accepts a description
    // that begins with sRGB, whatever follows.
    EXPECT_EQ(tag("ProfileDescription").rfind("sRGB", 0), 0u) << tag("ProfileDescription");
    EXPECT_EQ(tag("XMP:Rating"), "4\n");
    auto picture = library::load_image_file(file, false, 0);
    ASSERT_TRUE(picture);
    const imageio::FloatPicture& image = *picture->image;
    const std::uint32_t width = image.size().width, height = image.size().height;
    // The 2600 x 1300 originals are scaled down to a long side of 2048.
    EXPECT_EQ(std::max(width, height), 2048u);
    // The white text lies bottom right; the ramp's blue is 128/255 everywhere else.
    float top_left = 0, bottom_right = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        // Three floats to a pixel, row after row; offset 2 is blue.
        const float b = image.samples()[(std::size_t{y} * width + x) * 3 + 2];
        // The brightest value of a quarter is kept, not its mean, so a few thin strokes of white
        // text are enough to show.
        if (x < width / 2 && y < height / 2) top_left = std::max(top_left, b);
        if (x >= width / 2 && y >= height / 2) bottom_right = std::max(bottom_right, b);
      }
    }
    // 128/255 is about 0.50 and white is 1.0. The bounds of 0.6 and 0.9 tell the two apart and
    // leave room for what scaling, sharpening and JPEG do to the values.
    EXPECT_LT(top_left, 0.6f);
    EXPECT_GT(bottom_right, 0.9f);
  }
}

}  // namespace
}  // namespace photo_app::editor
