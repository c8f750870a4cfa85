/*
 * Drives the one-click fixes, quick edits, panel controls and automatic tone results on an open
 * photo and checks what each leaves behind. A test seeds the photo's settings, performs an action,
 * then compares the settings with the newest undo step, its label and its merge key. Seeding adds
 * no undo step, so step counts reflect the actions alone. Time matters where steps can merge: the
 * tests move the clock by 700 ms to keep quick edits apart and by 300 ms to let them join. Guide
 * marks are collected separately in host.steps.
 */
#include "library/quick_fixes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/xmp_read.h"
#include "library/looks.h"
#include "library/tests/loaded_fixture.h"
#include "render/looks.h"

namespace photo_app::library {
namespace {

using testing::LoadedFixture;
using WB = settings::WhiteBalance;

// With the guide set to "g", marks show up in host.steps as "g/" and the step's name. The label
// "Button" is passed through so the tests can find it again on the undo step.
struct QuickFixture : LoadedFixture {
  QuickFixture() { host.guide = "g"; }
  void fix(QuickFix kind) { quick_fix(editor, host, kind, "Button"); }
};

// A preset mode is first turned into the temperature and tint it stands for, then moved by 10.
// Cloudy stands for 12 and 3, so warmer gives 22, cooler gives 2, and the tint stays 3. As shot
// counts as 0 and 0.
TEST(QuickFix, WarmerAndCoolerStartFromWhatTheModeStandsFor) {
  struct Case {
    WB mode;
    QuickFix fix;
    float temperature, tint;  // after one click
  };
  // The photo's sliders stand at 40 and 7: only auto and custom move on from them.
  const std::vector<Case> cases{
      {WB::AsShot, QuickFix::Warmer, 10, 0},        {WB::AsShot, QuickFix::Cooler, -10, 0},
      {WB::Daylight, QuickFix::Warmer, 14, 0},      {WB::Daylight, QuickFix::Cooler, -6, 0},
      {WB::Cloudy, QuickFix::Warmer, 22, 3},        {WB::Cloudy, QuickFix::Cooler, 2, 3},
      {WB::Shade, QuickFix::Warmer, 32, 6},         {WB::Shade, QuickFix::Cooler, 12, 6},
      {WB::Tungsten, QuickFix::Warmer, -35, 2},     {WB::Tungsten, QuickFix::Cooler, -55, 2},
      {WB::Fluorescent, QuickFix::Warmer, -20, 18}, {WB::Fluorescent, QuickFix::Cooler, -40, 18},
      {WB::Flash, QuickFix::Warmer, 18, 0},         {WB::Flash, QuickFix::Cooler, -2, 0},
      {WB::Auto, QuickFix::Warmer, 50, 7},          {WB::Auto, QuickFix::Cooler, 30, 7},
      {WB::Custom, QuickFix::Warmer, 50, 7},        {WB::Custom, QuickFix::Cooler, 30, 7},
  };
  for (const Case& c : cases) {
    // A new fixture for each case, so that no undo step or mode carries over from the case before.
    QuickFixture f;
    settings::Settings s;
    s.white_balance = c.mode;
    s.temperature = 40;
    s.tint = 7;
    f.seed(s);
    f.fix(c.fix);
    const settings::Settings after = f.settings();
    const std::string what =
        fmt::format("mode {} fix {}", static_cast<int>(c.mode), static_cast<int>(c.fix));
    EXPECT_EQ(after.temperature, c.temperature) << what;
    EXPECT_EQ(after.tint, c.tint) << what;
    EXPECT_EQ(after.white_balance, WB::Custom) << what;
    EXPECT_EQ(f.top().label, "Button");
    // Without a merge key, clicks on a fix stay separate undo steps.
    EXPECT_FALSE(f.top().merge_key);
  }

  // A second click moves on from the sliders; at the end of the range nothing is recorded.
  QuickFixture f;
  settings::Settings s;
  s.white_balance = WB::Daylight;
  s.temperature = 40;
  s.tint = 7;
  f.seed(s);
  f.fix(QuickFix::Warmer);
  // The first click gave 14 and switched the mode to custom, so this one adds 10 to 14. Starting
  // from daylight again would give 14 a second time.
  f.fix(QuickFix::Warmer);
  EXPECT_EQ(f.settings().temperature, 24);
  EXPECT_EQ(f.settings().tint, 0);
  s.white_balance = WB::Custom;
  // A step of 10 from -95 would reach -105 and is held at -100. The next click lands on -100
  // again, which is no change and so no undo step.
  s.temperature = -95;
  f.seed(s);
  f.fix(QuickFix::Cooler);
  EXPECT_EQ(f.settings().temperature, -100);
  const std::size_t steps = f.steps();
  f.fix(QuickFix::Cooler);
  EXPECT_EQ(f.steps(), steps);
}

TEST(QuickFix, ExposureAndContrastStepsStopAtTheirLimits) {
  QuickFixture f;
  // Each click adds 0.33, so five give 1.65. The sum of floats is compared with a tolerance; the
  // limit below is set exactly and can be compared for equality.
  for (int i = 0; i < 5; ++i) f.fix(QuickFix::Brighter);
  EXPECT_NEAR(f.settings().exposure, 1.65f, 1e-5f);
  // Fifteen clicks reach 4.95, still below the limit. The sixteenth would make 5.28 and is cut to
  // 5.
  for (int i = 5; i < 16; ++i) f.fix(QuickFix::Brighter);
  EXPECT_EQ(f.settings().exposure, 5.0f);
  std::size_t steps = f.steps();
  f.fix(QuickFix::Brighter);
  EXPECT_EQ(f.steps(), steps);

  settings::Settings s;
  // Close enough to the limits that a single click overshoots: -4.9 less 0.33 is cut to -5, and
  // contrast stops at 100.
  s.exposure = -4.9f;
  s.contrast = 90;
  f.seed(s);
  f.fix(QuickFix::Darker);
  f.fix(QuickFix::Contrast);
  EXPECT_EQ(f.settings().exposure, -5.0f);
  EXPECT_EQ(f.settings().contrast, 100);
  // These fixes leave no guide mark, although a guide is running.
  EXPECT_TRUE(f.host.steps.empty());
}

TEST(QuickFix, BlackAndWhiteFlipsEachPhotoOfTheSelectionInOneGroup) {
  QuickFixture f;
  settings::Settings bw;
  bw.black_white = true;
  // Saved straight to the catalogue, past the undo stack, so the single step counted below is the
  // fix itself.
  auto edits = f.stored(f.other);
  edits.settings = bw;
  ASSERT_TRUE(catalog::save_photo(f.catalog(), f.other, edits));
  f.library().selection = {f.photo, f.other};
  f.fix(QuickFix::BlackWhite);
  // The two photos start out different and swap. Each flips its own value; the open photo's new
  // value is not copied to the rest of the selection.
  EXPECT_TRUE(f.stored(f.photo).settings.black_white);
  EXPECT_FALSE(f.stored(f.other).settings.black_white);
  EXPECT_EQ(f.steps(), 1u);
  EXPECT_EQ(f.top().entries.size(), 2u);
}

TEST(QuickFix, AutoHandsOverToAutomaticTone) {
  QuickFixture f;
  f.editor.mode = Mode::Library;  // no picture at hand: the background measurement
  const std::size_t queued = f.host.pending_background();
  f.fix(QuickFix::Auto);
  // Only the hand-over is checked: one more background task is queued, and it is not run here.
  EXPECT_EQ(f.host.pending_background(), queued + 1);
}

TEST(QuickEdit, ShadowsAddUpWithinTheirRangeAndEndTheLook) {
  QuickFixture f;
  settings::Settings s;
  s.shadows = 80;
  s.highlights = -95;
  f.seed(s);
  try_look(f.editor, f.host, *render::builtin_look("vivid"));
  // The look may have moved the sliders, so the starting values are put back before the edit.
  f.seed(s);
  f.advance_ms(700);
  quick_edit(f.editor, f.host, QuickEdit::Shadows);
  // One click adds 35, as the pair of clicks further down shows, so 80 would become 115 and is
  // held at 100. Highlights are held at -100 in the same way.
  EXPECT_EQ(f.settings().shadows, 100);
  EXPECT_EQ(f.settings().highlights, -100);
  EXPECT_EQ(f.top().label, "Brighten shadows");
  EXPECT_EQ(f.top().merge_key, "quick");
  EXPECT_FALSE(f.editor.applied_look);

  // Clicks within 0.6 s are one step, and each adds again.
  s = {};
  f.seed(s);
  // The earlier edit has the same merge key, "quick". Without this pause the next click would join
  // its step and the count would not rise.
  f.advance_ms(700);
  const std::size_t steps = f.steps();
  quick_edit(f.editor, f.host, QuickEdit::Shadows);
  f.advance_ms(300);
  quick_edit(f.editor, f.host, QuickEdit::Shadows);
  EXPECT_EQ(f.settings().shadows, 70);
  EXPECT_EQ(f.steps(), steps + 1);
}

TEST(QuickEdit, TheSkyTriesBluerSkyAndASecondClickTakesItOff) {
  QuickFixture f;
  quick_edit(f.editor, f.host, QuickEdit::Sky);
  // The expected settings are worked out by blending the look at full strength over default
  // settings, so the test holds when the look's own values are tuned.
  EXPECT_EQ(f.settings(), render::blend_look(*render::builtin_look("bluer_sky"), {}, 1.0f));
  EXPECT_EQ(f.top().label, "Look: look bluer_sky");
  EXPECT_EQ(f.host.steps, std::vector<std::string>{"g/look"});
  f.advance_ms(700);
  quick_edit(f.editor, f.host, QuickEdit::Sky);
  EXPECT_EQ(f.settings(), settings::Settings{});
  // Taking the look off restores the defaults but leaves no second guide mark.
  EXPECT_EQ(f.host.steps.size(), 1u);
}

TEST(PanelControls, FringesTreatmentAndSlidersMarkTheirSteps) {
  QuickFixture f;
  // The last argument is the value the panel was showing, not the one wanted: false switches the
  // removal on.
  toggle_remove_fringes(f.editor, f.host, false);
  EXPECT_TRUE(f.settings().lens.remove_fringes);
  EXPECT_EQ(f.top().label, "Remove colour fringes");
  EXPECT_EQ(f.top().merge_key, "fringes");
  // Two clicks before the panel is drawn again pass the same value: one change.
  toggle_remove_fringes(f.editor, f.host, false);
  EXPECT_EQ(f.steps(), 1u);

  settings::Settings bw;
  bw.black_white = true;
  f.seed(bw);
  // The guide mark does not depend on a change: choosing black and white again records no undo
  // step but still marks "bw". Going back to colour marks nothing.
  set_treatment(f.editor, f.host, 1);
  EXPECT_EQ(f.steps(), 1u) << "already black and white";
  EXPECT_EQ(f.host.steps, std::vector<std::string>{"g/bw"});
  set_treatment(f.editor, f.host, 0);
  EXPECT_FALSE(f.settings().black_white);
  EXPECT_EQ(f.top().label, "Colour or black and white");
  EXPECT_EQ(f.top().merge_key, "treatment");
  EXPECT_EQ(f.host.steps.size(), 1u);

  f.host.steps.clear();
  // The setters write whatever they are given. Passing 9 and finding 5 shows that the limit is
  // applied outside them.
  const SliderSetter exposure = [](settings::Settings& s, float v) { s.exposure = v; };
  const SliderSetter contrast = [](settings::Settings& s, float v) { s.contrast = v; };
  commit_slider(f.editor, f.host, "contrast", "Contrast", contrast, 10);
  EXPECT_TRUE(f.host.steps.empty());
  commit_slider(f.editor, f.host, "exposure", "Exposure", exposure, 9);
  EXPECT_EQ(f.settings().exposure, 5) << "clamped";
  EXPECT_EQ(f.top().label, "Exposure");
  EXPECT_EQ(f.top().merge_key, "exposure");
  commit_slider(
      f.editor, f.host, "shadows", "Shadows", [](settings::Settings& s, float v) { s.shadows = v; },
      0);
  EXPECT_EQ(f.host.steps, (std::vector<std::string>{"g/brighten", "g/brighten"}))
      << "also when nothing changed";

  // Only keys beginning with "look" keep the applied look.
  try_look(f.editor, f.host, *render::builtin_look("film"));
  // The setter changes contrast here as well as in the next call, so the key alone decides whether
  // the look is kept.
  commit_slider(f.editor, f.host, "look-strength", "Strength", contrast, 3);
  EXPECT_TRUE(f.editor.applied_look);
  commit_slider(f.editor, f.host, "contrast", "Contrast", contrast, 4);
  EXPECT_FALSE(f.editor.applied_look);

  // No photo open: nothing changes, the steps are marked all the same.
  f.host.steps.clear();
  f.editor.loaded_photo.reset();
  const std::size_t steps = f.steps();
  set_treatment(f.editor, f.host, 1);
  commit_slider(f.editor, f.host, "exposure", "Exposure", exposure, 1);
  EXPECT_EQ(f.steps(), steps);
  EXPECT_EQ(f.host.steps, (std::vector<std::string>{"g/bw", "g/brighten"}));
}

TEST(AutoToneResults, OneGroupOfTheChangedPhotosAndTheOpenPhotoReloaded) {
  QuickFixture f;
  // Needed for the check further down that the open photo's sidecar file has been written.
  f.host.prefs.sidecars = true;
  const std::int64_t third = f.add_photo(testing::TestPhoto{.name = "third.png"});
  settings::Settings toned;
  toned.exposure = 0.7f;
  toned.vibrance = 12;
  // The open photo's working copy differs from what is stored, as during a drag.
  f.editor.loaded_photo->settings.contrast = 55;
  // The middle photo's result equals its stored default settings, so it is left out and the group
  // holds two entries, in the order of the results.
  apply_auto_tone_results(f.editor, f.host, {{f.photo, toned}, {f.other, {}}, {third, toned}},
                          "Auto");
  ASSERT_EQ(f.steps(), 1u);
  EXPECT_EQ(f.top().label, "Auto");
  EXPECT_FALSE(f.top().merge_key);
  ASSERT_EQ(f.top().entries.size(), 2u);
  EXPECT_EQ(f.top().entries[0].photo, f.photo);
  EXPECT_EQ(f.top().entries[1].photo, third);
  EXPECT_EQ(f.stored(third).settings, toned);
  EXPECT_EQ(f.host.steps, std::vector<std::string>{"g/auto"});
  // The result replaces the working copy as a whole; the contrast of 55 does not survive beside
  // the new exposure.
  EXPECT_EQ(f.editor.loaded_photo->settings, toned) << "the open photo shows the result";
  EXPECT_TRUE(std::filesystem::exists(catalog::sidecar_path(f.editor.loaded_photo->path)));

  // Nothing new: nothing recorded, no step.
  apply_auto_tone_results(f.editor, f.host, {{f.photo, toned}}, "Auto");
  apply_auto_tone_results(f.editor, f.host, {}, "Auto");
  EXPECT_EQ(f.steps(), 1u);
  EXPECT_EQ(f.host.steps.size(), 1u);
}

}  // namespace
}  // namespace photo_app::library
