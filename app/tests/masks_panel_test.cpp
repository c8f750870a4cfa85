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
#include "base/hash.h"
#include "base/log_sink.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "catalog/catalog.h"
#include "doc/models/manifest.h"
#include "doc/tests/mask_models.h"
#include "library/navigation.h"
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
  LogCapture() {
    previous_ = base::set_log_sink([this](std::string_view target, std::string_view message) {
      const std::lock_guard lock(mutex_);
      records_.push_back(std::string(target) + ": " + std::string(message));
    });
  }
  ~LogCapture() { base::set_log_sink(std::move(previous_)); }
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
      const float v = x < white_square && y < white_square ? 1.0f : level;
      float* p = &image.samples[(std::size_t{y} * w + x) * 3];
      p[0] = p[1] = p[2] = v;
    }
  }
  return render::source_of(std::move(image));
}

std::string manifest_file(const std::string& name, std::uint64_t size, const std::string& digest) {
  return fmt::format("[[model.file]]\nname = \"{}\"\nsize = {}\nsha256 = \"{}\"\n", name, size,
                     digest);
}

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

  MaskModelPlace place(const Models& m) {
    static base::testing::TempFolder folder;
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
    static int versions = 0;
    const std::string version = std::to_string(++versions);
    std::string text = "format = 1\nbase_url = \"https://models.test\"\n" + runtime_entry;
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
    EXPECT_TRUE(parsed) << parsed.error().message();
    manifests_.push_back(parsed ? std::move(*parsed) : doc::models::ModelManifest{});
    return {manifests_.back().model, folder.path()};
  }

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
    ASSERT_EQ(found->coverage.size(), std::size_t{c.kept_w} * c.kept_h);
    EXPECT_EQ(found->coverage.front(), c.left);
    EXPECT_EQ(found->coverage.back(), c.right);
  }
}

TEST_F(MaskModelRun, TheSubjectAnswerIsALogitAndAFaintAnswerIsNothingFound) {
  ZV_REQUIRE_RUNTIME_AND_MODELS();
  LogCapture log;
  const MaskModelPlace zeros = place({.subject = "zeros.onnx"});
  const std::optional<doc::models::MaskPlane> half =
      run_mask_model(picture(64, 48), DetectedKind::Subject, zeros);
  ASSERT_TRUE(half);
  EXPECT_EQ(half->coverage, std::vector<std::uint8_t>(64 * 48, 128));

  // The people model answers the fed red plane: white counts fully, black not at all. A white
  // square of 0.04 % of a black photo is below the 0.2 % that counts, one of 1 % is found.
  const MaskModelPlace red = place({.people = "red.onnx"});
  EXPECT_FALSE(run_mask_model(picture(100, 100, 0.0f, 2), DetectedKind::People, red));
  const std::optional<doc::models::MaskPlane> square =
      run_mask_model(picture(100, 100, 0.0f, 10), DetectedKind::People, red);
  ASSERT_TRUE(square);
  EXPECT_EQ(square->coverage.front(), 255);
  EXPECT_EQ(square->coverage.back(), 0);
  EXPECT_TRUE(log.records().empty()) << log.records().front();
}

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
    LogCapture log;
    const MaskModelPlace p = c.place ? *c.place : MaskModelPlace{};
    EXPECT_FALSE(run_mask_model(picture(40, 30), DetectedKind::People, p));
    const std::vector<std::string> records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records.front().starts_with(target + c.record)) << records.front();
  }
}

TEST(SampleGridBilinear, CellCentresReadTheirCellAndPointsBetweenMix) {
  const std::vector<std::uint8_t> grid{0, 255, 255, 0};  // 2 x 2
  struct Case {
    float x, y, value;
  };
  for (const Case c : {Case{0.25f, 0.25f, 0}, Case{0.75f, 0.25f, 1}, Case{0.5f, 0.25f, 0.5f},
                       Case{0.5f, 0.5f, 0.5f}, Case{0, 0, 0}, Case{1, 0, 1}, Case{-3, 7, 1}}) {
    EXPECT_FLOAT_EQ(sample_grid_bilinear(grid, 2, 2, c.x, c.y), c.value) << c.x << ", " << c.y;
  }
  EXPECT_EQ(sample_grid_bilinear(grid, 0, 2, 0.5f, 0.5f), 0);
  EXPECT_EQ(sample_grid_bilinear(grid, 3, 2, 0.5f, 0.5f), 0) << "a grid shorter than its size";
}

}  // namespace
}  // namespace photo_app::editor
