/*
 * Runs tiny ONNX models with known answers through load_model_session and run_mask_model and
 * checks the coverage bytes or the exact error that comes back. The models are built so that a
 * mask pixel reveals what was fed in: its size, its red plane, or nothing but zeros. Sessions are
 * shared within the process by model file, and the description given at the first open stays in
 * force, so a test that needs another description for the same model opens a copy under a new
 * name. Each test first requires the runtime and the models.
 */
#include "doc/models/session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/tests/temp_folder.h"
#include "doc/tests/mask_models.h"

namespace doc::models {
namespace {

namespace fs = std::filesystem;
using doc::testing::mask_models;
using doc::testing::ort_library;

// A picture of one colour.
std::vector<std::uint8_t> filled(std::uint32_t w, std::uint32_t h, std::uint8_t r, std::uint8_t g,
                                 std::uint8_t b) {
  // Four bytes per pixel, red first and alpha last. Widening w before multiplying keeps the
  // product out of 32-bit arithmetic, where 40000 x 30000 x 4 would wrap.
  std::vector<std::uint8_t> px(std::size_t{w} * h * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = 255;
  }
  return px;
}

// A copy of one of the tiny models under a new name, so that it gets a session of its own.
fs::path copy_of(const std::string& model, const std::string& name) {
  const fs::path to = mask_models() / name;
  // Without overwrite_existing, a copy left by an earlier run in the same folder would make
  // copy_file throw.
  fs::copy_file(mask_models() / model, to, fs::copy_options::overwrite_existing);
  return to;
}

// Returns null after recording the failure, because a gtest ASSERT cannot be used in a function
// that returns a value. Callers therefore assert the pointer before they use it.
std::shared_ptr<ModelSession> open(const fs::path& model, const MaskModelSpec& mask_spec) {
  auto s = load_model_session(model, ort_library(), mask_spec);
  EXPECT_TRUE(s) << s.error().message();
  return s ? *s : nullptr;
}

TEST(Session, FedSizesReachTheModel) {
  ZV_REQUIRE_RUNTIME_AND_MODELS();
  // The model answers [[fed height / 1024, fed width / 1024]]: the mask's left edge shows the
  // fed height, its right edge the fed width, each as v x 255 + 0.5.
  auto people = open(mask_models() / "fed_size.onnx", kPeopleMaskSpec);
  ASSERT_TRUE(people);
  struct Case {
    std::uint32_t w, h;
    std::uint8_t left, right;
  };
  // The longer side is fed as 512 and the other in proportion, but 10000 x 100 would give a height
  // of about 5 and 32 is fed instead. For 4000 x 3000 the left edge is 384 / 1024 x 255 + 0.5 =
  // 96.1, stored as 96, and the right edge is 0.5 x 255 + 0.5 = 128.
  const Case cases[] = {
      {4000, 3000, 96, 128},  // 512 x 384
      {10000, 100, 8, 128},   // 512 x 32
      {100, 10000, 128, 8},   // 32 x 512
      {2, 2, 128, 128},       // 512 x 512, each edge pixel exactly on its value
      {2, 1, 64, 128},        // 512 x 256
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
    const auto px = filled(c.w, c.h, 10, 20, 30);
    auto mask = run_mask_model(people, {c.w, c.h, px});
    ASSERT_TRUE(mask) << mask.error().message();
    ASSERT_EQ(mask->width, c.w);
    ASSERT_EQ(mask->height, c.h);
    // Top left, top right and bottom right pixel: the last two must agree because the answer
    // varies only from left to right.
    EXPECT_EQ(mask->coverage.front(), c.left);
    EXPECT_EQ(mask->coverage[c.w - 1], c.right);
    EXPECT_EQ(mask->coverage.back(), c.right);
  }
  // 1 x 1 is fed at 512 x 512: its one pixel lies between both values (0.5 each).
  const auto dot = filled(1, 1, 0, 0, 0);
  auto one = run_mask_model(people, {1, 1, dot});
  ASSERT_TRUE(one);
  EXPECT_EQ(one->coverage, std::vector<std::uint8_t>{128});

  // The subject model is always fed 1024 x 1024: both values are 1, through the logistic.
  auto subject = open(copy_of("fed_size.onnx", "fed_size_subject.onnx"), kSubjectMaskSpec);
  ASSERT_TRUE(subject);
  const auto px = filled(300, 200, 1, 2, 3);
  auto mask = run_mask_model(subject, {300, 200, px});
  ASSERT_TRUE(mask);
  // 255 / (1 + e^-1) + 0.5 is about 186.9, cut to 186. Without the logistic the value 1 would give
  // 255.
  const auto logistic_one = static_cast<std::uint8_t>(255.0f / (1.0f + std::exp(-1.0f)) + 0.5f);
  EXPECT_EQ(mask->coverage.front(), logistic_one);
  EXPECT_EQ(mask->coverage.back(), logistic_one);
}

TEST(Session, LogisticOfZeroIs128) {
  ZV_REQUIRE_RUNTIME_AND_MODELS();
  auto subject = open(mask_models() / "zeros.onnx", kSubjectMaskSpec);
  ASSERT_TRUE(subject);
  const auto px = filled(64, 48, 200, 100, 50);
  auto mask = run_mask_model(subject, {64, 48, px});
  ASSERT_TRUE(mask);
  // The logistic turns 0 into 0.5, and 0.5 x 255 + 0.5 = 128.
  EXPECT_EQ(mask->coverage, std::vector<std::uint8_t>(64 * 48, 128));

  // The people description has no logistic, so the same zeros give 0 x 255 + 0.5, cut to 0.
  auto people = open(copy_of("zeros.onnx", "zeros_people.onnx"), kPeopleMaskSpec);
  ASSERT_TRUE(people);
  auto plain = run_mask_model(people, {64, 48, px});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->coverage, std::vector<std::uint8_t>(64 * 48, 0));
}

// If the planes were fed blue first, the two halves of the mask would swap. The second model
// checks that a model with several outputs is read from its last one.
TEST(Session, RedPlaneComesFirstAndLastOutputIsTheMask) {
  ZV_REQUIRE_RUNTIME_AND_MODELS();
  // Left half red, right half blue; the people values map red 255 to 1 and 0 to -1 (clamped 0).
  const std::uint32_t w = 64, h = 32;
  std::vector<std::uint8_t> px = filled(w, h, 0, 0, 255);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w / 2; ++x) {
      std::uint8_t* p = &px[(std::size_t{y} * w + x) * 4];
      p[0] = 255;
      p[2] = 0;
    }
  }
  for (const char* model : {"red.onnx", "two_outputs.onnx"}) {
    SCOPED_TRACE(model);
    auto session = open(mask_models() / model, kPeopleMaskSpec);
    ASSERT_TRUE(session);
    auto mask = run_mask_model(session, {w, h, px});
    ASSERT_TRUE(mask) << mask.error().message();
    // The colours meet between columns 31 and 32. Columns 28 and 35 lie equally far from that
    // seam, so they test its position without depending on the pixels blended by scaling.
    for (std::uint32_t y : {0u, 15u, 31u}) {
      EXPECT_EQ(mask->coverage[y * w + 0], 255);
      EXPECT_EQ(mask->coverage[y * w + 28], 255);
      EXPECT_EQ(mask->coverage[y * w + 35], 0);
      EXPECT_EQ(mask->coverage[y * w + 63], 0);
    }
  }
}

TEST(Session, OutputChecks) {
  ZV_REQUIRE_RUNTIME_AND_MODELS();
  struct Case {
    const char* model;
    std::string text;
  };
  // A 100 x 100 picture is fed to the people model at 512 x 512.
  const Case cases[] = {
      {"double.onnx", "the last output is not a tensor of 32-bit floats"},
      {"rank1.onnx", "unexpected output shape [512]"},
      {"empty_height.onnx", "unexpected output shape [1, 3, 0, 512]"},
      {"empty_batch.onnx", "the model answered with too little"},
  };
  const auto px = filled(100, 100, 1, 2, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    auto session = open(mask_models() / c.model, kPeopleMaskSpec);
    // These models open without complaint; their outputs are judged only when a mask is run.
    ASSERT_TRUE(session);
    auto mask = run_mask_model(session, {100, 100, px});
    ASSERT_FALSE(mask);
    EXPECT_EQ(mask.error(), ModelError::model(c.text));
  }
}

TEST(Session, OpenFailuresLeaveNoEntry) {
  ZV_REQUIRE_RUNTIME_AND_MODELS();
  auto none = load_model_session(mask_models() / "no_input.onnx", ort_library(), kPeopleMaskSpec);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), ModelError::model("the model has no input"));

  auto junk =
      load_model_session(mask_models() / "not_a_model.onnx", ort_library(), kPeopleMaskSpec);
  ASSERT_FALSE(junk);
  EXPECT_EQ(junk.error().kind, ModelError::Kind::Model);
  EXPECT_FALSE(junk.error().text.empty());

  // This file must not exist yet, or the first load would succeed and nothing would be shown about
  // retrying.
  const fs::path later = mask_models() / "arrives_later.onnx";
  auto missing = load_model_session(later, ort_library(), kPeopleMaskSpec);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ModelError::Kind::Model);
  EXPECT_NE(missing.error().text.find(later.string()), std::string::npos) << missing.error().text;

  // The failure was not cached: once the file is there it opens.
  copy_of("zeros.onnx", "arrives_later.onnx");
  EXPECT_TRUE(load_model_session(later, ort_library(), kPeopleMaskSpec));
}

TEST(Session, OneSessionPerFile) {
  ZV_REQUIRE_RUNTIME_AND_MODELS();
  const fs::path model = copy_of("zeros.onnx", "shared.onnx");
  auto first = open(model, kSubjectMaskSpec);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->input_name(), "image");
  // The same file, spelt differently and with another description: the same session.
  auto again =
      load_model_session(mask_models() / "." / "" / "shared.onnx", std::nullopt, kPeopleMaskSpec);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->get(), first.get());
  // The session keeps the logistic of the subject description it was first opened with; the people
  // description passed the second time has no effect.
  EXPECT_TRUE(again->get()->mask_spec().logistic);
}

TEST(Session, PictureChecksComeBeforeTheRun) {
  ZV_REQUIRE_RUNTIME_AND_MODELS();
  auto session = open(mask_models() / "zeros.onnx", kSubjectMaskSpec);
  ASSERT_TRUE(session);
  const std::vector<std::uint8_t> none;
  struct Case {
    std::uint32_t w, h;
    std::string text;
  };
  // The pixel limit lies between 20000 x 20000 = 400,000,000, which passes, and 30000 x 13334 =
  // 400,020,000, which does not. A side of 30000 passes and 30001 is refused even at one pixel
  // high. The empty data spares the test buffers of 1.6 GB, and shows that size is checked before
  // data.
  const Case cases[] = {
      {30000, 13334, "30000 x 13334 pixels"},
      // These pass the size check and then meet the missing data.
      {30000, 13333, "the picture data is shorter than its size"},
      {20000, 20000, "the picture data is shorter than its size"},
      {30001, 1, "30001 x 1 pixels"},
      {0, 5, "0 x 5 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto mask = run_mask_model(session, {c.w, c.h, none});
    ASSERT_FALSE(mask);
    EXPECT_EQ(mask.error(), ModelError::input(c.text));
  }
  // 1023 bytes where 16 x 16 x 4 = 1024 are needed.
  const std::vector<std::uint8_t> short_by_one(16 * 16 * 4 - 1);
  auto mask = run_mask_model(session, {16, 16, short_by_one});
  ASSERT_FALSE(mask);
  EXPECT_EQ(mask.error(), ModelError::input("the picture data is shorter than its size"));
}

TEST(Session, RunsFromManyThreads) {
  ZV_REQUIRE_RUNTIME_AND_MODELS();
  auto session = open(mask_models() / "red.onnx", kPeopleMaskSpec);
  ASSERT_TRUE(session);
  std::vector<std::thread> threads;
  std::vector<int> good(6, 0);
  for (std::size_t t = 0; t < good.size(); ++t) {
    // t is captured by value because the loop changes it while the threads run. Each thread writes
    // only its own element of good, so no lock is needed, and the counts are read after the joins.
    threads.emplace_back([&, t] {
      const std::uint8_t red = t % 2 ? 255 : 0;
      const auto px = filled(40, 30, red, 0, 0);
      for (int i = 0; i < 5; ++i) {
        auto mask = run_mask_model(session, {40, 30, px});
        // Red 255 maps to 1 and red 0 to -1, clamped to 0, so the right mask repeats the red
        // value. Neighbouring threads use opposite values, which would expose answers mixed up
        // between runs.
        if (mask && mask->coverage == std::vector<std::uint8_t>(40 * 30, red)) ++good[t];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(good, std::vector<int>(6, 5));
}

}  // namespace
}  // namespace doc::models
