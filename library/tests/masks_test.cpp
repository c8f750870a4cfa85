/*
 * Drives the mask functions through a fixture that holds one loaded photo, then reads back the
 * stored settings, the selected mask, the undo steps and the toasts. A test seeds its masks first
 * and creates its write counter after that, so a count of zero speaks for the calls under test
 * alone. Edits that share a merge key and follow each other closely end up in one undo step, which
 * is why tests move the clock between calls. Subject and people masks take two stages: add_mask
 * asks the host to start a model, and apply_detected_mask later turns the model's result into a
 * mask or a toast.
 */
#include "library/masks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "library/history.h"
#include "library/panel_edits.h"
#include "library/tests/loaded_fixture.h"
#include "settings/coverage.h"

namespace photo_app::library {
namespace {

using settings::Area;
using settings::DetectedKind;
using testing::LoadedFixture;
using testing::with_masks;
using testing::WriteCounter;

// The largest value an id can hold. Being unsigned, it wraps to 0 when one is added, without
// undefined behaviour.
constexpr std::uint32_t kTop = std::numeric_limits<std::uint32_t>::max();

// Keeps the list order and repeated ids, so one comparison shows which masks exist and that a new
// one was appended at the end.
std::vector<std::uint32_t> ids_of(const settings::Settings& s) {
  std::vector<std::uint32_t> ids;
  for (const auto& m : s.masks) ids.push_back(m.id);
  return ids;
}

// A model result with one coverage byte per pixel; callers pass w * h bytes, such as six for a 3
// by 2 plane.
doc::models::MaskPlane plane(std::uint32_t w, std::uint32_t h, std::vector<std::uint8_t> bytes) {
  return doc::models::MaskPlane{w, h, std::move(bytes)};
}

// Pins the values a new gradient starts with. With no masks the id is 1, and the name is the kind
// followed by that id.
TEST(Masks, AGradientOnAPhotoWithoutMasksIsMaskOneAndSelected) {
  LoadedFixture f;
  add_mask(f.editor, f.host, NewMaskKind::Gradient);
  const settings::Settings s = f.settings();
  ASSERT_EQ(s.masks.size(), 1u);
  const settings::Mask& m = s.masks[0];
  EXPECT_EQ(m.id, 1u);
  EXPECT_EQ(m.name, "Gradient 1");
  // Comparing the whole variant checks both that it holds a Linear and that its four numbers
  // match.
  EXPECT_EQ(m.area.shape, (Area{Area::Linear{0.5f, 0.0f, 0.5f, 0.45f}}.shape));
  EXPECT_EQ(m.adjust, (settings::Local{.exposure = -0.5f}));
  EXPECT_TRUE(m.visible);
  EXPECT_FALSE(m.invert);
  EXPECT_EQ(m.amount, 100.0f);
  EXPECT_EQ(f.editor.loaded_photo->selected_mask, 1u);
  EXPECT_EQ(f.editor.loaded_photo->settings, s) << "the working settings follow the store";
  EXPECT_EQ(f.top().label, "Mask added");
  // Detected masks are recorded under this same key, which lets the two kinds of add merge.
  EXPECT_EQ(f.top().merge_key, "mask-add");
}

// The next id is the largest plus one, neither the mask count nor the first gap: after 2 and 7
// comes 8. Once 8 is deleted, 7 is the largest again, so the next mask is 8 once more and an id
// can be reused.
TEST(Masks, NextIdFollowsTheLargestAndReturnsAfterADelete) {
  LoadedFixture f;
  f.seed(with_masks({2, 7}));
  add_mask(f.editor, f.host, NewMaskKind::Circle);
  settings::Settings s = f.settings();
  EXPECT_EQ(ids_of(s), (std::vector<std::uint32_t>{2, 7, 8}));
  EXPECT_EQ(s.masks[2].name, "Circle 8");
  EXPECT_EQ(s.masks[2].area.shape, (Area{Area::Radial{0.5f, 0.5f, 0.2f, 0.2f, 50.0f}}.shape));
  delete_mask(f.editor, f.host, 8);
  EXPECT_FALSE(f.editor.loaded_photo->selected_mask);
  // Longer than the 500 ms gap at which a later test still sees two adds merge.
  f.advance_ms(700);
  add_mask(f.editor, f.host, NewMaskKind::Brush);
  s = f.settings();
  EXPECT_EQ(ids_of(s), (std::vector<std::uint32_t>{2, 7, 8}));
  EXPECT_EQ(s.masks[2].name, "Brush 8");
  EXPECT_EQ(s.masks[2].area.shape, Area{Area::Brush{}}.shape);
}

// Without the wrap's mend, one more than the top id is 0 and the largest stays the top, so
// every further mask would take 0 again.
TEST(Masks, TheIdAfterTheTopOfTheRangeIsTheSmallestFreeOne) {
  struct Case {
    std::vector<std::uint32_t> ids;
    std::uint32_t next;
  };
  // Up to kTop - 1 the answer is simply the largest plus one. With kTop present that sum wraps,
  // and the search for a free id starts at 1: {kTop, 1} gives 2, and {3, kTop, 1, 2} gives 4
  // whatever the order. The last case shows that 0 is not handed out, while a stored 0 does no
  // harm.
  const Case cases[] = {
      {{}, 1},        {{5}, 6},       {{kTop - 1}, kTop},
      {{kTop}, 1},    {{kTop, 1}, 2}, {{3, kTop, 1, 2}, 4},
      {{0, kTop}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(next_mask_id(with_masks(c.ids)), c.next) << ::testing::PrintToString(c.ids);
  }
  LoadedFixture f;
  // The same rule through add_mask. kTop stays in the list, so both adds meet the wrap: the first
  // takes 2, the second 3.
  f.seed(with_masks({kTop, 1}));
  add_mask(f.editor, f.host, NewMaskKind::Circle);
  f.advance_ms(700);
  add_mask(f.editor, f.host, NewMaskKind::Circle);
  EXPECT_EQ(ids_of(f.settings()), (std::vector<std::uint32_t>{kTop, 1, 2, 3}));
}

// A full list refuses an add before anything is written, selected or started, and it refuses a
// copy in the same way.
TEST(Masks, AtThirtyTwoMasksNoAddOrCopyRecordsAnything) {
  LoadedFixture f;
  std::vector<std::uint32_t> ids;
  for (std::uint32_t i = 1; i <= 32; ++i) ids.push_back(i);
  f.seed(with_masks(ids));
  WriteCounter counter(f.catalog());
  for (const NewMaskKind kind : {NewMaskKind::Gradient, NewMaskKind::Circle, NewMaskKind::Brush,
                                 NewMaskKind::Subject, NewMaskKind::People}) {
    add_mask(f.editor, f.host, kind);
    EXPECT_FALSE(f.editor.loaded_photo->selected_mask) << static_cast<int>(kind);
  }
  EXPECT_TRUE(f.host.ai_mask_starts.empty()) << "no model is started for a mask with no room";
  // Set by hand, since the refused adds left nothing selected and a kept selection could not be
  // told from an empty one.
  f.editor.loaded_photo->selected_mask = 5;
  duplicate_mask(f.editor, f.host, 5);
  EXPECT_EQ(f.editor.loaded_photo->selected_mask, 5u) << "no copy, so the selection stays";
  EXPECT_EQ(counter.writes, 0);
  EXPECT_EQ(f.steps(), 0u);
  EXPECT_EQ(f.settings().masks.size(), 32u);
}

// For these kinds add_mask creates no mask and no undo step, because there is no bitmap yet. The
// second request goes out although no result for the first has come back.
TEST(Masks, SubjectAndPeopleGoToTheModels) {
  LoadedFixture f;
  add_mask(f.editor, f.host, NewMaskKind::Subject);
  add_mask(f.editor, f.host, NewMaskKind::People);
  EXPECT_EQ(f.host.ai_mask_starts,
            (std::vector<DetectedKind>{DetectedKind::Subject, DetectedKind::People}));
  EXPECT_TRUE(f.settings().masks.empty());
  EXPECT_EQ(f.steps(), 0u);
}

TEST(Masks, ADuplicatedBrushKeepsEveryStrokeAndItsName) {
  LoadedFixture f;
  settings::Settings s = with_masks({3});
  settings::Mask& brush = s.masks[0];
  brush.name = "Sky";
  brush.invert = true;
  brush.amount = 40;
  brush.adjust.clarity = 12;
  brush.area.shape = Area::Brush{{
      settings::Stroke{{{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}}, 0.08f, 30, 70, false},
      settings::Stroke{{{0.9f, 0.9f}}, 0.02f, 10, 100, true},
  }};
  f.seed(s);
  duplicate_mask(f.editor, f.host, 3);
  const settings::Settings after = f.settings();
  ASSERT_EQ(after.masks.size(), 2u);
  // The stored original with just its id changed is what the copy must equal, so a stroke, flag or
  // slider lost on the way fails the comparison. The id is again the largest plus one, 3 + 1.
  settings::Mask expected = after.masks[0];
  expected.id = 4;
  EXPECT_EQ(after.masks[1], expected);
  // The name is copied as it is, not rebuilt from kind and id, which would have given "Brush 4".
  EXPECT_EQ(after.masks[1].name, "Sky");
  EXPECT_EQ(std::get<Area::Brush>(after.masks[1].area.shape).strokes.size(), 2u);
  EXPECT_EQ(f.editor.loaded_photo->selected_mask, 4u);
  EXPECT_EQ(f.top().label, "Mask duplicated");
  // A missing id copies nothing and keeps the selection.
  f.advance_ms(700);
  duplicate_mask(f.editor, f.host, 99);
  EXPECT_EQ(f.settings().masks.size(), 2u);
  EXPECT_EQ(f.editor.loaded_photo->selected_mask, 4u);
}

// Ids in stored settings may repeat. The toggles change the first match and stop, while a delete
// removes each match, so {6, 2, 6} ends as {2}.
TEST(Masks, ASharedIdIsDeletedEverywhereButToggledOnce) {
  LoadedFixture f;
  f.seed(with_masks({6, 2, 6}));
  toggle_mask_visible(f.editor, f.host, 6);
  toggle_mask_invert(f.editor, f.host, 6);
  settings::Settings s = f.settings();
  EXPECT_FALSE(s.masks[0].visible);
  EXPECT_TRUE(s.masks[0].invert);
  EXPECT_TRUE(s.masks[2].visible);
  EXPECT_FALSE(s.masks[2].invert);
  // The clock has not moved between the two toggles, so the different merge keys alone keep them
  // apart.
  EXPECT_EQ(f.steps(), 2u) << "different keys are different steps";
  EXPECT_EQ(f.top().label, "Mask");

  // Selected by hand so that the delete has a selection to clear.
  f.editor.loaded_photo->selected_mask = 6;
  delete_mask(f.editor, f.host, 6);
  EXPECT_EQ(ids_of(f.settings()), std::vector<std::uint32_t>{2});
  EXPECT_FALSE(f.editor.loaded_photo->selected_mask);
  EXPECT_EQ(f.top().label, "Mask deleted");
}

// The second toggle comes 300 ms after the first under the same key, so it joins the first step.
// The merged entry keeps the first "before" and the last "after"; visible goes true, false, true,
// so both sides are equal, yet the step stays in the history.
TEST(Masks, TwoQuickTogglesLeaveOneGroupThatChangesNothing) {
  LoadedFixture f;
  f.seed(with_masks({1}));
  toggle_mask_visible(f.editor, f.host, 1);
  f.advance_ms(300);
  toggle_mask_visible(f.editor, f.host, 1);
  ASSERT_EQ(f.steps(), 1u);
  EXPECT_EQ(f.top().entries[0].before.settings, f.top().entries[0].after.settings);
  EXPECT_TRUE(f.settings().masks[0].visible);
}

TEST(Masks, FeatherOnlyOnACircleAndAmountsAreClamped) {
  LoadedFixture f;
  // Mask 1 keeps the circle that with_masks gives it; the other three get a shape without a
  // feather.
  settings::Settings s = with_masks({1, 2, 3, 4});
  s.masks[1].area.shape = Area::Linear{0.5f, 0.0f, 0.5f, 0.45f};
  s.masks[2].area.shape = Area::Brush{{settings::Stroke{{{0.5f, 0.5f}}}}};
  s.masks[3].area.shape = Area::Detected{DetectedKind::People, 1, 1, "EAA="};
  f.seed(s);
  WriteCounter counter(f.catalog());
  // Ids 2 to 4 have the wrong shape and 99 does not exist. Both cases must return before a write,
  // not record a step that changes nothing.
  for (const std::uint32_t id : {2u, 3u, 4u, 99u}) set_mask_feather(f.editor, f.host, id, 10);
  EXPECT_EQ(counter.writes, 0);
  EXPECT_EQ(f.steps(), 0u);
  set_mask_feather(f.editor, f.host, 1, 120);
  EXPECT_EQ(std::get<Area::Radial>(f.settings().masks[0].area.shape).feather, 100.0f);
  EXPECT_EQ(f.top().merge_key, "mask-feather");

  struct Case {
    float given;
    float stored;
  };
  // The range is 0 to 100 for a shape of any kind; mask 2 is a gradient. NaN needs its own rule
  // because it compares false with both bounds and would pass through a plain clamp; it is stored
  // as 100.
  for (const Case c : {Case{150, 100}, Case{-5, 0}, Case{37.5f, 37.5f},
                       Case{std::numeric_limits<float>::quiet_NaN(), 100}}) {
    set_mask_amount(f.editor, f.host, 2, c.given);
    EXPECT_EQ(f.settings().masks[1].amount, c.stored) << c.given;
  }
  EXPECT_EQ(f.top().merge_key, "mask-amount");
}

// Both adds carry the key "mask-add" and lie 200 ms apart, so a single undo removes the two masks
// from the store and from the working settings alike.
TEST(Masks, TwoAddsWithinTheWindowAreOneUndoStep) {
  LoadedFixture f;
  add_mask(f.editor, f.host, NewMaskKind::Gradient);
  f.advance_ms(200);
  add_mask(f.editor, f.host, NewMaskKind::Circle);
  EXPECT_EQ(ids_of(f.settings()), (std::vector<std::uint32_t>{1, 2}));
  ASSERT_EQ(f.steps(), 1u);
  undo_redo(f.editor, f.host, true);
  EXPECT_TRUE(f.settings().masks.empty());
  EXPECT_TRUE(f.editor.loaded_photo->settings.masks.empty());
}

TEST(Masks, NothingWithoutALoadedPhoto) {
  LoadedFixture f;
  f.seed(with_masks({1}));
  // The photo stays selected in the library but is no longer loaded. Mask edits follow the loaded
  // photo, so the selection must not serve as a fallback.
  f.editor.loaded_photo.reset();
  f.library().selection = {f.photo};
  WriteCounter counter(f.catalog());
  add_mask(f.editor, f.host, NewMaskKind::Gradient);
  add_mask(f.editor, f.host, NewMaskKind::People);
  toggle_mask_visible(f.editor, f.host, 1);
  duplicate_mask(f.editor, f.host, 1);
  delete_mask(f.editor, f.host, 1);
  set_mask_amount(f.editor, f.host, 1, 3);
  // Even a usable result is dropped without a toast once its photo is closed.
  apply_detected_mask(f.editor, f.host, f.photo, DetectedKind::People, plane(1, 1, {255}));
  EXPECT_EQ(counter.writes, 0);
  EXPECT_TRUE(f.host.ai_mask_starts.empty());
  EXPECT_TRUE(f.host.toasts.empty());
}

// --- Detected masks -------------------------------------------------------------------------

TEST(DetectedMasks, APeopleResultBecomesTheNextMaskSelectedWithItsToast) {
  LoadedFixture f;
  f.seed(with_masks({1, 4}));
  // Stands for a model still at work; applying the result has to clear it.
  f.editor.loaded_photo->detection_running = true;
  const std::vector<std::uint8_t> bytes{0, 64, 128, 255, 255, 0};
  apply_detected_mask(f.editor, f.host, f.photo, DetectedKind::People, plane(3, 2, bytes));
  EXPECT_FALSE(f.editor.loaded_photo->detection_running);
  const settings::Settings s = f.settings();
  ASSERT_EQ(s.masks.size(), 3u);
  const settings::Mask& m = s.masks[2];
  EXPECT_EQ(m.id, 5u);
  EXPECT_EQ(m.name, "People 5");
  const auto& area = std::get<Area::Detected>(m.area.shape);
  EXPECT_EQ(area.what, DetectedKind::People);
  EXPECT_EQ(area.width, 3u);
  EXPECT_EQ(area.height, 2u);
  // Compared after decoding, so this check holds for any encoding that loses nothing.
  EXPECT_EQ(settings::decode_mask_bitmap(3, 2, area.coverage), bytes);
  EXPECT_TRUE(m.visible);
  EXPECT_FALSE(m.invert);
  EXPECT_EQ(m.amount, 100.0f);
  // A detected mask starts with neutral sliders, unlike a gradient, which starts at exposure -0.5.
  EXPECT_EQ(m.adjust, settings::Local{});
  EXPECT_EQ(f.editor.loaded_photo->selected_mask, 5u);
  EXPECT_EQ(
      f.toast_texts(),
      std::vector<std::string>{"Found automatically. Move the sliders to change just that part."});
  EXPECT_EQ(f.top().label, "Mask added");
}

TEST(DetectedMasks, ATwoByOneBitmapIsStoredAsAnLz4BlockInBase64) {
  LoadedFixture f;
  apply_detected_mask(f.editor, f.host, f.photo, DetectedKind::Subject, plane(2, 1, {0, 255}));
  const settings::Settings s = f.settings();
  ASSERT_EQ(s.masks.size(), 1u);
  EXPECT_EQ(s.masks[0].name, "Subject 1");
  const auto& area = std::get<Area::Detected>(s.masks[0].area.shape);
  EXPECT_EQ(area.width, 2u);
  EXPECT_EQ(area.height, 1u);
  // Pins the stored text itself. A round trip alone would still pass if encoder and decoder
  // changed together, while settings saved earlier became unreadable.
  EXPECT_EQ(area.coverage, "IAD/");

  // An outside LZ4 reader agrees on the block.
  ZV_REQUIRE_TOOLS(
      base::testing::run_command("/usr/bin/python3 -c 'import lz4.block' 2>&1").status == 0,
      "Python's lz4 is not installed");
  // A bare LZ4 block does not carry its decoded length, so the reader is told 2 bytes, from 2 * 1
  // pixels.
  const auto decoded = base::testing::run_command(
      "/usr/bin/python3 -c 'import base64, sys, lz4.block; "
      "print(list(lz4.block.decompress(base64.b64decode(sys.argv[1]), uncompressed_size=2)))' " +
      base::testing::shell_quote(area.coverage));
  EXPECT_EQ(decoded.status, 0);
  EXPECT_EQ(decoded.output, "[0, 255]\n");
}

// The toast depends on the kind and on whether the host lists that model as damaged. The error's
// own text, "too little", is not shown to the user.
TEST(DetectedMasks, AFailureSaysNothingWasFoundUnlessTheModelWasReportedDamaged) {
  struct Case {
    DetectedKind kind;
    bool damaged;
    std::string toast;
  };
  const Case cases[] = {
      {DetectedKind::Subject, false,
       "Nothing stood out as a subject. Paint the area with the brush or use a gradient."},
      {DetectedKind::People, false,
       "No people were found. Paint the area with the brush or use a gradient."},
      {DetectedKind::People, true, std::string(english_texts().model_damaged)},
      {DetectedKind::Subject, true, std::string(english_texts().model_damaged)},
  };
  for (const Case& c : cases) {
    LoadedFixture f;
    f.seed(with_masks({1}));
    const std::string model = c.kind == DetectedKind::People ? "people" : "subject";
    // Marks just the model of this case, under the name the host knows it by.
    if (c.damaged) f.host.damaged_models = {model};
    f.editor.loaded_photo->detection_running = true;
    WriteCounter counter(f.catalog());
    apply_detected_mask(f.editor, f.host, f.photo, c.kind,
                        base::fail(doc::models::ModelError::model("too little")));
    EXPECT_FALSE(f.editor.loaded_photo->detection_running);
    EXPECT_EQ(f.toast_texts(), std::vector<std::string>{c.toast}) << model << c.damaged;
    EXPECT_EQ(counter.writes, 0);
    EXPECT_EQ(f.steps(), 0u);
    EXPECT_EQ(f.history_rows(f.photo).size(), 0u);
    EXPECT_FALSE(f.editor.loaded_photo->selected_mask);
  }
}

// The list can fill up while a model runs, so the room found when it started is not enough and the
// result is checked again. The running flag is cleared even though the mask is dropped.
TEST(DetectedMasks, AtThirtyTwoMasksTheResultIsDroppedSilently) {
  LoadedFixture f;
  std::vector<std::uint32_t> ids;
  for (std::uint32_t i = 1; i <= 32; ++i) ids.push_back(i);
  f.seed(with_masks(ids));
  f.editor.loaded_photo->detection_running = true;
  apply_detected_mask(f.editor, f.host, f.photo, DetectedKind::Subject, plane(1, 1, {255}));
  EXPECT_FALSE(f.editor.loaded_photo->detection_running);
  EXPECT_TRUE(f.host.toasts.empty());
  EXPECT_EQ(f.steps(), 0u);
  EXPECT_FALSE(f.editor.loaded_photo->selected_mask);
}

TEST(DetectedMasks, AGradientJustBeforeMergesWithTheDetectedMask) {
  LoadedFixture f;
  add_mask(f.editor, f.host, NewMaskKind::Gradient);
  // Still inside the merging window, so the gradient and the result of a model share one undo
  // step.
  f.advance_ms(500);
  apply_detected_mask(f.editor, f.host, f.photo, DetectedKind::People, plane(1, 1, {200}));
  EXPECT_EQ(ids_of(f.settings()), (std::vector<std::uint32_t>{1, 2}));
  ASSERT_EQ(f.steps(), 1u);
  EXPECT_EQ(f.top().merge_key, "mask-add");
  undo_redo(f.editor, f.host, true);
  EXPECT_TRUE(f.settings().masks.empty());
}

}  // namespace
}  // namespace photo_app::library
