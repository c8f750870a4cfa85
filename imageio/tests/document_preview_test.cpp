// The preview of a document container: the type entry's order, method, size and text rules,
// the preview entry in each method, its size and packing limits, content that disagrees with
// the directory, and the entry-count limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "imageio/decoder.h"
#include "imageio/document_preview.h"
#include "imageio/tests/picture_fixtures.h"
#include "imageio/tests/zip_builder.h"

namespace imageio {
namespace {

namespace z = testing::zip;
using z::Bytes;
using Kind = ContainerError::Kind;

// The middle word `photo` stands for no fixed list: the tests below also get `board`, an empty
// middle and non-ASCII text accepted between the same prefix and suffix.
const std::string kType = "application/x-velko-photo+zip";

// The defaults give the accepted form, stored (method 0) with a valid type. A test that wants a
// refusal changes one property of this entry, so that the property alone explains the result.
z::Entry mimetype(const std::string& text = kType, std::uint16_t method = 0) {
  return {"mimetype", z::bytes_of(text), method};
}

// A small real PNG: 4 × 3 grey, each row a filter byte (none) and four samples.
Bytes png() {
  Bytes rows;
  // The last sample grows with the row (0x70, 0x71, 0x72), so the rows differ. With the filter
  // byte each row is five bytes, 15 in all.
  for (int y = 0; y < 3; ++y)
    for (std::uint8_t b : {0, 0x40, 0x50, 0x60, 0x70 + y}) rows.push_back(b);
  return testing::make_png(4, 3, 8, 0, rows);
}

// Puts a valid type entry ahead of `rest`, so a failure in a test using this comes from the
// entries it passes in. An empty `rest` gives a valid document without a preview.
z::Archive container(std::vector<z::Entry> rest) {
  z::Archive a;
  a.entries.push_back(mimetype());
  for (auto& e : rest) a.entries.push_back(std::move(e));
  return a;
}

// The result has two layers: an error when the container is refused, otherwise an optional that is
// empty when there is no preview. Callers therefore check `r` first, then `*r`, and reach the
// bytes with `**r`.
base::Result<std::optional<Bytes>, ContainerError> read(const z::Archive& a,
                                                        const ContainerLimits& limits = {}) {
  return read_document_thumbnail(a.build(), limits);
}

// Leaving out `text` is itself a check, that the error carries none. A failed ASSERT_FALSE returns
// from this helper only, before `error()` is read from a success; the calling test carries on.
void expect_error(const base::Result<std::optional<Bytes>, ContainerError>& r, Kind kind,
                  const std::string& text = {}) {
  ASSERT_FALSE(r) << "read a preview";
  EXPECT_EQ(r.error().kind, kind) << r.error().message();
  EXPECT_EQ(r.error().text, text);
}

TEST(DocumentPreview, ReadsThePreviewInEveryMethod) {
  const Bytes picture = png();
  // In ZIP numbering 0 is stored, 8 is Deflate and 93 is Zstandard. The JSON entry sits before the
  // preview, so the preview has to be found by name and not by position.
  for (const std::uint16_t method : {0, 8, 93}) {
    SCOPED_TRACE(method);
    const auto r = read(
        container({{"content.json", z::bytes_of("{}"), 8}, {"thumbnail.png", picture, method}}));
    ASSERT_TRUE(r) << r.error().message();
    ASSERT_TRUE(*r);
    EXPECT_EQ(**r, picture);
    // The bytes are the picture: the start screen decodes them as PNG.
    const auto decoded = decode_image(**r, ImageFormat::Png, {});
    ASSERT_TRUE(decoded) << decoded.error().message();
    EXPECT_EQ(decoded->pixels.width, 4u);
  }
}

TEST(DocumentPreview, ReadsAContainerWrittenByPython) {
  ZV_REQUIRE_TOOLS(testing::have_tool("/usr/bin/python3"), "python3 is not installed");
  base::testing::TempFolder dir;
  const std::string path = (dir / "doc.velko").string();
  const std::string png_path = (dir / "t.png").string();
  testing::write_file(png_path, png());
  // This archive does not come from the test's own ZIP builder. A fresh `ZipInfo` is stored by
  // default, which the type entry must be, while the page and the preview are deflated. With `-c`,
  // `sys.argv[1]` is the archive path and `sys.argv[2]` the PNG.
  ASSERT_TRUE(
      testing::run({"/usr/bin/python3", "-c",
                    "import sys, zipfile\n"
                    "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                    "z.writestr(zipfile.ZipInfo('mimetype'), b'application/x-velko-board+zip')\n"
                    "z.writestr('pages/1.json', b'{}' * 1000, compress_type=zipfile.ZIP_DEFLATED)\n"
                    "z.write(sys.argv[2], 'thumbnail.png', compress_type=zipfile.ZIP_DEFLATED)\n"
                    "z.close()\n",
                    path, png_path}));
  const auto r = read_document_thumbnail(testing::read_file(path), {});
  ASSERT_TRUE(r) << r.error().message();
  ASSERT_TRUE(*r);
  EXPECT_EQ(**r, png());
}

TEST(DocumentPreview, TheTypeEntryComesFirstStoredAndNamesTheType) {
  const std::string prefix = "application/x-velko-";
  struct Case {
    const char* name;
    z::Archive archive;
    bool accepted;
  };
  z::Archive order;
  order.entries = {{"thumbnail.png", png(), 0}, mimetype()};
  z::Archive deflated;
  deflated.entries = {mimetype(kType, 8), {"thumbnail.png", png(), 0}};
  z::Archive zstd;
  zstd.entries = {mimetype(kType, 93)};
  // The prefix is 20 bytes and `+zip` is 4, so 104 letters fill the text to 128. The 129-byte case
  // inserts one letter right after the prefix, keeping both ends valid so that only the length is
  // wrong.
  const std::string long_type =
      prefix + std::string(128 - prefix.size() - 4, 'a') + "+zip";  // 128 bytes
  // The name begins with `mimetype`, so comparing only the first eight characters would wrongly
  // accept it.
  z::Archive named;
  named.entries = {{"mimetype2", z::bytes_of(kType), 0}};
  z::Archive lying;  // the directory says 128 bytes, the data holds 129
  // The first 128 bytes are an acceptable type by themselves. A reader that stopped at the
  // declared size without noticing the extra byte could take them for valid.
  lying.entries = {mimetype(long_type + "x")};
  lying.entries[0].size = 128;
  z::Archive encrypted;
  encrypted.entries = {mimetype()};
  // Bit 0 of a ZIP entry's flags marks it as encrypted.
  encrypted.entries[0].flags = 1;
  z::Archive bad_crc;
  bad_crc.entries = {mimetype()};
  bad_crc.entries[0].crc = 7;

  // For the UTF-8 rows: C3 B3 is one two-byte character; C3 followed by `+` lacks its continuation
  // byte; ED A0 80 would encode U+D800, a surrogate, which UTF-8 does not allow.
  const Case cases[] = {
      {"mimetype second", order, false},
      {"deflated mimetype", deflated, false},
      {"zstd mimetype", zstd, false},
      {"128 bytes", z::Archive{{mimetype(long_type)}}, true},
      {"129 bytes", z::Archive{{mimetype(long_type.substr(0, 20) + "b" + long_type.substr(20))}},
       false},
      {"129 bytes declared as 128", lying, false},
      {"another name", named, false},
      {"encrypted", encrypted, false},
      {"CRC mismatch", bad_crc, false},
      {"prefix and suffix only", z::Archive{{mimetype(prefix + "+zip")}}, true},
      {"prefix alone", z::Archive{{mimetype(prefix)}}, false},
      {"zip without its plus", z::Archive{{mimetype(prefix + "zip")}}, false},
      {"a line break after", z::Archive{{mimetype(kType + "\n")}}, false},
      {"another prefix", z::Archive{{mimetype("application/x-velco-photo+zip")}}, false},
      {"UTF-8 between", z::Archive{{mimetype(prefix + "fot\xC3\xB3+zip")}}, true},
      {"invalid UTF-8 between", z::Archive{{mimetype(prefix + "fot\xC3+zip")}}, false},
      {"a surrogate between", z::Archive{{mimetype(prefix + "\xED\xA0\x80+zip")}}, false},
      {"empty", z::Archive{{mimetype("")}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = read(c.archive);
    if (c.accepted) {
      ASSERT_TRUE(r) << r.error().message();
      EXPECT_FALSE(*r);  // a valid container, no preview
    } else {
      // All refusals here look alike to the caller: the same kind, no text and one fixed message,
      // whichever rule was broken.
      expect_error(r, Kind::NotADocument);
      EXPECT_EQ(r.error().message(), "not a document");
    }
  }
}

TEST(DocumentPreview, NotZipArchivesAreNotDocuments) {
  expect_error(read_document_thumbnail({}, {}), Kind::NotADocument);
  expect_error(read_document_thumbnail(png(), {}), Kind::NotADocument);
  expect_error(read(z::Archive{}), Kind::NotADocument);  // no entries at all
}

TEST(DocumentPreview, PreviewSizeAndPackingLimits) {
  const std::string name = "thumbnail.png";
  // Declared sizes alone decide, before any byte is unpacked.
  const auto declared = [&](std::uint64_t size, std::uint64_t compressed) {
    // `size` and `compressed` set what the entry declares, and the data is then made as long as
    // `compressed`, so the packed length is true and only the unpacked size is invented.
    z::Entry e{name, Bytes(16, 1), 0};
    e.size = size;
    e.compressed = compressed;
    e.data = Bytes(static_cast<std::size_t>(compressed), 1);
    return container({e});
  };
  // One byte over 16 MiB. The ratio is only about 167 to 1, well under 1000, so the size limit
  // alone can refuse it.
  expect_error(read(declared(16'777'217, 100'000)), Kind::LimitExceeded,
               name + " unpacks to 16777217 bytes");
  // Exactly the size limit passes that test and meets the ratio test.
  expect_error(read(declared(16'777'216, 2000)), Kind::LimitExceeded,
               name + " is packed 8388 to 1");
  // 2,097,152 / 2,000 is 1048.576, and the message gives the whole part. The size is far below 16
  // MiB, so this refusal is the ratio's.
  expect_error(read(declared(2'097'152, 2000)), Kind::LimitExceeded, name + " is packed 1048 to 1");
  // 1000 to 1 exactly is allowed: the read goes on (and finds the content too short).
  expect_error(read(declared(2'000'000, 2000)), Kind::EntryUnreadable,
               name + ": the content does not match its CRC-32");
  // A compressed size of 0 counts as 1.
  expect_error(read(declared(1'048'577, 0)), Kind::LimitExceeded, name + " is packed 1048577 to 1");
  // Limits passed by the caller replace the defaults: 1001 bytes is tiny against 16 MiB but one
  // more than the 1000 set here.
  ContainerLimits small;
  small.max_thumbnail_bytes = 1000;
  small.max_unpack_ratio = 10;
  expect_error(read(declared(1001, 1), small), Kind::LimitExceeded,
               name + " unpacks to 1001 bytes");

  // Real previews far more tightly packed than the ratio allows: up to 1 MiB they are read.
  const Bytes mib(1 << 20, 0);
  for (const std::uint16_t method : {8, 93}) {
    SCOPED_TRACE(method);
    const auto r = read(container({{name, mib, method}}));
    ASSERT_TRUE(r) << r.error().message();
    ASSERT_TRUE(*r);
    EXPECT_EQ(**r, mib);
    // A single byte beyond 1 MiB brings the ratio test in, and a run of zeros packs tighter than
    // 1000 to 1 in both methods.
    const auto over = read(container({{name, Bytes((1 << 20) + 1, 0), method}}));
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().kind, Kind::LimitExceeded);
    // Only the start of the text is compared, because the exact ratio depends on how small the
    // compressor makes the data.
    EXPECT_TRUE(over.error().text.starts_with(name + " is packed ")) << over.error().text;
  }
  // A stored preview of 2 MiB is not packed at all.
  Bytes two(2 << 20);
  // The pattern repeats only every 256 bytes, so bytes lost or shifted by less than that would
  // show in the comparison.
  for (std::size_t i = 0; i < two.size(); ++i) two[i] = std::uint8_t(i * 7);
  const auto r = read(container({{name, two, 0}}));
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(**r, two);
}

TEST(DocumentPreview, AReservationThatFailsIsALimit) {
  z::Entry e{"thumbnail.png", Bytes(16, 1), 0};
  // The size below does not fit the 32-bit field of a plain ZIP entry, so it needs the 64-bit
  // form.
  e.zip64 = true;
  e.size = 0xFFFF'FFFF'FFFF'FFF0ull;  // more than any vector can hold
  // Both limits are lifted because either would otherwise refuse the entry first, and the failed
  // reservation would not be reached. It must come back as an error, not as an exception.
  ContainerLimits unlimited;
  unlimited.max_thumbnail_bytes = UINT64_MAX;
  unlimited.max_unpack_ratio = UINT64_MAX;
  expect_error(read(container({e}), unlimited), Kind::LimitExceeded,
               "thumbnail.png does not fit in memory");
}

TEST(DocumentPreview, PreviewContentMustMatchItsEntry) {
  const Bytes picture = png();
  z::Entry crc{"thumbnail.png", picture, 8};
  crc.crc = 0x12345678;
  // Declares one byte less than it unpacks to; `shorter` below is the reverse, one byte less data
  // than declared.
  z::Entry longer{"thumbnail.png", picture, 93};
  longer.size = picture.size() - 1;
  z::Entry shorter{"thumbnail.png", Bytes(picture.begin(), picture.end() - 1), 0};
  shorter.size = picture.size();
  z::Entry bzip2{"thumbnail.png", picture, 12};
  z::Entry encrypted{"thumbnail.png", picture, 0, 1};
  z::Entry damaged{"thumbnail.png", picture, 8};
  // The low three bits of the first 0xFF mark a final block of type 3, which Deflate reserves, so
  // decoding fails at once.
  damaged.data = Bytes{0xFF, 0xFF, 0xFF};
  expect_error(read(container({crc})), Kind::EntryUnreadable,
               "thumbnail.png: the content does not match its CRC-32");
  expect_error(read(container({longer})), Kind::EntryUnreadable,
               "thumbnail.png: the entry holds more data than it declares");
  expect_error(read(container({shorter})), Kind::EntryUnreadable,
               "thumbnail.png is not the size it claims");
  expect_error(read(container({damaged})), Kind::EntryUnreadable,
               "thumbnail.png: the deflate data is damaged");
  // The messages for an unsupported method and for encryption do not name the entry, unlike the
  // four above.
  expect_error(read(container({bzip2})), Kind::EntryUnreadable,
               "compression method 12 is not supported");
  expect_error(read(container({encrypted})), Kind::EntryUnreadable, "the entry is encrypted");
  // The first entry of that name is the preview; a missing one is no failure.
  const auto first =
      read(container({{"thumbnail.png", picture, 0}, {"thumbnail.png", Bytes{1}, 0}}));
  ASSERT_TRUE(first);
  EXPECT_EQ(**first, picture);
  const auto none =
      read(container({{"Thumbnail.png", picture, 0}, {"thumbnails/thumbnail.png", picture, 0}}));
  // Names match exactly: neither a capital letter nor the right name inside a folder counts as the
  // preview.
  ASSERT_TRUE(none) << none.error().message();
  EXPECT_FALSE(*none);
}

TEST(DocumentPreview, EntryCountLimitComesBeforeAnyEntry) {
  // 200001 entries whose first is not even a type entry: the count alone decides.
  z::Archive many;
  many.entries.reserve(200'001);
  for (int i = 0; i < 200'001; ++i)
    many.entries.push_back({std::string("e").append(std::to_string(i)), {}, 0});
  // The archive is built once and read twice, since building 200,001 entries is the costly part.
  const Bytes bytes = many.build();
  expect_error(read_document_thumbnail(bytes, {}), Kind::LimitExceeded, "200001 entries");
  EXPECT_EQ(read_document_thumbnail(bytes, {}).error().message(), "200001 entries");
  // 200000 entries with the type entry first are a document without preview.
  z::Archive fine = container({});
  // Counting starts at 1 because the type entry is already there: 1 + 199,999 is exactly 200,000,
  // the largest count accepted.
  for (int i = 1; i < 200'000; ++i)
    fine.entries.push_back({std::string("e").append(std::to_string(i)), {}, 0});
  const auto r = read(fine);
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_FALSE(*r);
}

}  // namespace
}  // namespace imageio
