// The tool runner on a headless Editor: the refusals every tool shares, the previews, the
// reading tools and select_photos and export_photos.
#include <gtest/gtest.h>

#include <string>

#include "ai/tests/tool_fake.h"
#include "base/json/write.h"
#include "library/history.h"

namespace photo_app::ai::testing {
namespace {

// The refusal test below loops over this list, so a tool left out of it would not have its
// closed-window and missing-library answers checked.
constexpr std::string_view kAllTools[] = {
    "app_status", "search_photos", "get_photo", "select_photos",   "tag_photos",
    "apply_look", "adjust",        "auto_tone", "crop_straighten", "export_photos"};

// Arguments that pass every check of the tool for photo `id`.
std::string good_args(std::string_view tool, std::int64_t id) {
  // These two tools work on one photo and take a bare id; doubled braces are fmt's escape, so id 7
  // gives {"id":7}.
  if (tool == "get_photo" || tool == "crop_straighten") return fmt::format("{{\"id\":{}}}", id);
  if (tool == "apply_look") return fmt::format("{{\"ids\":[{}],\"look\":\"vivid\"}}", id);
  if (tool == "adjust") return fmt::format("{{\"ids\":[{}],\"exposure\":1}}", id);
  // Neither of these tools needs a photo, so the id goes unused.
  if (tool == "app_status" || tool == "search_photos") return "{}";
  // What is left is select_photos, tag_photos, auto_tone and export_photos, for which a list of
  // ids is enough; tag_photos accepts a call that names no change.
  return fmt::format("{{\"ids\":[{}]}}", id);
}

// The arguments are valid for each tool, so a refusal can only come from the window or the
// library. Each tool gets its own fixture because the loop body closes the library for good.
TEST(ToolRunner, EveryToolRefusesWithoutWindowAndWithoutLibrary) {
  for (const std::string_view tool : kAllTools) {
    SCOPED_TRACE(tool);
    ToolFixture f;
    const std::int64_t id = f.add_photo({});
    // The library is still open here, and find_editor returns nothing while the flag is false, so
    // the message has to come from the window check.
    f.context.window_open = false;
    ToolRun run = f.call(tool, good_args(tool, id));
    EXPECT_EQ(ToolFixture::code(run), ToolErrorCode::Failed);
    EXPECT_EQ(ToolFixture::refusal(run), "The app's window is not open.");

    f.context.window_open = true;
    // With the window open again find_editor hands out an editor that holds no library, which is
    // the second state under test.
    f.editor.library.reset();
    run = f.call(tool, good_args(tool, id));
    // app_status is the one exception: having no library is a proper answer for it, given as text
    // without data.
    if (tool == "app_status") {
      EXPECT_EQ(ToolFixture::output(run).text, "No library is open; the start screen is showing.");
      EXPECT_FALSE(ToolFixture::output(run).data);
    } else {
      // A missing library has its own code, so a caller can tell it from the Failed of a closed
      // window.
      EXPECT_EQ(ToolFixture::code(run), ToolErrorCode::NoDocument);
      EXPECT_EQ(ToolFixture::refusal(run),
                "No library is open. Ask the user to open the app's library or import photos.");
    }
  }
}

TEST(ToolRunner, PhotoIdsAreResolvedFromArgumentsSelectionOrCurrentPhoto) {
  ToolFixture f;
  const std::vector<std::int64_t> ids = f.add_photos(3);
  // The middle photo is selected, so the rows that pass null or {} have something to fall back on.
  f.library().selection = {ids[1]};
  struct Case {
    std::string args;
    std::string refusal;  // empty: pending
  } cases[] = {
      {R"({"ids":[]})", "No photos named and none selected. Pass ids from search_photos."},
      {fmt::format(R"({{"ids":[{},999999,{}]}})", ids[0], ids[2]),
       "No photo has id 999999. Call search_photos."},
      {"null", ""},
      {"{}", ""},
      {fmt::format(R"({{"ids":[{},{}]}})", ids[0], ids[0]), ""},
  };
  // An empty ids list is refused although a photo is selected: only leaving ids out falls back to
  // the selection. One unknown id refuses the whole call even though its two neighbours exist, and
  // the same id given twice is accepted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun run = f.call("auto_tone", c.args);
    if (c.refusal.empty()) {
      EXPECT_TRUE(std::holds_alternative<PendingChange>(run)) << ToolFixture::refusal(run);
    } else {
      EXPECT_EQ(ToolFixture::refusal(run), c.refusal);
    }
  }
  // Nothing selected and no current photo; then the current photo alone.
  f.library().selection.clear();
  // The exposure is valid, so the refusal can only be about the photos.
  EXPECT_EQ(ToolFixture::refusal(f.call("adjust", R"({"exposure":1})")),
            "No photos named and none selected. Pass ids from search_photos.");
  f.library().current = ids[2];
  auto pending = f.call("adjust", R"({"exposure":1})");
  ASSERT_TRUE(std::holds_alternative<PendingChange>(pending));
  // The preview has a count line only for more than one photo, so no lines here fits the one
  // current photo.
  EXPECT_TRUE(std::get<PendingChange>(pending).preview.lines.empty());
  // More than 1000 selected is refused whatever they are.
  f.library().selection.assign(1001, ids[0]);
  // The limit counts entries and not different photos: 1001 copies of a single valid id are one
  // too many.
  EXPECT_EQ(ToolFixture::refusal(f.call("tag_photos", "{}")), "At most 1000 photos at once.");
}

TEST(ToolRunner, PreviewNamesStepLibraryAndCount) {
  ToolFixture f;
  const std::vector<std::int64_t> ids = f.add_photos(2);
  // Both runs stay in named variables because p1 and p2 below refer into them.
  ToolRun one = f.call("tag_photos", fmt::format(R"({{"ids":[{}],"rating":3}})", ids[0]));
  ToolRun two = f.call("tag_photos", fmt::format(R"({{"ids":[{},{}]}})", ids[0], ids[1]));
  ASSERT_TRUE(std::holds_alternative<PendingChange>(one));
  ASSERT_TRUE(std::holds_alternative<PendingChange>(two));
  const ChangePreview& p1 = std::get<PendingChange>(one).preview;
  const ChangePreview& p2 = std::get<PendingChange>(two).preview;
  EXPECT_TRUE(p1.lines.empty());
  // Two photos get the line "Photos: 2", while the single photo above gets none.
  EXPECT_EQ(p2.lines, std::vector<std::string>{"Photos: 2"});
  EXPECT_EQ(p1.title, "Stars, flags, labels and keywords");
  EXPECT_EQ(p1.document, "Test");  // the stem of Test.tarnu
  EXPECT_TRUE(p1.undoable);
  EXPECT_TRUE(p1.more.empty());
}

TEST(ToolRunner, NumberChecksWriteShortestBounds) {
  struct Case {
    std::optional<float> value;
    float min, max;
    std::string message;  // empty: accepted
  } cases[] = {
      {std::nullopt, -5, 5, ""},
      {5.0f, -5, 5, ""},
      {5.01f, -5, 5, "x must be a number from -5 to 5."},
      {1.0f, 0.5f, 150, ""},
      {0.25f, 0.5f, 150, "x must be a number from 0.5 to 150."},
      {std::numeric_limits<float>::quiet_NaN(), 0, 1, "x must be a number from 0 to 1."},
      {std::numeric_limits<float>::infinity(), -45, 45, "x must be a number from -45 to 45."},
  };
  // Both bounds are inclusive: 5 passes for -5 to 5 and 5.01 does not. Bounds are written without
  // needless digits, 150 and not 150.0. NaN needs its own row because it compares false with both
  // bounds, so a plain "below min or above max" test would let it through.
  for (const Case& c : cases) {
    auto checked = check_number_arg(c.value, "x", c.min, c.max);
    if (c.message.empty()) {
      ASSERT_TRUE(checked);
      // An absent value must come back absent, not as zero or as one of the bounds.
      EXPECT_EQ(*checked, c.value);
    } else {
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error().message, c.message);
      EXPECT_EQ(checked.error().code, ToolErrorCode::InvalidArguments);
    }
  }
}

TEST(ToolRunner, ArgumentsThatAreNoObjectOrUnknownKeysAreRefusedByTheReader) {
  ToolFixture f;
  f.add_photo({});
  // A key the tool does not know is refused, not ignored.
  EXPECT_EQ(ToolFixture::code(f.call("app_status", R"({"x":1})")), ToolErrorCode::InvalidArguments);
  // null counts as no arguments: get_photo refuses it because its id is required, while app_status
  // on the next line answers it.
  EXPECT_EQ(ToolFixture::code(f.call("get_photo", "null")), ToolErrorCode::InvalidArguments);
  EXPECT_FALSE(ToolFixture::output(f.call("app_status", "null")).text.empty());
}

TEST(ToolRunner, AppStatusDescribesWhatIsOpen) {
  ToolFixture f;
  const std::vector<std::int64_t> ids = f.add_photos(3);
  f.reload();
  // The ids are selected in reverse so that the JSON below shows the selection's own order being
  // kept, not the order of the ids.
  f.library().selection = {ids[2], ids[0]};
  // Without a current photo "active" has to be written as null and not left out.
  f.library().current.reset();
  // output returns a copy, and binding it to a const reference keeps that copy alive to the end of
  // the test.
  const ToolOutput& out = ToolFixture::output(f.call("app_status"));
  EXPECT_EQ(out.text, "Library \"Test\" with 3 photos; 3 shown, 2 selected, in library.");
  ASSERT_TRUE(out.data);
  // Comparing the written text fixes the names, the order and the values of the members in one go.
  EXPECT_EQ(base::json::write_compact(*out.data),
            fmt::format(R"({{"library":"Test","photos":3,"picked":0,"edited":0,"showing":3,)"
                        R"("selected":[{},{}],"active":null,"workspace":"library"}})",
                        ids[2], ids[0]));
}

// search_photos over six photos: one table of arguments and the file names found, newest first.
TEST(ToolRunner, SearchPhotosFiltersAndLimits) {
  // The photos are added out of date order, so the newest-first results cannot come from the order
  // of adding. The undated photo belongs at the end.
  ToolFixture f;
  // Each extra argument is a function that changes the photo before it is added; they run from
  // left to right, and there may be none.
  auto add = [&](std::string name, std::string taken, auto&&... set) {
    lt::TestPhoto p;
    p.name = std::move(name);
    p.taken = std::move(taken);
    (set(p), ...);
    return f.add_photo(p);
  };
  add("morning.png", "2024-05-01T06:00:00", [](auto& p) { p.keywords = {"beach"}; });
  add("night.png", "2024-05-01T23:59:00", [](auto& p) { p.label = catalog::ColorLabel::Red; });
  add("before.png", "2024-04-30T12:00:00", [](auto& p) { p.flag = catalog::Flag::Rejected; });
  add("undated.png", "", [](auto& p) { p.rating = 5; });
  const std::int64_t edited =
      add("edited.png", "2024-06-01T12:00:00", [](auto& p) { p.flag = catalog::Flag::Picked; });
  add("after.png", "2024-05-02T08:00:00", [](auto& p) { p.rating = 3; });
  // The edit goes straight into the catalog; a changed exposure is what makes this the one photo
  // that counts as edited.
  catalog::PhotoEdits e = f.stored(edited);
  e.settings.exposure = 1;
  ASSERT_TRUE(catalog::save_photo(f.catalog(), edited, e));

  // 16 words that all occur in one file name, then 4 that occur nowhere: only the first 16
  // count.
  std::string twenty_words;
  for (int i = 0; i < 16; ++i) twenty_words += "night ";
  twenty_words += "zz1 zz2 zz3 zz4";

  // Numbers out of range are pulled in: limit 0 still gives one photo, and min_rating 9 finds the
  // five-star one. Labels ignore case and outer spaces, so " Red " matches, whereas the flag
  // "Picked" is refused for its capital. The label "none" does not filter, as the red night.png is
  // still listed. An empty keyword finds nothing, and "Beach" finds "beach".
  struct Case {
    std::string args;
    std::string found;  // file names joined by commas, or the refusal
  } cases[] = {
      {"{}", "edited.png,after.png,night.png,morning.png,before.png,undated.png"},
      {R"({"limit":0})", "edited.png"},
      {R"({"limit":10000})", "edited.png,after.png,night.png,morning.png,before.png,undated.png"},
      {R"({"min_rating":9})", "undated.png"},
      {R"({"min_rating":3})", "after.png,undated.png"},
      {R"({"flag":"picked"})", "edited.png"},
      {R"({"flag":"not_rejected"})", "edited.png,after.png,night.png,morning.png,undated.png"},
      {R"({"flag":"none"})", "flag is picked, rejected or not_rejected."},
      {R"({"flag":"Picked"})", "flag is picked, rejected or not_rejected."},
      {R"({"label":" Red "})", "night.png"},
      {R"({"label":"none"})", "edited.png,after.png,night.png,morning.png,before.png,undated.png"},
      {R"({"label":"pink"})", "label is red, yellow, green, blue, purple or none."},
      {R"({"taken_after":"2024-05-01"})", "edited.png,after.png,night.png,morning.png"},
      {R"({"taken_before":"2024-05-01"})", "night.png,morning.png,before.png"},
      {R"({"taken_after":"2024-5-1"})", "Dates are written YYYY-MM-DD."},
      {R"({"taken_before":"2024/05/01"})", "Dates are written YYYY-MM-DD."},
      {R"({"taken_after":"2024-13-45"})", ""},
      {R"({"edited":true})", "edited.png"},
      {R"({"edited":false})", "after.png,night.png,morning.png,before.png,undated.png"},
      {R"({"keyword":""})", ""},
      {R"({"keyword":"Beach"})", "morning.png"},
      {R"({"query":"night"})", "night.png"},
      {fmt::format(R"({{"query":"{}"}})", twenty_words), "night.png"},
  };
  // Both dates include their whole day: taken_before 2024-05-01 still finds night.png, taken at
  // 23:59. Only the form of a date is checked, so 2024-13-45 is no refusal and simply finds
  // nothing. A date filter in either direction leaves the undated photo out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun run = f.call("search_photos", c.args);
    // A refusal is compared by its message. A row whose expected text is empty goes on past this
    // branch and must return a list with no photos.
    if (const auto* e = std::get_if<ToolError>(&run)) {
      EXPECT_EQ(e->message, c.found);
      continue;
    }
    const ToolOutput& out = ToolFixture::output(run);
    std::vector<std::string> names;
    // The names are collected in the order of the rows, so the comparison checks the sorting as
    // well as the filter.
    for (const auto& row : out.data->as_object().find("photos")->as_array()) {
      names.push_back(row.as_object().find("file")->as_string());
    }
    EXPECT_EQ(join_with_commas(names), c.found);
    EXPECT_EQ(out.text, fmt::format("{} photos found.", names.size()));
  }
}

TEST(ToolRunner, SearchRowAndGetPhotoKeepTheirMemberOrder) {
  ToolFixture f;
  lt::TestPhoto p;
  p.name = "a.png";
  p.taken = "2024-05-01T10:00:00";
  p.keywords = {"sea", "Beach"};
  p.title = "Shore";
  p.rating = 2;
  const std::int64_t id = f.add_photo(p);
  const ToolOutput& found = ToolFixture::output(f.call("search_photos"));
  // The row is compared as text because looking members up by name would pass in any order.
  EXPECT_EQ(base::json::write_compact(*found.data),
            fmt::format(R"({{"photos":[{{"id":{},"file":"a.png","copy":"","rating":2,)"
                        R"("flag":"none","label":"none","taken":"2024-05-01T10:00:00",)"
                        R"("edited":false,"missing":false}}]}})",
                        id));

  // The object o below refers into this copy, so it must outlive the checks that follow.
  const ToolOutput& got =
      ToolFixture::output(f.call("get_photo", fmt::format(R"({{"id":{}}})", id)));
  EXPECT_EQ(got.text, "a.png, 8 \u00d7 6 px.");
  const base::json::Object& o = got.data->as_object();
  std::vector<std::string> keys;
  // Walking the object gives its members in stored order, which find could not show.
  for (const auto& m : o) keys.push_back(m.key);
  EXPECT_EQ(join_with_commas(keys),
            "id,file,folder,width,height,bytes,taken,camera,lens,exposure,gps,rating,flag,label,"
            "title,caption,keywords,edited,develop");
  // A photo without a position keeps the gps member, with null as its value.
  EXPECT_TRUE(o.find("gps")->is_null());
  EXPECT_EQ(o.find("folder")->as_string(), path_to_text(f.folder.path() / "photos"));
  // The keywords were given as sea, Beach and come back sorted.
  EXPECT_EQ(base::json::write_compact(*o.find("keywords")), R"(["Beach","sea"])");
  EXPECT_EQ(o.find("edited")->as_bool(), false);
  EXPECT_TRUE(o.find("develop")->is_object());

  // A photo taken out of the library is still answered; an id without a row is not.
  ASSERT_TRUE(library::set_removed_together(f.catalog(), std::vector<std::int64_t>{id}, true));
  EXPECT_TRUE(
      std::holds_alternative<ToolOutput>(f.call("get_photo", fmt::format(R"({{"id":{}}})", id))));
  ToolRun missing = f.call("get_photo", R"({"id":424242})");
  EXPECT_EQ(ToolFixture::code(missing), ToolErrorCode::NotFound);
  EXPECT_EQ(ToolFixture::refusal(missing), "No photo has id 424242.");
}

TEST(ToolRunner, SelectPhotosHandsTheIdsToTheWindow) {
  ToolFixture f;
  const std::vector<std::int64_t> ids = f.add_photos(3);
  // The selection differs from the ids passed below, so the recorded ids can only come from the
  // arguments.
  f.library().selection = {ids[0]};
  EXPECT_EQ(ToolFixture::output(f.call("select_photos", fmt::format(R"({{"ids":[{},{},{}]}})",
                                                                    ids[2], ids[1], ids[2])))
                .text,
            "Selected.");
  ASSERT_EQ(f.context.selections.size(), 1u);
  // Order and duplicates reach the window unchanged; the tool neither sorts nor merges them.
  EXPECT_EQ(f.context.selections[0], (std::vector<std::int64_t>{ids[2], ids[1], ids[2]}));
  EXPECT_EQ(ToolFixture::refusal(f.call("select_photos", R"({"ids":[]})")),
            "No photos named and none selected. Pass ids from search_photos.");
  // ids is required here: leaving it out is an argument error and does not fall back to the
  // selection, as auto_tone does.
  EXPECT_EQ(ToolFixture::code(f.call("select_photos", "{}")), ToolErrorCode::InvalidArguments);
}

TEST(ToolRunner, ExportChecksFormatSizeAndQuality) {
  ToolFixture f;
  const std::vector<std::int64_t> ids = f.add_photos(2);
  f.library().selection = ids;
  // The first row expects "full" although 2048 is stored: a call that leaves long_edge out means
  // full size, not the user's last choice. The suffix has no argument and is taken over from the
  // store.
  f.editor.store.export_options.long_edge = 2048;  // the user's own, replaced by the call's
  f.editor.store.export_options.suffix = "-web";
  struct Case {
    std::string args;
    std::string outcome;  // "{title} {quality} {long edge}" or the refusal
  } cases[] = {
      {"{}", "Export as JPEG 88 full"},
      {R"({"format":"JPG"})", "Export as JPEG 88 full"},
      {R"({"format":"Tiff"})", "Export as TIFF (16-bit) 88 full"},
      {R"({"format":"webp","quality":5})", "Export as WebP 10 full"},
      {R"({"format":"png","quality":200})", "Export as PNG 100 full"},
      {R"({"format":"gif"})",
       "format is jpeg, png, tiff, webp or heic (heic only where the computer can write it)."},
      {R"({"long_edge":15})", "long_edge is 16 to 30000 pixels; leave it out for full size."},
      {R"({"long_edge":16})", "Export as JPEG 88 16"},
      {R"({"long_edge":30000})", "Export as JPEG 88 30000"},
      {R"({"long_edge":30001})", "long_edge is 16 to 30000 pixels; leave it out for full size."},
      {R"({"format":"heic"})", "Export as HEIC 88 full"},
  };
  // Quality is pulled into range, 5 becoming 10 and 200 becoming 100, with 88 when it is left out.
  // long_edge is treated differently: 16 and 30000 pass, while 15 and 30001 are refused. Format
  // names ignore case, and jpg stands for jpeg.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun run = f.call("export_photos", c.args);
    auto* change = std::get_if<PendingChange>(&run);
    if (!change) {
      EXPECT_EQ(ToolFixture::refusal(run), c.outcome);
      continue;
    }
    // An export is not offered as an undoable step, unlike the tagging preview above. No row
    // passes ids, so the count of 2 comes from the selection.
    EXPECT_FALSE(change->preview.undoable);
    EXPECT_EQ(change->preview.lines, std::vector<std::string>{"Photos: 2"});
    // An empty entry plays a user who cancels the folder chooser. Each accepted row asks once and
    // so needs its own entry.
    f.host.scripted_paths.push_back(std::nullopt);
    // text() demands exactly one answer, and the size check below exactly one export, so what the
    // previous row left must go first.
    f.answers.got.clear();
    f.context.exports.clear();
    change->apply(f.answers.reply(), f.context);
    f.host.run_until_idle();
    EXPECT_EQ(f.answers.text(), "The user did not choose a folder; nothing was exported.");
    ASSERT_EQ(f.context.exports.size(), 1u);
    // The fake records the options before it prompts for a folder, so they can be checked even
    // though the export is cancelled.
    const settings::Options& o = f.context.exports[0];
    EXPECT_EQ(fmt::format("{} {} {}", change->preview.title, o.quality,
                          o.long_edge ? fmt::format("{}", *o.long_edge) : "full"),
              c.outcome);
    EXPECT_EQ(o.suffix, "-web");
    // The tool leaves the folder unset; it is filled in only once the chooser returns a path.
    EXPECT_FALSE(o.folder);
  }
  // The last row accepted the same format, so only the computer's ability to write HEIC has
  // changed.
  f.context.heic = false;
  EXPECT_EQ(ToolFixture::code(f.call("export_photos", R"({"format":"heic"})")),
            ToolErrorCode::InvalidArguments);
  // A cancelled chooser left the user's options as they were.
  EXPECT_EQ(f.editor.store.export_options.long_edge, 2048u);
  EXPECT_EQ(f.editor.store.export_options.file_type, settings::ExportFileType::Jpeg);
}

TEST(ToolRunner, ExportIntoTheChosenFolderKeepsTheToolsOptions) {
  ToolFixture f;
  const std::vector<std::int64_t> ids = f.add_photos(1);
  f.editor.store.export_options.suffix = "-web";
  const std::filesystem::path out = f.folder.path() / "out";
  std::filesystem::create_directories(out);
  // This time the chooser returns a folder, so the fake goes on to start_export.
  f.host.scripted_paths.push_back(std::vector<std::filesystem::path>{out});
  ToolRun run = f.call("export_photos",
                       fmt::format(R"({{"ids":[{}],"format":"png","long_edge":64}})", ids[0]));
  ASSERT_TRUE(std::holds_alternative<PendingChange>(run));
  EXPECT_TRUE(std::get<PendingChange>(run).preview.lines.empty());
  std::get<PendingChange>(run).apply(f.answers.reply(), f.context);
  // A finished job can leave updates and an update can start another job, so the loop ends only
  // when both counts are zero.
  while (f.host.pending_jobs() > 0 || f.host.pending_updates() > 0) {
    f.host.run_next_job();
    f.host.run_until_idle();
  }
  EXPECT_EQ(f.context.folder_prompts, std::vector<std::string>{"Choose…"});
  ASSERT_EQ(f.answers.got.size(), 1u);
  ASSERT_TRUE(f.answers.got[0]) << f.answers.got[0].error().message;
  // Only the start is compared, which leaves the wording of the folder open.
  EXPECT_TRUE(f.answers.got[0]->text.starts_with("Exported 1 photo(s) to "));
  // Unlike after a cancelled chooser, the stored options now hold the call's format and size and
  // the chosen folder. The suffix the call could not name is still the user's.
  const settings::Options& kept = f.editor.store.export_options;
  EXPECT_EQ(kept.file_type, settings::ExportFileType::Png);
  EXPECT_EQ(kept.long_edge, 64u);
  EXPECT_EQ(kept.quality, 88);
  EXPECT_EQ(kept.folder, out);
  EXPECT_EQ(kept.suffix, "-web");
}

// The reply answers for itself when its last owner lets go, so a caller is not left waiting after
// a dialog is closed.
TEST(ToolRunner, AReplyDroppedUnansweredSaysCancelled) {
  Answers answers;
  {
    library::SharedToolReply reply = answers.reply();
    library::SharedToolReply holder = reply;
    // This drops one of two owners; the answer is due only when holder goes at the closing brace.
    reply.reset();
  }
  ASSERT_EQ(answers.got.size(), 1u);
  ASSERT_FALSE(answers.got[0]);
  EXPECT_EQ(answers.got[0].error().code, ToolErrorCode::Cancelled);
  EXPECT_EQ(answers.got[0].error().message, "The user closed it without finishing.");
  // Answered once, later answers are dropped.
  Answers twice;
  library::SharedToolReply reply = twice.reply();
  reply->send(library::ToolOutput{"one"});
  reply->send(library::ToolOutput{"two"});
  // Destroying a reply that has answered must not add a Cancelled answer: text() fails the test
  // unless there is exactly one.
  reply.reset();
  EXPECT_EQ(twice.text(), "one");
}

// The suite's name ends in DeathTest so that googletest runs it before the other suites. The outer
// pointer is made first because the callback must capture the reply before it exists; the callback
// then sends again while the first send is still running.
TEST(ToolRunnerDeathTest, AnsweringFromInsideAnAnswerStopsTheProgram) {
  EXPECT_DEATH(
      {
        auto holder = std::make_shared<library::SharedToolReply>();
        *holder = std::make_shared<library::ToolReply>(
            [holder](library::ToolResult) { (*holder)->send(library::ToolOutput{"again"}); });
        (*holder)->send(library::ToolOutput{"first"});
      },
      "");
}

}  // namespace
}  // namespace photo_app::ai::testing
