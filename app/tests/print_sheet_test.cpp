// The print sheet in a window with the dialog layer, opened with Ctrl+P over a library made at
// test time: its summary, preview and messages by the photos chosen, the controls clicked and
// typed as a person does, and both ways out, read back from the PDF (qpdf, pdfinfo), the
// platform's record and photo.json (jq).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/editor/startup.h"
#include "app/keymap.h"
#include "app/sheets/print_sheet.h"
#include "app/tests/editor_fixture.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "gui/div.h"
#include "gui/platform/test/test_platform.h"
#include "gui/widgets/root.h"
#include "library/photo_list.h"
#include "library/store.h"
#include "library/thumbnails.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;
using RootWindow = gui::TestWindow<gui::widgets::Root>;
namespace fs = std::filesystem;

constexpr double kA4Width = 595.276;
constexpr double kA4Height = 841.89;

// What the window shows under the dialog layer when no Editor is there.
struct Blank {
  gui::AnyElement render(gui::Window&, gui::Context<Blank>&) { return gui::div().size_full(); }
};

class PrintSheetTest : public testing::EditorTest {
 protected:
  PrintSheetTest() {
    if (const char* r = ::getenv("XDG_RUNTIME_DIR")) old_runtime_ = r;
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
  }
  ~PrintSheetTest() override {
    if (old_runtime_) {
      ::setenv("XDG_RUNTIME_DIR", old_runtime_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }

  // The Editor as the content of a window with the dialog layer, on a library of `photos`
  // pictures (8 × 6) with the first `selected` of the list selected, photo.json holding
  // `print` as its print settings.
  RootWindow open_window(int photos, std::size_t selected, settings::PrintSettings print = {}) {
    library::Store store;
    store.library = make_library("Prints", photos);
    store.print = print;
    fs::create_directories(data());
    base::testing::write_text(data() / "photo.json", library::store_document(store));
    app().bind_keys(photo_window_keymap());
    RootWindow w =
        kit.cx.open_window<gui::widgets::Root>({1200, 800}, [&](gui::Window& window, gui::App& a) {
          gui::Entity<Editor> ed = a.new_entity<Editor>(
              [&](gui::Context<Editor>& cx) { return Editor::create({}, window, cx); });
          editor_ = ed;
          return gui::widgets::Root::create(gui::AnyView::from(ed), window, a);
        });
    app().set_global(MainEditor{editor_->downgrade()});
    kit.settle();
    on_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
      library::Library& lib = *e.state.library;
      lib.selection.clear();
      for (std::size_t i = 0; i < selected && i < lib.photos.size(); ++i)
        lib.selection.push_back(lib.photos[i].id);
      lib.current = lib.selection.empty() ? std::nullopt : std::optional(lib.selection.front());
    });
    return w;
  }

  template <class F>
  void on_editor(RootWindow& w, F&& f) {
    (void)w.update(
        [&](gui::widgets::Root&, gui::Window& window, gui::Context<gui::widgets::Root>&) {
          editor_->update(app(), [&](Editor& e, gui::Context<Editor>& cx) { f(e, window, cx); });
        });
    redraw(w);
  }
  const Editor& editor() { return editor_->read(app()); }

  void redraw(RootWindow& w) {
    kit.settle();
    w.draw();
    kit.settle();
    w.draw();
  }
  void open_sheet(RootWindow& w) {
    ASSERT_TRUE(w.keystrokes("ctrl-p"));
    redraw(w);
    ASSERT_TRUE(w.find("print-sheet"));
  }
  void click(RootWindow& w, const std::string& id) {
    kit.cx.advance_clock(1s);  // never a double click with the last one
    ASSERT_TRUE(w.click(id)) << id;
    redraw(w);
  }
  void type_margin(RootWindow& w, const std::string& value) {
    click(w, "print-margin/value");
    ASSERT_TRUE(w.keystrokes("ctrl-a"));
    w.type_text(value);
    ASSERT_TRUE(w.keystrokes("enter"));
    redraw(w);
  }
  std::string text(RootWindow& w, const std::string& id) {
    auto found = w.find(id);
    return found ? found->text : "<missing " + id + ">";
  }
  gui::Bounds<> bounds(RootWindow& w, const std::string& id) {
    auto found = w.find(id);
    EXPECT_TRUE(found) << id;
    return found ? found->bounds : gui::Bounds<>{};
  }
  // The preview's places drawn, counted from the first.
  std::size_t places(RootWindow& w) {
    std::size_t n = 0;
    while (w.find("print-place[" + std::to_string(n) + "]")) ++n;
    return n;
  }
  // Makes the library's thumbnails, then waits until the first `n` places show their pictures
  // (they are read in the background).
  bool pictures_shown(RootWindow& w, std::size_t n) {
    on_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
        if (!s.thumbnails_running) (void)library::start_thumbnail_backfill(s, h);
      });
    });
    if (!kit.cx.run_until([&] { return !editor().state.thumbnails_running; }, 20s)) return false;
    return kit.cx.run_until(
        [&] {
          w.draw();
          for (std::size_t i = 0; i < n; ++i) {
            if (!w.find("print-place[" + std::to_string(i) + "]/print-picture")) return false;
          }
          return true;
        },
        20s);
  }
  bool wait_for(const std::function<bool()>& done) {
    return kit.cx.run_until(
        [&] {
          kit.settle();
          return done();
        },
        30s);
  }
  std::deque<gui::TestPlatform::PendingPathPrompt>& prompts() {
    return kit.cx.platform().pending_path_prompts();
  }
  // The program's print files in the private runtime folder.
  std::vector<fs::path> print_files() {
    std::vector<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(runtime_.path(), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path().extension() == ".pdf") found.push_back(it->path());
    }
    return found;
  }

  base::testing::TempFolder runtime_;
  std::optional<std::string> old_runtime_;
  std::optional<gui::Entity<Editor>> editor_;
};

// The summary, the cut-down message and how many places the preview fills follow the number of
// photos and the photos per page; a per-page change is seen at once.
TEST_F(PrintSheetTest, TheSummaryAndTheCutDownMessageFollowThePhotosAndThePerPage) {
  struct Case {
    int photos;
    const char* per_page;  // the segment clicked, or none
    const char* summary;
    const char* cut_down;  // empty: no message
    std::size_t places;
  };
  const Case cases[] = {
      {7, "print-per-page/2", "Photos: 7, pages: 2", "", 4},
      {120, nullptr, "Photos: 50, pages: 50",
       "This print takes the first 50 of the 120 selected photos. Print the rest after it.", 1},
      {120, "print-per-page/2", "Photos: 120, pages: 30", "", 4},
      {201, "print-per-page/2", "Photos: 200, pages: 50",
       "This print takes the first 200 of the 201 selected photos. Print the rest after it.", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} photos, {}", c.photos, c.per_page ? c.per_page : "1"));
    RootWindow w = open_window(c.photos, static_cast<std::size_t>(c.photos));
    open_sheet(w);
    if (c.per_page) click(w, c.per_page);
    EXPECT_EQ(text(w, "print-summary"), c.summary);
    EXPECT_EQ(w.find("print-cut-down").has_value(), *c.cut_down != '\0');
    if (*c.cut_down) {
      EXPECT_EQ(text(w, "print-cut-down"), c.cut_down);
    }
    EXPECT_FALSE(w.find("print-hint"));
    EXPECT_EQ(places(w), c.places);
    click(w, "cancel");
    EXPECT_FALSE(w.find("print-sheet"));
    // The sheet's settings went with it: nothing was stored.
    EXPECT_EQ(editor().state.store.print.per_page, 1);
  }
}

// The page at 300 px on its longer side, four places in a 2 × 2 grid in reading order with the
// layout's points times the scale, the chosen photos' names under them; Letter is wider.
TEST_F(PrintSheetTest, ThePreviewIsTheFirstPageAtThreeHundredPixels) {
  RootWindow w = open_window(7, 7);
  open_sheet(w);
  click(w, "print-per-page/2");
  click(w, "print-names");
  const gui::Bounds<> page = bounds(w, "print-preview");
  EXPECT_NEAR(page.size.height, 300, 0.5);
  EXPECT_NEAR(page.size.width, 300 * kA4Width / kA4Height, 0.5);
  ASSERT_EQ(places(w), 4u);

  const double scale = 300 / kA4Height;
  const gui::Bounds<> first = bounds(w, "print-place[0]");
  const gui::Bounds<> second = bounds(w, "print-place[1]");
  const gui::Bounds<> third = bounds(w, "print-place[2]");
  // 10 mm margins, 262.205 × 369.512 pt places (16 pt kept for the names), 14.173 pt apart.
  EXPECT_NEAR(first.size.width, 262.205 * scale, 0.6);
  EXPECT_NEAR(first.size.height, 369.512 * scale, 0.6);
  EXPECT_NEAR(first.origin.x - page.origin.x - 1, 28.346 * scale, 0.6);
  EXPECT_NEAR(second.origin.x - first.origin.x, (262.205 + 14.173) * scale, 0.6);
  EXPECT_NEAR(second.origin.y, first.origin.y, 0.5);
  EXPECT_NEAR(third.origin.x, first.origin.x, 0.5);
  EXPECT_GT(third.origin.y, first.origin.y + first.size.height);

  const std::vector<catalog::PhotoRow>& rows = editor().state.library->photos;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string name = "print-name[" + std::to_string(i) + "]";
    EXPECT_EQ(text(w, name), rows[i].file_name) << name;
    const gui::Bounds<> under = bounds(w, name);
    const gui::Bounds<> place = bounds(w, "print-place[" + std::to_string(i) + "]");
    EXPECT_NEAR(under.origin.y, place.origin.y + place.size.height + 1, 0.6) << name;
    EXPECT_NEAR(under.size.width, place.size.width, 0.6) << name;
  }

  click(w, "print-paper/1");
  const gui::Bounds<> letter = bounds(w, "print-preview");
  EXPECT_NEAR(letter.size.width, 300 * 612.0 / 792.0, 0.5);
  EXPECT_NEAR(letter.size.height, 300, 0.5);
}

// A landscape photo in the portrait place of one photo per page: with fill on it covers the
// place and is cut at the sides; with fill off it fits whole with bands above and below.
TEST_F(PrintSheetTest, FillCoversThePlaceAndFitLeavesBands) {
  RootWindow w = open_window(1, 1);
  open_sheet(w);
  ASSERT_TRUE(pictures_shown(w, 1));
  const gui::Bounds<> place = bounds(w, "print-place[0]");
  const gui::Bounds<> fitted = bounds(w, "print-place[0]/print-picture");
  EXPECT_NEAR(fitted.size.width, place.size.width, 0.6);
  EXPECT_NEAR(fitted.size.height, place.size.width * 6 / 8, 0.6);
  EXPECT_NEAR(fitted.origin.y - place.origin.y, (place.size.height - fitted.size.height) / 2, 0.6);
  EXPECT_EQ(w.find("print-fill")->a11y.checked, std::optional<bool>(false));

  click(w, "print-fill");
  EXPECT_EQ(w.find("print-fill")->a11y.checked, std::optional<bool>(true));
  const gui::Bounds<> covering = bounds(w, "print-place[0]/print-picture");
  EXPECT_NEAR(covering.size.height, place.size.height, 0.6);
  EXPECT_NEAR(covering.size.width, place.size.height * 8 / 6, 0.6);
  EXPECT_LT(covering.origin.x, place.origin.x);
  EXPECT_GT(covering.origin.x + covering.size.width, place.origin.x + place.size.width);
}

// A chosen photo that the photo list does not show has no size there: it previews square.
TEST_F(PrintSheetTest, APhotoOutsideTheListPreviewsSquare) {
  RootWindow w = open_window(2, 2);
  open_sheet(w);
  ASSERT_TRUE(pictures_shown(w, 1));  // its thumbnail is cached from here on
  click(w, "cancel");
  const std::int64_t hidden = editor().state.library->photos.front().id;
  on_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
      s.library->filter.flag = catalog::FlagFilter::Picked;  // no photo is picked
      library::reload_sources(*s.library, h);
      s.library->selection = {hidden};
    });
  });
  ASSERT_TRUE(editor().state.library->photos.empty());
  open_sheet(w);
  ASSERT_TRUE(pictures_shown(w, 1));
  const gui::Bounds<> place = bounds(w, "print-place[0]");
  const gui::Bounds<> picture = bounds(w, "print-place[0]/print-picture");
  EXPECT_NEAR(picture.size.width, place.size.width, 0.6);
  EXPECT_NEAR(picture.size.height, picture.size.width, 0.6);
}

// Settings from photo.json and from the controls are brought into range, never refused.
TEST_F(PrintSheetTest, StoredAndTypedSettingsComeIntoRange) {
  RootWindow w = open_window(3, 3, {.per_page = 3, .margin_mm = 10.0});
  open_sheet(w);
  EXPECT_EQ(w.find("print-per-page/1")->a11y.selected, std::optional<bool>(true));
  EXPECT_EQ(places(w), 2u);
  EXPECT_EQ(text(w, "print-summary"), "Photos: 3, pages: 2");

  struct Typed {
    const char* typed;
    const char* shown;
  };
  for (const Typed& t : {Typed{"80", "50 mm"}, Typed{"-3", "0 mm"}, Typed{"12", "12 mm"}}) {
    type_margin(w, t.typed);
    EXPECT_EQ(text(w, "print-margin/value"), t.shown) << t.typed;
  }
  ASSERT_TRUE(w.find("print-sheet"));  // Enter in the field did not close the sheet
}

// Nothing chosen: the hint, a blank page, no pages, and both action buttons do nothing.
TEST_F(PrintSheetTest, WithNoPhotosTheSheetHintsAndCannotPrint) {
  RootWindow w = open_window(3, 0);
  open_sheet(w);
  EXPECT_EQ(text(w, "print-hint"),
            "Select the photos to print in the grid first. Hold Ctrl to pick several.");
  EXPECT_EQ(text(w, "print-summary"), "Photos: 0, pages: 0");
  EXPECT_EQ(places(w), 0u);
  for (const char* id : {"print-pdf", "print-go"}) {
    kit.cx.advance_clock(1s);
    (void)w.click(id);
    redraw(w);
    EXPECT_TRUE(w.find("print-sheet")) << id;
  }
  EXPECT_TRUE(prompts().empty());
  EXPECT_TRUE(print_files().empty());
}

// "print-pdf" offers HOME and "Photos.pdf", writes the chosen file (two A4 pages that qpdf
// accepts) and stores the settings; the next one in the run offers that file's folder, and a
// cancelled one prints nothing.
TEST_F(PrintSheetTest, SaveAsPdfWritesTheChosenFileAndOffersItsFolderNext) {
  RootWindow w = open_window(7, 7);
  open_sheet(w);
  click(w, "print-per-page/2");
  click(w, "print-names");
  click(w, "print-pdf");
  EXPECT_FALSE(w.find("print-sheet"));
  ASSERT_EQ(prompts().size(), 1u);
  EXPECT_TRUE(prompts().front().new_path);
  EXPECT_EQ(prompts().front().folder, home());
  EXPECT_EQ(prompts().front().name, "Photos.pdf");
  const fs::path out = home() / "prints" / "trip.pdf";
  fs::create_directories(out.parent_path());
  ASSERT_TRUE(prompts().front().answer.send(
      gui::PathPrompt{.kind = gui::PathPrompt::Kind::Chosen, .paths = {out}, .error = {}}));
  prompts().pop_front();
  ASSERT_TRUE(wait_for([&] {
    return toast_text() == std::optional<std::string>("The PDF is saved.");
  })) << toast_text().value_or("<no toast>");

  const auto checked = base::testing::run_command(
      "qpdf --check " + base::testing::shell_quote(out.string()) + " >/dev/null 2>&1; echo $?");
  EXPECT_EQ(checked.output, "0\n");
  const auto info = base::testing::run_tool({"pdfinfo", out.string()});
  ASSERT_TRUE(info);
  EXPECT_NE(info->find("Pages:           2\n"), std::string::npos) << *info;
  EXPECT_NE(info->find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << *info;
  EXPECT_EQ(
      testing::jq("[.print.paper, .print.per_page, .print.margin_mm, .print.fill, .print.names]",
                  data() / "photo.json"),
      R"(["a4",4,10,false,true])");

  // The next sheet opens with the stored settings and offers the folder of the saved file.
  open_sheet(w);
  EXPECT_EQ(w.find("print-per-page/2")->a11y.selected, std::optional<bool>(true));
  EXPECT_EQ(w.find("print-names")->a11y.checked, std::optional<bool>(true));
  click(w, "print-pdf");
  ASSERT_EQ(prompts().size(), 1u);
  EXPECT_EQ(prompts().front().folder, out.parent_path());
  const auto written = fs::last_write_time(out);
  ASSERT_TRUE(prompts().front().answer.send(gui::PathPrompt{}));  // cancelled
  prompts().pop_front();
  kit.cx.run_until([] { return false; }, 300ms);
  EXPECT_EQ(fs::last_write_time(out), written);
  EXPECT_TRUE(editor().state.running_jobs.empty());
}

// "print-go" writes the private print file, readable by its owner alone, and asks the desktop
// to open it.
TEST_F(PrintSheetTest, PrintWritesThePrivateFileAndAsksForItToOpen) {
  RootWindow w = open_window(2, 2);
  open_sheet(w);
  click(w, "print-go");
  EXPECT_FALSE(w.find("print-sheet"));
  EXPECT_TRUE(prompts().empty());
  ASSERT_TRUE(wait_for([&] { return !kit.cx.platform().opened_paths().empty(); }));
  const std::vector<fs::path> files = print_files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(kit.cx.platform().opened_paths(), files);
  EXPECT_EQ(fs::status(files[0]).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(files[0].parent_path()).permissions() & fs::perms::all,
            fs::perms::owner_all);
  EXPECT_EQ(toast_text(), std::optional<std::string>(
                              "The pages are open in your PDF viewer. Print them from there."));
  const auto info = base::testing::run_tool({"pdfinfo", files[0].string()});
  ASSERT_TRUE(info);
  EXPECT_NE(info->find("Pages:           2\n"), std::string::npos) << *info;
}

// With its Editor gone the sheet shows a blank page; "print-go" only closes it, and
// "print-pdf" closes it, offers HOME and drops the answer.
TEST_F(PrintSheetTest, WithTheEditorGoneTheSheetOnlyCloses) {
  std::optional<gui::WeakEntity<Editor>> gone;
  RootWindow w =
      kit.cx.open_window<gui::widgets::Root>({1200, 800}, [&](gui::Window& window, gui::App& a) {
        gui::Entity<Editor> ed = a.new_entity<Editor>(
            [&](gui::Context<Editor>& cx) { return Editor::create({}, window, cx); });
        gone = ed.downgrade();
        gui::Entity<Blank> content =
            a.new_entity<Blank>([](gui::Context<Blank>&) { return Blank{}; });
        return gui::widgets::Root::create(gui::AnyView::from(content), window, a);
      });
  kit.settle();
  ASSERT_FALSE(gone->upgrade(app()));
  const auto open = [&] {
    gui::Entity<print::PrintSheet> sheet =
        app().new_entity<print::PrintSheet>([&](gui::Context<print::PrintSheet>&) {
          return print::PrintSheet{{11, 12}, {}, *gone};
        });
    gui::widgets::open_dialog(w.window(), app(),
                              [sheet](gui::widgets::Dialog d, gui::Window&, gui::App&) {
                                return print::print_sheet_frame(std::move(d), sheet);
                              });
    redraw(w);
  };
  open();
  ASSERT_TRUE(w.find("print-sheet"));
  EXPECT_EQ(bounds(w, "dialog").size.width, 640);
  EXPECT_EQ(places(w), 0u);
  EXPECT_EQ(text(w, "print-summary"), "Photos: 2, pages: 2");
  click(w, "print-go");
  EXPECT_FALSE(w.find("print-sheet"));

  open();
  click(w, "print-pdf");
  EXPECT_FALSE(w.find("print-sheet"));
  ASSERT_EQ(prompts().size(), 1u);
  EXPECT_EQ(prompts().front().folder, home());
  const fs::path out = home() / "dropped.pdf";
  ASSERT_TRUE(prompts().front().answer.send(
      gui::PathPrompt{.kind = gui::PathPrompt::Kind::Chosen, .paths = {out}, .error = {}}));
  prompts().pop_front();
  kit.cx.run_until([] { return false; }, 300ms);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(print_files().empty());
  EXPECT_TRUE(kit.cx.platform().opened_paths().empty());
}

}  // namespace
}  // namespace photo_app::editor
