// The zip reader: archives written by Python's zipfile (comments, ZIP64, data descriptors) and
// archives built byte by byte for every structural failure, every entry that cannot be opened,
// and every way content can disagree with the directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "imageio/tests/picture_fixtures.h"
#include "imageio/tests/zip_builder.h"
#include "imageio/zip_archive.h"

namespace imageio {
namespace {

namespace z = testing::zip;
using z::Bytes;

// All of an entry's content, read in pieces of `piece` bytes.
ZipResult<Bytes> read_all(const ZipArchive& archive, std::size_t index, std::size_t piece = 4096) {
  // A failure to open comes back through the same result as a failed read, so a test can check
  // both with one call.
  auto reader = archive.open_entry(index);
  if (!reader) return base::fail(reader.error());
  Bytes out;
  std::vector<std::uint8_t> buffer(piece);
  for (;;) {
    auto got = reader->read(buffer);
    if (!got) return base::fail(got.error());
    // Zero bytes mean the end of the content. A reader that finds a mismatch has to fail instead
    // of returning zero, or the damaged content would be handed back here as a success.
    if (*got == 0) return out;
    // A read may fill less than the buffer, so just the first *got bytes are taken; the rest can
    // be left over from an earlier round.
    out.insert(out.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(*got));
  }
}

// Both modes run the same fill(), so one set of expectations serves both archives. The names,
// their order and the contents must stay in step with the test below, which rebuilds them in C++.
const char* kPython = R"(
import io, sys, zipfile
path, mode = sys.argv[1], sys.argv[2]
big = bytes(range(256)) * 300
def fill(z):
    z.writestr(zipfile.ZipInfo('mimetype'), b'application/x-velko-photo+zip')
    z.writestr('thumbnail.png', big, compress_type=zipfile.ZIP_DEFLATED)
    with z.open('forced64.bin', 'w', force_zip64=True) as f:
        f.write(b'zip64 ' * 100)
    z.writestr('empty', b'')
    z.comment = b'a comment that the end record search must step over'
if mode == 'file':
    with zipfile.ZipFile(path, 'w') as z:
        fill(z)
else:
    # Written to a stream that cannot seek: sizes and CRC-32 follow the data.
    class Stream(io.RawIOBase):
        def __init__(self): self.data = bytearray()
        def writable(self): return True
        def write(self, b): self.data += b; return len(b)
    s = Stream()
    with zipfile.ZipFile(s, 'w') as z:
        fill(z)
    open(path, 'wb').write(s.data)
)";

TEST(ZipArchive, ReadsArchivesWrittenByPython) {
  ZV_REQUIRE_TOOLS(testing::have_tool("/usr/bin/python3"), "python3 is not installed");
  base::testing::TempFolder dir;
  Bytes big;
  // Rebuilds the script's `big`: 300 × 256 = 76800 bytes, well above the 4096 bytes of a default
  // piece, so the deflated entry takes many reads.
  for (int k = 0; k < 300; ++k)
    for (int i = 0; i < 256; ++i) big.push_back(std::uint8_t(i));
  std::string zip64;
  for (int i = 0; i < 100; ++i) zip64 += "zip64 ";
  // With "file" zipfile can seek back and fill in the local header, while with "stream" the sizes
  // and CRC-32 follow the data. The central directory holds the true values in both, so the
  // expectations do not depend on the mode.
  for (const char* mode : {"file", "stream"}) {
    SCOPED_TRACE(mode);
    const std::string path = (dir / (std::string(mode) + ".zip")).string();
    ASSERT_TRUE(testing::run({"/usr/bin/python3", "-c", kPython, path, mode}));
    const Bytes bytes = testing::read_file(path);
    const auto archive = ZipArchive::open(bytes, 100);
    ASSERT_TRUE(archive) << archive.error().message();
    ASSERT_EQ(archive->entry_count(), 4u);
    EXPECT_EQ(archive->entry(0).name, "mimetype");
    EXPECT_EQ(archive->entry(0).method, kZipStored);
    EXPECT_EQ(archive->entry(1).method, kZipDeflate);
    EXPECT_EQ(archive->entry(1).size, big.size());
    EXPECT_EQ(archive->find("thumbnail.png"), 1u);
    EXPECT_EQ(archive->find("forced64.bin"), 2u);
    // Names are matched with their case: a capital T must not find "thumbnail.png".
    EXPECT_FALSE(archive->find("Thumbnail.png"));
    EXPECT_EQ(read_all(*archive, 0).value(), z::bytes_of("application/x-velko-photo+zip"));
    EXPECT_EQ(read_all(*archive, 1).value(), big);
    EXPECT_EQ(read_all(*archive, 1, 1).value(), big);  // byte by byte
    EXPECT_EQ(read_all(*archive, 2).value(), z::bytes_of(zip64));
    // The first read of an empty entry already reports the end, which has to count as success.
    EXPECT_TRUE(read_all(*archive, 3).value().empty());
  }
}

TEST(ZipArchive, ReadsEveryMethodAndZip64) {
  Bytes text =
      z::bytes_of("the quick brown fox jumps over the lazy dog, again and again and again");
  z::Archive a;
  // The braces follow the field order of z::Entry: name, content, method. The third and fourth
  // entries share a method and differ in where their sizes and offset are stored.
  a.entries = {{"stored", text, 0}, {"deflated", text, 8}, {"zstd", text, 93}, {"zip64", text, 93}};
  a.entries[3].zip64 = true;
  // This saturates the count, size and offset in the plain end record, so the reader must take
  // them from the ZIP64 record.
  a.zip64_end = true;
  // The comment is 23 bytes long, enough to pass for a 22-byte end record. Its comment length
  // field would then fall on the letters "en", 0x6E65 = 28261, with a single byte left after it,
  // which is how the false record can be told from the real one.
  a.comment = "PK\x05\x06 inside the comment";  // a false end record signature in the comment
  const Bytes bytes = a.build();
  const auto archive = ZipArchive::open(bytes, 10);
  ASSERT_TRUE(archive) << archive.error().message();
  ASSERT_EQ(archive->entry_count(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read_all(*archive, i).value(), text);
    // The text has 70 bytes, not a multiple of 3, so at least one read returns less than a full
    // piece.
    EXPECT_EQ(read_all(*archive, i, 3).value(), text);
  }
  // zstd output that spans several frames.
  z::Archive frames;
  Bytes two = z::zstd_frame(z::bytes_of("first "));
  const Bytes second = z::zstd_frame(z::bytes_of("second"));
  two.insert(two.end(), second.begin(), second.end());
  // The content is the joined text, which gives the declared size of 12 and the CRC-32; `data`
  // then replaces just the packed bytes. A reader stopping after the first frame would return 6
  // bytes.
  frames.entries = {{"two", z::bytes_of("first second"), 93}};
  frames.entries[0].data = two;
  const Bytes fb = frames.build();
  const auto f = ZipArchive::open(fb, 10);
  ASSERT_TRUE(f);
  EXPECT_EQ(read_all(*f, 0).value(), z::bytes_of("first second"));
}

TEST(ZipArchive, RefusesBrokenStructure) {
  // The smallest useful archive, 101 bytes: a local entry of 30 + 1 + 1 = 32, a directory of 46 +
  // 1 = 47 and an end record of 22. The offsets patched below depend on these sizes.
  const Bytes good = [] {
    z::Archive a;
    a.entries = {{"a", z::bytes_of("x"), 0}};
    return a.build();
  }();
  const std::size_t end_record = good.size() - 22;
  // Overwrites bytes in a copy, leaving `good` intact for the next case. Values are given in
  // little-endian order, and `at` plus their number must stay within the archive, as nothing
  // checks it.
  const auto patched = [&](std::size_t at, std::vector<std::uint8_t> with) {
    Bytes b = good;
    for (std::size_t i = 0; i < with.size(); ++i) b[at + i] = with[i];
    return b;
  };
  z::Archive disk_entry;
  disk_entry.entries = {{"a", z::bytes_of("x"), 0}};
  disk_entry.entries[0].disk = 1;
  z::Archive on_disk_one = disk_entry;
  // The entry goes back to disk 0, so the end record's disk number is the sole reason for refusal.
  on_disk_one.entries[0].disk = 0;
  on_disk_one.disk = 1;
  z::Archive two_disks;
  two_disks.entries = {{"a", z::bytes_of("x"), 0}};
  two_disks.zip64_end = true;
  two_disks.zip64_disks = 2;
  z::Archive missing_extra;  // saturated sizes without their ZIP64 field
  missing_extra.entries = {{"a", z::bytes_of("x"), 0}};
  // zip64 stays false, so the builder writes this marker without the extra field it refers to.
  missing_extra.entries[0].size = 0xFFFFFFFF;
  z::Archive more_entries;
  more_entries.entries = {{"a", z::bytes_of("x"), 0}};
  // Two entries need at least 2 × 46 = 92 bytes, but the directory has 47.
  more_entries.declared_entries = 2;
  Bytes cd_signature = good;
  cd_signature[good.size() - 22 - 47] = 'X';  // the directory's single entry of 47 bytes

  // In the patched cases, the end record starts at 79. A comment length of 5 has no bytes behind
  // it; a directory offset of 40 gives 40 + 47 = 87, past 79; and the size bytes 0, 1 read as 256,
  // more than the whole archive. The 21 zero bytes are one short of an end record.
  struct Case {
    const char* name;
    Bytes bytes;
    const char* text;
  } cases[] = {
      {"empty", {}, "no end of central directory record"},
      {"too short", Bytes(21, 0), "no end of central directory record"},
      {"no end record", Bytes(100, 'P'), "no end of central directory record"},
      {"comment past the end", patched(end_record + 20, {5, 0}),
       "no end of central directory record"},
      {"directory past the end record", patched(end_record + 16, {40, 0, 0, 0}),
       "the central directory lies outside the archive"},
      {"directory larger than the archive", patched(end_record + 12, {0, 1, 0, 0}),
       "the central directory lies outside the archive"},
      {"more entries than room", more_entries.build(),
       "the central directory is shorter than its entries"},
      {"entry signature", cd_signature, "a central directory entry has a bad signature"},
      {"second disk", on_disk_one.build(), "the archive spans several disks"},
      {"entry on another disk", disk_entry.build(), "the archive spans several disks"},
      {"ZIP64 on two disks", two_disks.build(), "the archive spans several disks"},
      {"ZIP64 field missing", missing_extra.build(), "a ZIP64 extra field is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = ZipArchive::open(c.bytes, 10);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ZipError::Kind::Damaged);
    EXPECT_EQ(r.error().message(), c.text);
  }
  // A directory whose second entry runs past its end.
  z::Archive cut;
  cut.entries = {{"a", z::bytes_of("x"), 0}, {"bb", z::bytes_of("y"), 0}};
  Bytes cb = cut.build();
  // The directory shrinks from 47 + 48 = 95 bytes to 94. That still exceeds the 92 bytes two
  // nameless entries need, so the check on room for the entries passes. The second entry finds 47
  // bytes where it needs 48: its fixed part fits, its name does not.
  cb[cb.size() - 22 + 12] -= 1;  // directory size one byte short
  const auto r = ZipArchive::open(cb, 10);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "a central directory entry is cut short");
}

TEST(ZipArchive, CountsEntriesBeforeReadingThem) {
  z::Archive a;
  for (int i = 0; i < 5; ++i) a.entries.push_back({"e" + std::to_string(i), {}, 0});
  const Bytes bytes = a.build();
  // The limit is inclusive: five entries pass a limit of five and fail a limit of four.
  EXPECT_TRUE(ZipArchive::open(bytes, 5));
  const auto r = ZipArchive::open(bytes, 4);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, ZipError::Kind::TooManyEntries);
  EXPECT_EQ(r.error().message(), "5 entries");
}

TEST(ZipArchive, EntriesThatCannotBeOpened) {
  z::Archive a;
  // The fourth value sets flag bit 0, which marks an entry as encrypted. The content itself stays
  // plain, so the refusal must come from the flag.
  a.entries = {{"encrypted", z::bytes_of("x"), 0, 1},
               {"bzip2", z::bytes_of("x"), 12},
               {"lost", z::bytes_of("x"), 0},
               {"long", z::bytes_of("x"), 0}};
  a.entries[3].compressed = 5000;
  Bytes bytes = a.build();
  // The third entry's local header signature, at 3 × (30 + name + data) before it.
  const std::size_t lost = (30 + 9 + 1) + (30 + 5 + 1);
  // The entries before it take 40 and 36 bytes, so the third local header starts at 76. The
  // directory is left alone.
  bytes[lost] = 'X';
  const auto archive = ZipArchive::open(bytes, 10);
  // Opening must succeed: these faults concern single entries and show up in open_entry, so one
  // bad entry does not cost the caller the others.
  ASSERT_TRUE(archive) << archive.error().message();
  const char* texts[] = {"the entry is encrypted", "compression method 12 is not supported",
                         "the entry's local header is missing",
                         "the entry's data runs past the end of the archive"};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(texts[i]);
    const auto r = archive->open_entry(i);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ZipError::Kind::Unreadable);
    EXPECT_EQ(r.error().message(), texts[i]);
  }
}

TEST(ZipArchive, ContentMustAgreeWithTheDirectory) {
  const Bytes text =
      z::bytes_of("some content that is long enough to be worth packing, packing, packing");
  Bytes bad_deflate = z::raw_deflate(text);
  // In 0xFF the lowest bit marks the last block and the next two, both set, give block type 3.
  bad_deflate[0] = 0xFF;  // a reserved block type
  Bytes bad_zstd = z::zstd_frame(text);
  bad_zstd[0] ^= 0x55;  // the frame's magic number
  const Bytes full_deflate = z::raw_deflate(text);
  const Bytes cut_deflate(full_deflate.begin(), full_deflate.end() - 3);
  const Bytes full_zstd = z::zstd_frame(text);
  const Bytes cut_zstd(full_zstd.begin(), full_zstd.end() - 4);
  const Bytes shorter(text.begin(), text.end() - 10);

  struct Case {
    const char* name;
    z::Entry entry;
    const char* text;  // the read failure, or null when the read gives `expected`
    Bytes expected = {};
  };
  std::vector<Case> cases;
  const auto entry = [&](std::uint16_t method) { return z::Entry{"e", text, method}; };
  for (const std::uint16_t method : {0, 8, 93}) {
    z::Entry crc = entry(method);
    // Flipping one bit guarantees a value that differs from the true CRC-32.
    crc.crc = z::crc_of(text) ^ 1;
    cases.push_back({"CRC mismatch", crc, "the content does not match its CRC-32"});
    z::Entry longer = entry(method);
    // The CRC-32 still matches the full text, so the failure has to come from counting the bytes
    // against the declared size.
    longer.size = text.size() - 1;
    cases.push_back({"more than declared", longer, "the entry holds more data than it declares"});
  }
  z::Entry inflate_damaged = entry(8);
  // Size and CRC-32 are still those of the intact text; just the packed bytes differ, so the
  // message must come from the decoder.
  inflate_damaged.data = bad_deflate;
  cases.push_back({"damaged deflate", inflate_damaged, "the deflate data is damaged"});
  z::Entry inflate_cut = entry(8);
  inflate_cut.data = cut_deflate;
  cases.push_back({"deflate cut short", inflate_cut, "the compressed data ends early"});
  z::Entry zstd_damaged = entry(93);
  zstd_damaged.data = bad_zstd;
  cases.push_back({"damaged zstd", zstd_damaged, "the zstd data is damaged"});
  z::Entry zstd_cut = entry(93);
  zstd_cut.data = cut_zstd;
  cases.push_back({"zstd cut short", zstd_cut, "the compressed data ends early"});
  // Less content than declared is no read failure when the CRC-32 holds: the caller compares.
  z::Entry short_stored = entry(0);
  // The stored bytes and the CRC-32 both derive from `shorter`, while the size declares 10 bytes
  // more.
  short_stored.content = shorter;
  short_stored.size = text.size();
  cases.push_back({"stored shorter than declared", short_stored, nullptr, shorter});
  z::Entry short_zstd = entry(93);
  short_zstd.content = shorter;
  short_zstd.size = text.size();
  cases.push_back({"zstd shorter than declared", short_zstd, nullptr, shorter});

  for (const Case& c : cases) {
    // The outcome must not depend on how the caller cuts its reads: one byte at a time, in pieces
    // that straddle the content, or with room for everything in a single read.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
      SCOPED_TRACE(::testing::Message()
                   << c.name << " method " << c.entry.method << " in pieces of " << piece);
      z::Archive a;
      a.entries = {c.entry};
      const Bytes bytes = a.build();
      const auto archive = ZipArchive::open(bytes, 1);
      ASSERT_TRUE(archive);
      const auto r = read_all(*archive, 0, piece);
      if (!c.text) {
        ASSERT_TRUE(r) << r.error().message();
        EXPECT_EQ(*r, c.expected);
        continue;
      }
      ASSERT_FALSE(r);
      // Faults in an entry's content are Unreadable, whereas a broken archive structure is
      // Damaged.
      EXPECT_EQ(r.error().kind, ZipError::Kind::Unreadable);
      EXPECT_EQ(r.error().message(), c.text);
    }
  }
}

TEST(ZipArchive, FailuresStick) {
  z::Archive a;
  a.entries = {{"e", z::bytes_of("abc"), 0}};
  a.entries[0].crc = 1;
  const Bytes bytes = a.build();
  const auto archive = ZipArchive::open(bytes, 1);
  auto reader = archive->open_entry(0);
  ASSERT_TRUE(reader);
  // Two bytes of room for three bytes of content: the content cannot arrive in one read, so the
  // loop has to go on until the reader fails or reports the end.
  std::uint8_t buffer[2];
  ZipResult<std::size_t> first = reader->read(buffer);
  while (first && *first > 0) first = reader->read(buffer);
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().message(), "the content does not match its CRC-32");
  // A zero here would look like a normal end of the content, so a reader that has failed must
  // repeat its error.
  const auto again = reader->read(buffer);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message(), first.error().message());
}

}  // namespace
}  // namespace imageio
