/*
 * Runs confirm_groups against a real SQLite catalog, both as Sync and as Copy. Sync takes the
 * current photo's stored settings, writes the ticked groups to the other selected photos and
 * reports with one undo step and one toast. Copy puts the settings into the editor's store and
 * into photo.json in the host's data folder. Match prepares the photos, a test then adjusts the
 * selection or the current photo, and the results are read back from the catalog, the undo stack
 * and the host's toasts.
 */
#include "library/copy_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/tests/temp_folder.h"
#include "library/testing/fixtures.h"

namespace photo_app::library {
namespace {

using G = settings::SettingsGroup;

// Four photos in the Library mode, the first current and carrying edits in every group that
// matters here; the others unedited.
struct Match : testing::LibraryFixture {
  // reload runs before the edits are saved, so the list in memory was read without them and the
  // stored row is where a sync finds its source.
  Match() {
    ids = add_photos(4);
    reload();
    source.exposure = 1.5f;
    source.contrast = 20;
    source.highlights = -30;
    source.shadows = 25;
    source.whites = 5;
    source.blacks = -5;
    source.temperature = 40;
    source.clarity = 15;
    // Left, top, right and bottom as fractions of the frame, then the angle in degrees.
    source.crop = {0.1f, 0.2f, 0.9f, 0.8f, 3};
    source.orientation = {.turns = 1, .flip = true};
    auto edits = stored(ids[0]);
    edits.settings = source;
    // EXPECT, because gtest's ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(catalog::save_photo(catalog(), ids[0], edits));
    library().current = ids[0];
  }
  // Selects the first n photos, so for n of 1 or more the current one, ids[0], is among them:
  // select(3) leaves two targets. n must not exceed the four ids.
  void select(std::size_t n) {
    library().selection.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(n));
  }
  void sync(std::vector<G> groups) {
    confirm_groups(editor, host, GroupsSheet::Purpose::Sync, groups, "");
  }
  // Makes SQLite abort updates of this row, so its save fails while the other photos can still be
  // written. The id is part of the trigger's name, which lets one test refuse several photos.
  void refuse_saves_of(std::int64_t id) {
    exec(
        fmt::format("CREATE TRIGGER refuse_{0} BEFORE UPDATE ON photos WHEN NEW.id = {0} "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                    id));
  }
  std::vector<std::string> toasts() const {
    std::vector<std::string> texts;
    for (const Toast& t : host.toasts) texts.push_back(t.message);
    return texts;
  }
  std::size_t steps() const { return editor.library->undo_stack.size(); }
  std::vector<std::int64_t> ids;
  settings::Settings source;
};

TEST(Sync, TheTickedGroupsGoToTheOtherSelectedPhotos) {
  Match f;
  settings::Settings own;
  own.clarity = -40;
  own.temperature = -10;
  auto edits = f.stored(f.ids[2]);
  edits.settings = own;
  ASSERT_TRUE(catalog::save_photo(f.catalog(), f.ids[2], edits));
  // The current photo in the middle of the selection; the editor's working copy is not read.
  f.library().selection = {f.ids[1], f.ids[0], f.ids[2]};
  f.sync({G::Tone});
  for (const std::int64_t id : {f.ids[1], f.ids[2]}) {
    const settings::Settings s = f.stored(id).settings;
    EXPECT_EQ(s.exposure, 1.5f);
    EXPECT_EQ(s.contrast, 20);
    EXPECT_EQ(s.highlights, -30);
    EXPECT_EQ(s.shadows, 25);
    EXPECT_EQ(s.whites, 5);
    EXPECT_EQ(s.blacks, -5);
    EXPECT_EQ(s.crop, settings::Crop{});
  }
  EXPECT_EQ(f.stored(f.ids[2]).settings.clarity, -40) << "presence is not ticked";
  EXPECT_EQ(f.stored(f.ids[2]).settings.temperature, -10);
  EXPECT_EQ(f.stored(f.ids[0]).settings, f.source);
  // Two targets give one step with two entries; the current photo gets none.
  ASSERT_EQ(f.steps(), 1u);
  const ChangeGroup& group = f.library().undo_stack.back();
  EXPECT_EQ(group.label, "Matched edits");
  EXPECT_FALSE(group.merge_key);
  EXPECT_EQ(group.entries.size(), 2u);
  EXPECT_EQ(f.toasts(), std::vector<std::string>{"Edits given to other photos: 2"});

  // Again: every other photo already matches, so nothing is recorded or shown.
  f.sync({G::Tone});
  EXPECT_EQ(f.steps(), 1u);
  EXPECT_EQ(f.host.toasts.size(), 1u);
}

// The toast counts the photos that took the edits: an unchanged one counts, a failed save
// does not, and when no save succeeds there is no step and no toast.
TEST(Sync, TheToastCountsOnlyPhotosThatWereSaved) {
  Match f;
  f.select(4);
  f.sync({G::Crop});
  EXPECT_EQ(f.toasts().back(), "Edits given to other photos: 3");
  for (const std::int64_t id : {f.ids[1], f.ids[2], f.ids[3]}) {
    EXPECT_EQ(f.stored(id).settings.crop, f.source.crop);
    EXPECT_EQ(f.stored(id).settings.orientation, f.source.orientation) << "turns and flip";
  }

  // ids[1] already holds the tone values: unchanged, still counted.
  Match g;
  g.select(4);
  auto first = g.stored(g.ids[1]);
  first.settings = g.source;
  ASSERT_TRUE(catalog::save_photo(g.catalog(), g.ids[1], first));
  g.refuse_saves_of(g.ids[2]);
  g.sync({G::Tone});
  // ids[1] was unchanged and ids[3] was saved, which makes 2; ids[2] was refused. The step has a
  // single entry because ids[3] alone was written.
  EXPECT_EQ(g.toasts(), std::vector<std::string>{"Edits given to other photos: 2"});
  ASSERT_EQ(g.steps(), 1u);
  EXPECT_EQ(g.library().undo_stack.back().entries.size(), 1u);

  Match h;
  h.select(3);
  h.refuse_saves_of(h.ids[1]);
  h.refuse_saves_of(h.ids[2]);
  h.sync({G::Tone});
  EXPECT_EQ(h.steps(), 0u);
  EXPECT_TRUE(h.host.toasts.empty());
}

TEST(Sync, NeedsAnotherSelectedPhotoAndReadableSource) {
  Match f;
  f.select(1);
  f.sync({G::Tone});
  EXPECT_EQ(f.toasts(),
            std::vector<std::string>{"Select two or more photos first; the one you are on gives "
                                     "its edits to the others."});
  EXPECT_EQ(f.steps(), 0u);

  // A current photo whose row is gone: nothing changes, nothing is shown.
  f.select(3);
  // Three photos are selected, so the sync gets past the check for a second one and stops at
  // reading its source. The one toast counted below is the hint from the first call.
  f.exec(fmt::format("DELETE FROM photos WHERE id = {}", f.ids[0]));
  f.sync({G::Tone});
  EXPECT_EQ(f.steps(), 0u);
  EXPECT_EQ(f.host.toasts.size(), 1u);

  f.library().current.reset();
  f.sync({G::Tone});
  EXPECT_EQ(f.host.toasts.size(), 1u);
}

TEST(Copy, StoresTheCurrentPhotosSettingsAndReplacesTheLastCopy) {
  Match f;
  base::testing::TempFolder data;
  // The copy is also written here, as photo.json, so the folder has to be set before copying.
  f.host.data = data.path();
  confirm_groups(f.editor, f.host, GroupsSheet::Purpose::Copy, std::vector<G>{G::Tone}, "");
  ASSERT_TRUE(f.editor.store.copied);
  // The store gets the photo's whole settings, crop and clarity included, though Tone alone is
  // ticked; the ticks show in the file.
  EXPECT_EQ(f.editor.store.copied->settings, f.source);
  EXPECT_EQ(f.toasts(), std::vector<std::string>{"Edits copied."});
  const std::string first = base::testing::read_text(data.path() / "photo.json");

  f.library().current = f.ids[1];
  confirm_groups(f.editor, f.host, GroupsSheet::Purpose::Copy, std::vector<G>{G::Crop, G::Masks},
                 "");
  const std::string second = base::testing::read_text(data.path() / "photo.json");
  EXPECT_NE(first, second);
  EXPECT_EQ(second.find("\"tone\""), std::string::npos) << "the first copy is gone";
  EXPECT_NE(second.find("\"masks\""), std::string::npos);
  EXPECT_EQ(f.editor.store.copied->settings, settings::Settings{});
  EXPECT_EQ(f.steps(), 0u) << "copying is no change to photos";

  // An unreadable current photo copies the defaults.
  f.library().current = 999;
  confirm_groups(f.editor, f.host, GroupsSheet::Purpose::Copy, std::vector<G>{G::Tone}, "");
  EXPECT_EQ(f.editor.store.copied->settings, settings::default_settings());
}

}  // namespace
}  // namespace photo_app::library
