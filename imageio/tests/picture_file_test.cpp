// Reading a photo's file: camera raw names refused before the file is touched, the 1 GiB cap at
// its exact edge (sparse files), missing and unreadable files, and file names' extensions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "base/file_ops.h"
#include "base/tests/temp_folder.h"
#include "imageio/load_image.h"
#include "imageio/picture_file.h"
#include "imageio/tests/picture_fixtures.h"
#include "imageio/tests/tiff_builder.h"

namespace imageio {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using Kind = ImageLoadError::Kind;

TEST(PictureFile, LowercaseExtension) {
  // A dot that opens a name starts no extension, but the second dot of "..jpg" does. A trailing
  // slash is ignored, so "/a/b.c/" gives "c". An extension that is not valid UTF-8 counts as none,
  // and lowering touches ASCII letters alone: É keeps its bytes C3 89.
  const std::pair<std::string, std::string> cases[] = {
      {"IMG.JPG", "jpg"}, {"a.b.TIFF", "tiff"},
      {".hidden", ""},    {"noext", ""},
      {"name.", ""},      {"..", ""},
      {".", ""},          {"dir/..", ""},
      {"dir.d/file", ""}, {"dir/file.PnG", "png"},
      {"/a/b.c/", "c"},   {"..jpg", "jpg"},
      {"x.\xff\xfe", ""}, {"x.J\xc3\x89PG", "j\xc3\x89pg"},
      {"", ""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(lowercase_extension(path), expected) << path;
}

TEST(PictureFile, CameraRawExtensions) {
  for (const char* p : {"photo.CR2", "a/b.dng", "x.3FR", "x.raw", "x.X3F", "x.mos", "x.nef"})
    EXPECT_TRUE(is_camera_raw_extension(p)) << p;
  // The whole extension has to match, so neither "cr" nor "cr22" counts as cr2, and a bare "cr2"
  // or ".cr2" has no extension at all.
  for (const char* p : {"x.tiff", "x.cr", "x.cr22", ".cr2", "cr2", "x.jpg", "x.dngx"})
    EXPECT_FALSE(is_camera_raw_extension(p)) << p;
}

class ReadImageBytes : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so no test sees another's files.
  base::testing::TempFolder dir_;
};

TEST_F(ReadImageBytes, CameraRawIsRefusedByItsNameAlone) {
  // Not there at all: had the file been looked at, this would be NotFound.
  auto missing = read_image_bytes(dir_ / "photo.CR2");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), ImageLoadError::of(Kind::CameraRaw));
  EXPECT_EQ(missing.error().message(), "camera raw files cannot be opened yet");

  // The content starts as a JPEG does, and the name must still decide.
  const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0};
  testing::write_file(dir_ / "photo.cr2", jpeg);
  auto present = read_image_bytes(dir_ / "photo.cr2");
  ASSERT_FALSE(present);
  EXPECT_EQ(present.error().kind, Kind::CameraRaw);
}

TEST_F(ReadImageBytes, RawDataNamedJpgIsWhatItsBytesSay) {
  // A TIFF structure, as most raw files are, named as a JPEG.
  testing::TiffBuilder t(false);
  // A single grey pixel of 8 bits, in a strip of one byte at offset 8. Any byte value there is a
  // valid grey.
  t.long_(0, 256, 1)
      .long_(0, 257, 1)
      .short_(0, 258, 8)
      .short_(0, 262, 1)
      .long_(0, 273, 8)
      .long_(0, 278, 1)
      .long_(0, 279, 1);
  testing::write_file(dir_ / "photo.jpg", t.build().bytes);
  auto bytes = read_image_bytes(dir_ / "photo.jpg");
  ASSERT_TRUE(bytes);
  // The extension passed along is "jpg", so a result of Tiff shows that the content outweighs it.
  auto loaded =
      load_image(*bytes, lowercase_extension(dir_ / "photo.jpg"), 1024, testing::kNoProfiles);
  ASSERT_TRUE(loaded) << loaded.error().message();
  EXPECT_EQ(loaded->format, ImageFormat::Tiff);
}

TEST_F(ReadImageBytes, MissingAndUnreadable) {
  auto missing = read_image_bytes(dir_ / "nothing.png");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), ImageLoadError::of(Kind::NotFound));
  EXPECT_EQ(missing.error().message(), "the file is not there");

  fs::create_directory(dir_ / "folder.png");
  auto folder = read_image_bytes(dir_ / "folder.png");
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), ImageLoadError::read_failed(base::IoError::system(EISDIR)));
  EXPECT_EQ(folder.error().message(), "the file could not be read: Is a directory");

  // A regular file stands where the path needs a folder. That gives ENOTDIR, which is reported as
  // a failed read and not as NotFound.
  testing::write_file(dir_ / "file", {1});
  auto through_file = read_image_bytes(dir_ / "file" / "x.png");
  ASSERT_FALSE(through_file);
  EXPECT_EQ(through_file.error(), ImageLoadError::read_failed(base::IoError::system(ENOTDIR)));
}

TEST_F(ReadImageBytes, FollowsLinks) {
  testing::write_file(dir_ / "real.png", {1, 2, 3});
  fs::create_symlink(dir_ / "real.png", dir_ / "link.png");
  auto bytes = read_image_bytes(dir_ / "link.png");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, (Bytes{1, 2, 3}));
}

// Reads in pieces of at most 7 bytes, interrupted once; or fails every read.
class AwkwardReads final : public base::FileOps {
 public:
  bool fail = false;
  base::Result<std::size_t, base::IoError> read(int fd, void* buffer, std::size_t size) override {
    // Tested before the interruption, so that setting fail gives EIO on each read whatever
    // happened earlier.
    if (fail) return base::fail(base::IoError::system(EIO));
    if (!interrupted_) {
      interrupted_ = true;
      return base::fail(base::IoError::system(EINTR));
    }
    // Passes on to the real read with a smaller size. A file of 1000 bytes thus takes at least 143
    // reads with data, 142 of 7 bytes and one of 6.
    return FileOps::read(fd, buffer, std::min<std::size_t>(size, 7));
  }

 private:
  bool interrupted_ = false;
};

TEST_F(ReadImageBytes, ShortAndInterruptedReadsStillGiveTheWholeFile) {
  Bytes content(1000);
  // The values repeat after 256 bytes, which is no multiple of 7, so a piece lost, doubled or out
  // of place changes the content.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = std::uint8_t(i * 7);
  testing::write_file(dir_ / "x.png", content);
  // Declared before scoped, so that it is destroyed after it and outlives its use there.
  AwkwardReads ops;
  base::ScopedFileOps scoped(ops);
  auto bytes = read_image_bytes(dir_ / "x.png");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, content);
  ops.fail = true;
  auto failed = read_image_bytes(dir_ / "x.png");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), ImageLoadError::read_failed(base::IoError::system(EIO)));
  EXPECT_EQ(failed.error().message(), "the file could not be read: Input/output error");
}

TEST_F(ReadImageBytes, OneGibibyteIsReadOneByteMoreIsNot) {
  const auto sparse = [&](const std::string& name, off_t size) {
    const auto path = dir_ / name;
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to return
    // the path.
    EXPECT_GE(fd, 0);
    // Growing the file by ftruncate writes no data, so a gibibyte takes next to no disk space
    // where sparse files are supported.
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    return path;
  };
  // The type is widened before the shift: 2^30 is 1073741824 bytes, and the cap itself is still
  // allowed.
  const off_t cap = off_t{1} << 30;
  auto too_long = read_image_bytes(sparse("over.png", cap + 1));
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error(), ImageLoadError::of(Kind::FileTooLarge));
  EXPECT_EQ(too_long.error().message(), "the file is too large");

  // This read succeeds and holds the whole gibibyte in memory, which the machine running the test
  // must have free.
  auto exact = read_image_bytes(sparse("exact.png", cap));
  ASSERT_TRUE(exact) << exact.error().message();
  EXPECT_EQ(exact->size(), std::size_t(cap));
}

}  // namespace
}  // namespace imageio
