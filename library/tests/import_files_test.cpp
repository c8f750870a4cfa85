// The per-file rules of an import: collection order and what it passes over, the content hash
// against b3sum, capture facts from EXIF, the XMP values adopted, and names of copies, which
// never replace a file.
#include "library/jobs/import_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/file_ops.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "catalog/tests/catalog_fixture.h"
#include "imageio/picture_file.h"
#include "imageio/tests/tiff_builder.h"
#include "library/tests/import_fixtures.h"

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;
using base::testing::TempFolder;
using base::testing::write_text;
using testing::rated_packet;

// The functions an import applies to single files are run directly on temporary folders, with no
// library or job. Expected values come from elsewhere where possible: hashes from b3sum over a
// stream built here, EXIF blocks from a TIFF builder. Races and failing disks are staged by
// FileOps subclasses that a ScopedFileOps puts in place for one scope. This helper supplies
// repeatable content: a multiply-and-add step per byte, keeping bits 16 to 23 because the low bits
// of such a sequence repeat soon.
std::string bytes_of(std::size_t size, unsigned seed) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    text[i] = static_cast<char>(seed >> 16);
  }
  return text;
}

TEST(CollectImageFiles, SortedWalkPassesOverDotsLibrariesAndLinks) {
  TempFolder temp;
  const fs::path root = temp / "photos";
  const fs::path outside = temp / "outside";
  // Near misses are mixed in: an extension that is a bare dot, a raw extension with one letter too
  // many, a hidden file, and pictures inside a dot folder and a .tarnu folder.
  for (const char* name :
       {"b.jpg", "c.tif", "PHOTO.JPG", "photo.jpeg", "photo.", "x.dng", "x.dngx", ".hidden.jpg",
        "notes.txt", "a/z.png", "a/y.PNG", ".dots/in.jpg", "Old.tarnu/in.jpg"}) {
    fs::create_directories((root / name).parent_path());
    write_text(root / name, "x");
  }
  fs::create_directories(outside);
  write_text(outside / "o.jpg", "x");
  fs::create_symlink(outside / "o.jpg", root / "link.jpg");
  fs::create_symlink(outside, root / "linked");
  fs::create_symlink(outside / "o.jpg", temp / "chosen.jpg");

  // A link chosen by the user is read, though the links met during the walk are passed over. The
  // missing path adds nothing and does not stop the rest.
  const std::vector<fs::path> chosen = {root, temp / "chosen.jpg", temp / "missing.jpg"};
  const FoundFiles found = collect_image_files(chosen);
  // Names sort by byte, so capitals come before small letters and PHOTO.JPG precedes the folder a.
  // Chosen paths keep their own order, which puts chosen.jpg after everything from root.
  const std::vector<fs::path> expected = {root / "PHOTO.JPG", root / "a/y.PNG", root / "a/z.png",
                                          root / "b.jpg",     root / "c.tif",   root / "photo.jpeg",
                                          temp / "chosen.jpg"};
  EXPECT_EQ(found.files, expected);
  // Just x.dng counts; x.dngx is treated like any other unknown file.
  EXPECT_EQ(found.raw_skipped, 1u);
  EXPECT_FALSE(found.truncated);
}

TEST(CollectImageFiles, ReadsThirtyTwoLevelsBelowAChosenFolder) {
  TempFolder temp;
  fs::path folder = temp / "top";
  // Depth 0 is the chosen folder itself, so 34 files are written, f00 to f33. The walk returns f00
  // to f32, which is 33 files, and leaves out the one 33 levels down.
  for (int depth = 0; depth <= 33; ++depth) {
    fs::create_directories(folder);
    write_text(folder / fmt::format("f{:02}.jpg", depth), "x");
    folder /= "d";
  }
  const std::vector<fs::path> chosen = {temp / "top"};
  const FoundFiles found = collect_image_files(chosen);
  ASSERT_EQ(found.files.size(), 33u);
  // "d" sorts before the files, so the deepest comes first.
  EXPECT_EQ(found.files.front().filename(), "f32.jpg");
  EXPECT_EQ(found.files.back().filename(), "f00.jpg");
}

TEST(ImportExtensions, PicturesAndRawByName) {
  struct Case {
    const char* name;
    bool picture;
    bool raw;
  };
  // The name .jpg counts as a stem without an extension, as std::filesystem has it. Raw names are
  // no pictures here, so a file falls into one group or neither.
  for (const Case& c :
       {Case{"PHOTO.JPG", true, false}, Case{"photo.jpeg", true, false},
        Case{"photo.Hif", true, false}, Case{"photo.", false, false}, Case{".jpg", false, false},
        Case{"photo", false, false}, Case{"x.dng", false, true}, Case{"x.dngx", false, false},
        Case{"x.CR3", false, true}}) {
    EXPECT_EQ(has_image_extension(c.name), c.picture) << c.name;
    EXPECT_EQ(imageio::is_camera_raw_extension(c.name), c.raw) << c.name;
  }
}

// The stream the hash covers, built here by its rule and hashed by b3sum.
std::string b3sum_of_stream(const TempFolder& temp, const std::string& file) {
  const std::uint64_t size = file.size();
  std::string stream;
  // The size leads as eight bytes, lowest first: 70'000 is 0x11170 and gives 70 11 01 and then
  // five zero bytes.
  for (int i = 0; i < 8; ++i) stream.push_back(static_cast<char>(size >> (8 * i)));
  stream += file.substr(0, std::min<std::size_t>(file.size(), 65'536));
  if (size > 65'536) {
    // The tail never reaches back into the head. A file of 70'000 bytes has a tail of 4'464 bytes,
    // and one of 200'000 has its last 65'536.
    const std::size_t tail = std::min<std::size_t>(file.size() - 65'536, 65'536);
    stream += file.substr(file.size() - tail);
  }
  write_text(temp / "stream", stream);
  const auto out = base::testing::run_tool({"b3sum", "--no-names", (temp / "stream").string()});
  // The hash under test is the first 32 hex digits of the digest, which is 128 bits.
  return out ? out->substr(0, 32) : "";
}

TEST(HashFile, MatchesB3sumOfSizeHeadAndTail) {
  ZV_REQUIRE_TOOLS(base::testing::have_tool("b3sum"), "b3sum");
  TempFolder temp;
  // The sizes cover an empty file, a tail shorter than 64 KiB, a head and tail that just meet, and
  // a gap of 68'928 bytes between them.
  for (std::size_t size : {0u, 70'000u, 131'072u, 200'000u}) {
    const std::string content = bytes_of(size, static_cast<unsigned>(size));
    write_text(temp / "photo.jpg", content);
    const auto hash = hash_file(temp / "photo.jpg");
    ASSERT_TRUE(hash) << size << ": " << hash.error().message();
    EXPECT_EQ(*hash, b3sum_of_stream(temp, content)) << size;
  }
}

TEST(HashFile, MiddleOfALargeFileIsNotHashedAndErrorsComeBack) {
  TempFolder temp;
  std::string content = bytes_of(200'000, 5);
  write_text(temp / "a.jpg", content);
  // For this size the head ends at 65'536 and the tail starts at 134'464, so the changed byte lies
  // in the part left out.
  content[100'000] = static_cast<char>(content[100'000] ^ 1);
  write_text(temp / "b.jpg", content);
  EXPECT_EQ(hash_file(temp / "a.jpg"), hash_file(temp / "b.jpg"));

  const auto missing = hash_file(temp / "missing.jpg");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), base::IoError::system(ENOENT));
}

TEST(HashFile, AFileThatShrinksFailsToFillTheBuffer) {
  TempFolder temp;
  write_text(temp / "photo.jpg", bytes_of(200'000, 9));
  // Cuts the file short at the first read, as if it shrank after its size was taken.
  struct ByPath : base::FileOps {
    fs::path path;
    bool cut = false;
    base::Result<std::size_t, base::IoError> read(int fd, void* buffer, std::size_t size) override {
      // The file is cut once, then the real read goes ahead and finds at most 1000 bytes where
      // 200'000 were measured. The short read has to surface as an error, not as a hash of less
      // data.
      if (!cut) {
        cut = true;
        fs::resize_file(path, 1000);
      }
      return FileOps::read(fd, buffer, size);
    }
  } shrink;
  shrink.path = temp / "photo.jpg";
  // The path must be set before this line puts the reader in place. As the later local, it is also
  // taken down before the object it points to.
  base::ScopedFileOps use(shrink);
  const auto hash = hash_file(temp / "photo.jpg");
  ASSERT_FALSE(hash);
  EXPECT_EQ(hash.error().message(), "failed to fill whole buffer");
}

// Facts to put into a test block; an empty text or missing exposure leaves that tag out
// altogether.
struct ExifFacts {
  std::string make;
  std::string model;
  std::string date;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> exposure;
};

std::vector<std::uint8_t> exif_block(const ExifFacts& facts) {
  imageio::testing::TiffBuilder b(false);
  const int exif = b.add_ifd();
  if (!facts.make.empty()) b.ascii(0, 0x010F, facts.make);
  if (!facts.model.empty()) b.ascii(0, 0x0110, facts.model);
  // Make and model sit in the first directory, while date and exposure sit in a second one that a
  // reader reaches through this pointer. It is written even when the second directory is empty.
  b.pointer(0, 0x8769, exif);
  if (!facts.date.empty()) b.ascii(exif, 0x9003, facts.date);
  if (facts.exposure) b.rationals(exif, 0x829A, {*facts.exposure});
  return b.build().bytes;
}

TEST(ReadPhotoMetadata, CaptureFactsFromExifAndTheFileTime) {
  const catalog::testing::LocalZone zone("UTC-3");  // three hours east of UTC
  // 2024-03-05 14:07:09 UTC, 17:07:09 in that zone.
  const auto modified = std::chrono::system_clock::time_point(std::chrono::seconds(1'709'647'629));
  const std::string file_time = "2024-03-05T17:07:09";
  struct Case {
    std::string name;
    std::optional<ExifFacts> exif;
    std::string taken, camera, shutter;
  };
  // A date that is not exactly in the EXIF shape is dropped whole and the file time stands in.
  // Exposures below a second are reduced to a unit fraction, 10/30 to 1/3; longer ones become
  // plain seconds, 5/2 to 2.5. A zero denominator gives no text.
  const Case cases[] = {
      {"EXIF date", ExifFacts{.date = "2024:07:14 09:30:00"}, "2024-07-14T09:30:00", "", ""},
      {"no EXIF block", std::nullopt, file_time, "", ""},
      {"date of another shape", ExifFacts{.date = "2024-07-14 09:30:00"}, file_time, "", ""},
      {"date with letters", ExifFacts{.date = "2024:07:14 09:3x:00"}, file_time, "", ""},
      {"model repeats the make", ExifFacts{.make = "Canon", .model = "Canon EOS R6"}, file_time,
       "Canon EOS R6", ""},
      {"make and model", ExifFacts{.make = "FUJIFILM", .model = "X-T5"}, file_time, "FUJIFILM X-T5",
       ""},
      {"model alone", ExifFacts{.model = "X-T5"}, file_time, "X-T5", ""},
      {"1/250 s", ExifFacts{.exposure = std::pair{1u, 250u}}, file_time, "", "1/250"},
      {"10/30 s", ExifFacts{.exposure = std::pair{10u, 30u}}, file_time, "", "1/3"},
      {"2 s", ExifFacts{.exposure = std::pair{2u, 1u}}, file_time, "", "2"},
      {"2.5 s", ExifFacts{.exposure = std::pair{5u, 2u}}, file_time, "", "2.5"},
      {"zero denominator", ExifFacts{.exposure = std::pair{1u, 0u}}, file_time, "", ""},
  };
  for (const Case& c : cases) {
    // The view only points into this block, so the block has to live until the metadata is read.
    std::optional<std::vector<std::uint8_t>> block;
    if (c.exif) block = exif_block(*c.exif);
    std::optional<std::span<const std::uint8_t>> view;
    if (block) view = std::span<const std::uint8_t>(*block);
    const catalog::CaptureInfo info = read_photo_metadata(view, modified);
    EXPECT_EQ(info.taken, c.taken) << c.name;
    EXPECT_EQ(info.camera, c.camera) << c.name;
    EXPECT_EQ(info.shutter, c.shutter) << c.name;
  }
  // Bytes that are no EXIF at all count as no block: the file time is used and the other facts
  // stay empty.
  const std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'e', 'x', 'i', 'f'};
  const catalog::CaptureInfo rejected = read_photo_metadata(std::span(junk), modified);
  EXPECT_EQ(rejected.taken, file_time);
  EXPECT_EQ(rejected.camera, "");
  EXPECT_FALSE(rejected.iso);
}

TEST(ImportSidecarValues, SidecarWinsThenTheEmbeddedPacket) {
  catalog::XmpValues sidecar;
  sidecar.rating = 2;
  const std::string packet = rated_packet(4);
  // The two ratings differ so the result tells which source was used.
  EXPECT_EQ(import_sidecar_values(sidecar, packet)->rating, 2);
  const auto embedded = import_sidecar_values(std::nullopt, packet);
  ASSERT_TRUE(embedded);
  EXPECT_EQ(embedded->rating, 4);
  // A packet that cannot be parsed yields no values, the same as having no packet, rather than an
  // error or a rating of zero.
  EXPECT_FALSE(import_sidecar_values(std::nullopt, std::string_view("<x:xmpmeta")));
  EXPECT_FALSE(import_sidecar_values(std::nullopt, std::nullopt));
}

TEST(CopyToFreeName, NumbersAfterTheStemAndKeepsAMissingExtension) {
  TempFolder temp;
  write_text(temp / "IMG.jpg", "new photo");
  write_text(temp / "plain", "no extension");
  const fs::path into = temp / "into";
  fs::create_directories(into);
  // Each copy occupies its name, so the next turn must find the following one; numbering starts at
  // 2. free_file_name only looks and reserves nothing, which is why the copy right after it gets
  // the same name.
  for (const char* expected : {"IMG.jpg", "IMG-2.jpg", "IMG-3.jpg"}) {
    EXPECT_EQ(free_file_name(into, "IMG.jpg"), into / expected);
    const auto copied = copy_to_free_name(temp / "IMG.jpg", into, "IMG.jpg");
    ASSERT_TRUE(copied) << copied.error().message();
    EXPECT_EQ(*copied, into / expected);
    EXPECT_EQ(base::testing::read_text(*copied), "new photo");
  }
  ASSERT_TRUE(copy_to_free_name(temp / "plain", into, "plain"));
  // The copy above took the bare name, so this one gets the number at the end, with no dot added.
  EXPECT_EQ(*copy_to_free_name(temp / "plain", into, "plain"), into / "plain-2");
  EXPECT_EQ(file_name_text(temp / "IMG.jpg"), "IMG.jpg");
  EXPECT_FALSE(file_name_text(fs::path("/")));
  // The byte 0xFF cannot occur in UTF-8, so this name has no text form.
  EXPECT_FALSE(file_name_text(fs::path("bad\xff.jpg")));
}

// Creates a file at the target just before the copy's exclusive create, as another program
// could between the look for a free name and the copy.
struct RacingFile : base::FileOps {
  fs::path target;
  bool raced = false;
  base::Result<int, base::IoError> open(const char* path, int flags, mode_t mode) override {
    // The exclusive flag tells the creation of the copy from other opens. Once the file has been
    // planted, the forwarded open fails because the name exists, and the copy has to move on to
    // the next name.
    if (!raced && (flags & O_EXCL) && target == path) {
      raced = true;
      write_text(target, "someone else's");
    }
    return FileOps::open(path, flags, mode);
  }
};

TEST(CopyToFreeName, NeverReplacesAFileAndLeavesNoPartialCopy) {
  TempFolder temp;
  // Large enough that the copy takes more than one write, which the failure at the second write
  // further down depends on.
  write_text(temp / "IMG.jpg", bytes_of(3'000'000, 1));
  const fs::path into = temp / "into";
  fs::create_directories(into);
  {
    // The scope ends the race before the files are checked and before the next copy starts.
    RacingFile race;
    race.target = into / "IMG.jpg";
    base::ScopedFileOps use(race);
    const auto copied = copy_to_free_name(temp / "IMG.jpg", into, "IMG.jpg");
    ASSERT_TRUE(copied) << copied.error().message();
    EXPECT_EQ(*copied, into / "IMG-2.jpg");
  }
  EXPECT_EQ(base::testing::read_text(into / "IMG.jpg"), "someone else's");
  EXPECT_EQ(base::testing::read_text(into / "IMG-2.jpg").size(), 3'000'000u);

  // A write that fails midway removes what it wrote.
  struct FailingWrite : base::FileOps {
    int writes = 0;
    base::Result<std::size_t, base::IoError> write(int fd, const void* bytes,
                                                   std::size_t size) override {
      // The first write succeeds, so a partial file is on disk when the disk reports itself full.
      if (++writes == 2) return base::fail(base::IoError::system(ENOSPC));
      return FileOps::write(fd, bytes, size);
    }
  } full;
  {
    base::ScopedFileOps use(full);
    const auto copied = copy_to_free_name(temp / "IMG.jpg", into, "IMG.jpg");
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error(), base::IoError::system(ENOSPC));
  }
  // Both earlier names were taken, so the failed copy was bound for a third one; nothing may be
  // left there.
  EXPECT_EQ(base::testing::list_names(into), (std::set<std::string>{"IMG.jpg", "IMG-2.jpg"}));
}

TEST(CopyToFreeName, EveryNameTakenFails) {
  TempFolder temp;
  write_text(temp / "a.jpg", "x");
  const fs::path into = temp / "into";
  fs::create_directories(into);
  write_text(into / "a.jpg", "taken");
  // Together with a.jpg this takes every name the search may try, from a-2.jpg up to and including
  // the limit.
  for (int n = 2; n <= kMaxNameNumber; ++n) {
    const int fd = ::open((into / fmt::format("a-{}.jpg", n)).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  EXPECT_FALSE(free_file_name(into, "a.jpg"));
  const auto copied = copy_to_free_name(temp / "a.jpg", into, "a.jpg");
  ASSERT_FALSE(copied);
  EXPECT_EQ(copied.error().message(), "no free file name");
  // Running out of names must end in an error, not fall back to overwriting the first name.
  EXPECT_EQ(base::testing::read_text(into / "a.jpg"), "taken");
}

}  // namespace
}  // namespace photo_app::library
