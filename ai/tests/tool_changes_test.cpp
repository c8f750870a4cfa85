// The changing tools on a headless Editor: the change procedure every step shares (library
// check, one undo group, counts, failures, sidecars) and each tool's own checks and change.
#include <gtest/gtest.h>

#include <string>

#include "ai/tests/tool_fake.h"
#include "base/tests/temp_folder.h"
#include "catalog/xmp_read.h"
#include "library/history.h"
#include "render/looks.h"

namespace photo_app::ai::testing {
namespace {

// Builds the JSON array that the tests paste into their argument strings. In those format strings
// a doubled brace stands for one literal brace, so only the single pairs are filled in.
std::string ids_json(const std::vector<std::int64_t>& ids) {
  std::vector<std::string> parts;
  for (const std::int64_t id : ids) parts.push_back(fmt::format("{}", id));
  return "[" + join_with_commas(parts) + "]";
}

// Approval and the change itself are separate moments. If a different library is open by the time
// the step runs, the ids could belong to other photos, so the step must stop with an answer and
// without an undo group or a notification.
TEST(ChangeProcedure, AnotherLibraryOpenedBeforeTheStepChangesNothing) {
  ToolFixture f;
  const std::int64_t id = f.add_photo({});
  // Held hops leave a gap between apply and the step it posts. The test alters the state inside
  // that gap, then lets the step run with release_held.
  f.context.hops = FakeToolContext::Hops::Hold;
  ToolRun run = f.call("tag_photos", fmt::format(R"({{"ids":[{}],"rating":4}})", id));
  // A refusal would make this pointer null, and the assertion then ends the test before it is
  // used.
  auto* change = std::get_if<PendingChange>(&run);
  ASSERT_NE(change, nullptr);
  change->apply(f.answers.reply(), f.context);
  f.open_library_at(f.folder.path() / "Other.tarnu");
  f.context.release_held();
  EXPECT_EQ(f.answers.text(),
            "The library named in the question is no longer open; nothing was changed.");
  EXPECT_TRUE(f.library().undo_stack.empty());
  EXPECT_EQ(f.host.notifications, 0);
}

// Reopening replaces the open library, yet the same folder counts as the same library, so the
// approved change still goes through.
TEST(ChangeProcedure, TheSameLibraryReopenedPassesTheCheck) {
  ToolFixture f;
  const std::int64_t id = f.add_photo({});
  f.context.hops = FakeToolContext::Hops::Hold;
  ToolRun run = f.call("tag_photos", fmt::format(R"({{"ids":[{}],"rating":4}})", id));
  std::get<PendingChange>(run).apply(f.answers.reply(), f.context);
  f.open_library_at(f.library_folder());
  f.context.release_held();
  EXPECT_EQ(f.answers.text(), "Changed 1 photo(s).");
  EXPECT_EQ(f.stored(id).rating, 4);
}

// The caller must get exactly one answer even when the window has gone. It is an error and not a
// text, which is why the test looks into `got` directly.
TEST(ChangeProcedure, AWindowGoneBeforeTheStepAnswersCancelled) {
  ToolFixture f;
  const std::int64_t id = f.add_photo({});
  f.context.hops = FakeToolContext::Hops::Hold;
  ToolRun run = f.call("adjust", fmt::format(R"({{"ids":[{}],"exposure":1}})", id));
  std::get<PendingChange>(run).apply(f.answers.reply(), f.context);
  // Closed only after apply, so the approval itself succeeded and the held step is what finds the
  // window gone.
  f.context.window_open = false;
  f.context.release_held();
  ASSERT_EQ(f.answers.got.size(), 1u);
  EXPECT_EQ(f.answers.got[0].error().code, ToolErrorCode::Cancelled);
  EXPECT_EQ(f.stored(id).settings.exposure, 0);
}

// The answer counts the photos named, while the undo group holds only the photos whose values
// differ. Here three are named and two already have three stars, so the answer says 3 and the
// group has one entry, for c.
TEST(ChangeProcedure, CountsEveryTargetAndGroupsOnlyRealChanges) {
  ToolFixture f;
  lt::TestPhoto rated;
  rated.rating = 3;
  const std::int64_t a = f.add_photo(rated);
  rated.name = "b.png";
  const std::int64_t b = f.add_photo(rated);
  const std::int64_t c = f.add_photo({.name = "c.png"});
  EXPECT_EQ(f.change("tag_photos", fmt::format(R"({{"ids":{},"rating":3}})", ids_json({a, b, c}))),
            "Changed 3 photo(s).");
  ASSERT_EQ(f.library().undo_stack.size(), 1u);
  const library::ChangeGroup& group = f.library().undo_stack.back();
  ASSERT_EQ(group.entries.size(), 1u);
  EXPECT_EQ(group.entries[0].photo, c);
  EXPECT_EQ(group.label, "Stars, flags, labels and keywords (AI)");
  EXPECT_FALSE(group.merge_key);

  // Nothing to change: both stacks stay as they are.
  library::undo_redo(f.editor, f.host, true);
  EXPECT_EQ(f.library().redo_stack.size(), 1u);
  // Earlier replies are dropped so that the next text can only come from the next call.
  f.answers.got.clear();
  // a and b had three stars before the first change, so undoing it did not touch them and this
  // request is still empty.
  EXPECT_EQ(f.change("tag_photos", fmt::format(R"({{"ids":{},"rating":3}})", ids_json({a, b}))),
            "Nothing needed changing.");
  EXPECT_EQ(f.library().redo_stack.size(), 1u);
  EXPECT_TRUE(f.library().undo_stack.empty());
}

// A row may vanish between the check and the change, and a caller may name a photo twice. Neither
// is an error, and both still count in the answer: two mentions of the first photo and one of the
// deleted photo make 3.
TEST(ChangeProcedure, DeletedRowsAndRepeatedIds) {
  ToolFixture f;
  const std::vector<std::int64_t> ids = f.add_photos(2);
  // Checked while both rows exist, applied after one was deleted.
  f.context.hops = FakeToolContext::Hops::Hold;
  ToolRun run = f.call(
      "adjust", fmt::format(R"({{"ids":{},"exposure":1}})", ids_json({ids[0], ids[1], ids[0]})));
  std::get<PendingChange>(run).apply(f.answers.reply(), f.context);
  // The row is removed directly in the database while the step is held, so the earlier check has
  // already accepted its id.
  f.exec(fmt::format("DELETE FROM photos WHERE id = {}", ids[1]));
  f.context.release_held();
  EXPECT_EQ(f.answers.text(), "Changed 3 photo(s).");
  const library::ChangeGroup& group = f.library().undo_stack.back();
  ASSERT_EQ(group.entries.size(), 2u);  // the repeated id twice, both from the stored value
  EXPECT_EQ(group.entries[0].photo, ids[0]);
  EXPECT_EQ(group.entries[1].photo, ids[0]);
  // With no mode given, the value is added to the stored one. Both entries start from the stored 0
  // and arrive at 1; building the second on the first would give 2.
  EXPECT_EQ(f.stored(ids[0]).settings.exposure, 1);  // added once
}

// A new group at the limit pushes out the oldest one, and a real change makes the groups waiting
// for redo obsolete.
TEST(ChangeProcedure, TheUndoStackKeeps200GroupsAndLosesItsRedo) {
  ToolFixture f;
  const std::int64_t id = f.add_photo({});
  // The labels g0 to g199 show which end is trimmed. After the crop adds group 201, g0 is gone and
  // g1 stands at the front.
  for (int i = 0; i < 200; ++i) {
    f.library().undo_stack.push_back(library::ChangeGroup{.label = fmt::format("g{}", i)});
  }
  f.library().redo_stack.push_back(library::ChangeGroup{.label = "redo"});
  EXPECT_EQ(f.change("crop_straighten", fmt::format(R"({{"id":{},"angle":3.5}})", id)),
            "Changed 1 photo(s).");
  ASSERT_EQ(f.library().undo_stack.size(), 200u);
  EXPECT_EQ(f.library().undo_stack.front().label, "g1");
  EXPECT_EQ(f.library().undo_stack.back().label, "Crop (AI)");
  EXPECT_TRUE(f.library().redo_stack.empty());
}

// The undo stack takes changes made anywhere, but a photo's history rows come only from changes
// made while it is open in the editor. The two photos show both sides.
TEST(ChangeProcedure, HistoryRowsOnlyForChangesMadeInEditMode) {
  ToolFixture f;
  const std::vector<std::int64_t> ids = f.add_photos(2);
  EXPECT_EQ(f.change("adjust", fmt::format(R"({{"ids":[{}],"exposure":1}})", ids[0])),
            "Changed 1 photo(s).");
  // Called by hand before looking at the rows, so an empty result means there was nothing to
  // record and not that recording had yet to run.
  library::record_history(f.editor, f.host);
  EXPECT_TRUE(f.history_rows(ids[0]).empty());

  f.open_in_editor(ids[1]);
  f.answers.got.clear();
  // The mode "set" stores 2 as given, without adding it to what is there.
  EXPECT_EQ(f.change("adjust", fmt::format(R"({{"ids":[{}],"exposure":2,"mode":"set"}})", ids[1])),
            "Changed 1 photo(s).");
  // The loaded photo shows the new settings at once.
  EXPECT_EQ(f.editor.loaded_photo->settings.exposure, 2);
  library::record_history(f.editor, f.host);
  const auto rows = f.history_rows(ids[1]);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].label, "Light and colour changes (AI)");
}

// A failed save does not stop the other photos. The call as a whole fails only when not one entry
// was saved, and then it answers with the database's message.
TEST(ChangeProcedure, FailedSavesLeaveTheGroupAndNoSavedEntryAnswersTheFailure) {
  ToolFixture f;
  const std::vector<std::int64_t> ids = f.add_photos(2);
  // The trigger makes SQLite refuse updates to the first photo's row alone. ABORT undoes the
  // statement and passes the text on as the error message.
  f.exec(
      fmt::format("CREATE TRIGGER refuse BEFORE UPDATE ON photos WHEN OLD.id = {} "
                  "BEGIN SELECT RAISE(ABORT, 'refused by test'); END",
                  ids[0]));
  EXPECT_EQ(f.change("tag_photos", fmt::format(R"({{"ids":{},"rating":2}})", ids_json(ids))),
            "Changed 2 photo(s).");
  ASSERT_EQ(f.library().undo_stack.size(), 1u);
  // The answer counts both photos, but only the saved one has an entry, so undo will not try to
  // restore a value that never changed.
  EXPECT_EQ(f.library().undo_stack.back().entries.size(), 1u);
  EXPECT_EQ(f.stored(ids[1]).rating, 2);

  f.answers.got.clear();
  // The photo that cannot be saved is now the only target. The change is applied by hand because
  // the expected reply is an error.
  ToolRun run = f.call("tag_photos", fmt::format(R"({{"ids":[{}],"rating":5}})", ids[0]));
  std::get<PendingChange>(run).apply(f.answers.reply(), f.context);
  ASSERT_EQ(f.answers.got.size(), 1u);
  ASSERT_FALSE(f.answers.got[0]);
  EXPECT_EQ(f.answers.got[0].error().code, ToolErrorCode::Failed);
  EXPECT_NE(f.answers.got[0].error().message.find("refused by test"), std::string::npos);
  // Still the single group from the first call: a change that saved nothing adds none.
  EXPECT_EQ(f.library().undo_stack.size(), 1u);
  bool logged = false;
  // The log is searched as a whole, so the order and number of other messages do not matter.
  for (const auto& log : f.host.logs()) {
    logged = logged || (log.level == library::LogLevel::Error &&
                        log.message.starts_with("could not save a change: "));
  }
  EXPECT_TRUE(logged);
}

// The preference is set before the change, and the sidecar is read back through the XMP parser, so
// the test depends on the values and not on the layout of the packet.
TEST(ChangeProcedure, SidecarsFollowTheChangeWhenTheUserWantsThem) {
  ToolFixture f;
  f.host.prefs.sidecars = true;
  lt::TestPhoto p;
  p.name = "side.png";
  const std::int64_t id = f.add_photo(p);
  EXPECT_EQ(f.change("tag_photos", fmt::format(R"({{"ids":[{}],"rating":4,"title":"Dune"}})", id)),
            "Changed 1 photo(s).");
  // The path is derived from the photo's own path, in the folder where the fixture keeps its
  // photos.
  const std::string packet =
      base::testing::read_text(catalog::sidecar_path(f.folder.path() / "photos" / "side.png"));
  auto values = catalog::parse_xmp(packet);
  ASSERT_TRUE(values);
  EXPECT_EQ(values->rating, 4);
  EXPECT_EQ(values->title, "Dune");
}

// adjust: the arguments, the photo's stored settings and what comes of them.
TEST(AdjustTool, ChecksAndChanges) {
  using WB = settings::WhiteBalance;
  struct Case {
    std::string args;
    // Applied to the stored settings before the tool runs, so a row can begin from something other
    // than the defaults.
    std::function<void(settings::Settings&)> before;
    std::string outcome;  // the refusal or the answer
    std::function<void(const settings::Settings&)> after;
  };
  const auto none = [](settings::Settings&) {};
  // Used where the outcome text is the whole check; such rows do not look at the settings
  // afterwards.
  const auto any = [](const settings::Settings&) {};
  // The accepted range depends on the mode. For exposure "set" takes -5 to 5, while adding takes
  // -10 to 10, enough to cross the whole range from either end. The sum is then clamped: 1 + 8 is
  // 9 and is stored as 5. A null mode adds, just like a missing one, so a contrast of 150 is
  // accepted and ends at 100.
  const Case cases[] = {
      {R"({"mode":"Add","exposure":1})", none, "mode is add or set.", any},
      {R"({"mode":" set","exposure":1})", none, "mode is add or set.", any},
      {R"({"mode":"set"})", none, "Name at least one setting to change.", any},
      {R"({})", none, "Name at least one setting to change.", any},
      {R"({"mode":"set","exposure":8})", none, "exposure must be a number from -5 to 5.", any},
      {R"({"exposure":10.5})", none, "exposure must be a number from -10 to 10.", any},
      {R"({"mode":"set","contrast":150})", none, "contrast must be a number from -100 to 100.",
       any},
      {R"({"exposure":8})", [](auto& s) { s.exposure = 1; }, "Changed 1 photo(s).",
       [](const auto& s) { EXPECT_EQ(s.exposure, 5); }},
      {R"({"mode":null,"contrast":150})", none, "Changed 1 photo(s).",
       [](const auto& s) { EXPECT_EQ(s.contrast, 100); }},
      {R"({"mode":"set","sharpen":-20,"vignette":-50})", [](auto& s) { s.detail.sharpen = 40; },
       "Changed 1 photo(s).",
       [](const auto& s) {
         // Even in "set" mode a sharpen of -20 is accepted and stored as 0, while vignette, which
         // may be negative, keeps its -50.
         EXPECT_EQ(s.detail.sharpen, 0);
         EXPECT_EQ(s.effects.vignette, -50);
       }},
      {R"({"exposure":0})", none, "Nothing needed changing.", any},
      {R"({"black_white":false})", [](auto& s) { s.black_white = true; }, "Changed 1 photo(s).",
       [](const auto& s) { EXPECT_FALSE(s.black_white); }},
      {R"({"temperature":0})", [](auto& s) { s.white_balance = WB::Daylight; },
       "Changed 1 photo(s).",
       [](const auto& s) {
         // Naming a temperature turns the preset into a custom white balance. The preset's own
         // values are the starting point, so adding 0 to Daylight still changes the photo: its 4
         // is now written out.
         EXPECT_EQ(s.white_balance, WB::Custom);
         EXPECT_EQ(s.temperature, 4);
         EXPECT_EQ(s.tint, 0);
       }},
      {R"({"tint":5})", [](auto& s) { s.white_balance = WB::Cloudy; }, "Changed 1 photo(s).",
       [](const auto& s) {
         EXPECT_EQ(s.white_balance, WB::Custom);
         EXPECT_EQ(s.temperature, 12);
         // Cloudy starts at a tint of 3, so 3 + 5 gives 8, and its temperature of 12 is carried
         // over although only the tint was named.
         EXPECT_EQ(s.tint, 8);
       }},
      {R"({"tint":5})",
       [](auto& s) {
         s.white_balance = WB::Auto;
         // Auto is unlike the fixed presets: the sum starts from the tint stored with the photo,
         // so 7 + 5 gives 12.
         s.tint = 7;
       },
       "Changed 1 photo(s).",
       [](const auto& s) {
         EXPECT_EQ(s.white_balance, WB::Custom);
         EXPECT_EQ(s.tint, 12);
       }},
      {R"({"noise_reduction":30,"grain":-10,"dehaze":20})", [](auto& s) { s.effects.grain = 5; },
       "Changed 1 photo(s).",
       [](const auto& s) {
         // `noise_reduction` moves this field alone; the colour noise below stays at 0.
         EXPECT_EQ(s.detail.noise, 30);
         EXPECT_EQ(s.detail.color_noise, 0);
         // 5 - 10 would be -5, and grain stops at 0.
         EXPECT_EQ(s.effects.grain, 0);
         EXPECT_EQ(s.dehaze, 20);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // A fresh fixture for each row, so no settings, undo groups or answers carry over.
    ToolFixture f;
    const std::int64_t id = f.add_photo({});
    // The stored edits are read, altered and saved again, so the row differs from a new photo only
    // in what `before` touches.
    catalog::PhotoEdits e = f.stored(id);
    c.before(e.settings);
    ASSERT_TRUE(catalog::save_photo(f.catalog(), id, e));
    // The rows name no ids, so the tool falls back to the selection.
    f.library().selection = {id};
    ToolRun run = f.call("adjust", c.args);
    // A call yields either a change waiting for approval or a refusal. Both become text here, so
    // one column of the table can hold either.
    const std::string outcome = std::holds_alternative<PendingChange>(run)
                                    ? f.approve(std::move(run))
                                    : ToolFixture::refusal(run);
    EXPECT_EQ(outcome, c.outcome);
    c.after(f.stored(id).settings);
  }
}

// The answer counts both mentions, but the stored contrast is 10 and not 20.
TEST(AdjustTool, AnIdTwiceAddsOnce) {
  ToolFixture f;
  const std::int64_t id = f.add_photo({});
  EXPECT_EQ(f.change("adjust", fmt::format(R"({{"ids":[{},{}],"contrast":10}})", id, id)),
            "Changed 2 photo(s).");
  EXPECT_EQ(f.stored(id).settings.contrast, 10);
}

TEST(LookTool, FindsLooksExactlyAndBlendsAtTheStrength) {
  ToolFixture f;
  const std::int64_t id = f.add_photo({});
  f.library().selection = {id};
  ToolRun vivid = f.call("apply_look", R"({"look":"vivid"})");
  ASSERT_TRUE(std::holds_alternative<PendingChange>(vivid));
  EXPECT_EQ(std::get<PendingChange>(vivid).preview.title, "Look: look vivid");
  // Case and surrounding spaces both matter in a look's name. The last row also has a strength out
  // of range, yet the answer is about the look, so the name is checked first.
  for (const char* args :
       {R"({"look":"Vivid"})", R"({"look":" vivid"})", R"({"look":"nope","strength":500})"}) {
    EXPECT_EQ(ToolFixture::refusal(f.call("apply_look", args)),
              "Unknown look; see the list in the tool's description.");
  }
  EXPECT_EQ(ToolFixture::refusal(f.call("apply_look", R"({"look":"vivid","strength":101})")),
            "strength must be a number from 0 to 100.");
  // At strength 0 nothing of the look is blended in, so the photo still has its default settings
  // for the next step.
  EXPECT_EQ(f.change("apply_look", R"({"look":"vivid","strength":0})"), "Nothing needed changing.");

  const render::BuiltinLook strong = *render::builtin_look("bw_strong");
  f.answers.got.clear();
  EXPECT_EQ(f.change("apply_look", R"({"look":"bw_strong","strength":40})"), "Changed 1 photo(s).");
  const settings::Settings at40 = f.stored(id).settings;
  // An on/off setting cannot be blended, so it switches over at some strength: still off at 40
  // here, and on at 50 in the second fixture.
  EXPECT_FALSE(at40.black_white);
  // The photo starts from a contrast of 0, so 40 percent of the way to the look is 0.4 times the
  // look's value.
  EXPECT_FLOAT_EQ(at40.contrast, 0.4f * strong.settings.contrast);
  EXPECT_EQ(f.library().undo_stack.back().label, "Look: look bw_strong (AI)");

  // A second fixture, because the first photo already carries the 40 percent blend and would no
  // longer start from the defaults.
  ToolFixture g;
  const std::int64_t other = g.add_photo({});
  EXPECT_EQ(g.change("apply_look",
                     fmt::format(R"({{"ids":[{}],"look":"bw_strong","strength":50}})", other)),
            "Changed 1 photo(s).");
  EXPECT_TRUE(g.stored(other).settings.black_white);
}

TEST(TagTool, ChecksAndNormalises) {
  // The keyword rows fix several rules. Added text is split at commas and semicolons, trimmed, and
  // stripped of empty pieces and repeats, so "sky, Sky; sea" gives two keywords. Case is ignored
  // for adding and removing alike. A keyword to remove is not trimmed, so " beach" matches
  // nothing. Removal wins over adding: "fog" in both lists ends up absent.
  struct Case {
    std::string args;
    std::vector<std::string> keywords_before;
    std::string outcome;
    std::vector<std::string> keywords_after;
  } cases[] = {
      {R"({"rating":6})", {}, "rating is 0 to 5.", {}},
      {R"({"flag":"Picked"})", {}, "flag is picked, rejected or none.", {}},
      {R"({"label":"pink"})", {}, "label is red, yellow, green, blue, purple or none.", {}},
      {R"({})", {"a"}, "Nothing needed changing.", {"a"}},
      {R"({"add_keywords":["Sky"]})", {"sky"}, "Nothing needed changing.", {"sky"}},
      {R"({"add_keywords":["sky, Sky; sea"]})", {}, "Changed 1 photo(s).", {"sky", "sea"}},
      {R"({"add_keywords":["one,two; "]})",
       {"zero"},
       "Changed 1 photo(s).",
       {"zero", "one", "two"}},
      {R"({"remove_keywords":["BEACH"]})", {"beach", "sun"}, "Changed 1 photo(s).", {"sun"}},
      {R"({"remove_keywords":[" beach"]})", {"beach"}, "Nothing needed changing.", {"beach"}},
      {R"({"add_keywords":["fog"],"remove_keywords":["fog"]})", {}, "Nothing needed changing.", {}},
      {R"({"add_keywords":["fog"],"remove_keywords":["Fog"]})",
       {"fog", "x"},
       "Changed 1 photo(s).",
       {"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ToolFixture f;
    lt::TestPhoto p;
    p.keywords = c.keywords_before;
    const std::int64_t id = f.add_photo(p);
    f.library().selection = {id};
    ToolRun run = f.call("tag_photos", c.args);
    const std::string outcome = std::holds_alternative<PendingChange>(run)
                                    ? f.approve(std::move(run))
                                    : ToolFixture::refusal(run);
    EXPECT_EQ(outcome, c.outcome);
    std::vector<std::string> keywords = f.stored(id).keywords;
    std::vector<std::string> expected = c.keywords_after;
    // Both lists are sorted, so the test does not fix the order in which keywords are stored.
    std::ranges::sort(keywords);
    std::ranges::sort(expected);
    EXPECT_EQ(keywords, expected);
  }
}

TEST(TagTool, ValuesLimitsAndTexts) {
  ToolFixture f;
  const std::int64_t id = f.add_photo({.title = "Old"});
  f.library().selection = {id};
  // Spaces around a flag or label are ignored, and so is the case of a label. The flag is
  // stricter: the table above refuses "Picked".
  EXPECT_EQ(f.change("tag_photos", R"({"rating":5,"flag":" rejected ","label":" BLUE "})"),
            "Changed 1 photo(s).");
  catalog::PhotoEdits e = f.stored(id);
  EXPECT_EQ(e.rating, 5);
  EXPECT_EQ(e.flag, catalog::Flag::Rejected);
  EXPECT_EQ(e.label, catalog::ColorLabel::Blue);

  // 201 entries that normalise to 200 are accepted; 201 distinct ones, or 201 to remove, not.
  std::vector<std::string> two_hundred;
  for (int i = 0; i < 200; ++i) two_hundred.push_back(fmt::format("\"k{}\"", i));
  // "K0" differs from "k0" only in case, so 201 entries come down to 200 keywords; in the next
  // list "k200" is new and makes 201.
  const std::string add200 = "[" + join_with_commas(two_hundred) + ",\"K0\"]";
  const std::string add201 = "[" + join_with_commas(two_hundred) + ",\"k200\"]";
  // Only the check matters here. The pending change is never applied, so the photo gains no
  // keywords.
  EXPECT_TRUE(std::holds_alternative<PendingChange>(
      f.call("tag_photos", fmt::format(R"({{"add_keywords":{}}})", add200))));
  EXPECT_EQ(
      ToolFixture::refusal(f.call("tag_photos", fmt::format(R"({{"add_keywords":{}}})", add201))),
      "At most 200 keywords at once.");
  // All 201 entries are equal and would shrink to one if repeats were dropped first, so the limit
  // on removals counts the list as it was sent.
  std::vector<std::string> same(201, "\"x\"");
  EXPECT_EQ(ToolFixture::refusal(f.call("tag_photos", fmt::format(R"({{"remove_keywords":[{}]}})",
                                                                  join_with_commas(same)))),
            "At most 200 keywords at once.");

  // A title of 10001 characters keeps 10000; an empty caption clears.
  f.answers.got.clear();
  const std::string long_title(10001, 'a');
  // The overlong title is cut and not refused, so the call still answers as a normal change.
  EXPECT_EQ(f.change("tag_photos", fmt::format(R"({{"title":"{}","caption":""}})", long_title)),
            "Changed 1 photo(s).");
  EXPECT_EQ(f.stored(id).title, std::string(10000, 'a'));
  f.answers.got.clear();
  // Empty text counts as a value: it clears the title, where a missing field would leave it alone.
  EXPECT_EQ(f.change("tag_photos", R"({"title":""})"), "Changed 1 photo(s).");
  EXPECT_EQ(f.stored(id).title, "");
}

TEST(CropTool, ChecksAndTheClampedRectangle) {
  // Edges that are not named keep their stored values. A rectangle that is inverted (0.6 to 0.4)
  // or too thin (0.5 to 0.505) is replaced by the full frame on both axes, while the angle is
  // kept. An edge outside 0 to 1 is refused, and left is checked before right.
  struct Case {
    std::string values;
    std::string outcome;
    settings::Crop after;
  } cases[] = {
      {R"("angle":3.5)", "Changed 1 photo(s).", {0.1f, 0.1f, 0.9f, 0.9f, 3.5f}},
      {R"("left":0.6,"right":0.4)", "Changed 1 photo(s).", {0, 0, 1, 1, 0}},
      {R"("left":0.5,"right":0.505,"angle":-2)", "Changed 1 photo(s).", {0, 0, 1, 1, -2}},
      {R"("angle":45)", "Changed 1 photo(s).", {0.1f, 0.1f, 0.9f, 0.9f, 45}},
      {R"("angle":45.5)", "angle must be a number from -45 to 45.", {0.1f, 0.1f, 0.9f, 0.9f, 0}},
      {R"("right":1.2)", "right must be a number from 0 to 1.", {0.1f, 0.1f, 0.9f, 0.9f, 0}},
      {R"("left":1.5,"right":1.2)",
       "left must be a number from 0 to 1.",
       {0.1f, 0.1f, 0.9f, 0.9f, 0}},
      {R"("left":0.1)", "Nothing needed changing.", {0.1f, 0.1f, 0.9f, 0.9f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    ToolFixture f;
    const std::int64_t id = f.add_photo({});
    catalog::PhotoEdits e = f.stored(id);
    // A start other than the full frame, so a kept crop and a reset one look different.
    e.settings.crop = {0.1f, 0.1f, 0.9f, 0.9f, 0};
    ASSERT_TRUE(catalog::save_photo(f.catalog(), id, e));
    // The row's text follows the id inside the same object, as in {"id":1,"angle":3.5}.
    ToolRun run = f.call("crop_straighten", fmt::format(R"({{"id":{},{}}})", id, c.values));
    const std::string outcome = std::holds_alternative<PendingChange>(run)
                                    ? f.approve(std::move(run))
                                    : ToolFixture::refusal(run);
    EXPECT_EQ(outcome, c.outcome);
    // For refused rows `after` repeats the starting crop, so this line also shows that a refusal
    // stores nothing.
    EXPECT_EQ(f.stored(id).settings.crop, c.after);
  }
  ToolFixture f;
  const std::int64_t plain = f.add_photo({});
  // An uncropped photo already spans 0 to 1, so naming those edges changes nothing.
  EXPECT_EQ(f.change("crop_straighten", fmt::format(R"({{"id":{},"left":0,"right":1}})", plain)),
            "Nothing needed changing.");
  EXPECT_EQ(ToolFixture::refusal(f.call("crop_straighten", R"({"id":31337})")),
            "No photo has id 31337. Call search_photos.");
}

TEST(AutoToneTool, LimitsAndMeasuring) {
  ToolFixture f;
  const std::vector<std::int64_t> ids = f.add_photos(3);
  // One id repeated is enough to reach the limit, because it counts list entries and not different
  // photos.
  std::vector<std::int64_t> fifty(50, ids[0]);
  EXPECT_TRUE(std::holds_alternative<PendingChange>(
      f.call("auto_tone", fmt::format(R"({{"ids":{}}})", ids_json(fifty)))));
  fifty.push_back(ids[0]);
  EXPECT_EQ(
      ToolFixture::refusal(f.call("auto_tone", fmt::format(R"({{"ids":{}}})", ids_json(fifty)))),
      "At most 50 photos at once.");
  // 1001 breaks both limits, and the answer names the larger one, so the limit of 1000 is checked
  // first.
  std::vector<std::int64_t> many(1001, ids[0]);
  EXPECT_EQ(
      ToolFixture::refusal(f.call("auto_tone", fmt::format(R"({{"ids":{}}})", ids_json(many)))),
      "At most 1000 photos at once.");

  // A photo whose file is gone is not measured and not changed; the others are.
  std::filesystem::remove(f.folder.path() / "photos" / "p02.png");
  // Three photos are counted because three were named; the group checked below has entries only
  // for the two that could be measured.
  EXPECT_EQ(f.change("auto_tone", fmt::format(R"({{"ids":{}}})", ids_json(ids))),
            "Changed 3 photo(s).");
  EXPECT_EQ(f.stored(ids[1]).settings, settings::default_settings());
  EXPECT_NE(f.stored(ids[0]).settings, settings::default_settings());
  EXPECT_EQ(f.library().undo_stack.back().label, "Auto (AI)");
  EXPECT_EQ(f.library().undo_stack.back().entries.size(), 2u);
}

// Measuring runs in the background, so the library can close before the results arrive. If the
// same folder is open again by then, the change still goes through; with no library open it is
// dropped with an explanation.
TEST(AutoToneTool, ALibraryClosedWhileMeasuringChangesNothing) {
  for (const bool reopen : {false, true}) {
    SCOPED_TRACE(reopen);
    ToolFixture f;
    const std::int64_t id = f.add_photo({});
    ToolRun run = f.call("auto_tone", fmt::format(R"({{"ids":[{}]}})", id));
    std::get<PendingChange>(run).apply(f.answers.reply(), f.context);
    // Shows that the measuring job is still waiting, so the reset below truly falls between the
    // request and its results.
    ASSERT_EQ(f.host.pending_background(), 1u);
    f.editor.library.reset();
    if (reopen) f.open_library_at(f.library_folder());
    f.host.run_until_idle();
    if (reopen) {
      EXPECT_EQ(f.answers.text(), "Changed 1 photo(s).");
    } else {
      EXPECT_EQ(f.answers.text(),
                "The library was closed before the photos were measured; nothing was changed.");
    }
  }
}

TEST(AutoToneTool, AnEditorGoneWhileMeasuringAnswersCancelled) {
  ToolFixture f;
  const std::int64_t id = f.add_photo({});
  ToolRun run = f.call("auto_tone", fmt::format(R"({{"ids":[{}]}})", id));
  std::get<PendingChange>(run).apply(f.answers.reply(), f.context);
  // The editor goes while the measuring job is outstanding. The job then runs to its end, and the
  // caller must still get one answer, a cancellation.
  f.host.release_editor();
  f.host.run_until_idle();
  ASSERT_EQ(f.answers.got.size(), 1u);
  EXPECT_EQ(f.answers.got[0].error().code, ToolErrorCode::Cancelled);
}

}  // namespace
}  // namespace photo_app::ai::testing
