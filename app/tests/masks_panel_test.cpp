// The masks panel in the real main window, driven as a person does (clicks, typed values, drags
// with the virtual clock; read back from the window, the Editor and the catalogue), the mask
// model run on the tiny models of make_mask_models.py with the unpacked ONNX Runtime, and the
// people and subject start with its download question.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "app/editor/detect_tasks.h"
#include "app/editor/mask_model_run.h"
#include "app/tests/editor_fixture.h"
#include "app/tests/panel_window.h"
#include "base/hash.h"
#include "base/log_sink.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "catalog/catalog.h"
#include "doc/models/manifest.h"
#include "doc/tests/loopback_server.h"
#include "doc/tests/mask_models.h"
#include "library/navigation.h"
#include "library/quick_fixes.h"
#include "render/image.h"
#include "shell/core/tests/ml_fixture.h"
#include "shell/ui/ml/downloads.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using settings::DetectedKind;
using testing::EditorTest;
using testing::EditorWindow;

// --- the model run -------------------------------------------------------------------------

// Records written to the process's log while it lives.
class LogCapture {
 public:
  // The sink holds this object's address, so a capture must stay where it was built. Captures that
  // overlap have to end in reverse order, because each puts back the sink it found.
  LogCapture() {
    previous_ = base::set_log_sink([this](std::string_view target, std::string_view message) {
      // The lock covers records that arrive on another thread while the test reads the list.
      const std::lock_guard lock(mutex_);
      records_.push_back(std::string(target) + ": " + std::string(message));
    });
  }
  ~LogCapture() { base::set_log_sink(std::move(previous_)); }
  // Returns a copy made under the lock, so the caller can walk it while further records arrive.
  // Two calls can therefore give lists of different lengths.
  std::vector<std::string> records() {
    const std::lock_guard lock(mutex_);
    return records_;
  }

 private:
  base::LogSink previous_;
  std::mutex mutex_;
  std::vector<std::string> records_;
};

// A linear-light picture of one grey level, with an optional white square at the top left.
render::SourcePixels picture(std::uint32_t w, std::uint32_t h, float level = 1.0f,
                             std::uint32_t white_square = 0) {
  render::RenderedImage image = render::make_image(w, h);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      // The coordinates are unsigned, so a square of 0 matches no pixel and leaves the picture
      // uniform.
      const float v = x < white_square && y < white_square ? 1.0f : level;
      // Samples are interleaved, three floats a pixel, row after row: in a picture 100 wide, pixel
      // (2, 1) starts at sample 306. Widening y first keeps the product out of 32-bit arithmetic.
      float* p = &image.samples[(std::size_t{y} * w + x) * 3];
      p[0] = p[1] = p[2] = v;
    }
  }
  return render::source_of(std::move(image));
}

// TOML attaches a [[model.file]] table to the last [[model]] before it, so this text has to follow
// directly after the manifest_model text it belongs to.
std::string manifest_file(const std::string& name, std::uint64_t size, const std::string& digest) {
  return fmt::format("[[model.file]]\nname = \"{}\"\nsize = {}\nsha256 = \"{}\"\n", name, size,
                     digest);
}

// An empty needs leaves the whole line out, so the parser sees an absent key and not an empty
// string.
std::string manifest_model(const std::string& id, const std::string& version,
                           const std::string& kind, const std::string& needs) {
  return fmt::format(
      "[[model]]\nid = \"{}\"\nname = \"{}\"\nversion = \"{}\"\nkind = \"{}\"\n{}"
      "licence = \"MIT\"\nweights_licence = \"MIT\"\nproject = \"https://p.example\"\n"
      "source = \"https://s.example\"\n",
      id, id, version, kind, needs.empty() ? "" : "needs = \"" + needs + "\"\n");
}

// One models folder for the whole run: the unpacked runtime linked in once (its digest taken
// once), and each placement's people and subject models under a version of their own, so that
// every placement opens sessions of its own.
class MaskModelRun : public ::testing::Test {
 protected:
  struct Models {
    std::optional<std::string> people;   // a tiny model's file name, or not listed
    std::optional<std::string> subject;  // the same for the subject
  };

  // Writes a manifest for the models asked for, puts their files where it says, and returns the
  // parsed list with the folder. It dereferences the runtime's path unchecked, so a test calls
  // ZV_REQUIRE_RUNTIME_AND_MODELS first.
  MaskModelPlace place(const Models& m) {
    static base::testing::TempFolder folder;
    // Runs on the first call and uses the folder, which therefore has to be declared before it.
    // The link target is made absolute because a relative one would be resolved from the link's
    // own directory.
    static const std::string runtime_entry = [] {
      const fs::path runtime = *doc::testing::ort_library();
      const fs::path installed = folder.path() / "runtime" / "1" / "libonnxruntime.so.1";
      fs::create_directories(installed.parent_path());
      fs::create_symlink(fs::absolute(runtime), installed);
      std::ifstream in(runtime, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      return manifest_model("runtime", "1", "runtime", "") +
             manifest_file("libonnxruntime.so.1", bytes.size(), base::to_hex(base::sha256(bytes)));
    }();
    // The counter is shared by all tests of the process. Besides separating sessions, a fresh
    // version gives each copy a new directory, as copy_file fails on a target that already exists.
    static int versions = 0;
    const std::string version = std::to_string(++versions);
    std::string text = "format = 1\nbase_url = \"https://models.test\"\n" + runtime_entry;
    // A model without a file name gets no manifest entry at all, which is how a test arranges for
    // a model that is not listed. Size and digest are taken from the copied file, so they match
    // what is on disk.
    const auto add = [&](const std::string& id, const std::optional<std::string>& file) {
      if (!file) return;
      const fs::path to = folder.path() / id / version / (id + ".onnx");
      fs::create_directories(to.parent_path());
      fs::copy_file(doc::testing::mask_models() / *file, to);
      std::ifstream in(to, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      text += manifest_model(id, version, id, "runtime") +
              manifest_file(id + ".onnx", bytes.size(), base::to_hex(base::sha256(bytes)));
    };
    add("people", m.people);
    add("subject", m.subject);
    auto parsed = doc::models::parse_model_manifest(text);
    // This function returns a value, so a fatal assertion cannot be used here. A failed parse is
    // reported and the test goes on with an empty manifest.
    EXPECT_TRUE(parsed) << parsed.error().message();
    manifests_.push_back(parsed ? std::move(*parsed) : doc::models::ModelManifest{});
    return {manifests_.back().model, folder.path()};
  }

  // A deque leaves its elements in place as more are added, so whatever refers to an earlier
  // manifest stays valid when a test calls place again. The manifests live until the test ends.
  std::deque<doc::models::ModelManifest> manifests_;
};

TEST_F(MaskModelRun, ThePhotoIsReducedFedAtTheModelsSizeAndKeptAtMost512CellsASide) {
  ZV_REQUIRE_RUNTIME_AND_MODELS();
  // fed_size answers [[fed height / 1024, fed width / 1024]]: the kept coverage's left edge
  // shows the fed height, its right edge the fed width, each as round(v x 255).
  const MaskModelPlace p = place({.people = "fed_size.onnx"});
  struct Case {
    std::uint32_t w, h;  // the decoded photo
    std::uint32_t kept_w, kept_h;
    std::uint8_t left, right;
  };
  // The last case in full: 300 x 200 scaled to a long side of 512 gives a height of 341.3, and the
  // next multiple of 32 is 352. The left edge is then 352 / 1024 x 255 = 87.7, kept as 88, and the
  // right edge 512 / 1024 x 255 = 127.5, kept as 128. The photo itself is under 512 a side, so the
  // coverage keeps its 300 x 200 cells.
  const Case cases[] = {
      {100, 80, 100, 80, 104, 128},      // not reduced, fed 512 x 416
      {5000, 10, 512, 1, 8, 128},        // reduced by 5 to 1000 x 2, fed 512 x 32
      {1000, 750, 512, 384, 96, 128},    // fed 512 x 384
      {1024, 1024, 512, 512, 128, 128},  // fed 512 x 512
      {300, 200, 300, 200, 88, 128},     // fed 512 x 352 (341.3 rounded up to 32)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
    const std::optional<doc::models::MaskPlane> found =
        run_mask_model(picture(c.w, c.h), DetectedKind::People, p);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->width, c.kept_w);
    EXPECT_EQ(found->height, c.kept_h);
    // Fatal, because front and back below need at least one cell. They are the first cell of the
    // top row and the last of the bottom row, which stand for the left and right edges.
    ASSERT_EQ(found->coverage.size(), std::size_t{c.kept_w} * c.kept_h);
    EXPECT_EQ(found->coverage.front(), c.left);
    EXPECT_EQ(found->coverage.back(), c.right);
  }
}

TEST_F(MaskModelRun, TheKeptCoverageKeepsEachRowInItsPlace) {
  ZV_REQUIRE_RUNTIME_AND_MODELS();
  // A white square in the top left corner of a black 2000 x 1500 photo, reduced by 2 and kept
  // at 512 x 384: both axes are scaled alike, so the kept square is its own mirror image about
  // the diagonal, white inside and black far from it. A row worked out of place breaks that.
  const MaskModelPlace red = place({.people = "red.onnx"});
  const std::optional<doc::models::MaskPlane> found =
      run_mask_model(picture(2000, 1500, 0.0f, 600), DetectedKind::People, red);
  ASSERT_TRUE(found);
  // The sizes are fatal checks because the lookup below has the row length 512 written into it.
  ASSERT_EQ(found->width, 512u);
  ASSERT_EQ(found->height, 384u);
  const auto at = [&](std::uint32_t x, std::uint32_t y) { return found->coverage[y * 512 + x]; };
  // The square's edge falls at 600 x 512 / 2000 = 153.6 cells on both axes, so 10 is well inside
  // it and 300 well outside. The four points stay clear of the blended edge.
  EXPECT_EQ(at(10, 10), 255);
  EXPECT_EQ(at(300, 300), 0);
  EXPECT_EQ(at(10, 300), 0);
  EXPECT_EQ(at(300, 10), 0);
  int asymmetric = 0;
  // Compares each cell below the diagonal with its mirror cell. Both indices stay under 384, so
  // the swapped pair is inside the 512 x 384 grid too. Counting the differences gives one failure
  // message instead of thousands.
  for (std::uint32_t y = 0; y < 384; ++y) {
    for (std::uint32_t x = 0; x < y; ++x) asymmetric += at(x, y) != at(y, x);
  }
  EXPECT_EQ(asymmetric, 0);
}

TEST_F(MaskModelRun, TheSubjectAnswerIsALogitAndAFaintAnswerIsNothingFound) {
  ZV_REQUIRE_RUNTIME_AND_MODELS();
  LogCapture log;
  const MaskModelPlace zeros = place({.subject = "zeros.onnx"});
  const std::optional<doc::models::MaskPlane> half =
      run_mask_model(picture(64, 48), DetectedKind::Subject, zeros);
  ASSERT_TRUE(half);
  // A logit of 0 is a probability of 0.5, and 0.5 x 255 = 127.5 is kept as 128. Without the
  // sigmoid the coverage would be 0 and count as nothing found.
  EXPECT_EQ(half->coverage, std::vector<std::uint8_t>(64 * 48, 128));

  // The people model answers the fed red plane: white counts fully, black not at all. A white
  // square of 0.04 % of a black photo is below the 0.2 % that counts, one of 1 % is found.
  const MaskModelPlace red = place({.people = "red.onnx"});
  // The square is 2 x 2, so 4 of 10000 pixels are white; the next one is 10 x 10, or 100 of 10000.
  EXPECT_FALSE(run_mask_model(picture(100, 100, 0.0f, 2), DetectedKind::People, red));
  const std::optional<doc::models::MaskPlane> square =
      run_mask_model(picture(100, 100, 0.0f, 10), DetectedKind::People, red);
  ASSERT_TRUE(square);
  EXPECT_EQ(square->coverage.front(), 255);
  EXPECT_EQ(square->coverage.back(), 0);
  // Covers the faint answer above as well: finding nothing is an ordinary result and leaves no
  // record, unlike the failures in the next test.
  EXPECT_TRUE(log.records().empty()) << log.records().front();
}

// Each case has to return no mask and write exactly one record that names the cause. The cases
// cover a wrong answer shape, an answer with an empty side, a file that does not open, a model
// missing from the list and a missing models folder.
TEST_F(MaskModelRun, FailuresEndWithNoMaskAndOnlyALogRecord) {
  ZV_REQUIRE_RUNTIME_AND_MODELS();
  struct Case {
    const char* what;
    std::optional<MaskModelPlace> place;  // none: no models folder
    std::string record;
  };
  const std::string target = std::string(kMaskRunLogTarget) + ": ";
  const Case cases[] = {
      {"answer [320]", place({.people = "fixed_rank1.onnx"}),
       "the people model failed: the model could not run: unexpected output shape [320]"},
      {"answer [1, 1, 0, 320]", place({.people = "fixed_empty.onnx"}),
       "the people model failed: the model could not run: unexpected output shape "
       "[1, 1, 0, 320]"},
      {"not a model", place({.people = "not_a_model.onnx"}), "the people model could not open: "},
      {"no people model listed", place({.subject = "zeros.onnx"}),
       "no people model: the model people is not downloaded"},
      {"no models folder", std::nullopt, "no people model: not available here: no data folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so the count below belongs to this run alone.
    LogCapture log;
    const MaskModelPlace p = c.place ? *c.place : MaskModelPlace{};
    EXPECT_FALSE(run_mask_model(picture(40, 30), DetectedKind::People, p));
    const std::vector<std::string> records = log.records();
    ASSERT_EQ(records.size(), 1u);
    // Compared by its beginning, because the record of the file that does not open goes on after
    // the colon with a cause that is not fixed here.
    EXPECT_TRUE(records.front().starts_with(target + c.record)) << records.front();
  }
}

// Coordinates run from 0 to 1 over the grid, so with two cells the centres lie at 0.25 and 0.75.
// Halfway between 0 and 255 gives 0.5, and the middle of the grid averages all four cells to 0.5.
// Points outside are clamped to the edge: (-3, 7) reads the bottom left cell, 255, as 1.
TEST(SampleGridBilinear, CellCentresReadTheirCellAndPointsBetweenMix) {
  const std::vector<std::uint8_t> grid{0, 255, 255, 0};  // 2 x 2
  struct Case {
    float x, y, value;
  };
  for (const Case c : {Case{0.25f, 0.25f, 0}, Case{0.75f, 0.25f, 1}, Case{0.5f, 0.25f, 0.5f},
                       Case{0.5f, 0.5f, 0.5f}, Case{0, 0, 0}, Case{1, 0, 1}, Case{-3, 7, 1}}) {
    EXPECT_FLOAT_EQ(sample_grid_bilinear(grid, 2, 2, c.x, c.y), c.value) << c.x << ", " << c.y;
  }
  // A grid with no width, or with fewer cells than its stated size (4 where 3 x 2 needs 6), gives
  // 0 and no read past the end.
  EXPECT_EQ(sample_grid_bilinear(grid, 0, 2, 0.5f, 0.5f), 0);
  EXPECT_EQ(sample_grid_bilinear(grid, 3, 2, 0.5f, 0.5f), 0) << "a grid shorter than its size";
}

// --- the panel in the main window ----------------------------------------------------------

class MasksPanel : public testing::PanelWindowTest {
 protected:
  // The main window on a library of one photo, open for editing with the masks tool chosen; the
  // window is tall enough that the column shows the whole panel unscrolled.
  void open(const std::function<void(settings::Settings&)>& masks = {}) {
    // The order matters: the library is on disk before the window opens on it, and the given masks
    // are stored once the photo is loaded, before the panel is first shown. The closing assertion
    // ends only this function, so a test carries on after it fails.
    write_store_library(make_library("masks", 1));
    w_.emplace(open_editor({}, {1400, 2900}));
    open_first_in_edit(*w_);
    if (masks) store_settings(masks);
    update([](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
        library::set_tool(s, h, library::EditTool::Masks);
      });
    });
    ASSERT_TRUE(shown("masks-panel"));
  }

  // Dereferences the loaded photo unchecked, so a photo has to be open. Each call looks it up
  // again and so sees the state after the latest click.
  const library::LoadedPhoto& photo() { return *editor(w()).state.loaded_photo; }
  const std::vector<settings::Mask>& masks() { return photo().settings.masks; }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const settings::Mask& m : masks()) out.push_back(m.name);
    return out;
  }
};

// Sets id, name and area and leaves the rest at its defaults. The default area is a circle in the
// middle of the photo.
settings::Mask mask_of(std::uint32_t id,
                       settings::Area area = {settings::Area::Radial{0.5f, 0.5f, 0.2f, 0.2f, 50}}) {
  settings::Mask m;
  m.id = id;
  m.name = "Mask " + std::to_string(id);
  m.area = std::move(area);
  return m;
}

TEST_F(MasksPanel, NewMasksTakeTheNextIdAfterTheLargestAndAreSelectedWithTheirControls) {
  open();
  EXPECT_EQ(
      text("no-masks"),
      "No masks yet. Add a gradient for a sky, a circle for a face, or paint with the brush.");
  EXPECT_FALSE(shown("mask-amount"));
  click("add-mask-1");
  EXPECT_EQ(names(), std::vector<std::string>{"Circle 1"});
  EXPECT_EQ(photo().selected_mask, 1u);
  EXPECT_EQ(top_label(), "Mask added");
  // The row's text is its name directly followed by its kind, with nothing between them.
  EXPECT_EQ(text("mask-row-1"), "Circle 1Circle");
  EXPECT_FALSE(shown("no-masks"));
  for (const char* id : {"mask-overlay", "mask-invert", "mask-feather", "mask-amount", "l-exposure",
                         "l-sharpness", "masks-done"})
    EXPECT_TRUE(shown(id)) << id;

  click("add-mask-0");
  click("add-mask-2");
  EXPECT_EQ(names(), (std::vector<std::string>{"Circle 1", "Gradient 2", "Brush 3"}));
  EXPECT_FLOAT_EQ(masks()[1].adjust.exposure, -0.5f) << "a gradient darkens";
  // Deleting the middle mask leaves ids 1 and 3. The next one is 4, one more than the largest, so
  // the freed 2 is not handed out again.
  click("mask-row-2");
  click("mask-delete");
  EXPECT_EQ(top_label(), "Mask deleted");
  EXPECT_FALSE(photo().selected_mask);
  EXPECT_FALSE(shown("mask-amount"));
  click("add-mask-1");
  EXPECT_EQ(names(), (std::vector<std::string>{"Circle 1", "Brush 3", "Circle 4"}));
  EXPECT_EQ(photo().selected_mask, 4u);
}

TEST_F(MasksPanel, EachKindOfAreaShowsItsOwnShapeControls) {
  open([](settings::Settings& s) {
    s.masks = {mask_of(1, {settings::Area::Linear{0.5f, 0, 0.5f, 0.45f}}),
               mask_of(2, {settings::Area::Radial{0.5f, 0.5f, 0.2f, 0.2f, 30}}),
               mask_of(3, {settings::Area::Brush{}}),
               mask_of(4, {settings::Area::Detected{DetectedKind::People, 1, 1, "EP8="}})};
  });
  struct Case {
    const char* row;
    const char* kind;
    std::vector<std::string> present, absent;
  };
  const std::vector<std::string> brush{"brush-mode", "brush-size", "brush-feather"};
  const Case cases[] = {
      {"mask-row-1", "Gradient", {}, {"mask-feather", "brush-mode", "brush-size"}},
      {"mask-row-2", "Circle", {"mask-feather"}, brush},
      {"mask-row-3", "Brush", brush, {"mask-feather"}},
      {"mask-row-4", "People", {}, {"mask-feather", "brush-mode", "brush-size"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Taken anew for every row, so a step recorded by one selection is not blamed on the next.
    const std::size_t before = steps();
    click(c.row);
    EXPECT_EQ(steps(), before) << "selecting records nothing";
    EXPECT_TRUE(text(c.row).ends_with(c.kind)) << text(c.row);
    EXPECT_TRUE(shown("mask-amount"));
    for (const std::string& id : c.present) EXPECT_TRUE(shown(id)) << id;
    for (const std::string& id : c.absent) EXPECT_FALSE(shown(id)) << id;
  }
  // The value is the 30 given to this circle above, not the 50 that mask_of uses by default, so
  // the slider does read the selected mask.
  click("mask-row-2");
  EXPECT_EQ(text("mask-feather/value"), "30");
}

TEST_F(MasksPanel, With32MasksTheAddButtonsAndDuplicateAddNothing) {
  open([](settings::Settings& s) {
    for (std::uint32_t id = 1; id <= 32; ++id) s.masks.push_back(mask_of(id));
  });
  // Duplicate works on the selected mask, so one has to be selected for its click to mean
  // anything.
  click("mask-row-5");
  const std::size_t before = steps();
  for (const char* id : {"add-mask-0", "add-mask-1", "add-mask-2", "mask-duplicate"}) {
    click(id);
    EXPECT_EQ(masks().size(), 32u) << id;
  }
  EXPECT_EQ(steps(), before);
  EXPECT_EQ(photo().selected_mask, 5u) << "duplicating at the limit keeps the selection";
}

TEST_F(MasksPanel, TheEyeShowsOrHidesAsOneStepEachAndKeepsTheSelection) {
  open([](settings::Settings& s) { s.masks = {mask_of(1), mask_of(2)}; });
  click("mask-row-1");
  const std::size_t before = steps();
  // The eye clicked belongs to the row that is not selected. The click must not also count as a
  // click on the row, which would move the selection to mask 2.
  click("mask-eye-2");
  EXPECT_FALSE(masks()[1].visible);
  EXPECT_TRUE(masks()[0].visible);
  EXPECT_EQ(top_label(), "Mask");
  EXPECT_EQ(photo().selected_mask, 1u);
  EXPECT_EQ(text("mask-row-2"), "Mask 2Circle") << "name and kind stay";
  click("mask-eye-2");
  EXPECT_TRUE(masks()[1].visible);
  // Hiding and showing again are two steps with the same label, and they are not merged into one.
  EXPECT_EQ(steps(), before + 2);
  EXPECT_EQ(tooltip_of("mask-eye-1"), "Show or hide its effect");
}

TEST_F(MasksPanel, TheChipsInvertDuplicateAndShowTheAreaOfTheSelectedMask) {
  open([](settings::Settings& s) {
    settings::Mask m = mask_of(3, {settings::Area::Brush{}});
    m.amount = 40;
    m.adjust.clarity = 12;
    s.masks = {m};
  });
  click("mask-row-3");
  click("mask-invert");
  EXPECT_TRUE(masks()[0].invert);
  EXPECT_EQ(top_label(), "Mask");
  click("mask-duplicate");
  ASSERT_EQ(masks().size(), 2u);
  EXPECT_EQ(top_label(), "Mask duplicated");
  // The copy's id is the largest plus one, 3 + 1 = 4, while its name is taken over unchanged. Two
  // masks can therefore share a name, and only the id tells them apart.
  EXPECT_EQ(masks()[1].id, 4u);
  EXPECT_EQ(masks()[1].name, "Mask 3");
  EXPECT_TRUE(masks()[1].invert);
  EXPECT_EQ(masks()[1].adjust, masks()[0].adjust);
  EXPECT_FLOAT_EQ(masks()[1].amount, 40);
  EXPECT_EQ(photo().selected_mask, 4u);
  // The overlay is part of the view and not of the photo's settings, so switching it records no
  // step.
  const std::size_t before = steps();
  click("mask-overlay");
  EXPECT_TRUE(photo().show_mask);
  click("mask-row-3");
  EXPECT_TRUE(photo().show_mask) << "the overlay stays on for another mask";
  EXPECT_EQ(steps(), before);
}

TEST_F(MasksPanel, LocalExposureIsShownInTwentiethsOfAStopAndOneDragIsOneStep) {
  open([](settings::Settings& s) { s.masks = {mask_of(1)}; });
  click("mask-row-1");
  type_value("l-exposure", "30");
  // The slider's number is divided by 20 to give stops: 30 / 20 = 1.5. A typed 200 is first held
  // at 80, and 80 / 20 = 4.
  EXPECT_FLOAT_EQ(masks()[0].adjust.exposure, 1.5f);
  EXPECT_EQ(top_label(), "Mask");
  EXPECT_EQ(text("l-exposure/label"), "Brightness");
  type_value("l-exposure", "200");
  EXPECT_FLOAT_EQ(masks()[0].adjust.exposure, 4) << "the slider ends at 80";

  const std::size_t before = steps();
  const gui::Bounds<> track = bounds("l-contrast/track");
  const float y = track.center().y;
  press({track.center().x, y});
  // The moves take 33 x 30 = 990 ms on the virtual clock and cover 66 pixels. A history that
  // closed a step after some time would show more than one step for this drag.
  for (int i = 1; i <= 33; ++i) {  // one second of moves 30 ms apart
    kit.cx.advance_clock(30ms);
    held_move({track.center().x + static_cast<float>(i) * 2, y});
  }
  release({track.center().x + 66, y});
  EXPECT_EQ(steps(), before + 1);
  // The exact contrast depends on how wide the track is drawn, so only a clear rise is checked.
  EXPECT_GT(masks()[0].adjust.contrast, 10);
  type_value("l-shadows", "-20");
  EXPECT_EQ(steps(), before + 2) << "another slider starts a step of its own";
  EXPECT_FLOAT_EQ(masks()[0].adjust.shadows, -20);

  // Placed after the checks in the window, so those still run on a computer without sqlite3.
  ZV_REQUIRE_TOOLS(base::testing::have_tool("sqlite3"), "sqlite3 is not installed");
  const fs::path db = editor(w()).state.library->catalog.folder() / catalog::catalog_file_name;
  const auto out = base::testing::run_tool(
      {"sqlite3", db.string(),
       "SELECT json_extract(settings, '$.masks[0].adjust.exposure') FROM photos"});
  ASSERT_TRUE(out);
  // The catalogue holds the exposure in stops and after the limit: 4, not the slider's 80 and not
  // the typed 200.
  EXPECT_EQ(std::stod(*out), 4);
}

TEST_F(MasksPanel, TheBrushControlsShapeTheNextStrokeOnlyAndRecordNothing) {
  open([](settings::Settings& s) { s.masks = {mask_of(1, {settings::Area::Brush{}})}; });
  click("mask-row-1");
  const std::size_t before = steps();
  EXPECT_EQ(text("brush-size/value"), "6");
  type_value("brush-size", "6");
  // The size is shown in percent and kept as a fraction, so 6 becomes 0.06 and 2.5 becomes 0.025.
  // The feather below is kept in the number shown.
  EXPECT_FLOAT_EQ(photo().brush_size, 0.06f);
  EXPECT_EQ(text("brush-size/value"), "6");
  type_value("brush-size", "40");
  EXPECT_FLOAT_EQ(photo().brush_size, 0.4f);
  type_value("brush-size", "2.5");
  EXPECT_FLOAT_EQ(photo().brush_size, 0.025f);
  type_value("brush-feather", "20");
  EXPECT_FLOAT_EQ(photo().brush_feather, 20);
  click("brush-mode/1");
  EXPECT_TRUE(photo().brush_erase);
  // The brush settings belong to the photo's working state and not to its masks, so none of the
  // entries above adds a step.
  EXPECT_EQ(steps(), before);
}

TEST_F(MasksPanel, DetectionButtonsNeedAListedModelAndNoRunningDetection) {
  open();
  // The built-in list has no people or subject model for this computer.
  const std::string no_model(ui::texts::texts().no_mask_model);
  // The tooltip's text is the button's title directly followed by the explanation, here the reason
  // why it is disabled.
  EXPECT_EQ(tooltip_of("add-mask-4"), "People" + no_model);
  click("add-mask-4");
  EXPECT_TRUE(w().state().prompts.empty());
  EXPECT_TRUE(masks().empty());

  shell::testing::TestModels models;
  // The application keeps a pointer to this local manifest, so the source is reset on the last
  // line, before the manifest goes out of scope.
  shell::ml::set_model_source({&models.manifest, true});
  // The panel is redrawn so that its buttons are built from the new list.
  w().update([](Editor&, gui::Window& window, gui::Context<Editor>&) { window.refresh(); });
  w().draw();
  EXPECT_EQ(tooltip_of("add-mask-3"),
            "SubjectFinds the main subject with a model that runs on this computer, so your "
            "changes touch only it.");
  update([](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    e.state.loaded_photo->detection_running = true;
    cx.notify();
  });
  click("add-mask-4");
  EXPECT_TRUE(w().state().prompts.empty()) << "disabled while a detection runs";
  click("add-mask-1");
  EXPECT_EQ(masks().size(), 1u) << "the shape buttons stay enabled";
  update([](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    e.state.loaded_photo->detection_running = false;
    cx.notify();
  });
  click("add-mask-4");
  EXPECT_EQ(w().state().prompts.size(), 1u) << "a model not downloaded yet is offered";
  shell::ml::set_model_source({});
}

// --- the people and subject start and the download question --------------------------------

// The made-up models of the shell's tests as the application's models, served by a loopback
// server; none installed yet.
class MaskOffer : public MasksPanel {
 protected:
  // The models need the server's address, so the server is declared first; members are built in
  // the order of their declaration. The manifest is shared by pointer, and a test that changes it
  // changes what the application sees.
  MaskOffer() : models_(server_.base()) {
    shell::ml::set_model_source({&models_.manifest, true});
    for (const char* id : {"runtime", "people", "subject"}) {
      server_.route(models_.route(id),
                    {.body = models_.bytes[models_.model(id).file.front().name]});
    }
  }
  // A stalled answer is let go first, or the wait for running downloads would use up its 20
  // seconds. The source is reset only after the downloads have ended, while server and models
  // still exist.
  ~MaskOffer() override {
    server_.release();
    (void)kit.cx.run_until([&] { return !downloading(); }, 20s);
    shell::ml::set_model_source({});
  }
  bool downloading() {
    // The global is absent until something has been downloaded, which counts as not downloading. A
    // running download is recognised by its entry among the cancels.
    const auto* d = app().try_global<shell::ml::ModelDownloads>();
    return d != nullptr && !d->cancels.empty();
  }
  std::deque<gui::TestWindowState::PendingPrompt>& prompts() { return w().state().prompts; }
  // Answers the oldest question by the index of its button: 0 for Download, 1 for Cancel. Settling
  // afterwards lets the answer take effect, including a waiting question that now comes up.
  void answer(std::size_t choice) {
    ASSERT_FALSE(prompts().empty());
    prompts().front().answer.send(choice);
    prompts().pop_front();
    kit.settle();
    w().draw();
  }
  // Runs until the photo's detection (if any) has ended.
  bool detection_ended() {
    // Both conditions are needed: the detection starts only after the download, so its flag alone
    // would already be clear while files are still arriving. False means that 20 seconds were not
    // enough.
    return kit.cx.run_until([&] { return !downloading() && !photo().detection_running; }, 20s);
  }
  // Counts records and not occurrences: a record that holds the text twice counts once.
  std::size_t records_with(LogCapture& log, std::string_view part) {
    std::size_t n = 0;
    for (const std::string& r : log.records()) n += r.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  doc::testing::LoopbackServer server_;
  shell::testing::TestModels models_;
};

TEST_F(MaskOffer, TwoClicksShareOneQuestionAndTheDownloadStartsOneDetection) {
  open();
  click("add-mask-4");
  click("add-mask-4");
  ASSERT_EQ(prompts().size(), 1u);
  EXPECT_EQ(prompts().front().message, "Download the people finder?");
  EXPECT_EQ(prompts().front().answers, (std::vector<std::string>{"Download", "Cancel"}));
  EXPECT_FALSE(photo().detection_running);

  // Set up before the answer, because the answer starts the download and the detection follows on
  // its own.
  LogCapture log;
  answer(0);
  ASSERT_TRUE(detection_ended());
  EXPECT_TRUE(shell::ml::is_model_ready("people"));
  // The made-up runtime cannot load: the one detection that ran found nothing.
  EXPECT_EQ(records_with(log, "the people model could not open"), 1u);
  EXPECT_EQ(toast_text(), std::string(ui::texts::texts().library.no_people));
  EXPECT_TRUE(masks().empty());
  EXPECT_TRUE(prompts().empty());
}

TEST_F(MaskOffer, AModelStillNotReadyAfterItsDownloadShowsTheNoModelToastAndRunsNothing) {
  open();
  // The people file stops half way, and meanwhile the list names a newer version: the download
  // finishes the files it set out for, which are not the ones the list now asks for.
  server_.route(models_.route("people"),
                {.body = models_.bytes["people.onnx"], .stall_after = 1000});
  click("add-mask-4");
  ASSERT_EQ(prompts().size(), 1u);
  LogCapture log;
  answer(0);
  // Makes sure the download has set out with the old version before the list changes. An earlier
  // change would let it fetch the new version and end up ready.
  ASSERT_TRUE(server_.wait_stalled());
  models_.manifest.model[1].version = "2";
  server_.release();
  ASSERT_TRUE(detection_ended());
  w().draw();

  EXPECT_FALSE(shell::ml::is_model_ready("people"));
  EXPECT_EQ(toast_text(), std::string(ui::texts::texts().no_mask_model));
  EXPECT_FALSE(photo().detection_running);
  // The text is part of every record a failed people run writes, whether the model is missing,
  // does not open or fails, so a count of 0 rules out all of them.
  EXPECT_EQ(records_with(log, "people model"), 0u) << "no mask run started";
  EXPECT_TRUE(masks().empty());
  EXPECT_TRUE(prompts().empty());
  EXPECT_TRUE(shown("add-mask-4")) << "the offer stays for another try";
}

TEST_F(MaskOffer, CancelChangesNothingAndAnotherModelsQuestionWaitsForTheAnswer) {
  open();
  click("add-mask-4");
  click("add-mask-3");
  ASSERT_EQ(prompts().size(), 1u) << "one question at a time in a window";
  EXPECT_EQ(prompts().front().message, "Download the people finder?");
  // Declining the first question brings up the second one, which had been held back and not lost.
  answer(1);
  ASSERT_EQ(prompts().size(), 1u);
  EXPECT_EQ(prompts().front().message, "Download the subject finder?");
  EXPECT_FALSE(toast_text()) << "a declined download shows nothing";
  answer(1);
  EXPECT_TRUE(prompts().empty());
  EXPECT_FALSE(downloading());
  click("add-mask-4");
  EXPECT_EQ(prompts().size(), 1u) << "the next click asks again";
}

TEST_F(MaskOffer, WithoutAListedModelOrADecodedPhotoTheStartDoesNothingBeyondItsToast) {
  open();
  // A kind the list holds no files of for this computer: the toast, no question, no flag; also
  // while a detection runs.
  models_.manifest.model[1].file.front().platform = "other-os";
  // Calls the start directly, since the button is disabled in this state. Running through both
  // values shows that the early return neither sets the flag nor clears one that another detection
  // owns.
  for (const bool running : {false, true}) {
    update([&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      e.state.loaded_photo->detection_running = running;
      start_ai_mask(e, DetectedKind::People, window, cx);
    });
    EXPECT_EQ(toast_text(), std::string(ui::texts::texts().no_mask_model));
    EXPECT_TRUE(prompts().empty());
    EXPECT_EQ(photo().detection_running, running);
  }
  // A ready model on a photo not decoded yet: nothing at all.
  models_.manifest.model[1].file.front().platform.reset();
  // Runtime and people model are both installed, so neither a question nor a missing model can be
  // what stops the start below.
  for (const char* id : {"runtime", "people"})
    models_.install(*shell::ml::shared_models_folder(), id);
  update([](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    // The loop above left the flag set. It is cleared so that the missing picture is the only
    // thing left to stop the start.
    e.state.loaded_photo->detection_running = false;
    e.state.loaded_photo->source_image.reset();
    e.with_library(&window, cx, [](library::EditorState&, library::LibraryHost& h) {
      // A marker: a toast shown by the start would replace it, so finding it again shows that
      // nothing was said.
      h.show_toast(library::Toast{.message = "before"});
    });
    start_ai_mask(e, DetectedKind::People, window, cx);
  });
  EXPECT_EQ(toast_text(), "before");
  EXPECT_FALSE(photo().detection_running);
}

TEST_F(MaskOffer, AResultForAPhotoLeftMeanwhileIsDroppedAndLeavesTheNewPhotosFlag) {
  // Builds its own library of two photos instead of calling open, as it needs a second photo to
  // step to. The panel is not needed, because the start is called directly.
  write_store_library(make_library("masks", 2));
  w_.emplace(open_editor({}, {1400, 2900}));
  open_first_in_edit(*w_);
  for (const char* id : {"runtime", "people"})
    models_.install(*shell::ml::shared_models_folder(), id);
  const std::int64_t first = photo().photo_id;
  // Start, step and flag happen in one update, so the result cannot be delivered before the new
  // photo is in place.
  update([](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    start_ai_mask(e, DetectedKind::People, window, cx);
    ASSERT_TRUE(e.state.loaded_photo->detection_running);
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::step_photo(s, h, 1);
    });
    // A red-eye search standing in for the new photo's own running detection.
    e.state.loaded_photo->detection_running = true;
  });
  // Without this check the test could pass on the first photo, where the flag would mean something
  // else.
  ASSERT_NE(photo().photo_id, first);
  // A dropped result leaves nothing to wait for, so the condition is never true and the loop runs
  // its full 500 ms.
  kit.cx.run_until([] { return false; }, 500ms);  // the run ends and its result arrives
  // A result applied to the wrong photo would clear this flag. It would also show the toast
  // checked next, because the made-up runtime cannot load and the run finds no people.
  EXPECT_TRUE(photo().detection_running);
  EXPECT_NE(toast_text(), std::string(ui::texts::texts().library.no_people));
}

}  // namespace
}  // namespace photo_app::editor
