// The photo action handlers: the view rules and the sheets they open, and the commands that
// change photos, on libraries made at test time (headless, with the library's FakeHost), and
// a few of them as a person sends them: keys and dispatched actions in the main window.
#include "app/editor/action_handlers.h"
#include "app/photo_host.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "app/actions.h"
#include "app/editor/photo_commands.h"
#include "app/keymap.h"
#include "app/preferences.h"
#include "app/tests/editor_fixture.h"
#include "base/json/value.h"
#include "catalog/collections.h"
#include "catalog/photos.h"
#include "gui/action.h"
#include "library/copy_edits.h"
#include "library/navigation.h"
#include "library/testing/fixtures.h"
#include "shell/ui/preferences.h"

namespace photo_app::editor {
namespace {

namespace fs = std::filesystem;
using library::EditTool;
using library::LibraryView;
using library::Mode;
using library::testing::LibraryFixture;
using testing::EditorWindow;

// A library of `n` photos listed by file name (p01, p02, ...), nothing current.
struct Listed : LibraryFixture {
  // The list is sorted and reloaded once the photos exist. The current photo and the selection are
  // cleared last, so whatever the reload chose is gone and a test starts with nothing targeted.
  explicit Listed(int n) {
    ids = add_photos(n);
    library().sort = library::SortOrder::Name;
    reload();
    library().current.reset();
    library().selection.clear();
  }
  // The id of the photo added at position `i`, counted from 0. It comes from `ids`, not from the
  // list on show, so it stays usable after a change of source.
  std::int64_t row(int i) const { return ids[static_cast<std::size_t>(i)]; }
  // Takes positions, not ids, and writes the state directly without going through the host, so it
  // adds nothing to the recorded calls and notifications. `current` need not be among `selected`;
  // the selection tests make use of that.
  void make_current(std::vector<int> selected, int current) {
    library().selection.clear();
    for (int i : selected) library().selection.push_back(row(i));
    library().current = row(current);
    library().anchor = row(current);
  }
  template <class F>
  void change_stored(std::int64_t id, F change) {
    // Changes the settings in the catalogue and leaves the photo's other stored edits as they
    // were. A failed ASSERT in here returns from this helper, not from the test that called it.
    catalog::PhotoEdits edits = stored(id);
    change(edits.settings);
    ASSERT_TRUE(catalog::save_photo(catalog(), id, edits));
  }
  std::vector<std::int64_t> ids;
};

// --- views, tools and the slideshow ------------------------------------------------------

TEST(ViewRules, ModeViewAndToolAfterEachSequenceOfActions) {
  using Action = std::function<void(library::EditorState&, library::LibraryHost&, int&)>;
  // All actions share one signature so that a case can list them in any sequence; the counter
  // matters to `close` alone, which raises it from the callback it hands to close_tool.
  const Action masks = [](auto& s, auto& h, int&) { toggle_tool(s, h, EditTool::Masks); };
  const Action close = [](auto& s, auto& h, int& stops) { close_tool(s, h, [&] { ++stops; }); };
  const Action loupe = [](auto& s, auto& h, int&) { loupe_view(s, h); };
  const Action grid = [](auto& s, auto& h, int&) { grid_view(s, h); };
  struct Case {
    const char* name;
    Mode mode;
    EditTool tool;
    std::vector<Action> actions;
    Mode want_mode;
    LibraryView want_view;
    EditTool want_tool;
    // Whether a photo is loaded at the end. In these cases that holds in Edit and in the loupe,
    // and not in the Library grid.
    bool want_loaded;
    // How often close_tool ran its callback. One run is expected when there is no tool to close
    // and no slideshow to leave; closing Spots or leaving the slideshow expects none.
    int want_stops = 0;
  };
  const std::vector<Case> cases = {
      {"masks twice in Edit closes it",
       Mode::Edit,
       EditTool::None,
       {masks, masks},
       Mode::Edit,
       LibraryView::Grid,
       EditTool::None,
       true},
      {"masks from Library opens it in Edit",
       Mode::Library,
       EditTool::None,
       {masks},
       Mode::Edit,
       LibraryView::Grid,
       EditTool::Masks,
       true},
      {"masks in Edit with crop open switches tool",
       Mode::Edit,
       EditTool::Crop,
       {masks},
       Mode::Edit,
       LibraryView::Grid,
       EditTool::Masks,
       true},
      {"close with no tool ends the guide only",
       Mode::Edit,
       EditTool::None,
       {close},
       Mode::Edit,
       LibraryView::Grid,
       EditTool::None,
       true,
       1},
      {"close in the slideshow goes to Library",
       Mode::Slideshow,
       EditTool::None,
       {close},
       Mode::Library,
       LibraryView::Grid,
       EditTool::None,
       false},
      {"close an open tool",
       Mode::Edit,
       EditTool::Spots,
       {close},
       Mode::Edit,
       LibraryView::Grid,
       EditTool::None,
       true},
      {"loupe from the grid",
       Mode::Library,
       EditTool::None,
       {loupe},
       Mode::Library,
       LibraryView::Loupe,
       EditTool::None,
       true},
      {"loupe twice is the grid again",
       Mode::Library,
       EditTool::None,
       {loupe, loupe},
       Mode::Library,
       LibraryView::Grid,
       EditTool::None,
       false},
      {"loupe from Edit",
       Mode::Edit,
       EditTool::Crop,
       {loupe},
       Mode::Library,
       LibraryView::Loupe,
       EditTool::None,
       true},
      {"grid from Edit unloads",
       Mode::Edit,
       EditTool::None,
       {grid},
       Mode::Library,
       LibraryView::Grid,
       EditTool::None,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new library for each case, so that no mode, view or tool carries over. The mode is set
    // before the tool because the pair is the starting point the case describes.
    Listed f(2);
    f.make_current({0}, 0);
    library::set_mode(f.editor, f.host, c.mode);
    if (c.tool != EditTool::None) library::set_tool(f.editor, f.host, c.tool);
    int stops = 0;
    for (const Action& a : c.actions) a(f.editor, f.host, stops);
    EXPECT_EQ(f.editor.mode, c.want_mode);
    EXPECT_EQ(f.editor.view, c.want_view);
    EXPECT_EQ(f.editor.tool, c.want_tool);
    EXPECT_EQ(f.editor.loaded_photo.has_value(), c.want_loaded);
    EXPECT_EQ(stops, c.want_stops);
    // None of the sequences may move the user to another photo, whatever they load or unload.
    EXPECT_EQ(f.library().current, f.row(0));
  }
}

TEST(ViewRules, ClosingCropOrAShownMaskRendersAgainAndRefreshesThePreview) {
  Listed f(1);
  f.make_current({0}, 0);
  library::set_tool(f.editor, f.host, EditTool::Crop);
  // Opening the tool may itself ask for a render or touch the canvas. Both records are cleared
  // after it, so what is found below comes from close_tool.
  f.editor.loaded_photo->rerender = false;
  f.host.canvas_calls.clear();
  // An empty callback will do here: a tool is open, and in the table above closing an open tool
  // does not run it.
  close_tool(f.editor, f.host, {});
  EXPECT_TRUE(f.editor.loaded_photo->rerender);
  EXPECT_EQ(f.host.canvas_calls, std::vector<std::string>{"refresh_preview"});

  library::set_tool(f.editor, f.host, EditTool::Masks);
  // For masks it is the shown overlay that calls for a new render. Closing has to switch it off as
  // well, or the picture would be rendered with the mask still on it.
  f.editor.loaded_photo->show_mask = true;
  f.editor.loaded_photo->rerender = false;
  close_tool(f.editor, f.host, {});
  EXPECT_FALSE(f.editor.loaded_photo->show_mask);
  EXPECT_TRUE(f.editor.loaded_photo->rerender);
}

TEST(ViewRules, WithoutALibraryToolsAndViewsAreRecordedButTheModeStays) {
  library::EditorState s;
  library::testing::FakeHost h(s);
  // The state has no library, so there is no photo to edit: the tool is recorded but the mode does
  // not follow it to Edit, as it does in the table above.
  toggle_tool(s, h, EditTool::Crop);
  EXPECT_EQ(s.tool, EditTool::Crop);
  EXPECT_EQ(s.mode, Mode::Library);
  loupe_view(s, h);
  EXPECT_EQ(s.view, LibraryView::Loupe);
  EXPECT_FALSE(s.loaded_photo);
}

TEST(Slideshow, PlayWithoutALibrarySetsOnlyTheFlagAndTime) {
  library::EditorState s;
  library::testing::FakeHost h(s);
  // The clock is moved off its start, so the recorded time can match only if it was read from the
  // host during the call.
  h.advance(std::chrono::seconds(7));
  enter_slideshow(s, h, true);
  EXPECT_EQ(s.mode, Mode::Library);
  EXPECT_TRUE(s.slideshow_playing);
  EXPECT_EQ(s.slideshow_advanced_at, h.monotonic_now());
  EXPECT_EQ(h.notifications, 0);
}

TEST(Slideshow, ShowStopsAndPlayStartsWithTheCurrentPhotoKept) {
  Listed f(3);
  f.make_current({1}, 1);
  library::set_mode(f.editor, f.host, Mode::Edit);
  // Set by hand so that the first call has something to stop; with the flag already false, the
  // check below would hold without any work done.
  f.editor.slideshow_playing = true;
  enter_slideshow(f.editor, f.host, false);
  EXPECT_EQ(f.editor.mode, Mode::Slideshow);
  EXPECT_FALSE(f.editor.slideshow_playing);
  EXPECT_EQ(f.library().current, f.row(1));

  // Time passes between the two calls, so a time left over from the first one would not equal the
  // host's clock after the second.
  f.host.advance(std::chrono::seconds(3));
  enter_slideshow(f.editor, f.host, true);
  EXPECT_TRUE(f.editor.slideshow_playing);
  EXPECT_EQ(f.editor.slideshow_advanced_at, f.host.monotonic_now());
}

TEST(Selection, AllIsTheListInOrderAndNoneKeepsTheCurrentPhoto) {
  Listed f(3);
  // The current photo is outside the selection. When select_none later leaves row 1, that id can
  // have come only from the current photo.
  f.make_current({2}, 1);
  select_all(f.editor, f.host);
  EXPECT_EQ(f.library().selection, f.listed());
  select_none(f.editor, f.host);
  EXPECT_EQ(f.library().selection, std::vector<std::int64_t>{f.row(1)});
  // With no current photo there is nothing to keep, so the selection becomes empty.
  f.library().current.reset();
  select_none(f.editor, f.host);
  EXPECT_TRUE(f.library().selection.empty());
  // One notification for each of the three calls, the one without a current photo included.
  EXPECT_EQ(f.host.notifications, 3);
}

// --- sheets ------------------------------------------------------------------------------

TEST(Sheets, PrintOpensWithTheStoredSettingsInRangeForTheTargets) {
  Listed f(3);
  f.make_current({0, 2}, 2);
  // Both numbers are outside the range the sheet offers: a margin of 75 becomes 50 and 3 photos
  // per page become 2. The names flag needs no correction and must come through as it is.
  f.editor.store.print.margin_mm = 75;
  f.editor.store.print.per_page = 3;
  f.editor.store.print.names = true;
  print_sheet(f.editor, f.host);
  ASSERT_EQ(f.host.sheets.size(), 1u);
  const auto* sheet = std::get_if<library::PrintSheet>(&f.host.sheets[0]);
  ASSERT_TRUE(sheet);
  // The sheet gets the selected photos, 0 and 2, and leaves out the unselected one between them.
  EXPECT_EQ(sheet->photos, (std::vector<std::int64_t>{f.row(0), f.row(2)}));
  EXPECT_EQ(sheet->settings.margin_mm, 50.0);
  EXPECT_EQ(sheet->settings.per_page, 2);
  EXPECT_TRUE(sheet->settings.names);
  EXPECT_EQ(f.editor.store.print.margin_mm, 75);  // what is stored stays
}

TEST(Sheets, AlbumPickerListsPlainAlbumsAndWithoutOneTheNameSheetOpens) {
  Listed f(1);
  // This album is created with the flag set to true, so it is not one the picker offers. With no
  // other album present, the sheet for naming a new one opens instead.
  ASSERT_TRUE(catalog::create_collection(f.catalog(), "Best", true, {}));
  f.reload();
  add_to_album_sheet(f.editor, f.host);
  ASSERT_EQ(f.host.sheets.size(), 1u);
  const auto* name = std::get_if<library::AlbumNameSheet>(&f.host.sheets[0]);
  ASSERT_TRUE(name);
  EXPECT_TRUE(std::holds_alternative<library::AlbumNameSheet::NewAlbum>(name->mode));

  auto trip = catalog::create_collection(f.catalog(), "Trip", false, {});
  ASSERT_TRUE(trip);
  // The album was written straight to the catalogue, so the library state is reloaded before the
  // sheet is asked for again.
  f.reload();
  add_to_album_sheet(f.editor, f.host);
  ASSERT_EQ(f.host.sheets.size(), 2u);
  const auto* picker = std::get_if<library::AlbumPickerSheet>(&f.host.sheets[1]);
  ASSERT_TRUE(picker);
  // Just the album created with false is listed, although the catalogue now holds two.
  EXPECT_EQ(picker->albums, (std::vector<std::pair<std::int64_t, std::string>>{{*trip, "Trip"}}));
  EXPECT_EQ(library::sheet_dialog_width(f.host.sheets[1]), 400.0f);
}

TEST(Sheets, GroupsSheetsTickTheElevenGroupsAndSyncNeedsTwoSelected) {
  Listed f(2);
  copy_settings_sheet(f.editor, f.host);  // no current photo
  EXPECT_TRUE(f.host.sheets.empty());

  f.make_current({0}, 0);
  // One selected photo has nobody to give its edits to, so a passing notice appears in place of
  // the sheet.
  sync_settings_sheet(f.editor, f.host);
  EXPECT_TRUE(f.host.sheets.empty());
  ASSERT_EQ(f.host.toasts.size(), 1u);
  EXPECT_EQ(f.host.toasts[0].message,
            "Select two or more photos first; the one you are on gives its edits to the others.");
  EXPECT_FALSE(f.host.toasts[0].sticky);

  copy_settings_sheet(f.editor, f.host);
  f.make_current({0, 1}, 0);
  sync_settings_sheet(f.editor, f.host);
  ASSERT_EQ(f.host.sheets.size(), 2u);
  using Purpose = library::GroupsSheet::Purpose;
  // The copy sheet was opened first and the sync sheet second, so the position tells which purpose
  // to expect. Apart from the purpose, both are held to the same ticks and width.
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& sheet = std::get<library::GroupsSheet>(f.host.sheets[i]);
    EXPECT_EQ(sheet.purpose, i == 0 ? Purpose::Copy : Purpose::Sync);
    EXPECT_EQ(sheet.ticked, std::vector<settings::SettingsGroup>(library::kDevelopGroups.begin(),
                                                                 library::kDevelopGroups.end()));
    EXPECT_EQ(library::sheet_dialog_width(f.host.sheets[i]), 480.0f);
  }
}

TEST(Sheets, NothingOpensWithoutALibrary) {
  library::EditorState s;
  library::testing::FakeHost h(s);
  add_to_album_sheet(s, h);
  sync_settings_sheet(s, h);
  print_sheet(s, h);
  album_name_sheet(s, h, true);
  export_again(s, h);
  EXPECT_TRUE(h.sheets.empty());
  // Even the sync command stays silent here. Its notice about selecting two photos belongs to an
  // open library with too few selected.
  EXPECT_TRUE(h.toasts.empty());
}

// --- the edit steps ----------------------------------------------------------------------

TEST(BlackWhite, AMixedPairSwapsEachInOneStepAndReportsTheGuideStep) {
  Listed f(2);
  // The second photo starts in black and white and the first in colour. Each is inverted from its
  // own value, so the two swap; one common value for the pair would fail one of the checks below.
  f.change_stored(f.row(1), [](settings::Settings& s) { s.black_white = true; });
  f.make_current({0, 1}, 0);
  f.host.guide = "g";
  black_white(f.editor, f.host);
  EXPECT_TRUE(f.stored(f.row(0)).settings.black_white);
  EXPECT_FALSE(f.stored(f.row(1)).settings.black_white);
  // Both changes sit in one undo step with two entries, so that a single undo takes back the whole
  // command.
  ASSERT_EQ(f.library().undo_stack.size(), 1u);
  EXPECT_EQ(f.library().undo_stack.back().entries.size(), 2u);
  EXPECT_EQ(f.library().undo_stack.back().label, "Colour or black and white");
  // The fake host joins the guide's name and the step's name, so guide "g" and step "bw" give
  // "g/bw".
  EXPECT_EQ(f.host.steps, std::vector<std::string>{"g/bw"});
}

TEST(BlackWhite, TargetsThatCannotBeLoadedMakeNoStepButStillReportTheStep) {
  Listed f(1);
  // No photo was stored under these ids, so the selection is not empty but nothing in it can be
  // loaded. That separates this case from one with nothing selected.
  f.library().selection = {900001, 900002};
  f.host.guide = "g";
  black_white(f.editor, f.host);
  EXPECT_TRUE(f.library().undo_stack.empty());
  EXPECT_EQ(f.host.notifications, 0);
  // The guide's step is reported even though no photo changed. A guide waiting for the command
  // thus moves on.
  EXPECT_EQ(f.host.steps, std::vector<std::string>{"g/bw"});

  // The same holds with no library at all: the step is reported before or regardless of any look
  // at the photos.
  library::EditorState none;
  library::testing::FakeHost h(none);
  h.guide = "g";
  black_white(none, h);
  EXPECT_EQ(h.steps, std::vector<std::string>{"g/bw"});
}

TEST(BlackWhite, AFailedSaveLeavesTheStep) {
  Listed f(2);
  f.make_current({0, 1}, 0);
  // The trigger refuses a change of settings for the second photo alone, so of two saves in one
  // command the first can succeed and the second must fail.
  f.exec(
      fmt::format("CREATE TRIGGER refuse BEFORE UPDATE OF settings ON photos WHEN old.id = {} "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                  f.row(1)));
  black_white(f.editor, f.host);
  ASSERT_EQ(f.library().undo_stack.size(), 1u);
  // The undo step lists what was really saved: one entry, for the first photo. An entry for the
  // refused photo would make undo write back a change that never happened.
  ASSERT_EQ(f.library().undo_stack.back().entries.size(), 1u);
  EXPECT_EQ(f.library().undo_stack.back().entries[0].photo, f.row(0));
}

TEST(PastePrevious, GivesTheElevenGroupsOfThePhotoBeforeAndKeepsFraming) {
  Listed f(3);
  // The source has an exposure, which should travel, and a crop of its own, which should not.
  f.change_stored(f.row(0), [](settings::Settings& s) {
    s.exposure = 1.5f;
    s.crop.left = 0.3f;
  });
  settings::Crop crop;
  crop.right = 0.7f;
  // The target has a crop, a spot and a mask before the paste. The checks below can then tell kept
  // framing and local edits from ones that were replaced or dropped; the mask's id of 4 makes it
  // recognisable.
  f.change_stored(f.row(1), [&](settings::Settings& s) {
    s.crop = crop;
    s.spots.push_back(settings::Spot{});
    s.masks.push_back(settings::Mask{.id = 4});
  });

  f.make_current({0}, 0);  // the first photo has none before it
  paste_previous(f.editor, f.host);
  EXPECT_TRUE(f.library().undo_stack.empty());

  f.make_current({1}, 1);
  paste_previous(f.editor, f.host);
  const settings::Settings got = f.stored(f.row(1)).settings;
  EXPECT_EQ(got.exposure, 1.5f);
  // The target's right edge of 0.7 stays and the source's left edge of 0.3 does not arrive, while
  // the exposure of 1.5 does.
  EXPECT_EQ(got.crop, crop);
  EXPECT_EQ(got.spots.size(), 1u);
  ASSERT_EQ(got.masks.size(), 1u);
  EXPECT_EQ(got.masks[0].id, 4u);
  // One step, although the command ran twice: the first run, on the photo with none before it,
  // left nothing behind.
  ASSERT_EQ(f.library().undo_stack.size(), 1u);
  EXPECT_EQ(f.library().undo_stack.back().label, "Edits of the previous photo");
  ASSERT_EQ(f.host.toasts.size(), 1u);
  EXPECT_EQ(f.host.toasts[0].message, "Edits pasted.");
}

TEST(PasteSettings, NeedsACopyAndAPasteThatChangesNothingShowsNothing) {
  Listed f(2);
  f.make_current({0, 1}, 0);
  // Nothing has been copied yet, so this call must stop at the notice.
  paste_settings(f.editor, f.host);
  ASSERT_EQ(f.host.toasts.size(), 1u);
  EXPECT_EQ(f.host.toasts[0].message, "Copy edits from a photo first.");

  settings::Settings copied;
  copied.exposure = 0.5f;
  // The copy names the Tone group alone, and exposure belongs to it, so 0.5 reaches both selected
  // photos.
  f.editor.store.copied = settings::CopiedSettings{copied, {settings::SettingsGroup::Tone}};
  paste_settings(f.editor, f.host);
  EXPECT_EQ(f.stored(f.row(1)).settings.exposure, 0.5f);
  ASSERT_EQ(f.library().undo_stack.size(), 1u);
  EXPECT_EQ(f.library().undo_stack.back().label, "Pasted edits");
  ASSERT_EQ(f.host.toasts.size(), 2u);
  EXPECT_EQ(f.host.toasts[1].message, "Edits pasted.");

  paste_settings(f.editor, f.host);  // both photos already hold it
  // Both counts are the same as before the second paste: no step that would undo nothing, and no
  // message claiming a change.
  EXPECT_EQ(f.library().undo_stack.size(), 1u);
  EXPECT_EQ(f.host.toasts.size(), 2u);
}

// --- virtual copies ----------------------------------------------------------------------

// The sqlite3 program's answer to `sql` on the library's catalogue.
std::string sqlite3_cli(const fs::path& db, const std::string& sql) {
  // The query runs in a process of its own, which sees committed data only, so a row left in an
  // open transaction does not show. The shell gets the query in double quotes: it may use single
  // quotes, but no double quotes, dollar signs or backticks.
  const std::string command = "sqlite3 -separator '|' '" + db.string() + "' \"" + sql + "\"";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  std::string out;
  std::array<char, 4096> buffer{};
  // fread gives 0 at the end of the output, which ends the loop. A command that prints nothing
  // therefore returns an empty string, and callers have to tell that from an answer.
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    out.append(buffer.data(), n);
  }
  ::pclose(pipe);
  return out;
}

fs::path catalogue_file(LibraryFixture& f) {
  return f.library_folder() / catalog::catalog_file_name;
}

// The fake clock starts at a count of nanoseconds while the `imported` column holds seconds, hence
// the whole-number division.
constexpr std::int64_t kStartSeconds = library::testing::FakeHost::kStartWallNs / 1'000'000'000;

TEST(VirtualCopy, TheNewRowEqualsTheOriginalButItsOwnFieldsWithItsKeywords) {
  LibraryFixture f;
  library::testing::TestPhoto photo;
  photo.keywords = {"sea", "boat"};
  photo.rating = 4;
  photo.title = "Harbour";
  const std::int64_t id = f.add_photo(photo);
  f.reload();
  // The state is set after the reload, so the photo is the sole target whatever the reload
  // selected.
  f.library().current = id;
  f.library().selection = {id};
  virtual_copy(f.editor, f.host);

  // The command moves the user on to the new version: current photo, selection and anchor must all
  // leave the original together.
  ASSERT_NE(f.library().current, id);
  const std::int64_t copy = *f.library().current;
  EXPECT_EQ(f.library().selection, std::vector<std::int64_t>{copy});
  EXPECT_EQ(f.library().anchor, copy);
  EXPECT_TRUE(f.library().find_row(copy));  // listed beside its original
  ASSERT_EQ(f.host.toasts.size(), 1u);
  EXPECT_EQ(f.host.toasts[0].message,
            "Another version was made. It has its own edits and uses the same file.");

  const fs::path db = catalogue_file(f);
  // Every column but the id and the four the copy sets for itself.
  const std::string columns =
      "folder, path, file_name, size, modified, hash, width, height, format, taken, camera, lens, "
      "iso, aperture, shutter, focal, lat, lon, batch, rating, flag, label, title, caption, "
      "settings, edited, edited_at";
  const std::string original =
      sqlite3_cli(db, "SELECT " + columns + " FROM photos WHERE id = " + std::to_string(id));
  // Guards the comparison that follows. Two empty answers would be equal, and the test would pass
  // without having compared a row.
  ASSERT_FALSE(original.empty());
  EXPECT_EQ(
      sqlite3_cli(db, "SELECT " + columns + " FROM photos WHERE id = " + std::to_string(copy)),
      original);
  // The first column is a comparison, printed as 1 when the import time is the fake clock's start.
  // An empty thumb prints as nothing, so for an original with id 7 the line reads 1||7|Version 1.
  EXPECT_EQ(sqlite3_cli(db, "SELECT imported = " + std::to_string(kStartSeconds) +
                                ", thumb, copy_of, copy_name FROM photos WHERE id = " +
                                std::to_string(copy)),
            "1||" + std::to_string(id) + "|Version 1\n");
  // Sorted by name, so the answer does not depend on the order in which the keyword rows were
  // inserted; "boat" comes first although "sea" was given first.
  EXPECT_EQ(sqlite3_cli(db,
                        "SELECT k.name FROM photo_keywords pk JOIN keywords k ON k.id = "
                        "pk.keyword WHERE pk.photo = " +
                            std::to_string(copy) + " ORDER BY k.name"),
            "boat\nsea\n");
}

TEST(VirtualCopy, NumbersCountTheCopiesOfTheOriginalAlsoFromACopy) {
  Listed f(1);
  f.make_current({0}, 0);
  const std::int64_t original = f.row(0);
  library::set_mode(f.editor, f.host, Mode::Edit);
  virtual_copy(f.editor, f.host);
  ASSERT_TRUE(f.editor.loaded_photo);  // in Edit mode the copy opens for editing
  EXPECT_EQ(f.editor.loaded_photo->photo_id, f.library().current);
  // The first call made the copy current. Going back to the original makes this second copy start
  // from it, and leaves the case of copying a copy to the third call.
  f.library().current = original;
  virtual_copy(f.editor, f.host);
  ASSERT_EQ(f.host.toasts.size(), 2u);
  const std::int64_t second = *f.library().current;
  EXPECT_EQ(catalog::read_photo(f.catalog(), second)->copy_name, "Version 2");

  virtual_copy(f.editor, f.host);  // a copy of a copy: the original's third
  const std::int64_t third = *f.library().current;
  const auto read = catalog::read_photo(f.catalog(), third);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->copy_name, "Version 3");
  // Copies do not form a chain. The third one was made from the second but names the original,
  // which is also why its number counts on from 2 to 3.
  EXPECT_EQ(read->copy_of, original);
}

TEST(VirtualCopy, AFailedKeywordInsertLeavesTheCatalogueAsItWas) {
  LibraryFixture f;
  library::testing::TestPhoto photo;
  photo.keywords = {"sea"};
  const std::int64_t id = f.add_photo(photo);
  f.reload();
  f.library().current = id;
  f.library().selection = {id};
  // The new photo's row is accepted and just its keyword is refused. The command can leave the
  // catalogue unchanged only by taking the photo's row back as well.
  f.exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON photo_keywords "
      "BEGIN SELECT RAISE(ABORT, 'no keywords today'); END;");
  const fs::path db = catalogue_file(f);
  const std::string before = sqlite3_cli(db, "SELECT COUNT(*) FROM photos");
  const std::size_t listed = f.library().photos.size();

  virtual_copy(f.editor, f.host);
  EXPECT_EQ(sqlite3_cli(db, "SELECT COUNT(*) FROM photos"), before);
  EXPECT_EQ(f.library().current, id);
  EXPECT_EQ(f.library().photos.size(), listed);
  // The failed command must end its transaction; one left open would swallow the writes that come
  // after it.
  EXPECT_FALSE(f.catalog().connection().in_transaction());
  ASSERT_EQ(f.host.toasts.size(), 1u);
  EXPECT_TRUE(f.host.toasts[0].sticky);
  // The reason given by the database has to reach the user, in a notice that stays until it is
  // dismissed.
  EXPECT_NE(f.host.toasts[0].message.find("no keywords today"), std::string::npos)
      << f.host.toasts[0].message;
}

// --- albums, sidecars, folders and export --------------------------------------------------

TEST(RemoveFromAlbum, IsAllOrNothing) {
  Listed f(3);
  auto album = catalog::create_collection(f.catalog(), "Trip", false, f.ids);
  ASSERT_TRUE(album);
  library::set_source(f.editor, f.host, catalog::scope::Collection{*album});
  // The photos are selected after the switch to the album, so the switch cannot disturb the
  // selection.
  f.make_current({0, 1, 2}, 0);
  // Refuses one of the three removals, the one for the second photo. The other two would succeed
  // on their own, which is what makes a partial removal visible.
  f.exec(
      fmt::format("CREATE TRIGGER refuse BEFORE DELETE ON collection_photos WHEN old.photo = {} "
                  "BEGIN SELECT RAISE(ABORT, 'kept'); END;",
                  f.row(1)));
  const fs::path db = catalogue_file(f);
  const std::string members =
      "SELECT COUNT(*) FROM collection_photos WHERE collection = " + std::to_string(*album);

  remove_from_album(f.editor, f.host);
  // Still three members: the removals that were accepted have been undone along with the refused
  // one.
  EXPECT_EQ(sqlite3_cli(db, members), "3\n");
  ASSERT_EQ(f.host.toasts.size(), 1u);
  EXPECT_TRUE(f.host.toasts[0].sticky);
  EXPECT_NE(f.host.toasts[0].message.find("kept"), std::string::npos);

  f.exec("DROP TRIGGER refuse");
  // Sent again without selecting anew. The count reaches 0 only if the failed attempt left the
  // selection of three as it was.
  remove_from_album(f.editor, f.host);
  EXPECT_EQ(sqlite3_cli(db, members), "0\n");
  EXPECT_TRUE(f.library().photos.empty());  // the album's list was reloaded
}

TEST(WriteSidecars, CountsWhatWasWrittenAndAFailureShowsOnlyTheNotice) {
  Listed f(2);
  f.make_current({0, 1}, 0);
  write_sidecars_command(f.editor, f.host);
  ASSERT_EQ(f.host.toasts.size(), 1u);
  EXPECT_EQ(f.host.toasts[0].message, "XMP files written: 2");
  EXPECT_FALSE(f.host.toasts[0].sticky);

  // A photo that is in the catalogue but has no file on disk, in a folder the test does not
  // create, so its sidecar cannot be written.
  library::testing::TestPhoto gone;
  gone.name = "gone.png";
  gone.folder = "missing/below";
  gone.write_file = false;
  const std::int64_t lost = f.add_photo(gone);
  // One photo that can be written and one that cannot. The lasting notice takes the place of the
  // count, even though part of the work may have been done.
  f.library().selection = {f.row(0), lost};
  write_sidecars_command(f.editor, f.host);
  ASSERT_EQ(f.host.toasts.size(), 2u);
  EXPECT_TRUE(f.host.toasts[1].sticky);
  EXPECT_EQ(f.host.toasts[1].message.find("XMP files written"), std::string::npos);
}

TEST(SyncFolder, InAnAlbumImportsTheFolderOfTheCurrentPhoto) {
  LibraryFixture f;
  library::testing::TestPhoto a;
  a.name = "a1.png";
  a.folder = "first";
  const std::int64_t first = f.add_photo(a);
  // The same description is added again under another name, so "first" holds two photos and
  // "second" will hold one.
  a.name = "a2.png";
  f.add_photo(a);
  library::testing::TestPhoto b;
  b.name = "b1.png";
  b.folder = "second";
  f.add_photo(b);
  // The album gets one of the two photos in "first". The album, the folder and the library then
  // have 1, 2 and 3 photos, and the total below shows which of them was imported.
  const std::int64_t members[] = {first};
  auto album = catalog::create_collection(f.catalog(), "Mixed", false, members);
  ASSERT_TRUE(album);
  library::set_source(f.editor, f.host, catalog::scope::Collection{*album});
  // An album has no folder of its own, so the current photo is what leads the command to one.
  f.library().current = first;

  sync_folder_command(f.editor, f.host);
  EXPECT_EQ(f.host.started_jobs, std::vector<std::string>{"import"});
  ASSERT_EQ(f.editor.running_jobs.size(), 1u);
  EXPECT_EQ(f.editor.running_jobs[0].total, 2u);  // the two files of "first"
}

TEST(ExportAgain, OpensTheExportSheetBeforeAnyExportAndExportsAfterOne) {
  Listed f(1);
  f.make_current({0}, 0);
  export_again(f.editor, f.host);
  ASSERT_EQ(f.host.sheets.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<library::ExportSheet>(f.host.sheets[0]));
  EXPECT_EQ(library::sheet_dialog_width(f.host.sheets[0]), 620.0f);
  // Opening the sheet must not start an export as well.
  EXPECT_TRUE(f.host.started_jobs.empty());

  // A stored folder stands for an earlier export. With it the same command starts the job at once,
  // and the number of sheets stays at one.
  f.editor.store.export_options.folder = f.folder.path() / "out";
  export_again(f.editor, f.host);
  EXPECT_EQ(f.host.sheets.size(), 1u);
  EXPECT_EQ(f.host.started_jobs, std::vector<std::string>{"export"});
}

// --- in the main window --------------------------------------------------------------------

class ActionsInWindow : public testing::EditorTest {
 protected:
  EditorWindow open_library(int photos) {
    // The stored library is written before the window opens, because opening the last document
    // looks for it there. The keys are bound first too, so that tests can press them.
    write_store_library(make_library("Holiday", photos));
    app().bind_keys(photo_window_keymap());
    EditorWindow w = open_editor();
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
      // The first photo becomes both current and the whole selection. Tests that send an action
      // straight away rely on this as their target.
      e.state.library->current = e.state.library->photos.front().id;
      e.state.library->selection = {e.state.library->photos.front().id};
    });
    return w;
  }
  void ask_before_removing(bool on) {
    // Works on a copy and hands over a new object, so code still holding the old preferences does
    // not see them change underneath it. The settle lets the window react before the test goes on.
    auto next = std::make_shared<Preferences>(current_preferences(app()));
    next->confirm_remove = on;
    shell::set_preferences(shell::preferences(app()), next, app());
    kit.settle();
  }
};

TEST_F(ActionsInWindow, KeysAndDispatchedActionsRunTheirHandlers) {
  EditorWindow w = open_library(3);
  // The key goes through the keymap and the window to the same rules as the table at the top:
  // first press opens masks in Edit, second closes them and stays there.
  ASSERT_TRUE(w.keystrokes("m"));
  kit.settle();
  EXPECT_EQ(editor(w).state.mode, Mode::Edit);
  EXPECT_EQ(editor(w).state.tool, EditTool::Masks);
  ASSERT_TRUE(w.keystrokes("m"));
  kit.settle();
  EXPECT_EQ(editor(w).state.mode, Mode::Edit);
  EXPECT_EQ(editor(w).state.tool, EditTool::None);

  w.dispatch_action(photo::SelectAll{});
  kit.settle();
  EXPECT_EQ(editor(w).state.library->selection.size(), 3u);
  w.dispatch_action(photo::Rate{4});
  kit.settle();
  // The rating goes to the three selected photos, not just to the current one.
  for (const auto& row : editor(w).state.library->photos) EXPECT_EQ(row.rating, 4);
  w.dispatch_action(photo::TogglePanels{});
  kit.settle();
  EXPECT_FALSE(editor(w).panels_visible);
  // Read before the action, so the check is for a change and does not depend on the default.
  const bool filmstrip = current_preferences(app()).filmstrip;
  w.dispatch_action(photo::ToggleFilmstrip{});
  kit.settle();
  EXPECT_EQ(current_preferences(app()).filmstrip, !filmstrip);
}

TEST_F(ActionsInWindow, ShowStartClosesTheLibraryAndFocusesTheStartScreen) {
  shell::set_host(app(), std::make_shared<PhotoHost>());
  EditorWindow w = open_library(1);
  w.dispatch_action(photo::ShowStart{});
  kit.settle();
  EXPECT_FALSE(editor(w).state.library);
  EXPECT_TRUE(w.find("start-screen"));
  ASSERT_TRUE(w.window().focused());
  // Focus has to move to the start screen, since the area that held it belongs to the closed
  // library; without focus, keys would have no place to go.
  EXPECT_EQ(w.window().focused()->id(), editor(w).start_screen.read(app()).focus_handle.id());

  // Without a library a view switch has no photos area to focus: the start screen keeps it.
  w.dispatch_action(photo::CompareView{});
  kit.settle();
  ASSERT_TRUE(w.window().focused());
  EXPECT_EQ(w.window().focused()->id(), editor(w).start_screen.read(app()).focus_handle.id());
}

TEST_F(ActionsInWindow, ShowInFinderRevealsTheCurrentPhotosFile) {
  EditorWindow w = open_library(2);
  // Copied before the action is sent. The expected list has one path, so the second photo's file
  // must not be revealed.
  const fs::path path = editor(w).state.library->photos.front().path;
  w.dispatch_action(photo::ShowInFinder{});
  kit.settle();
  EXPECT_EQ(kit.cx.platform().revealed_paths(), std::vector<fs::path>{path});
}

TEST_F(ActionsInWindow, RemoveFromLibraryAsksFirstAndOnlyTheFirstAnswerRemoves) {
  EditorWindow w = open_library(3);
  ask_before_removing(true);
  in_editor(w, [](Editor& e, gui::Window&, gui::Context<Editor>&) {
    // Two of the three photos are targeted, which gives the 2 in the question and the single photo
    // left at the end.
    auto& l = *e.state.library;
    l.selection = {l.photos[0].id, l.photos[1].id};
  });
  w.dispatch_action(photo::RemoveFromLibrary{});
  kit.settle();
  // A reference to the window's own queue, so it also shows prompts that arrive after later
  // actions.
  auto& prompts = w.state().prompts;
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].level, gui::PromptLevel::Warning);
  EXPECT_EQ(prompts[0].message, "Take photos out of the library: 2?");
  EXPECT_EQ(prompts[0].detail,
            "The files stay on your computer. Their ratings, keywords and edits in this library "
            "are lost.");
  EXPECT_EQ(prompts[0].answers, (std::vector<std::string>{"Remove from library", "Cancel"}));
  // The number sent is the position in `answers`: 1 is Cancel and 0 is Remove from library. The
  // prompt is then taken off the queue, so the next one is again at position 0.
  prompts[0].answer.send(1);
  prompts.pop_front();
  kit.settle();
  EXPECT_EQ(editor(w).state.library->photos.size(), 3u);

  // No new selection is made: after Cancel the same two photos are still the targets.
  w.dispatch_action(photo::RemoveFromLibrary{});
  kit.settle();
  ASSERT_EQ(prompts.size(), 1u);
  prompts[0].answer.send(0);
  prompts.pop_front();
  kit.settle();
  EXPECT_EQ(editor(w).state.library->photos.size(), 1u);
}

TEST_F(ActionsInWindow, RemoveFromLibraryWithNothingTargetedAsksAboutNoPhotos) {
  EditorWindow w = open_library(1);
  ask_before_removing(true);
  in_editor(w, [](Editor& e, gui::Window&, gui::Context<Editor>&) {
    // Both have to go, as either a selection or a current photo would give the command a target.
    e.state.library->selection.clear();
    e.state.library->current.reset();
  });
  w.dispatch_action(photo::RemoveFromLibrary{});
  kit.settle();
  auto& prompts = w.state().prompts;
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].message, "Take photos out of the library: 0?");
  // Even the confirming answer removes nothing, because the question was about 0 photos.
  prompts[0].answer.send(0);
  prompts.pop_front();
  kit.settle();
  EXPECT_EQ(editor(w).state.library->photos.size(), 1u);
}

TEST_F(ActionsInWindow, RemoveFromLibraryWithoutAskingRemovesAtOnce) {
  EditorWindow w = open_library(2);
  ask_before_removing(false);
  w.dispatch_action(photo::RemoveFromLibrary{});
  kit.settle();
  // No prompt was queued, and of the two photos the one open_library had selected is gone.
  EXPECT_TRUE(w.state().prompts.empty());
  EXPECT_EQ(editor(w).state.library->photos.size(), 1u);
}

TEST_F(ActionsInWindow, FitPhotoEasesThereOrUnderReducedMotionFitsAtOnce) {
  EditorWindow w = open_library(1);
  // Puts a finished photo on the canvas by hand, without waiting for a load: a 3000 by 2000
  // preview in a 1400 by 900 view at zoom 1. The old animation is cleared, so one found afterwards
  // was started by the action.
  const auto place = [&] {
    in_editor(w, [](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      library::LoadedPhoto photo;
      photo.photo_id = e.state.library->photos.front().id;
      photo.loading = false;
      photo.preview = library::Preview{.width = 3000, .height = 2000};
      e.state.loaded_photo = std::move(photo);
      e.canvas.update(cx, [](canvas::view::TileCanvas& c, auto&) {
        c.view.viewport = {1400, 900};
        c.view.transform.zoom = 1;
        c.view.animation.reset();
      });
    });
  };
  // Returns a copy of the view at the time of the call, so it has to be called again after each
  // action.
  const auto view = [&] { return editor(w).canvas.read(app()).view; };

  place();
  w.dispatch_action(photo::FitPhoto{});
  kit.settle();
  ASSERT_TRUE(view().animation);
  // The width allows 1400 / 3000, about 0.47, and the height 900 / 2000, or 0.45. The smaller one
  // decides, so the target is below 0.5 even before margins.
  EXPECT_LT(view().animation->to.zoom, 0.5);

  app().set_reduced_motion(true);
  // Back to zoom 1 with no animation; otherwise the small zoom could be left over from the first
  // fit.
  place();
  w.dispatch_action(photo::FitPhoto{});
  kit.settle();
  // The zoom is reached in the transform itself, with no animation to lead there.
  EXPECT_FALSE(view().animation);
  EXPECT_LT(view().transform.zoom, 0.5);  // about (1400 - margins) / 3000
  app().set_reduced_motion(false);
}

// Each action from the same start: the library open in the grid, its first photo current.
TEST_F(ActionsInWindow, EveryPhotoActionHasAHandlerOnTheWindow) {
  EditorWindow w = open_library(2);
  std::vector<gui::BoxedAction> actions = {gui::BoxedAction(photo::Rate{3}),
                                           gui::BoxedAction(photo::SetLabel{2})};
  // Takes the actions from the registry, so a newly registered one is included without being
  // listed here. One that cannot be built from an empty value is left out of the loop.
  for (const gui::ActionInfo& info : gui::registered_actions()) {
    if (!info.name.starts_with("photo::")) continue;
    if (auto built = info.build(base::json::Value())) actions.push_back(std::move(*built));
  }
  // The two made by hand and 61 from the registry. Adding or removing an action changes this
  // number, which also catches one that silently fails to build.
  ASSERT_EQ(actions.size(), 63u);  // Rate and SetLabel carry a byte and build only in code
  const gui::AnyWindowHandle handle = w.handle();
  for (const gui::BoxedAction& action : actions) {
    SCOPED_TRACE(std::string(action.name()));
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      // Some actions close the library, ShowStart among them, so it is opened again before the
      // next one is sent.
      if (!e.state.library)
        on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
      e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
        grid_view(s, h);
        s.library->current = s.library->photos.front().id;
      });
    });
    // Stays false when the update does not reach the window, so that counts as not handled too.
    bool handled = false;
    (void)handle.update(app(), [&](gui::Window& window, gui::App& a) {
      handled = window.dispatch_action_now(action, a);
    });
    kit.cx.advance_clock(std::chrono::seconds(1));  // a fit eases over 160 ms
    kit.settle();
    EXPECT_TRUE(handled);
  }
}

TEST_F(ActionsInWindow, TheTablesEdgeRowsByDispatchedActions) {
  EditorWindow w = open_library(3);
  // Looks the row up at each call, because the list may have changed since the action before.
  const auto first = [&] { return editor(w).state.library->photos.front(); };
  struct Case {
    const char* what;
    std::vector<gui::BoxedAction> actions;
    std::function<void(const Editor&)> expect;
  };
  // The inputs at and past the edges: 7 stars are held to 5, and label 6 counts as no label. The
  // clearing cases first set a value of 2, so there is something to remove.
  const Case cases[] = {
      {"seven stars give five",
       {gui::BoxedAction(photo::Rate{7})},
       [&](const Editor&) { EXPECT_EQ(first().rating, 5); }},
      {"no stars clear the rating",
       {gui::BoxedAction(photo::Rate{2}), gui::BoxedAction(photo::Rate{0})},
       [&](const Editor&) { EXPECT_EQ(first().rating, 0); }},
      {"label 6 removes the label as 0 does",
       {gui::BoxedAction(photo::SetLabel{2}), gui::BoxedAction(photo::SetLabel{6})},
       [&](const Editor&) { EXPECT_EQ(first().label, catalog::ColorLabel::None); }},
      {"crop from Library opens Edit with crop",
       {gui::BoxedAction(photo::CropTool{})},
       [](const Editor& e) {
         EXPECT_EQ(e.state.mode, Mode::Edit);
         EXPECT_EQ(e.state.tool, EditTool::Crop);
       }},
      {"crop twice closes it and stays in Edit",
       {gui::BoxedAction(photo::CropTool{}), gui::BoxedAction(photo::CropTool{})},
       [](const Editor& e) {
         EXPECT_EQ(e.state.mode, Mode::Edit);
         EXPECT_EQ(e.state.tool, EditTool::None);
       }},
      {"loupe twice in Library is the grid again",
       {gui::BoxedAction(photo::LoupeView{}), gui::BoxedAction(photo::LoupeView{})},
       [](const Editor& e) {
         EXPECT_EQ(e.state.mode, Mode::Library);
         EXPECT_EQ(e.state.view, LibraryView::Grid);
       }},
      {"select none keeps the current photo",
       {gui::BoxedAction(photo::SelectAll{}), gui::BoxedAction(photo::SelectNone{})},
       [](const Editor& e) {
         // Selecting everything first gives the second action three photos to reduce to the
         // current one.
         EXPECT_EQ(e.state.library->selection,
                   std::vector<std::int64_t>{*e.state.library->current});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Brings back the Library grid with the first photo current and selected. Ratings and labels
    // are not reset, so a case that depends on one has to set it itself.
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
        library::set_mode(s, h, Mode::Library);
        grid_view(s, h);
        s.library->current = s.library->photos.front().id;
        s.library->selection = {s.library->photos.front().id};
      });
    });
    // Settles after each action, so the second press of a pair meets the state the first one left.
    for (const gui::BoxedAction& action : c.actions) {
      w.dispatch_action(action);
      kit.settle();
    }
    c.expect(editor(w));
  }
}

}  // namespace
}  // namespace photo_app::editor
