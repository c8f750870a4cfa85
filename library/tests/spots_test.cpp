/*
 * Exercises editing retouching spots and the red-eye search against a fake host and a real stored
 * photo. Each test seeds settings, calls an operation, then reads back the stored settings, the
 * newest history step and the toasts. The search runs in two stages: starting it raises a flag on
 * the loaded photo and queues a background job, and running the host's queues delivers the result,
 * which adds spots and lowers the flag. Tests that need a search to start must therefore have the
 * picture read first.
 */
#include "library/spots.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "library/masks.h"
#include "library/navigation.h"
#include "library/tests/loaded_fixture.h"

namespace photo_app::library {
namespace {

using settings::Spot;
using settings::SpotMode;
using testing::LoadedFixture;
using testing::WriteCounter;

settings::Settings with_spots(std::size_t n) {
  settings::Settings s;
  for (std::size_t i = 0; i < n; ++i) {
    // Each spot gets its own x, so that a comparison can tell them apart: three spots sit at
    // 0.001, 0.002 and 0.003.
    s.spots.push_back(Spot{.x = 0.001f * static_cast<float>(i + 1), .mode = SpotMode::Clone});
  }
  return s;
}

// The loaded photo with its file read, so that a red-eye search can start.
struct Searching : LoadedFixture {
  Searching() {
    // Runs the queued picture read, without which find_red_eyes returns early, and then clears the
    // toasts so that the tests see only those of the search.
    host.run_until_idle();
    EXPECT_TRUE(editor.loaded_photo->source_image);
    host.toasts.clear();
  }
};

TEST(Spots, DeletingTheMiddleOfThreeKeepsTheOthersInOrder) {
  LoadedFixture f;
  f.seed(with_spots(3));
  const std::vector<Spot> before = f.settings().spots;
  f.editor.loaded_photo->selected_spot = 1;
  delete_spot(f.editor, f.host, 1);
  EXPECT_EQ(f.settings().spots, (std::vector<Spot>{before[0], before[2]}));
  EXPECT_FALSE(f.editor.loaded_photo->selected_spot);
  EXPECT_EQ(f.top().label, "Spot fix deleted");
  EXPECT_EQ(f.top().merge_key, "spot-delete");

  // Past the end: nothing recorded, the selection still cleared.
  f.editor.loaded_photo->selected_spot = 5;
  WriteCounter counter(f.catalog());
  // Two spots are left, so index 5 is out of range here and index 2 in the next call is the first
  // one past the end.
  delete_spot(f.editor, f.host, 5);
  set_spot_opacity(f.editor, f.host, 2, 10);
  EXPECT_EQ(counter.writes, 0);
  // The one step is the earlier deletion; seeding adds none.
  EXPECT_EQ(f.steps(), 1u);
  EXPECT_FALSE(f.editor.loaded_photo->selected_spot);
}

TEST(Spots, SliderValuesAreClamped) {
  LoadedFixture f;
  settings::Settings seeded = with_spots(2);
  seeded.spots[1].opacity = 50;
  seeded.spots[1].feather = 20;
  f.seed(seeded);
  // Each value differs from the one before it, so that every call is a change.
  struct Case {
    bool opacity;
    double given;
    float stored;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Opacity goes from 50 to 100, 33.25, 0 and 100, feather from 20 to 0, 100 and 50. Swapping rows
  // could make a call repeat the stored value. NaN can't be clamped by comparison, so it has a
  // fixed result: 100 for opacity and 50 for feather. 33.25 is exact in a float, which lets the
  // check use plain equality.
  const Case cases[] = {{true, 120, 100},    {false, -5, 0},    {true, 33.25, 33.25f},
                        {false, 1e300, 100}, {true, -1e300, 0}, {true, nan, 100},
                        {false, nan, 50}};
  for (const Case& c : cases) {
    if (c.opacity) {
      set_spot_opacity(f.editor, f.host, 1, c.given);
    } else {
      set_spot_feather(f.editor, f.host, 1, c.given);
    }
    const Spot stored = f.settings().spots[1];
    EXPECT_EQ(c.opacity ? stored.opacity : stored.feather, c.stored) << c.opacity << c.given;
    EXPECT_EQ(f.top().merge_key, c.opacity ? "spot-opacity" : "spot-feather");
    EXPECT_EQ(f.top().label, "Spot fix changed");
  }
  EXPECT_EQ(f.settings().spots[0], with_spots(2).spots[0]) << "the other spot is untouched";
}

TEST(Spots, RemoveAllTakesEveryKindAndRecordsNothingWithoutSpots) {
  LoadedFixture f;
  WriteCounter counter(f.catalog());
  // Called before seeding, while the photo has no spots, so this must be a complete no-op.
  remove_all_spots(f.editor, f.host);
  EXPECT_EQ(counter.writes, 0);
  EXPECT_EQ(f.steps(), 0u);

  settings::Settings s = with_spots(3);
  // Together with the untouched middle spot, which stays Clone, this puts all three modes in the
  // list.
  s.spots[0].mode = SpotMode::Heal;
  s.spots[2].mode = SpotMode::RedEye;
  f.seed(s);
  remove_all_spots(f.editor, f.host);
  EXPECT_TRUE(f.settings().spots.empty());
  EXPECT_EQ(f.top().label, "All spot fixes removed");
  EXPECT_EQ(f.top().merge_key, "spots-clear");
}

TEST(RedEyes, ThreeFoundOnAPhotoWith255SpotsAddOneAndCountThree) {
  Searching f;
  // One below the limit of 256: three findings would make 258, so just the first is added, while
  // the toast reports the three found.
  f.seed(with_spots(255));
  f.host.red_eye_findings = {{0.2f, 0.3f, 0.01f}, {0.4f, 0.3f, 0.012f}, {0.9f, 0.9f, 0.02f}};
  find_red_eyes(f.editor, f.host);
  EXPECT_TRUE(f.editor.loaded_photo->detection_running);
  EXPECT_EQ(f.toast_texts(), std::vector<std::string>{"Looking at the photo"});
  // A second click, and a model detection, while the search runs do nothing.
  find_red_eyes(f.editor, f.host);
  // Still one job: the second click was refused because detection_running is set.
  EXPECT_EQ(f.host.pending_background(), 1u);

  f.host.run_until_idle();
  EXPECT_EQ(f.host.red_eye_searches, 1);
  EXPECT_FALSE(f.editor.loaded_photo->detection_running);
  const std::vector<Spot> spots = f.settings().spots;
  ASSERT_EQ(spots.size(), 256u);
  // A red-eye spot has its source at its own centre, and its position and radius come straight
  // from the finding.
  EXPECT_EQ(spots.back(), (Spot{.x = 0.2f,
                                .y = 0.3f,
                                .radius = 0.01f,
                                .source_x = 0.2f,
                                .source_y = 0.3f,
                                .mode = SpotMode::RedEye,
                                .feather = 50,
                                .opacity = 100}));
  EXPECT_EQ(f.toast_texts(),
            (std::vector<std::string>{"Looking at the photo", "Red eyes fixed: 3"}));
  EXPECT_EQ(f.top().label, "Red eyes fixed");
  EXPECT_EQ(f.top().merge_key, "red-eyes");

  // At 256 nothing more fits: no step, the count still shown.
  find_red_eyes(f.editor, f.host);
  f.host.run_until_idle();
  // The count is still that of the first search, since a result that adds no spot must not leave
  // an undo step that does nothing.
  EXPECT_EQ(f.steps(), 1u);
  EXPECT_EQ(f.host.toasts.back().message, "Red eyes fixed: 3");
}

TEST(RedEyes, FindingsKeepTheirOrder) {
  Searching f;
  f.host.red_eye_findings = {{0.7f, 0.1f, 0.03f}, {0.1f, 0.6f, 0.02f}};
  find_red_eyes(f.editor, f.host);
  f.host.run_until_idle();
  const std::vector<Spot> spots = f.settings().spots;
  ASSERT_EQ(spots.size(), 2u);
  EXPECT_EQ(spots[0].x, 0.7f);
  EXPECT_EQ(spots[1].x, 0.1f);
  EXPECT_EQ(spots[1].source_y, 0.6f);
}

TEST(RedEyes, AnEmptyResultSaysSoAndRecordsNothing) {
  Searching f;
  find_red_eyes(f.editor, f.host);
  // Created after the search has started, so it counts what the arrival of the empty result
  // writes.
  WriteCounter counter(f.catalog());
  f.host.run_until_idle();
  EXPECT_EQ(f.toast_texts(),
            (std::vector<std::string>{"Looking at the photo",
                                      "No red eyes were found. Click each eye that needs it."}));
  EXPECT_EQ(counter.writes, 0);
  EXPECT_EQ(f.steps(), 0u);
  EXPECT_FALSE(f.editor.loaded_photo->detection_running);
}

TEST(RedEyes, NoSearchBeforeThePictureIsReadOrWithoutAPhoto) {
  LoadedFixture f;
  // The fixture alone leaves the picture's read queued, which is the state this test needs;
  // running the host here would defeat it.
  ASSERT_FALSE(f.editor.loaded_photo->source_image);
  find_red_eyes(f.editor, f.host);
  EXPECT_FALSE(f.editor.loaded_photo->detection_running);
  f.editor.loaded_photo.reset();
  find_red_eyes(f.editor, f.host);
  // Delivers a result directly, as if a search had ended after its photo was closed; it must cope
  // with loaded_photo being empty.
  apply_found_red_eyes(f.editor, f.host, f.photo, {{0.5f, 0.5f, 0.01f}});
  EXPECT_TRUE(f.host.toasts.empty());
  EXPECT_EQ(f.host.pending_background(), 1u) << "only the picture's own read";
}

// A result that comes back after the user moved on must neither touch the photo now loaded
// nor end the detection running for it: the flag is what stops a second one starting.
TEST(RedEyes, AResultForAnotherPhotoIsDroppedAndLeavesTheFlag) {
  // The two kinds reach the editor differently: the red-eye result comes through the host's
  // queues, the people mask is handed over by a direct call that names the old photo.
  enum class Kind { RedEye, People };
  for (const Kind kind : {Kind::RedEye, Kind::People}) {
    Searching f;
    f.host.red_eye_findings = {{0.5f, 0.5f, 0.01f}};
    if (kind == Kind::RedEye) find_red_eyes(f.editor, f.host);
    // The user steps to the other photo and starts a detection there.
    f.library().current = f.other;
    f.library().selection = {f.other};
    load_current_photo(f.editor, f.host);
    ASSERT_EQ(f.editor.loaded_photo->photo_id, f.other);
    // Set by hand to stand for the new photo's own detection. The late result must leave it true.
    f.editor.loaded_photo->detection_running = true;
    f.host.toasts.clear();

    WriteCounter counter(f.catalog());
    // Runs the queued jobs first and then the updates, so the old search's result really arrives
    // before the checks.
    if (kind == Kind::RedEye) {
      while (f.host.pending_background() > 0) f.host.run_next_background();
      while (f.host.run_next_update()) {
      }
    } else {
      apply_detected_mask(f.editor, f.host, f.photo, settings::DetectedKind::People,
                          doc::models::MaskPlane{1, 1, {255}});
    }
    EXPECT_TRUE(f.editor.loaded_photo->detection_running) << static_cast<int>(kind);
    EXPECT_TRUE(f.host.toasts.empty());
    EXPECT_EQ(counter.writes, 0);
    // Both photos are checked, since a late result could be stored under its own photo or wrongly
    // under the one now loaded.
    EXPECT_TRUE(f.stored(f.photo).settings.spots.empty());
    EXPECT_TRUE(f.stored(f.photo).settings.masks.empty());
    EXPECT_TRUE(f.stored(f.other).settings.spots.empty());
    EXPECT_TRUE(f.stored(f.other).settings.masks.empty());
    EXPECT_EQ(f.steps(), 0u);
  }
}

TEST(RedEyes, ADetectionRunningBlocksTheSearch) {
  Searching f;
  f.editor.loaded_photo->detection_running = true;  // a people detection
  find_red_eyes(f.editor, f.host);
  // Zero, because the fixture has already run the picture's read; a job here could come only from
  // the refused search.
  EXPECT_EQ(f.host.pending_background(), 0u);
  EXPECT_TRUE(f.host.toasts.empty());
}

}  // namespace
}  // namespace photo_app::library
