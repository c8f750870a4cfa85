/*
 * Tests for measuring and choosing white balance and for automatic tone. The measurement is fed
 * small synthetic renders, while the editor tests run on a loaded fixture with a fake host and a
 * simulated clock. Automatic tone takes two paths: with a picture open it changes the settings
 * within the call, and in library mode it queues a background task whose result is applied once
 * the host runs it. Expected tone settings are computed by calling the render pass directly, so
 * these tests check which picture and settings go in and what is recorded, not the tone formula
 * itself.
 */
#include "library/auto_tone.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "base/tests/temp_folder.h"
#include "library/errors.h"
#include "library/looks.h"
#include "library/testing/fixtures.h"
#include "library/tests/loaded_fixture.h"
#include "render/looks.h"
#include "render/passes/auto_tone.h"
#include "settings/sanitize.h"

namespace photo_app::library {
namespace {

using testing::LoadedFixture;
using WB = settings::WhiteBalance;
using Rgb = std::array<float, 3>;

// A render of `count` pixels of each colour, in order.
render::RenderedImage pixels(const std::vector<std::pair<std::size_t, Rgb>>& runs) {
  render::RenderedImage image;
  for (const auto& [count, rgb] : runs) {
    for (std::size_t i = 0; i < count; ++i)
      image.samples.insert(image.samples.end(), rgb.begin(), rgb.end());
  }
  // Samples are three floats per pixel, so 100 pixels are 300 samples and a width of 100. No runs
  // give a width of 0.
  image.width = static_cast<std::uint32_t>(image.samples.size() / 3);
  image.height = 1;
  return image;
}

// A 96 x 64 picture with a dark-to-bright ramp in the given colour balance.
render::SourcePixels ramp(Rgb tint) {
  render::RenderedImage image;
  image.width = 96;
  image.height = 64;
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 96; ++x) {
      // Dividing by 95, the last column's index, makes the ramp run from 0.05 at the left edge to
      // exactly 0.65 at the right, before the tint is applied.
      const float v = 0.05f + 0.6f * static_cast<float>(x) / 95;
      for (const float c : tint) image.samples.push_back(v * c);
    }
  }
  return render::source_of(std::move(image));
}

TEST(WhiteBalanceMeasure, NearGreyPixelsDecideAndAllPixelsHelpWhenTooFew) {
  struct Case {
    const char* what;
    render::RenderedImage image;
    float temperature, tint;
  };
  const Rgb grey{0.5f, 0.5f, 0.5f};
  const Rgb dark_red{0.03f, 0.02f, 0.02f};  // too dark to count as grey
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Surplus red is expected to give a negative temperature and surplus blue a positive one. In the
  // blue case green is 0.2, the geometric mean of 0.1 and 0.4, and the expected tint is 0. In the
  // last case the 16 grey pixels, among 100,000, average red (8 x 0.5 + 8 x 0.4) / 16 = 0.45
  // against 0.5 for green and blue, which gives 17 and 22.
  const std::vector<Case> cases{
      {"uniform grey", pixels({{100, grey}}), 0, 0},
      {"16 grey pixels are enough", pixels({{16, grey}, {84, dark_red}}), 0, 0},
      // (10 x 2 grey + 90 dark) / 110: the grey ones count twice.
      {"15 grey pixels: the whole picture", pixels({{15, grey}, {85, dark_red}}), -8, -10},
      {"10 grey pixels: the whole picture", pixels({{10, grey}, {90, dark_red}}), -12, -15},
      {"a red wall", pixels({{50, {0.8f, 0.1f, 0.1f}}}), -100, -100},
      {"blue four times red", pixels({{50, {0.1f, 0.2f, 0.4f}}}), 100, 0},
      {"black", pixels({{50, {0, 0, 0}}}), 0, 0},
      // Pixels that are not grey leave the sums alone, however odd their values.
      {"NaN and infinite pixels beside grey ones",
       pixels(
           {{20, grey}, {1, {kNaN, 0.5f, 0.5f}}, {1, {kInf, kInf, kInf}}, {1, {0.5f, -kInf, 0}}}),
       0, 0},
      {"grey pixels among coloured ones", pixels({{8, grey}, {30, {0.8f, 0.1f, 0.1f}}, {8, grey}}),
       0, 0},
      {"an empty render", render::RenderedImage{}, 0, 0},
      // A picture measured in parts: 16 grey pixels in all, spread over its length, of two
      // greys whose mean gives the answer (one part lost gives 0/0 or 36/46; a count lost, the
      // whole picture).
      {"grey pixels spread over a large picture",
       pixels({{4, grey},
               {30'000, dark_red},
               {4, grey},
               {30'000, dark_red},
               {4, {0.4f, 0.5f, 0.5f}},
               {35'984, dark_red},
               {4, {0.4f, 0.5f, 0.5f}}}),
       17, 22},
  };
  for (const Case& c : cases) {
    const auto [temperature, tint] = measure_white_balance(c.image);
    // The comparison is exact and the expected values are whole numbers, so a measurement that
    // returned fractions would fail here.
    EXPECT_EQ(temperature, c.temperature) << c.what;
    EXPECT_EQ(tint, c.tint) << c.what;
  }
}

TEST(WhiteBalance, PresetsSetTheirPairAndCustomOnlyTheChoice) {
  LoadedFixture f;
  const std::vector<std::tuple<WB, float, float>> presets{
      {WB::AsShot, 0, 0}, {WB::Daylight, 4, 0},   {WB::Cloudy, 12, 3},
      {WB::Shade, 22, 6}, {WB::Tungsten, -45, 2}, {WB::Fluorescent, -30, 18},
      {WB::Flash, 8, 0},  {WB::Custom, 50, -20},  {WB::Auto, 50, -20},
  };
  // Each row starts from the pair 50 and -20, so the rows that expect this pair show that the
  // choice changed and the numbers stayed. The Auto row is one of them: this test sets no source
  // image to measure.
  for (const auto& [choice, temperature, tint] : presets) {
    settings::Settings s;
    s.white_balance = WB::Shade;
    s.temperature = 50;
    s.tint = -20;
    // A value outside white balance, so that comparing the whole settings also catches a choice
    // that resets other edits.
    s.exposure = 1;
    f.seed(s);
    auto_white_balance(f.editor, f.host, choice);
    settings::Settings expected = s;
    expected.white_balance = choice;
    expected.temperature = temperature;
    expected.tint = tint;
    EXPECT_EQ(f.settings(), expected) << static_cast<int>(choice);
    EXPECT_EQ(f.top().label, "Light source");
    EXPECT_EQ(f.top().merge_key, "white-balance");
    // 700 ms is past the 600 ms merge window, so the next row's choice cannot join this row's
    // step.
    f.advance_ms(700);
  }
}

TEST(WhiteBalance, ChoicesWithin600MsAreOneStepAndTheLookEnds) {
  LoadedFixture f;
  try_look(f.editor, f.host, *render::builtin_look("vivid"));
  f.advance_ms(700);
  // Counted after the look, so the expectations below hold however many steps the look itself
  // recorded.
  const std::size_t steps = f.steps();
  auto_white_balance(f.editor, f.host, WB::Daylight);
  EXPECT_FALSE(f.editor.applied_look);
  // Cloudy comes 500 ms after Daylight and joins its step. Shade comes 700 ms after Cloudy and
  // starts a second one.
  f.advance_ms(500);
  auto_white_balance(f.editor, f.host, WB::Cloudy);
  EXPECT_EQ(f.steps(), steps + 1);
  f.advance_ms(700);
  auto_white_balance(f.editor, f.host, WB::Shade);
  EXPECT_EQ(f.steps(), steps + 2);

  // Without a loaded photo a choice records nothing.
  f.editor.loaded_photo.reset();
  auto_white_balance(f.editor, f.host, WB::Flash);
  EXPECT_EQ(f.steps(), steps + 2);
}

TEST(WhiteBalance, AutoMeasuresTheOpenPicture) {
  LoadedFixture f;
  settings::Settings s;
  // Both values are non-zero, so the zeros expected below must come from the measurement and
  // cannot be left over.
  s.temperature = 30;
  s.tint = -20;
  f.seed(s);
  f.editor.loaded_photo->source_image = ramp({1, 1, 1});
  auto_white_balance(f.editor, f.host, WB::Auto);
  EXPECT_EQ(f.settings().white_balance, WB::Auto);
  EXPECT_EQ(f.settings().temperature, 0) << "measured without the photo's own white balance";
  EXPECT_EQ(f.settings().tint, 0);

  f.advance_ms(700);
  f.editor.loaded_photo->source_image = ramp({0.6f, 0.8f, 1.0f});
  auto_white_balance(f.editor, f.host, WB::Auto);
  EXPECT_GT(f.settings().temperature, 0) << "a blue picture is warmed";
}

// Gives the host a guide name, which appears as the prefix of the reported step, "g/auto".
struct ToneFixture : LoadedFixture {
  ToneFixture() { host.guide = "g"; }
};

TEST(AutoTone, InTheEditModeTheOpenPictureIsMeasuredAtOnce) {
  ToneFixture f;
  settings::Settings s;
  s.temperature = 15;
  f.seed(s);
  f.editor.loaded_photo->source_image = ramp({1, 0.9f, 0.8f});
  settings::Settings expected =
      render::passes::compute_auto_tone(*f.editor.loaded_photo->source_image, s);
  // The editor's result is compared with sanitised settings, so the directly computed ones must go
  // through the same step.
  settings::sanitize_settings(expected);
  // If automatic tone left these settings unchanged, the equality check below would pass even when
  // nothing was applied.
  ASSERT_NE(expected, s);
  // Work is already queued here, so the test compares counts before and after the call; an
  // unchanged count shows that no background task was used.
  const std::size_t queued = f.host.pending_background();  // the photo's file read
  auto_tone(f.editor, f.host);
  EXPECT_EQ(f.host.pending_background(), queued);
  EXPECT_EQ(f.settings(), expected);
  EXPECT_EQ(f.top().label, "Auto");
  EXPECT_FALSE(f.top().merge_key);
  EXPECT_EQ(f.host.steps, std::vector<std::string>{"g/auto"});

  // Already automatic: nothing recorded, no step.
  f.advance_ms(700);
  auto_tone(f.editor, f.host);
  EXPECT_EQ(f.steps(), 1u);
  EXPECT_EQ(f.host.steps.size(), 1u);
}

TEST(AutoTone, ElsewhereTheTargetsAreMeasuredInTheBackground) {
  ToneFixture f;
  const std::int64_t missing =
      f.add_photo(testing::TestPhoto{.name = "gone.png", .write_file = false});
  f.editor.mode = Mode::Library;
  f.editor.loaded_photo.reset();
  // Drains the queue so that the single pending task counted below is the measurement.
  f.host.run_until_idle();  // the file read the fixture's editor queued
  // The missing photo stands in the middle, so the entries checked below also show that the
  // selection order survives when one is dropped.
  f.library().selection = {f.other, missing, f.photo};
  auto_tone(f.editor, f.host);
  EXPECT_EQ(f.steps(), 0u) << "nothing before the measurement comes back";
  ASSERT_EQ(f.host.pending_background(), 1u);
  f.host.run_until_idle();

  ASSERT_EQ(f.steps(), 1u);
  EXPECT_EQ(f.top().label, "Auto");
  ASSERT_EQ(f.top().entries.size(), 2u) << "the unreadable file is left out";
  EXPECT_EQ(f.top().entries[0].photo, f.other);
  EXPECT_EQ(f.top().entries[1].photo, f.photo);
  // Measures each file again at the same reduced size and from default settings, then compares
  // with what the catalogue stored.
  for (const std::int64_t id : {f.other, f.photo}) {
    auto photo = catalog::read_photo(f.catalog(), id);
    ASSERT_TRUE(photo);
    auto picture = load_image_file(photo->path, true, kAutoToneLongEdge);
    ASSERT_TRUE(picture);
    settings::Settings expected = render::passes::compute_auto_tone(*picture, {});
    settings::sanitize_settings(expected);
    EXPECT_EQ(f.stored(id).settings, expected);
  }
  EXPECT_EQ(f.stored(missing).settings, settings::Settings{});
  EXPECT_EQ(f.host.steps, std::vector<std::string>{"g/auto"});
}

TEST(AutoTone, TheAssistantsMeasurementIsByIdAndARepeatedIdKeepsItsLastAnswer) {
  base::testing::TempFolder folder;
  const auto a = folder.path() / "a.png";
  testing::write_picture(a, 32, 24);
  settings::Settings later;  // a value the measurement keeps
  later.vibrance = 30.0f;
  // Rows hold a path, an id and the settings to start from. The first and third share id 1 and
  // differ only in settings, and the second has no file, so one answer is expected from three
  // rows.
  const std::vector<AutoToneRow> rows = {
      {a, 1, {}},
      {folder.path() / "gone.png", 2, {}},
      {a, 1, later},
  };
  const auto answers = assistant_tone_measure_task(rows);
  ASSERT_EQ(answers.size(), 1u);
  auto picture = load_image_file(a, true, kAutoToneLongEdge);
  ASSERT_TRUE(picture);
  EXPECT_EQ(answers.at(1), render::passes::compute_auto_tone(*picture, later));
  // Shows that the vibrance changes the answer; otherwise the check above could not tell the last
  // row from the first.
  EXPECT_NE(answers.at(1), render::passes::compute_auto_tone(*picture, {}));
}

TEST(AutoTone, NothingSelectedAndNoCurrentPhotoAppliesNothing) {
  ToneFixture f;
  f.editor.mode = Mode::Library;
  f.editor.loaded_photo.reset();
  f.library().selection.clear();
  f.library().current.reset();
  f.host.run_until_idle();
  auto_tone(f.editor, f.host);
  EXPECT_EQ(f.host.pending_background(), 1u) << "the task runs with no rows";
  f.host.run_until_idle();
  EXPECT_EQ(f.steps(), 0u);
  EXPECT_TRUE(f.host.steps.empty());

  // With no library at all, not even an empty task is queued.
  f.editor.library.reset();
  auto_tone(f.editor, f.host);
  EXPECT_EQ(f.host.pending_background(), 0u);
}

}  // namespace
}  // namespace photo_app::library
