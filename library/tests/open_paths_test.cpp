// What reaches the library from outside: a library folder among handed-over paths, one sample
// photo or several, and the prompt, sheet and confirmation of a chosen import.
#include "library/open_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/tests/temp_folder.h"
#include "library/testing/fake_host.h"
#include "library/testing/fixtures.h"

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;
using base::testing::write_text;
using testing::FakeHost;

// An Editor without a library, with a data, a Pictures and a samples folder.
struct Handoff {
  // Creates just the Pictures folder. The data and samples paths are only named here; what needs
  // them has to create them.
  Handoff() {
    fs::create_directories(folder.path() / "Pictures");
    host.data = folder.path() / "data";
    host.pictures = folder.path() / "Pictures";
    host.samples = folder.path() / "samples";
  }
  // A path below the samples folder in the folder of its album, which is how a photo is recognised
  // as a sample.
  fs::path sample(const std::string& name) const {
    return folder.path() / "samples" / "Quebec" / name;
  }
  // The order of these members matters. The host refers to the editor, so the editor is built
  // first and destroyed after it, and the folder outlives both, so an open library is closed
  // before its files are removed.
  base::testing::TempFolder folder;
  EditorState editor;
  FakeHost host{editor};
};

TEST(OpenPaths, ALibraryFolderAmongPhotosOnlyOpensTheLibrary) {
  Handoff h;
  const fs::path library = h.folder.path() / "Trip.tarnu";
  fs::create_directories(library);
  // A real picture, so an import would have had something to start on if the library folder did
  // not take precedence.
  testing::write_picture(h.folder.path() / "a.png", 8, 6);
  const std::vector<fs::path> paths = {h.folder.path() / "a.png", library};
  open_paths(h.editor, h.host, paths);
  ASSERT_TRUE(h.editor.library);
  EXPECT_EQ(h.editor.library->catalog.folder(), library);
  EXPECT_TRUE(h.host.started_jobs.empty());
}

TEST(OpenPaths, OneSamplePhotoOpensInItsAlbumTwoImportAsPlainFiles) {
  Handoff h;
  testing::write_picture(h.sample("Lavender field.jpg"), 8, 6);
  testing::write_picture(h.sample("Field at sunset.jpg"), 10, 6);
  testing::write_picture(h.sample("notes.jpg"), 12, 6);

  // Two samples at once are treated like any other files: no album and no editor, just an import
  // with its toast.
  const std::vector<fs::path> two = {h.sample("Lavender field.jpg"),
                                     h.sample("Field at sunset.jpg")};
  open_paths(h.editor, h.host, two);
  ASSERT_TRUE(h.editor.library);  // the default library, made on first need
  EXPECT_FALSE(h.editor.pending_sample_import);
  h.host.run_until_idle();
  EXPECT_EQ(h.host.toasts.back().message, "2 photos imported.");
  EXPECT_EQ(h.editor.mode, Mode::Library);
  EXPECT_TRUE(h.editor.library->albums.empty());

  bool followed = false;
  // This photo is already in the library from the plain import. Opening it as a sample still has
  // to create the album and make the photo current, and the callback runs once that is done, not
  // when the call returns.
  open_sample_photo(h.editor, h.host, h.sample("Field at sunset.jpg"),
                    [&followed](EditorState&, LibraryHost&) { followed = true; });
  ASSERT_TRUE(h.editor.pending_sample_import);
  h.host.run_until_idle();
  EXPECT_TRUE(followed);
  EXPECT_EQ(h.editor.mode, Mode::Edit);
  ASSERT_EQ(h.editor.library->albums.size(), 1u);
  EXPECT_EQ(h.editor.library->albums[0].name, "Summer in Quebec");
  ASSERT_TRUE(h.editor.library->current);
  EXPECT_EQ(h.editor.library->find_row(*h.editor.library->current)->file_name,
            "Field at sunset.jpg");
}

TEST(ChooseAndImport, PromptSheetAndConfirmation) {
  Handoff h;
  const fs::path card = h.folder.path() / "card";
  testing::write_picture(card / "a.png", 8, 6);
  testing::write_picture(card / "b.png", 9, 6);
  write_text(card / "c.dng", "raw");
  // The answer the fake host will give to the next path prompt.
  h.host.scripted_paths.push_back(std::vector<fs::path>{card});
  choose_and_import(h.editor, h.host);
  ASSERT_TRUE(h.editor.library);
  ASSERT_EQ(h.host.path_prompts.size(), 1u);
  EXPECT_EQ(h.host.path_prompts[0].prompt, "Choose photos or folders");
  EXPECT_TRUE(h.host.path_prompts[0].files && h.host.path_prompts[0].folders &&
              h.host.path_prompts[0].multiple);
  h.host.run_until_idle();
  ASSERT_EQ(h.host.sheets.size(), 1u);
  // Refers to an element of the host's list, so it is read before anything could add another
  // sheet.
  const auto& sheet = std::get<ImportSheet>(h.host.sheets[0]);
  // Counts the two pictures; the .dng is counted as raw and not among the found ones.
  EXPECT_EQ(sheet.found, 2u);
  EXPECT_EQ(sheet.raw, 1u);
  EXPECT_FALSE(sheet.destination);
  EXPECT_FALSE(sheet.copy);

  const fs::path into = h.folder.path() / "Pictures" / "Imported";
  // Giving a destination means copying: the folder is remembered in the store and the copy
  // preference is switched on, though the sheet offered neither.
  confirm_import(h.editor, h.host, sheet.paths, into);
  EXPECT_EQ(h.editor.store.import_folder, into);
  EXPECT_TRUE(h.host.prefs.import_copy);
  h.host.run_until_idle();
  EXPECT_EQ(h.host.toasts.back().message, "2 photos imported. 1 camera raw file skipped.");

  // Nothing there: the notice, no sheet.
  const fs::path empty = h.folder.path() / "empty";
  fs::create_directories(empty);
  const fs::path paths[] = {empty};
  show_import_sheet(h.editor, h.host, paths);
  EXPECT_EQ(h.host.sheets.size(), 1u);
  EXPECT_EQ(h.host.toasts.back().message, "No photos there that the app can open.");
}

}  // namespace
}  // namespace photo_app::library
