/*
 * Checks how clicks, mode and tool changes, stepping and source changes move the library's
 * selection, current photo and anchor, and when a photo is loaded into the editor. Opening a photo
 * fills loaded_photo at once from its catalog record and queues the decode in the background. The
 * fake host holds that work until a test runs it, so tests can act between the request and its
 * result. The host also records canvas calls, guide steps and notifications, which tests clear or
 * note beforehand so that just the call under test is counted.
 */
#include "library/navigation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "catalog/collections.h"
#include "library/testing/fixtures.h"

namespace photo_app::library {
namespace {

using testing::LibraryFixture;
using testing::TestPhoto;

// A library of `n` photos listed by file name (p01, p02, ...), with nothing current yet.
struct Listed : LibraryFixture {
  // The sort order is set before the reload so that the list comes out by name. The clearing has
  // to follow the reload, since a reload makes a photo current by itself.
  explicit Listed(int n) {
    ids = add_photos(n);
    library().sort = SortOrder::Name;
    reload();
    library().current.reset();
    library().selection.clear();
    library().anchor.reset();
  }
  // Rows count from 0, so row 0 is p01. Ids are kept in the order the photos were added, which
  // matches the list because the names sort the same way. The index is not checked and must be
  // below n.
  std::int64_t row(int i) const { return ids[static_cast<std::size_t>(i)]; }
  std::vector<std::int64_t> ids;
};

TEST(ClickPhoto, ChangesSelectionCurrentAndAnchorByTheFirstRuleThatApplies) {
  // Photos are given as rows and turned into ids once the fixture exists, because each case gets a
  // library of its own.
  struct Case {
    const char* name;
    std::vector<int> selection;  // rows
    std::optional<int> current, anchor;
    int clicked;
    Click click;
    std::vector<int> want_selection;
    std::optional<int> want_current, want_anchor;
  };
  const Click ctrl{.control = true}, shift{.shift = true};
  const Click right{.button = MouseButton::Right};
  // Ctrl moves the anchor to the clicked row even when it removes that row. Removing the current
  // one hands the role to a photo still selected: {1, 4, 6} without 4 leaves 6 current. A
  // selection of one cannot be emptied by ctrl. Shift selects from the anchor, or else from the
  // current photo, in list order whatever the direction, and leaves the anchor alone so that a
  // further shift click pivots on the same row. A right click inside the selection changes just
  // the current photo, so a menu can act on the whole selection.
  const std::vector<Case> cases = {
      {"ctrl on the only selected photo", {3}, 3, 5, 3, ctrl, {3}, 3, 3},
      {"ctrl removing the current of three", {1, 4, 6}, 4, 1, 4, ctrl, {1, 6}, 6, 4},
      {"ctrl removing another of three", {1, 4, 6}, 4, 1, 6, ctrl, {1, 4}, 4, 6},
      {"ctrl adding", {1}, 1, 1, 5, ctrl, {1, 5}, 5, 5},
      {"super key toggles as ctrl", {1}, 1, 1, 5, Click{.platform = true}, {1, 5}, 5, 5},
      {"shift from row 7 to row 2", {7}, 7, 7, 2, shift, {2, 3, 4, 5, 6, 7}, 2, 7},
      {"shift pivots on the current without an anchor",
       {4},
       4,
       std::nullopt,
       6,
       shift,
       {4, 5, 6},
       6,
       std::nullopt},
      {"shift with neither is a plain click", {}, std::nullopt, std::nullopt, 4, shift, {4}, 4, 4},
      {"right click inside a selection", {1, 2, 3}, 2, 1, 3, right, {1, 2, 3}, 2, 1},
      {"right click outside a selection", {1, 2, 3}, 2, 1, 8, right, {8}, 8, 8},
      {"plain click", {1, 2, 3}, 2, 1, 0, Click{}, {0}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Listed f(10);
    Library& lib = f.library();
    // The starting state is written directly, without earlier clicks, so a case depends on one
    // click alone.
    for (int r : c.selection) lib.selection.push_back(f.row(r));
    if (c.current) lib.current = f.row(*c.current);
    if (c.anchor) lib.anchor = f.row(*c.anchor);

    click_photo(f.editor, f.host, f.row(c.clicked), c.click);

    std::vector<std::int64_t> want;
    for (int r : c.want_selection) want.push_back(f.row(r));
    // Compares the order as well, so a shift range has to come out in list order, not in click
    // order.
    EXPECT_EQ(lib.selection, want);
    EXPECT_EQ(lib.current, c.want_current ? std::optional(f.row(*c.want_current)) : std::nullopt);
    EXPECT_EQ(lib.anchor, c.want_anchor ? std::optional(f.row(*c.want_anchor)) : std::nullopt);
    EXPECT_EQ(f.host.focus_calls, 1);
    EXPECT_EQ(f.editor.mode, Mode::Library);
    EXPECT_FALSE(f.editor.loaded_photo);  // the grid opens nothing
  }
}

// The second click replaces the selection like a plain one and then enters the editor.
// loaded_photo is already there while the file is still unread.
TEST(ClickPhoto, DoubleClickSelectsThePhotoAndOpensTheEditorOnIt) {
  Listed f(6);
  f.library().selection = {f.row(1), f.row(2)};
  f.library().current = f.row(1);
  click_photo(f.editor, f.host, f.row(5), Click{.count = 2});
  EXPECT_EQ(f.library().selection, std::vector{f.row(5)});
  EXPECT_EQ(f.library().current, f.row(5));
  EXPECT_EQ(f.editor.mode, Mode::Edit);
  ASSERT_TRUE(f.editor.loaded_photo);
  EXPECT_EQ(f.editor.loaded_photo->photo_id, f.row(5));
  EXPECT_EQ(f.host.pending_background(), 1u);  // the file is read in the background
}

// The focus is taken before the library is looked up, so it happens here too; after that nothing
// changes and no notification is sent.
TEST(ClickPhoto, WithoutALibraryOnlyTakesTheFocus) {
  LibraryFixture f;
  f.editor.library.reset();
  click_photo(f.editor, f.host, 1, Click{});
  EXPECT_EQ(f.host.focus_calls, 1);
  EXPECT_EQ(f.host.notifications, 0);
}

// The editor cannot stand without a photo, so the mode falls back to the library, and the
// interface is still told once.
TEST(SetMode, EditWithAnEmptyListEndsInTheLibrary) {
  LibraryFixture f;
  f.reload();
  set_mode(f.editor, f.host, Mode::Edit);
  EXPECT_EQ(f.editor.mode, Mode::Library);
  EXPECT_FALSE(f.editor.loaded_photo);
  EXPECT_EQ(f.host.notifications, 1);
}

TEST(SetMode, DropsTheLookAndToolAndReopensTheLoupe) {
  Listed f(3);
  f.library().current = f.row(1);
  f.editor.view = LibraryView::Loupe;
  set_mode(f.editor, f.host, Mode::Edit);
  ASSERT_TRUE(f.editor.loaded_photo);
  // Given values by hand so that the next mode change has something to drop.
  f.editor.tool = EditTool::Crop;
  f.editor.applied_look = AppliedLook{.look_id = "vivid", .photo = f.row(1)};

  set_mode(f.editor, f.host, Mode::Map);
  EXPECT_FALSE(f.editor.loaded_photo);
  EXPECT_FALSE(f.editor.applied_look);
  EXPECT_EQ(f.editor.tool, EditTool::None);

  set_mode(f.editor, f.host, Mode::Library);  // in the loupe view the photo opens again
  ASSERT_TRUE(f.editor.loaded_photo);
  EXPECT_EQ(f.editor.loaded_photo->photo_id, f.row(1));

  // Left over from an earlier show; entering the mode must reset it.
  f.editor.slideshow_playing = true;
  set_mode(f.editor, f.host, Mode::Slideshow);
  EXPECT_FALSE(f.editor.slideshow_playing);  // opens paused
}

// Crop changes the rendered picture, so a render is needed when crop is on exactly one side of the
// change. Leaving the mask tool while a mask is shown needs one too, to take the overlay away.
TEST(SetTool, RerendersWhenCropComesOrGoesAndSelectsTheFirstMask) {
  struct Case {
    const char* name;
    EditTool from, to;
    bool show_mask;
    bool want_rerender;
    std::optional<std::uint32_t> want_mask;
  };
  const std::vector<Case> cases = {
      {"crop from spots", EditTool::Spots, EditTool::Crop, false, true, std::nullopt},
      {"spots from crop", EditTool::Crop, EditTool::Spots, false, true, std::nullopt},
      {"masks from spots", EditTool::Spots, EditTool::Masks, false, false, 7u},
      {"crop to crop", EditTool::Crop, EditTool::Crop, false, false, std::nullopt},
      {"spots hides a shown mask", EditTool::Masks, EditTool::Spots, true, true, std::nullopt},
      {"masks keeps a shown mask", EditTool::Spots, EditTool::Masks, true, false, 7u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Listed f(1);
    f.library().current = f.row(0);
    set_mode(f.editor, f.host, Mode::Edit);
    ASSERT_TRUE(f.editor.loaded_photo);
    LoadedPhoto& photo = *f.editor.loaded_photo;
    // The first mask is the first in the list, so 7 is expected whenever the mask tool opens with
    // nothing selected.
    photo.settings.masks = {settings::Mask{.id = 7}, settings::Mask{.id = 9}};
    // Opening a photo sets this flag, so it is cleared; otherwise the cases that expect no render
    // could not be told apart.
    photo.rerender = false;
    photo.show_mask = c.show_mask;
    f.editor.tool = c.from;
    f.host.canvas_calls.clear();

    set_tool(f.editor, f.host, c.to);
    EXPECT_EQ(f.editor.tool, c.to);
    EXPECT_EQ(photo.rerender, c.want_rerender);
    EXPECT_EQ(photo.selected_mask, c.want_mask);
    EXPECT_EQ(photo.show_mask, c.show_mask && c.to == EditTool::Masks);
    // The preview is refreshed for each change, even from crop to crop; the rerender flag alone
    // decides whether the picture is computed again.
    EXPECT_EQ(f.host.canvas_calls, std::vector<std::string>{"refresh_preview"});
  }
}

TEST(SetLibraryView, CompareFromTheEditorDropsTheLoadedPhotoAndReportsTheStep) {
  Listed f(3);
  f.library().current = f.row(0);
  set_mode(f.editor, f.host, Mode::Edit);
  ASSERT_TRUE(f.editor.loaded_photo);
  // With a guide named, the host records a step as the guide's name, a slash and the step.
  f.host.guide = "first-steps";

  set_library_view(f.editor, f.host, LibraryView::Compare);
  EXPECT_EQ(f.editor.mode, Mode::Library);
  EXPECT_EQ(f.editor.view, LibraryView::Compare);
  EXPECT_FALSE(f.editor.loaded_photo);
  EXPECT_EQ(f.host.steps, std::vector<std::string>{"first-steps/compare"});
}

TEST(StepPhoto, OnTheLastPhotoKeepsItAndMakesItTheOnlySelection) {
  Listed f(4);
  f.editor.view = LibraryView::Loupe;
  f.library().current = f.row(3);
  load_current_photo(f.editor, f.host);
  // Lets the first decode finish, so that work left pending after the step could come from nowhere
  // but a second load.
  f.host.run_until_idle();
  ASSERT_TRUE(f.editor.loaded_photo);
  f.library().selection = {f.row(1), f.row(3)};
  f.editor.tool = EditTool::Crop;
  const int notified = f.host.notifications;

  // There is no wrap to the first photo: row 3 stays current. The step still counts as one, so the
  // selection of two shrinks to that photo, the anchor follows and the tool closes.
  step_photo(f.editor, f.host, +1);
  EXPECT_EQ(f.library().current, f.row(3));
  EXPECT_EQ(f.library().selection, std::vector{f.row(3)});
  EXPECT_EQ(f.library().anchor, f.row(3));
  EXPECT_EQ(f.editor.tool, EditTool::None);
  EXPECT_EQ(f.host.pending_background(), 0u);  // the loaded photo already shows it
  EXPECT_EQ(f.host.notifications, notified + 1);
}

// Without a row for the current photo there is no neighbour to step to. step_current reports
// false, and step_photo then returns before it touches the selection or notifies.
TEST(StepPhoto, DoesNothingWhenTheCurrentPhotoIsNotListed) {
  Listed f(3);
  f.library().current = 9999;
  f.library().selection = {f.row(0)};
  EXPECT_FALSE(f.library().step_current(1));
  step_photo(f.editor, f.host, 1);
  EXPECT_EQ(f.library().current, 9999);
  EXPECT_EQ(f.library().selection, std::vector{f.row(0)});
  EXPECT_EQ(f.host.notifications, 0);
}

TEST(LoadSourceImage, ADecodeThatEndsAfterTheUserSteppedOnIsDropped) {
  Listed f(2);
  f.editor.view = LibraryView::Loupe;
  f.library().current = f.row(0);
  load_current_photo(f.editor, f.host);
  // Steps on while the first decode is still queued, which leaves two decodes waiting for one
  // loaded photo.
  step_photo(f.editor, f.host, +1);
  ASSERT_EQ(f.host.pending_background(), 2u);
  ASSERT_EQ(f.editor.loaded_photo->photo_id, f.row(1));

  ASSERT_TRUE(f.host.run_next_background());  // the first photo's picture arrives late
  ASSERT_TRUE(f.host.run_next_update());
  // The late result belongs to row 0 while row 1 is loaded. Taking it would show the wrong picture
  // and end the loading state too early, so the flag stays set and the canvas is not touched.
  EXPECT_TRUE(f.editor.loaded_photo->loading);
  EXPECT_FALSE(f.editor.loaded_photo->source_image);
  EXPECT_TRUE(f.host.canvas_calls.empty());

  f.host.run_until_idle();
  const LoadedPhoto& photo = *f.editor.loaded_photo;
  EXPECT_FALSE(photo.loading);
  ASSERT_TRUE(photo.source_image);
  EXPECT_EQ(photo.image_size, (ImageSize{8, 6}));
  EXPECT_TRUE(photo.rerender);
  EXPECT_EQ(f.host.canvas_calls, std::vector<std::string>{"refresh_preview"});
}

TEST(LoadSourceImage, AMovedOriginalLeavesItsTextInLoadError) {
  LibraryFixture f;
  // The record exists but no file is written, so the photo opens from the catalog and the failure
  // shows up in the background decode.
  const auto id = f.add_photo(TestPhoto{.name = "gone.png", .width = 0, .write_file = false});
  f.reload();
  f.editor.view = LibraryView::Loupe;
  load_current_photo(f.editor, f.host);
  ASSERT_TRUE(f.editor.loaded_photo);
  EXPECT_EQ(f.editor.loaded_photo->photo_id, id);
  EXPECT_EQ(f.editor.loaded_photo->image_size, (ImageSize{1, 6}));  // a zero counts as 1
  f.host.run_until_idle();
  EXPECT_FALSE(f.editor.loaded_photo->loading);
  EXPECT_EQ(f.editor.loaded_photo->load_error,
            "The original file is not where it was. Put it back, or import it again from its new "
            "place.");
  EXPECT_FALSE(f.editor.loaded_photo->source_image);
}

// The background work still runs, but its update finds no editor and the host drops it. The flag
// therefore stays as it was when the load began.
TEST(LoadSourceImage, IsDroppedWhenTheEditorIsGone) {
  Listed f(1);
  f.editor.view = LibraryView::Loupe;
  f.library().current = f.row(0);
  load_current_photo(f.editor, f.host);
  f.host.release_editor();
  f.host.run_until_idle();
  EXPECT_EQ(f.host.dropped_updates(), 1u);
  EXPECT_TRUE(f.editor.loaded_photo->loading);
}

TEST(OpenLoadedPhoto, TakesTheRecordAndAnOpaqueOverlayColourFromTheTheme) {
  LibraryFixture f;
  // Theme colours are hue, saturation, lightness and alpha, each from 0 to 1. The alpha of 0.3 is
  // not carried over; the overlay colour comes out with 255.
  f.host.theme[std::string(kOverlayThemeKey)] = {0.0f, 1.0f, 0.5f, 0.3f};  // red, see-through
  catalog::Photo record;
  record.id = 42;
  record.path = "/p/x.jpg";
  record.width = 4000;
  record.height = 0;
  record.settings.exposure = 1.5f;
  const LoadedPhoto photo = open_loaded_photo(record, f.host);
  EXPECT_EQ(photo.photo_id, 42);
  EXPECT_EQ(photo.path, "/p/x.jpg");
  EXPECT_EQ(photo.settings.exposure, 1.5f);
  EXPECT_EQ(photo.image_size, (ImageSize{4000, 1}));
  EXPECT_EQ(photo.overlay_colour, (Rgba8{255, 0, 0, 255}));
  EXPECT_TRUE(photo.loading && photo.rerender && !photo.fitted);
  EXPECT_EQ(photo.preview_revision, 1u);

  struct Case {
    float h, s, l;
    Rgba8 want;
  };
  // Hue is a fraction of a full turn, so 1/3 is green and 2/3 blue. With no saturation the three
  // channels equal the lightness: 0.2 * 255 = 51. The last case needs rounding: its red is 0.4176
  // * 1.7372 * 255, about 184.99, and its green about 27.98, so cutting off the fraction would
  // give 184 and 27 instead of 185 and 28.
  for (const Case& c :
       {Case{1.0f / 3, 1, 0.5f, {0, 255, 0, 255}}, Case{2.0f / 3, 1, 0.5f, {0, 0, 255, 255}},
        Case{0, 0, 0.2f, {51, 51, 51, 255}},
        // the theme's dark danger colour #b91c1c
        Case{0.0f, 0.7372f, 0.4176f, {185, 28, 28, 255}}}) {
    EXPECT_EQ(hsl_to_rgba8(c.h, c.s, c.l), c.want) << c.h << " " << c.s << " " << c.l;
  }
}

// A theme change (preferences or the system appearance) reaches the photo already loaded.
TEST(OpenLoadedPhoto, ARefreshTakesTheThemeColourAgainAndRendersAgain) {
  LibraryFixture f;
  refresh_overlay_colour(f.editor, f.host);  // nothing loaded: nothing to do
  EXPECT_FALSE(f.editor.loaded_photo);
  f.host.theme[std::string(kOverlayThemeKey)] = {0.0f, 1.0f, 0.5f, 1.0f};
  f.editor.loaded_photo = open_loaded_photo(catalog::Photo{}, f.host);
  // Opening asks for a render as well, so the flag is cleared to show that the refresh sets it
  // again.
  f.editor.loaded_photo->rerender = false;
  f.host.theme[std::string(kOverlayThemeKey)] = {2.0f / 3, 1.0f, 0.5f, 1.0f};
  refresh_overlay_colour(f.editor, f.host);
  EXPECT_EQ(f.editor.loaded_photo->overlay_colour, (Rgba8{0, 0, 255, 255}));
  EXPECT_TRUE(f.editor.loaded_photo->rerender);
}

TEST(Presentations, AtMostOneIsOnAndSideBySideRefitsTheCanvas) {
  Listed f(1);
  f.library().current = f.row(0);
  set_mode(f.editor, f.host, Mode::Edit);
  // This reference stays usable because the toggles change the loaded photo in place and do not
  // open it again.
  LoadedPhoto& photo = *f.editor.loaded_photo;
  f.host.guide = "g";
  f.host.canvas_calls.clear();

  toggle_side_by_side(f.editor, f.host);
  EXPECT_TRUE(photo.side_by_side);
  EXPECT_EQ(f.host.steps, std::vector<std::string>{"g/compare"});
  // Stands for a canvas already fitted to two pictures; leaving side by side must clear it because
  // the picture area changes.
  photo.fitted = true;
  toggle_before_after(f.editor, f.host);
  EXPECT_TRUE(photo.before_after);
  EXPECT_FALSE(photo.side_by_side);
  EXPECT_FALSE(photo.fitted);  // leaving side by side refits
  EXPECT_EQ(f.host.steps, (std::vector<std::string>{"g/compare", "g/compare"}));
  // Before/after and split use the same area, so going from one to the other must leave the fit
  // alone.
  photo.fitted = true;
  toggle_split(f.editor, f.host);
  EXPECT_TRUE(photo.split);
  EXPECT_FALSE(photo.before_after);
  EXPECT_TRUE(photo.fitted);
  toggle_split(f.editor, f.host);
  EXPECT_FALSE(photo.split || photo.before_after || photo.side_by_side);
  EXPECT_EQ(f.host.steps.size(), 2u);         // the split is no compare step
  EXPECT_EQ(f.host.canvas_calls.size(), 8u);  // a refresh and a hand-over each
}

// The flags live in the loaded photo, so without one there is nothing to switch. The guide step
// and the two canvas calls do not depend on it and come in the same order.
TEST(Presentations, WithoutAPhotoNoFlagMovesButTheStepAndTheCanvasCallsStillHappen) {
  struct Case {
    const char* what;
    void (*toggle)(EditorState&, LibraryHost&);
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"before/after", &toggle_before_after, {"g/compare"}},
      {"split", &toggle_split, {}},
      {"side by side", &toggle_side_by_side, {"g/compare"}},
  };
  for (const Case& c : cases) {
    Listed f(1);
    f.host.guide = "g";
    ASSERT_FALSE(f.editor.loaded_photo);
    // Noted first because building the library may already have notified.
    const int notified = f.host.notifications;
    c.toggle(f.editor, f.host);
    EXPECT_FALSE(f.editor.loaded_photo) << c.what;
    EXPECT_EQ(f.host.steps, c.steps) << c.what;
    EXPECT_EQ(f.host.canvas_calls, (std::vector<std::string>{"refresh_preview", "show_on_canvas"}))
        << c.what;
    EXPECT_GT(f.host.notifications, notified) << c.what;
  }
}

TEST(SetSource, AnEmptyAlbumLeavesNothingCurrentAndTheBrowserShown) {
  Listed f(3);
  f.library().current = f.row(0);
  set_mode(f.editor, f.host, Mode::Edit);
  auto album = catalog::create_collection(f.catalog(), "Empty", false, {});
  ASSERT_TRUE(album);

  // Changing the source in the editor reloads the list. An empty list clears the current photo and
  // the selection, and the mode then falls back to the library as there is nothing to edit.
  set_source(f.editor, f.host, catalog::scope::Collection{*album});
  EXPECT_FALSE(f.library().current);
  EXPECT_TRUE(f.library().selection.empty());
  EXPECT_TRUE(f.library().photos.empty());
  EXPECT_EQ(f.editor.mode, Mode::Library);
  EXPECT_FALSE(f.editor.loaded_photo);

  // Leaving the empty album also shows that a missing current photo is replaced by the first row,
  // selected on its own.
  set_source(f.editor, f.host, catalog::scope::All{});  // the first photo becomes current
  EXPECT_EQ(f.library().current, f.row(0));
  EXPECT_EQ(f.library().selection, std::vector{f.row(0)});
}

}  // namespace
}  // namespace photo_app::library
