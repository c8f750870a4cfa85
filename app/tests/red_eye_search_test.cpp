// The red-eye search on painted pictures (discs and boxes of red on grey), and the library's
// search on a photo's file through the Editor.
#include "app/editor/red_eye_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/tests/editor_fixture.h"
#include "app/tests/red_eye_painting.h"
#include "library/spots.h"
#include "render/transfer.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {
namespace {

using library::RedEyeFinding;
using testing::EditorTest;
using testing::EditorWindow;

using testing::kRed;
using testing::Painting;

// Runs the search directly on the painting's linear source, so the cases that use it need no file,
// library or window.
std::vector<RedEyeFinding> search(const Painting& p) {
  return find_red_eyes_task(p.source());
}

TEST(RedEyePixel, TheThresholdsAsTheFloatComparisonsGiveThem) {
  // Red must reach 71 and exceed both 1.9 times green and 1.7 times blue. Here 1.9 x 37 is 70.3
  // and 1.7 x 41 is 69.7, so 71 just passes both; 70 fails even with no green or blue at all.
  EXPECT_TRUE(red_eye_pixel(71, 37, 41));
  EXPECT_FALSE(red_eye_pixel(70, 0, 0));
  EXPECT_FALSE(red_eye_pixel(100, 53, 40));  // 1.9 x 53 > 100
  // Tries each pair of red and one other channel with the remaining channel at 0, so a single
  // ratio decides each result. A different rounding of 1.9 or 1.7 at one byte value would show
  // here, with the pair printed.
  for (int r = 0; r < 256; ++r) {
    for (int c = 0; c < 256; ++c) {
      const float fr = static_cast<float>(r), fc = static_cast<float>(c);
      const auto u8 = [](int v) { return static_cast<std::uint8_t>(v); };
      ASSERT_EQ(red_eye_pixel(u8(r), u8(c), 0), fr >= 71 && fr > 1.9f * fc) << r << " " << c;
      ASSERT_EQ(red_eye_pixel(u8(r), 0, u8(c)), fr >= 71 && fr > 1.7f * fc) << r << " " << c;
    }
  }
}

TEST(RedEyeSearch, PairsOfRoundRedRegionsWithAClearRingAreFound) {
  struct Case {
    const char* name;
    std::vector<std::array<float, 2>> discs;  // centres, radius 10
    std::vector<float> found_x;               // centres of the eyes found, in order
  };
  // The radius is 10, so 300 apart is 30 radii while 60 apart is 6. The slope limit is exclusive:
  // 21 / 60 is 0.35 and fails, 20 / 60 is 0.333 and passes.
  const std::vector<Case> cases = {
      {"60 apart on a row", {{400, 200}, {460, 200}}, {400, 460}},
      {"300 apart: beyond 20 radii", {{300, 200}, {600, 200}}, {}},
      {"dy = 0.35 dx", {{400, 200}, {460, 221}}, {}},
      {"dy just under 0.35 dx", {{400, 200}, {460, 220}}, {400, 460}},
      {"a lone disc", {{400, 200}}, {}},
  };
  for (const Case& c : cases) {
    Painting p(1000, 400);
    for (const auto& [x, y] : c.discs) p.disc(x, y, 10);
    const std::vector<RedEyeFinding> eyes = search(p);
    // Must stop the test on a wrong count, because the loop indexes found_x and discs by the eye's
    // number. That also relies on the discs being listed from left to right, the order in which
    // the eyes are expected.
    ASSERT_EQ(eyes.size(), c.found_x.size()) << c.name;
    for (std::size_t i = 0; i < eyes.size(); ++i) {
      // A finding's x is a fraction of the width and its y a fraction of the height, so each is
      // scaled back to pixels by its own side; the radius is a fraction of the long edge, here 13
      // / 1000.
      EXPECT_NEAR(eyes[i].x * 1000, c.found_x[i], 0.5) << c.name;
      EXPECT_NEAR(eyes[i].y * 400, c.discs[i][1], 0.5) << c.name;
      // 1.3 times the region's half side, over the long edge.
      EXPECT_NEAR(eyes[i].radius, 1.3f * 10 / 1000, 1e-6) << c.name;  // 20 pixels across
    }
  }
}

TEST(RedEyeSearch, RegionsFailTheRingAndShapeTests) {
  {  // The first disc lies beside a larger red area: its ring is red; the other two pair.
    Painting p(1000, 400);
    p.disc(400, 200, 10);
    p.disc(460, 200, 10);
    p.disc(520, 200, 10);
    p.box(300, 150, 88, 100);  // ends 2 pixels left of the first disc
    const auto eyes = search(p);
    ASSERT_EQ(eyes.size(), 2u);
    EXPECT_NEAR(eyes[0].x * 1000, 460, 0.5);
    EXPECT_NEAR(eyes[1].x * 1000, 520, 0.5);
  }
  // Only the height differs between the two runs: 10 / 15 is 0.667 and both boxes pair, 9 / 15 is
  // exactly the limit and neither counts.
  for (const auto& [height, found] : {std::pair{9u, 0u}, std::pair{10u, 2u}}) {
    Painting p(1000, 400);
    p.box(400, 200, 15, height);  // 15 x 9 has the aspect 0.6, which is not above 0.6
    p.box(460, 200, 15, height);
    EXPECT_EQ(search(p).size(), found) << "15 x " << height;
  }
}

TEST(RedEyeSearch, TooSmallOrTooRedPicturesGiveNothing) {
  Painting thin(15, 1000);
  for (std::uint32_t y = 0; y < 1000; ++y)
    for (std::uint32_t x = 0; x < 15; ++x) thin.set(x, y, kRed);
  EXPECT_TRUE(search(thin).empty());

  // Small eye pairs on a grid: 400 candidates are found, a 401st red region gives up.
  for (const auto& [count, found] : {std::pair{400u, true}, std::pair{401u, false}}) {
    Painting p(1000, 1000);
    // The grid has 21 columns 45 pixels apart, which is 15 radii and so near enough to pair. The
    // 401st disc has i = 400, column 1 of row 19, and lies at (65, 875), well inside the picture.
    for (std::uint32_t i = 0; i < count; ++i)
      p.disc(20 + (i % 21) * 45.0f, 20 + (i / 21) * 45.0f, 3);
    EXPECT_EQ(!search(p).empty(), found) << count;
  }
}

TEST(RedEyeSearch, ALargeSourceIsSearchedReducedAndAnswersInItsFractions) {
  Painting p(4100, 1000);  // reduced by 3 to 1367 x 334
  // After the reduction by 3 the radius is 8 and the distance 100, or 12.5 radii, so the pair
  // still qualifies. The answers are fractions of the picture, which lets them be compared with
  // full-size positions; 0.001 of the width is about 4 source pixels.
  p.disc(2000, 500, 24);
  p.disc(2300, 500, 24);
  const auto eyes = search(p);
  ASSERT_EQ(eyes.size(), 2u);
  EXPECT_NEAR(eyes[0].x, 2000.0 / 4100, 0.001);
  EXPECT_NEAR(eyes[1].x, 2300.0 / 4100, 0.001);
  EXPECT_NEAR(eyes[0].y, 0.5, 0.002);
}

class RedEyeEditorTest : public EditorTest {
 protected:
  // The library's search on the loaded photo once it is decoded, to its end.
  void search_loaded_photo(EditorWindow& w) {
    // Loading also ends when decoding fails, so the source image is checked separately and the
    // load error printed. These assertions leave only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(kit.cx.run_until([&] { return !editor(w).state.loaded_photo->loading; },
                                 std::chrono::seconds(20)));
    ASSERT_TRUE(editor(w).state.loaded_photo->source_image)
        << editor(w).state.loaded_photo->load_error.value_or("no message");
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
        library::find_red_eyes(s, h);
      });
    });
    ASSERT_TRUE(kit.cx.run_until([&] { return !editor(w).state.loaded_photo->detection_running; },
                                 std::chrono::seconds(20)));
  }
};

TEST_F(RedEyeEditorTest, TheSearchOnAPhotosFileFixesBothEyesInOneStep) {
  Painting p(600, 400);
  p.disc(270, 180, 9);
  p.disc(330, 180, 9);
  const std::filesystem::path library = make_library_of(
      "eyes", {.name = "eyes.jpg", .width = 600, .height = 400, .write_file = false});
  // The fixture was told to write no picture of its own, so the painted one has to be in place
  // under the photo's name before the editor opens the library and decodes it.
  ASSERT_TRUE(p.write_jpeg(made_.back()->folder.path() / "photos/eyes.jpg"));
  write_store_library(library);
  EditorWindow w = open_editor();
  open_first_in_edit(w);
  ASSERT_NO_FATAL_FAILURE(search_loaded_photo(w));
  const library::EditorState& s = editor(w).state;
  // Two eyes, one entry on the undo stack: a single undo takes back both spots.
  ASSERT_EQ(s.library->undo_stack.size(), 1u);
  EXPECT_EQ(s.library->undo_stack.back().label,
            std::string(ui::texts::texts().library.red_eyes_fixed));
  const auto& spots = s.loaded_photo->settings.spots;
  ASSERT_EQ(spots.size(), 2u);
  EXPECT_EQ(spots[0].mode, settings::SpotMode::RedEye);
  // The tolerance of 0.005 is 3 pixels of the 600, which leaves room for what JPEG compression
  // does to the edges of the discs.
  EXPECT_NEAR(spots[0].x, 270.0 / 600, 0.005);
  EXPECT_NEAR(spots[1].x, 330.0 / 600, 0.005);
  EXPECT_NEAR(spots[1].y, 180.0 / 400, 0.005);
}

TEST_F(RedEyeEditorTest, NothingFoundSaysSoAndChangesNothing) {
  EditorWindow w = open_in_edit("plain", 1);
  ASSERT_NO_FATAL_FAILURE(search_loaded_photo(w));
  EXPECT_EQ(toast_text(), std::string(ui::texts::texts().library.no_red_eyes));
  EXPECT_TRUE(editor(w).state.library->undo_stack.empty());
}

}  // namespace
}  // namespace photo_app::editor
