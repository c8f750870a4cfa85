/*
 * The tests drive the look commands on a library with one open photo, from trying a built-in look
 * and blending its strength to saving, applying and deleting user looks. A try stores the new
 * settings and leaves a record in the editor's applied_look, and the strength slider and the next
 * try work from that record for as long as open_photo_look accepts it. The menu's command works on
 * the selection instead and leaves the record alone. Results are read back from the catalogue, the
 * top undo group and the steps and toasts the host collected. The clock is moved between tries
 * because tries close in time share one undo group.
 */
#include "library/looks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/tests/temp_folder.h"
#include "library/copy_edits.h"
#include "library/edits.h"
#include "library/history.h"
#include "library/tests/loaded_fixture.h"
#include "render/looks.h"

namespace photo_app::library {
namespace {

using testing::LoadedFixture;
using G = settings::SettingsGroup;

// An unknown id fails the test at once, but an empty look is still returned so that the test runs
// on instead of reading an empty optional.
render::BuiltinLook look(std::string_view id) {
  auto found = render::builtin_look(id);
  EXPECT_TRUE(found) << id;
  return found ? *found : render::BuiltinLook{};
}

struct LooksFixture : LoadedFixture {
  // The guide's name becomes the prefix of the step marks, which is why the tests expect "g/look"
  // and "g/bw".
  LooksFixture() { host.guide = "g"; }
  // Saves through the confirmation that the groups sheet uses, so the trimming of the name, the
  // limit on looks and the need for an open photo are tested with it.
  void save_look(std::string_view name, std::vector<G> groups) {
    confirm_groups(editor, host, GroupsSheet::Purpose::SaveLook, groups, name);
  }
};

// Exposure 1, contrast 30, a crop and a mask: what "vivid" must replace and what it must keep.
settings::Settings edited_photo() {
  settings::Settings s = testing::with_masks({4});
  s.exposure = 1.0f;
  s.contrast = 30;
  s.crop = {0.1f, 0.1f, 0.9f, 0.8f, 0};
  s.temperature = 12;
  return s;
}

TEST(TryLook, VividReplacesItsGroupsWholeAndTheStrengthBlendsFromTheBase) {
  LooksFixture f;
  const settings::Settings before = edited_photo();
  f.seed(before);
  try_look(f.editor, f.host, look("vivid"));
  settings::Settings s = f.settings();
  // Vivid leaves exposure at 0, and the photo's own 1 goes as well, because the group is replaced
  // whole and not only where the look sets something.
  EXPECT_EQ(s.exposure, 0);
  EXPECT_EQ(s.contrast, 20);
  EXPECT_EQ(s.highlights, 0);
  EXPECT_EQ(s.shadows, 0);
  EXPECT_EQ(s.whites, 0);
  EXPECT_EQ(s.blacks, -8);
  EXPECT_EQ(s.vibrance, 35);
  EXPECT_EQ(s.saturation, 10);
  EXPECT_EQ(s.clarity, 10);
  EXPECT_EQ(s.texture, 0);
  EXPECT_EQ(s.dehaze, 0);
  EXPECT_EQ(s.temperature, 12) << "white balance is not one of vivid's groups";
  EXPECT_EQ(s.crop, before.crop);
  EXPECT_EQ(s.masks, before.masks);
  EXPECT_EQ(f.top().label, "Look: look vivid");
  EXPECT_EQ(f.top().merge_key, "look");

  // The blend runs from the settings before the look to the look itself: exposure 1 to 0 gives
  // 0.5, contrast 30 to 20 gives 25, blacks 0 to -8 gives -4. Blending from the photo as shown
  // would leave exposure at 0.
  set_look_strength(f.editor, f.host, 50);
  s = f.settings();
  EXPECT_FLOAT_EQ(s.exposure, 0.5f);
  EXPECT_FLOAT_EQ(s.contrast, 25);
  EXPECT_FLOAT_EQ(s.blacks, -4);
  EXPECT_FLOAT_EQ(s.vibrance, 17.5f);
  EXPECT_FLOAT_EQ(s.saturation, 5);
  EXPECT_FLOAT_EQ(s.clarity, 5);
  EXPECT_EQ(f.top().merge_key, "look-strength");
  ASSERT_TRUE(open_photo_look(f.editor));
  // The slider counts in percent and the record in fractions, so 50 is kept as 0.5.
  EXPECT_EQ(open_photo_look(f.editor)->strength, 0.5f);
}

TEST(TryLook, GoldenHourOnACloudyPhotoReplacesTheWholeWhiteBalanceGroup) {
  LooksFixture f;
  settings::Settings s;
  // A preset other than the look's own shows whether the choice itself is replaced; changing only
  // the two sliders would leave the photo on cloudy.
  s.white_balance = settings::WhiteBalance::Cloudy;
  s.temperature = 12;
  s.tint = 3;
  f.seed(s);
  try_look(f.editor, f.host, look("golden_hour"));
  const settings::Settings after = f.settings();
  // The look's own choice (the render's table gives looks that set the sliders "custom", under
  // which the render reads them), never the photo's cloudy.
  EXPECT_EQ(after.white_balance, look("golden_hour").settings.white_balance);
  EXPECT_EQ(after.temperature, 22);
  EXPECT_EQ(after.tint, 5);
}

TEST(TryLook, LooksDoNotStackAndASecondTryTakesTheLookOff) {
  LooksFixture f;
  const settings::Settings before = edited_photo();
  f.seed(before);
  // A, B, B: back to the photo before A.
  try_look(f.editor, f.host, look("vivid"));
  // 700 ms is past the 0.6 s in which tries merge, so each of the three tries gets its own undo
  // step.
  f.advance_ms(700);
  try_look(f.editor, f.host, look("film"));
  EXPECT_EQ(f.settings(), render::blend_look(look("film"), before, 1.0f)) << "B onto the base";
  f.advance_ms(700);
  try_look(f.editor, f.host, look("film"));
  // Taking film off returns to the settings before vivid, not to vivid, because the second look
  // kept the first one's base.
  EXPECT_EQ(f.settings(), before);
  EXPECT_FALSE(f.editor.applied_look);
  EXPECT_EQ(f.steps(), 3u);

  // Twice within 0.6 s: one group whose two sides are equal.
  f.advance_ms(700);
  try_look(f.editor, f.host, look("soft"));
  // 300 ms is inside the merge window, so taking the look off joins the group of the try. That
  // group keeps the first "before" and the last "after", which are equal here, and it still counts
  // as the fourth step.
  f.advance_ms(300);
  try_look(f.editor, f.host, look("soft"));
  EXPECT_EQ(f.steps(), 4u);
  ASSERT_EQ(f.top().entries.size(), 1u);
  EXPECT_EQ(f.top().entries[0].before.settings, f.top().entries[0].after.settings);
}

TEST(TryLook, ARecordOfAnotherPhotoDoesNotCount) {
  LooksFixture f;
  try_look(f.editor, f.host, look("vivid"));
  // Copied before the other photo is opened, so that it can be put back afterwards whatever
  // opening does to the record.
  const AppliedLook kept = *f.editor.applied_look;
  settings::Settings own;
  own.exposure = 2;
  auto edits = f.stored(f.other);
  edits.settings = own;
  ASSERT_TRUE(catalog::save_photo(f.catalog(), f.other, edits));
  f.open_in_editor(f.other);
  f.editor.applied_look = kept;  // as if it had lasted

  set_look_strength(f.editor, f.host, 50);
  EXPECT_EQ(f.stored(f.other).settings, own) << "the slider does nothing on photo 2";
  // The stale record names vivid too, so a check of the look's id alone would take this for a
  // second try and take the look off. The photo id has to match as well.
  try_look(f.editor, f.host, look("vivid"));
  EXPECT_EQ(f.stored(f.other).settings, render::blend_look(look("vivid"), own, 1.0f))
      << "photo 2's own settings are the base, and vivid is no second try there";
  EXPECT_EQ(f.editor.applied_look->photo, f.other);
}

TEST(TryLook, BlackAndWhiteSwitchesAtHalfStrengthAndMarksItsSteps) {
  LooksFixture f;
  try_look(f.editor, f.host, look("bw_soft"));
  EXPECT_EQ(f.host.steps, (std::vector<std::string>{"g/look", "g/bw"}));
  // A switch cannot be blended, so it flips at half: off at 49, on at 50. The step back to 0 shows
  // that it also turns off again, and that a strength of zero does not end the record, since the
  // slider still works below.
  for (const auto& [value, black_white] : {std::pair{49.0, false}, {50.0, true}, {0.0, false}}) {
    f.advance_ms(700);
    set_look_strength(f.editor, f.host, value);
    EXPECT_EQ(f.settings().black_white, black_white) << value;
  }
  // Past the slider's range: the full look, and the record says so.
  set_look_strength(f.editor, f.host, 250);
  // 250 is held to 100 percent. The base is the default settings because this photo was never
  // given any.
  EXPECT_EQ(f.settings(), render::blend_look(look("bw_soft"), {}, 1.0f));
  EXPECT_EQ(open_photo_look(f.editor)->strength, 1.0f);
  // Emptied so that the next check sees only what taking the look off would add.
  f.host.steps.clear();
  f.advance_ms(700);
  try_look(f.editor, f.host, look("bw_soft"));
  EXPECT_TRUE(f.host.steps.empty()) << "taking a look off marks nothing";
  EXPECT_EQ(f.settings(), settings::Settings{});

  try_look(f.editor, f.host, look("vivid"));
  EXPECT_EQ(f.host.steps, std::vector<std::string>{"g/look"});
}

// A rotation (or an undo) after a look changes the photo behind the record's back: the record
// no longer describes it, so the slider must not undo the turn and the next look must keep it.
TEST(TryLook, AnEditAfterTheLookIsNeverLost) {
  LooksFixture f;
  try_look(f.editor, f.host, look("vivid"));
  ASSERT_TRUE(rotate(f.editor, f.host, 1));
  EXPECT_TRUE(f.editor.applied_look) << "a turn keeps the record";
  EXPECT_FALSE(open_photo_look(f.editor)) << "but it no longer counts";
  const std::size_t steps = f.steps();
  // Blending from the record's base would write the settings from before the turn and so lose it.
  set_look_strength(f.editor, f.host, 50);
  EXPECT_EQ(f.steps(), steps) << "the slider does nothing";
  EXPECT_EQ(f.settings().orientation.turns, 1);

  f.advance_ms(700);
  // As the record no longer counts, film takes the photo as it stands for its base, turn included.
  // Starting from the old base would put turns back to 0.
  try_look(f.editor, f.host, look("film"));
  const settings::Settings s = f.settings();
  EXPECT_EQ(s.orientation.turns, 1) << "the turn stays";
  EXPECT_EQ(s.contrast, look("film").settings.contrast);

  // Undo of the film look: back to vivid and turned; the film record no longer counts.
  undo_redo(f.editor, f.host, true);
  // The settings are vivid's again while the record describes film, so the two do not match. The
  // record is not deleted, which is what lets the redo below make it count again.
  EXPECT_FALSE(open_photo_look(f.editor));
  // Redo brings its settings back, and with them the record.
  undo_redo(f.editor, f.host, false);
  EXPECT_TRUE(open_photo_look(f.editor));
}

TEST(TryLook, NothingWithoutAPhotoInTheEditor) {
  LooksFixture f;
  f.editor.loaded_photo.reset();
  try_look(f.editor, f.host, look("vivid"));
  EXPECT_EQ(f.steps(), 0u);
  EXPECT_FALSE(f.editor.applied_look);
  EXPECT_TRUE(f.host.steps.empty());
}

TEST(UserLooks, AToneOnlyLookChangesOnlyTheSixToneKeys) {
  LooksFixture f;
  settings::Settings source = edited_photo();
  // Together with exposure 1 and contrast 30 this gives all six tone keys a value other than the
  // default, so a key that is not copied shows. Clarity and black and white lie outside the group
  // and must stay behind.
  source.whites = 5;
  source.blacks = -5;
  source.highlights = -20;
  source.shadows = 30;
  source.clarity = 40;
  source.black_white = true;
  f.seed(source);
  f.save_look("  Warm tones  ", {G::Tone});
  ASSERT_EQ(f.editor.store.looks.size(), 1u);
  EXPECT_EQ(f.editor.store.looks[0].name, "Warm tones");
  EXPECT_EQ(f.toast_texts().back(), "Look saved: Warm tones");
  // The look stores everything, and the groups chosen at saving limit what is written only when it
  // is applied.
  EXPECT_EQ(f.editor.store.looks[0].settings, f.editor.loaded_photo->settings)
      << "the whole settings, masks included";

  settings::Settings target;
  // Both values differ from the source's 40 and 12, so a look that reached past the tone group
  // would be noticed.
  target.clarity = -10;
  target.temperature = -30;
  auto edits = f.stored(f.other);
  edits.settings = target;
  ASSERT_TRUE(catalog::save_photo(f.catalog(), f.other, edits));
  // The menu's command changes the selected photos, here one that is not open in the editor.
  f.library().selection = {f.other};
  apply_look_to_photos(f.editor, f.host, "user:0", "Warm tones");
  settings::Settings expected = target;
  expected.exposure = source.exposure;
  expected.contrast = source.contrast;
  expected.highlights = source.highlights;
  expected.shadows = source.shadows;
  expected.whites = source.whites;
  expected.blacks = source.blacks;
  EXPECT_EQ(f.stored(f.other).settings, expected);
  EXPECT_EQ(f.top().label, "Look: Warm tones");
  EXPECT_FALSE(f.top().merge_key);

  // On the open photo, with a look record in place: the record ends.
  f.seed(target);
  try_look(f.editor, f.host, look("vivid"));
  f.advance_ms(700);
  apply_user_look(f.editor, f.host, 0);
  EXPECT_EQ(f.settings().exposure, source.exposure);
  EXPECT_EQ(f.top().merge_key, "user-look");
  EXPECT_FALSE(f.editor.applied_look);
  // Only index 0 exists. An index past the end changes nothing, so the top group is still the one
  // from the call before.
  apply_user_look(f.editor, f.host, 1);  // past the end
  EXPECT_EQ(f.top().merge_key, "user-look");
}

TEST(UserLooks, MenuKeysNameAUserLookByItsIndex) {
  struct Case {
    std::string_view key;
    std::optional<std::size_t> index;
  };
  // After "user:" one plus sign may stand, then digits up to the end of the key; spaces, a minus
  // or trailing letters are refused. The long number is 2^64, one more than a 64-bit index holds,
  // and must give no index rather than wrap round to 0.
  for (const Case& c : std::vector<Case>{{"user:0", 0},
                                         {"user:+1", 1},
                                         {"user:17", 17},
                                         {"user:x", std::nullopt},
                                         {"user:", std::nullopt},
                                         {"user:+", std::nullopt},
                                         {"user:++1", std::nullopt},
                                         {"user:-1", std::nullopt},
                                         {"user: 1", std::nullopt},
                                         {"user:1a", std::nullopt},
                                         {"user:18446744073709551616", std::nullopt},
                                         {"vivid", std::nullopt}}) {
    EXPECT_EQ(user_look_key_index(c.key), c.index) << c.key;
  }

  LooksFixture f;
  f.library().selection = {f.other};
  // This key is well formed but no look is saved yet, the next has no valid index and the third
  // names no built-in look. None of them may leave an undo step.
  apply_look_to_photos(f.editor, f.host, "user:0", "none yet");
  apply_look_to_photos(f.editor, f.host, "user:x", "none");
  apply_look_to_photos(f.editor, f.host, "no_such_look", "none");
  EXPECT_EQ(f.steps(), 0u);

  settings::Settings first;
  first.exposure = 1;
  f.seed(first);
  f.save_look("first", {G::Tone});
  settings::Settings second;
  second.contrast = 40;
  f.seed(second);
  f.save_look("second", {G::Tone});
  apply_look_to_photos(f.editor, f.host, "user:+1", "second");
  EXPECT_EQ(f.stored(f.other).settings.contrast, 40);

  const std::vector<LookMenuEntry> menu = look_menu_entries(f.editor, f.host);
  // The built-in looks fill places 0 to 20 and the two saved ones follow, so "user:1" stands at 21
  // + 1 = 22.
  ASSERT_EQ(menu.size(), 23u);
  EXPECT_EQ(menu[0], (LookMenuEntry{"natural", "look natural"}));
  EXPECT_EQ(menu[20], (LookMenuEntry{"less_noise", "look less_noise"}));
  EXPECT_EQ(menu[22], (LookMenuEntry{"user:1", "second"}));
}

// The menu's looks are no toggles: a second time from the photo's current settings changes
// nothing, and the applied look of the open photo is left alone.
TEST(UserLooks, TheSameLookTwiceFromTheMenuRecordsNothing) {
  LooksFixture f;
  settings::Settings s;
  s.exposure = 1;
  f.seed(s);
  f.save_look("mine", {G::Tone, G::Presence});
  try_look(f.editor, f.host, look("film"));
  const std::optional<AppliedLook> record = f.editor.applied_look;
  f.library().selection = {f.other};
  for (const std::string_view key : {"vivid", "user:0"}) {
    apply_look_to_photos(f.editor, f.host, key, "x");
    // Counted after the first application, so only the repeat is measured.
    const std::size_t steps = f.steps();
    apply_look_to_photos(f.editor, f.host, key, "x");
    EXPECT_EQ(f.steps(), steps) << key;
  }
  EXPECT_EQ(f.editor.applied_look->look_id, record->look_id);
  EXPECT_EQ(f.host.steps.size(), 1u) << "only the tile marked a step";
}

TEST(UserLooks, SavingNeedsANameAndRoomAndDeletingWritesTheStore) {
  LooksFixture f;
  base::testing::TempFolder data;
  // Saving and deleting looks write the store to the host's data folder, so it is pointed at a
  // temporary one that can be read back below.
  f.host.data = data.path();
  // A name of spaces is empty once trimmed: nothing is saved and no toast appears.
  f.save_look("   ", {G::Tone});
  EXPECT_TRUE(f.editor.store.looks.empty());
  EXPECT_TRUE(f.host.toasts.empty());

  f.editor.store.looks.resize(settings::max_user_looks, settings::UserLook{.name = "old"});
  f.save_look("one more", {G::Tone});
  EXPECT_EQ(f.editor.store.looks.size(), settings::max_user_looks);
  EXPECT_EQ(f.editor.store.looks.back().name, "old") << "no look gives way";
  EXPECT_EQ(f.toast_texts().back(), "You have 200 saved looks. Delete one to save another.");

  delete_user_look(f.editor, f.host, 0);
  // Only the first call removes a look. Index 500 is past the end and is ignored, so the list ends
  // one below the limit and has room for one more.
  delete_user_look(f.editor, f.host, 500);
  EXPECT_EQ(f.editor.store.looks.size(), settings::max_user_looks - 1);
  f.save_look("one more", {G::Tone});
  EXPECT_EQ(f.editor.store.looks.back().name, "one more");
  // The list in memory has changed already; reading the file shows that the change was written out
  // too.
  const std::string text = base::testing::read_text(data.path() / "photo.json");
  EXPECT_NE(text.find("\"one more\""), std::string::npos);

  // Without a photo in the editor: no sheet, no look.
  open_look_name_sheet(f.editor, f.host);
  ASSERT_EQ(f.host.sheets.size(), 1u);
  const auto& sheet = std::get<GroupsSheet>(f.host.sheets[0]);
  EXPECT_EQ(sheet.purpose, GroupsSheet::Purpose::SaveLook);
  EXPECT_EQ(sheet.ticked,
            (std::vector<G>{G::WhiteBalance, G::Tone, G::Presence, G::Curve, G::Mixer, G::Grading,
                            G::Detail, G::Lens, G::Transform, G::Effects, G::Calibration}));
  f.editor.loaded_photo.reset();
  open_look_name_sheet(f.editor, f.host);
  // This call does not go through the name sheet, so the confirmation itself has to refuse when no
  // photo is open.
  f.save_look("ghost", {G::Tone});
  EXPECT_EQ(f.host.sheets.size(), 1u);
  EXPECT_EQ(f.editor.store.looks.back().name, "one more");
}

}  // namespace
}  // namespace photo_app::library
