/*
 * Checks the exact wording of catalogue, image and sidecar errors, and the kind and text that
 * load_image_file returns when it cannot load a file. The first two tests build errors directly
 * and hand tables of actual and expected text to expect_texts. The LoadImageFile tests put real
 * files in a temporary folder, or make a read fail through replaced file operations, and look at
 * what comes back; the last one covers success at full and at reduced size. Texts are compared
 * whole, so rewording a message means changing its row here.
 */
#include "library/errors.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <string>
#include <vector>

#include "base/tests/fault_file_ops.h"
#include "catalog/catalog.h"
#include "imageio/picture_file.h"
#include "library/testing/fixtures.h"

namespace photo_app::library {
namespace {

using imageio::ImageError;
using imageio::ImageLoadError;
using Kind = ImageLoadError::Kind;

struct TextCase {
  const char* name;
  std::string got;
  std::string want;
};

// EXPECT_EQ rather than ASSERT_EQ lets the loop go on after a wrong text, so one run reports every
// row that differs. The trace adds the row's name, since all rows fail at the same source line.
void expect_texts(const std::vector<TextCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

TEST(ErrorTexts, CatalogueErrors) {
  using catalog::CatalogError;
  using catalog::sql::SqliteFailure;
  const CatalogError locked = catalog::classify_open_error({SQLITE_BUSY, "database is locked"});
  const CatalogError not_a_db =
      catalog::classify_open_error({SQLITE_NOTADB, "file is not a database"});
  // An extended result code: its low byte is SQLITE_CORRUPT (779 & 255 = 11). It has to count as
  // damage too, so comparing only with the plain code would not be enough.
  const CatalogError corrupt =
      catalog::classify_open_error({SQLITE_CORRUPT_INDEX, "database disk image is malformed"});
  // A lock says nothing about the file's contents, so busy keeps the general Sqlite kind, while
  // the other two count as damage and get the other wording.
  EXPECT_EQ(locked.kind, catalog::CatalogErrorKind::Sqlite);
  EXPECT_TRUE(catalog::is_damage(not_a_db));
  EXPECT_TRUE(catalog::is_damage(corrupt));
  expect_texts({
      {"busy", locked.message(), "the library could not be read: database is locked"},
      {"not a database", not_a_db.message(), "the library is damaged: file is not a database"},
      {"corrupt", corrupt.message(), "the library is damaged: database disk image is malformed"},
      {"check", CatalogError::damaged("row 3 missing from index").message(),
       "the library is damaged: row 3 missing from index"},
      {"io", CatalogError::from_io(base::IoError::system(EACCES)).message(),
       "the library could not be written: Permission denied"},
      {"newer", CatalogError::newer_version(9).message(),
       "the library was made by a newer version of the app (version 9)"},
      {"no photo", CatalogError::no_such_photo().message(), "no such photo"},
  });
}

TEST(ErrorTexts, ImageSidecarAndCatalogueAsFileErrors) {
  // Wrapped errors build their text from the outside in: decode_failed puts its own prefix before
  // the full text of the ImageError inside it. The sidecar I/O row is different, giving the
  // system's text with no prefix.
  expect_texts({
      {"not there", ImageLoadError::of(Kind::NotFound).message(), "the file is not there"},
      {"too large", ImageLoadError::of(Kind::FileTooLarge).message(), "the file is too large"},
      {"raw", ImageLoadError::of(Kind::CameraRaw).message(),
       "camera raw files cannot be opened yet"},
      {"io", ImageLoadError::read_failed(base::IoError::system(EISDIR)).message(),
       "the file could not be read: Is a directory"},
      {"picture", ImageLoadError::decode_failed(ImageError::damaged("bad huffman")).message(),
       "the picture could not be read: the image is damaged: bad huffman"},
      {"colours", ImageLoadError::of(Kind::ColourFailed).message(),
       "the picture's colours could not be read"},
      {"unsupported", ImageError::unsupported().message(), "this kind of image is not supported"},
      {"image too large", ImageError::too_large("decoder limits").message(),
       "the image is too large: decoder limits"},
      {"write", ImageError::write_failed("disk full").message(),
       "the image could not be written: disk full"},
      {"codec", ImageError::no_codec("HEIF").message(),
       "this computer cannot read or write HEIF images"},
      {"virtual copy", SidecarError::virtual_copy().message(),
       "a virtual copy shares its original's file and writes no sidecar"},
      {"foreign", SidecarError::foreign("/photos/a.jpg.xmp").message(),
       "/photos/a.jpg.xmp was written by another app and is left as it is"},
      {"sidecar io", SidecarError::io_error(base::IoError::system(EROFS)).message(),
       "Read-only file system"},
      {"catalogue as a file's",
       catalog_error_text(catalog::CatalogError::no_such_photo()).message(),
       "the file could not be read: no such photo"},
  });
  // The kind is ReadFailed even though the cause is a missing photo; the catalogue's text survives
  // as the detail after the colon.
  EXPECT_EQ(catalog_error_text(catalog::CatalogError::no_such_photo()).kind, Kind::ReadFailed);
}

// GoogleTest builds a new fixture object for each test, so each has its own folder and names such
// as photo.png can be reused.
class LoadImageFile : public ::testing::Test {
 protected:
  base::testing::TempFolder folder;

  // A sparse file of `size` bytes: no disk space, and no picture in it.
  std::filesystem::path sparse(const std::string& name, std::uint64_t size) {
    const auto path = folder / name;
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    // Growing an empty file with ftruncate leaves a hole that reads back as zeros. The checks here
    // are EXPECT because ASSERT needs a function returning void.
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
    return path;
  }
};

TEST_F(LoadImageFile, RefusesAboveOneGibibyteAndReadsExactlyOne) {
  const auto over =
      load_image_file(sparse("over.png", imageio::kMaxPictureFileBytes + 1), false, 0);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message(), "the file is too large");
  // Exactly 1 GiB is read; its zeros are then no picture.
  const auto at = load_image_file(sparse("at.png", imageio::kMaxPictureFileBytes), false, 0);
  ASSERT_FALSE(at);
  EXPECT_EQ(at.error().kind, Kind::DecodeFailed);
}

TEST_F(LoadImageFile, NamesWhyAFileCannotBeRead) {
  struct Case {
    const char* name;
    std::filesystem::path path;
    Kind kind;
    std::string text;
  };
  std::filesystem::create_directories(folder / "dir.png");
  // The raw file is never created, yet it must report CameraRaw and not NotFound: the name decides
  // before the file's absence does.
  const std::vector<Case> cases = {
      {"missing raw file", folder / "IMG_0001.CR3", Kind::CameraRaw,
       "camera raw files cannot be opened yet"},
      {"missing file", folder / "gone.jpg", Kind::NotFound, "the file is not there"},
      {"a folder", folder / "dir.png", Kind::ReadFailed,
       "the file could not be read: Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = load_image_file(c.path, true, 1024);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, c.kind);
    EXPECT_EQ(r.error().message(), c.text);
  }
}

TEST_F(LoadImageFile, AReadFaultGivesTheSystemsText) {
  const auto path = folder / "photo.png";
  testing::write_picture(path, 4, 4);
  base::testing::FaultFileOps faults;
  // Declared after faults, so it is destroyed first and the replacement never outlives the object
  // it points to. The picture is written beforehand, with the usual operations.
  base::ScopedFileOps use(faults);
  faults.arm(base::testing::FileCall::Read, 1, EIO);
  const auto r = load_image_file(path, false, 0);
  // Disarming has to come before the last load below, which still runs while the replacement is in
  // place.
  EXPECT_TRUE(faults.disarm());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "the file could not be read: Input/output error");
  EXPECT_TRUE(load_image_file(path, false, 0));  // the file itself is fine
}

TEST_F(LoadImageFile, DecodesAtFullSizeOrReducedToTheLongEdge) {
  const auto path = folder / "photo.png";
  testing::write_picture(path, 300, 200);
  // With the flag false the long edge of 100 is ignored and the picture stays 300 x 200.
  const auto full = load_image_file(path, false, 100);
  ASSERT_TRUE(full) << full.error().message();
  ASSERT_TRUE(full->image);
  EXPECT_EQ(full->image->width(), 300u);
  EXPECT_EQ(full->image->height(), 200u);
  EXPECT_EQ(full->image->samples().size(), 300u * 200u * 3u);

  const auto reduced = load_image_file(path, true, 100);
  ASSERT_TRUE(reduced) << reduced.error().message();
  EXPECT_EQ(reduced->image->width(), 100u);
  // The long edge goes from 300 to 100, a third, and 200 / 3 = 66.7 is rounded up, not to a
  // truncated 66.
  EXPECT_EQ(reduced->image->height(), 67u);  // ceil(200 / 3)
  EXPECT_EQ(reduced->width, 300u);           // the photo's own size stays
  EXPECT_EQ(reduced->height, 200u);
  EXPECT_TRUE(render::well_formed(*reduced->image));
}

}  // namespace
}  // namespace photo_app::library
