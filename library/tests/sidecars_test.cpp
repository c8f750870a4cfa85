/*
 * Checks when edits write XMP sidecars beside the photos, and what happens when a file cannot or
 * must not be written. Most tests go through the ordinary edit calls and then compare the files on
 * disk, the toasts and the log; one calls write_sidecars directly for its counts. The catalogue
 * change comes first and stands whatever happens to the file. Failures are logged photo by photo
 * but gathered into one toast.
 */
#include "library/sidecars.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/tests/fault_file_ops.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "catalog/xmp_read.h"
#include "library/edits.h"
#include "library/testing/fixtures.h"

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;
using testing::LogRecord;

// The placeholder takes the number of failed photos. The tests compare the whole message, so the
// wording must match the editor's exactly.
constexpr std::string_view kFailedToast =
    "XMP files that could not be written: {}. Check that the photo folders can be written to.";

// Three photos with sidecars switched on, none of them with a sidecar yet.
struct Sidecars : testing::LibraryFixture {
  Sidecars() {
    host.prefs.sidecars = true;
    ids = add_photos(3);
    reload();
  }
  // The index counts from 0 and the file names from 1: index 0 is p01.png. This has to agree with
  // the names add_photos gives.
  fs::path photo_path(int i) const {
    return folder.path() / "photos" / fmt::format("p{:02}.png", i + 1);
  }
  // The suffix is added to the full file name, giving p01.png.xmp, so photos that differ only in
  // their extension do not share a sidecar.
  fs::path xmp(int i) const { return catalog::sidecar_path(photo_path(i)); }
  std::vector<std::int64_t> ids;
};

TEST(Sidecars, AreWrittenForEveryTargetAndReadByOtherPrograms) {
  Sidecars f;
  f.library().selection = {f.ids[0]};
  ASSERT_TRUE(set_rating(f.editor, f.host, 4));
  f.library().selection = {f.ids[0], f.ids[1]};
  // The first photo already has four stars, so the undo step holds one entry although two photos
  // are targets.
  ASSERT_TRUE(set_rating(f.editor, f.host, 4));  // only the second photo changes
  EXPECT_EQ(f.library().undo_stack.back().entries.size(), 1u);
  EXPECT_TRUE(fs::exists(f.xmp(0)));
  EXPECT_TRUE(fs::exists(f.xmp(1))) << "every target gets its sidecar";
  EXPECT_FALSE(fs::exists(f.xmp(2)));
  EXPECT_TRUE(f.host.toasts.empty());
  EXPECT_EQ(f.xmp(0).filename(), "p01.png.xmp");

  auto values = catalog::read_sidecar(f.photo_path(1));
  ASSERT_TRUE(values);
  EXPECT_EQ(values->rating, 4);

  // Placed after the checks with our own reader, so that those run even where exiftool is missing.
  ZV_REQUIRE_TOOLS(base::testing::have_tool("exiftool"), "exiftool is not installed");
  const auto out = base::testing::run_tool({"exiftool", "-s3", "-XMP:Rating", f.xmp(1).string()});
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, "4\n");
}

// The listed photos' sidecars come from the rows' refresh; a target the list does not show is
// read for its sidecar alone, and each target gets exactly one file with its stored values.
TEST(Sidecars, ListedAndUnlistedTargetsGetTheirStoredValues) {
  Sidecars f;
  // Only the list in memory loses the third photo; its catalogue row stays and can still be edited
  // by id.
  std::erase_if(f.library().photos,
                [&](const catalog::PhotoRow& row) { return row.id == f.ids[2]; });
  // The list was changed by hand, so its revision has to be raised by hand too.
  ++f.library().list_revision;
  ASSERT_TRUE(
      edit_photos(f.editor, f.host,
                  Edit{.label = "Stars", .targets = std::vector<std::int64_t>{f.ids[2], f.ids[0]}},
                  [](catalog::PhotoEdits& e) {
                    e.rating = 2;
                    e.settings.exposure = 1.5f;
                  }));
  for (const int i : {0, 2}) {
    auto values = catalog::read_sidecar(f.photo_path(i));
    ASSERT_TRUE(values) << i;
    EXPECT_EQ(values->rating, 2);
    // The settings are optional in a sidecar, so their presence is asserted before they are read.
    ASSERT_TRUE(values->settings);
    EXPECT_EQ(values->settings->exposure, 1.5f);
  }
  EXPECT_FALSE(fs::exists(f.xmp(1)));
  EXPECT_TRUE(f.host.toasts.empty());
}

// A file counts as ours by the marker in its text, and only up to a size limit. The second case
// starts with the marker but is followed by 5 MiB of blanks (5 << 20 bytes), and it is left alone
// like a foreign file.
TEST(Sidecars, AFileOfAnotherProgramIsLeftAsItIsAndCounted) {
  struct Case {
    const char* name;
    std::string content;
    bool replaced;
  };
  const std::string ours = "<x:xmpmeta photo=\"urn:x-velko:photo:1.0/\"/>";
  const Case cases[] = {
      {"ours", ours, true},
      {"ours but 5 MiB", ours + std::string(5 << 20, ' '), false},
      {"another program's", "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sidecars f;
    base::testing::write_text(f.xmp(0), c.content);
    f.library().selection = {f.ids[0]};
    ASSERT_TRUE(flag_selection(f.editor, f.host, Flag::Picked));
    EXPECT_EQ(f.stored(f.ids[0]).flag, Flag::Picked) << "the change stands";
    const std::string now = base::testing::read_text(f.xmp(0));
    if (c.replaced) {
      // The seeded text has no flag in it, so finding one proves that the file was written anew.
      EXPECT_NE(now.find("photo:flag"), std::string::npos);
      EXPECT_TRUE(f.host.toasts.empty());
      continue;
    }
    // Compared as a bool, because EXPECT_EQ would print both texts on failure, and one of them is
    // over 5 MiB long.
    EXPECT_TRUE(now == c.content) << "byte for byte";
    ASSERT_EQ(f.host.toasts.size(), 1u);
    EXPECT_EQ(f.host.toasts[0].message, fmt::format(kFailedToast, 1));
    EXPECT_TRUE(f.host.toasts[0].sticky);
    EXPECT_FALSE(f.host.toasts[0].action);
    const LogRecord warned{LogLevel::Warn, "photo_app::editor",
                           fmt::format("could not write the sidecar of {}: {} was written by "
                                       "another app and is left as it is",
                                       f.photo_path(0).string(), f.xmp(0).string())};
    EXPECT_EQ(f.host.logs(), std::vector<LogRecord>{warned});
  }
}

TEST(Sidecars, VirtualCopiesAndUnreadablePhotos) {
  Sidecars f;
  f.exec(
      fmt::format("INSERT INTO photos (folder, path, file_name, copy_of, copy_name) "
                  "SELECT folder, path, file_name, id, 'Copy 1' FROM photos WHERE id = {}",
                  f.ids[0]));
  // Has to follow the insert directly, on the same connection: another insert would change the id
  // it returns.
  const std::int64_t copy = f.catalog().connection().last_insert_rowid();
  // A foreign file waits at the path the copy shares with its original. Had the copy tried to
  // write, this would count as a failure, so two zero counts show that it was skipped.
  base::testing::write_text(f.xmp(0), "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>");

  // A virtual copy shares its original's file: no sidecar, no failure.
  EXPECT_EQ(write_sidecars(f.editor, f.host, std::vector<std::int64_t>{copy}),
            (SidecarCounts{0, 0}));
  EXPECT_TRUE(f.host.logs().empty());
  // The copy counts neither as written nor as failed. The one success is the second photo, and the
  // one failure is id 999, which has no row.
  EXPECT_EQ(write_sidecars(f.editor, f.host, std::vector<std::int64_t>{copy, f.ids[1], 999}),
            (SidecarCounts{1, 1}));
  const LogRecord unread{LogLevel::Warn, "photo_app::editor",
                         "could not read photo 999 for its sidecar: no such photo"};
  EXPECT_EQ(f.host.logs(), std::vector<LogRecord>{unread});
}

TEST(Sidecars, AFolderThatCannotBeWrittenFailsEveryPhotoInOneToast) {
  Sidecars f;
  base::testing::FaultFileOps faults;
  // Persistent from the first call on, so opening fails for all three photos and not just for the
  // first.
  faults.arm(base::testing::FileCall::Open, 1, EACCES, /*persistent=*/true);
  {
    // The faults apply only inside this block; the checks after it use the real file calls again.
    base::ScopedFileOps use(faults);
    f.library().selection = f.ids;
    ASSERT_TRUE(set_label(f.editor, f.host, 2));
  }
  EXPECT_EQ(f.stored(f.ids[2]).label, catalog::ColorLabel::Yellow);
  ASSERT_EQ(f.host.toasts.size(), 1u);
  EXPECT_EQ(f.host.toasts[0].message, fmt::format(kFailedToast, 3));
  EXPECT_TRUE(f.host.toasts[0].sticky);
  const auto logs = f.host.logs();
  // One log line for each photo, in the order of the selection, against a single toast with the
  // total.
  ASSERT_EQ(logs.size(), 3u);
  EXPECT_EQ(logs[2], (LogRecord{LogLevel::Warn, "photo_app::editor",
                                fmt::format("could not write the sidecar of {}: Permission denied",
                                            f.photo_path(2).string())}));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(fs::exists(f.xmp(i)));
}

TEST(Sidecars, SwitchedOffNoFileIsTouched) {
  Sidecars f;
  f.host.prefs.sidecars = false;
  // One of ours, which a change would replace with the sidecars on.
  const std::string ours = "<x:xmpmeta photo=\"urn:x-velko:photo:1.0/\"/>";
  base::testing::write_text(f.xmp(0), ours);
  // The first photo shows that an existing sidecar is not rewritten, the second that no new one is
  // created.
  f.library().selection = f.ids;
  ASSERT_TRUE(set_rating(f.editor, f.host, 2));
  EXPECT_EQ(base::testing::read_text(f.xmp(0)), ours);
  EXPECT_FALSE(fs::exists(f.xmp(1)));
  EXPECT_TRUE(f.host.toasts.empty());
  EXPECT_TRUE(f.host.logs().empty());
}

}  // namespace
}  // namespace photo_app::library
