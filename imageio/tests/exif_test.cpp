#include "imageio/exif.h"

#include <gtest/gtest.h>

#include "imageio/tests/tiff_builder.h"
#include "imageio/tiff_ifd.h"

namespace imageio {
namespace {

using testing::TiffBuilder;
using testing::with_exif_prefix;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kOrientation = 0x0112;
constexpr std::uint16_t kExifPointer = 0x8769;
constexpr std::uint16_t kGpsPointer = 0x8825;

ExifData parse_ok(const Bytes& bytes) {
  auto r = parse_exif(bytes);
  EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
  return r.value_or(ExifData{});
}

// A full block: camera, capture facts and a GPS position, in either byte order.
TiffBuilder camera_block(bool big_endian) {
  TiffBuilder b(big_endian);
  const int exif = b.add_ifd();
  const int gps = b.add_ifd();
  b.ascii(0, 0x010F, "  Velko Optics \n")
      .ascii(0, 0x0110, "VX-100")
      .short_(0, kOrientation, 6)
      .ascii(0, 0x0132, "2021:05:01 10:00:00")
      .pointer(0, kExifPointer, exif)
      .pointer(0, kGpsPointer, gps);
  b.rationals(exif, 0x829A, {{1, 250}})
      .rationals(exif, 0x829D, {{28, 10}})
      .short_(exif, 0x8827, 400)
      .ascii(exif, 0x9003, "2021:04:30 09:00:00")
      .rationals(exif, 0x920A, {{35, 1}})
      .ascii(exif, 0xA434, "Prime 35");
  b.raw(gps, 1, 2, 2, {'N', 0})
      .rationals(gps, 2, {{48, 1}, {51, 1}, {2400, 100}})
      .raw(gps, 3, 2, 2, {'W', 0})
      .rationals(gps, 4, {{2, 1}, {21, 1}, {0, 1}});
  return b;
}

TEST(Exif, ReadsEveryFieldInBothByteOrdersWithAndWithoutPrefix) {
  for (bool big : {false, true}) {
    const Bytes tiff = camera_block(big).build().bytes;
    for (const Bytes& block : {tiff, with_exif_prefix(tiff)}) {
      SCOPED_TRACE(::testing::Message() << "big endian " << big << ", " << block.size());
      const ExifData d = parse_ok(block);
      EXPECT_EQ(d.make, "Velko Optics");  // white space trimmed at both ends
      EXPECT_EQ(d.model, "VX-100");
      EXPECT_EQ(d.orientation, 6);
      EXPECT_EQ(d.date_time, "2021:04:30 09:00:00");  // DateTimeOriginal wins
      EXPECT_EQ(d.exposure_time, (std::pair<std::uint32_t, std::uint32_t>{1, 250}));
      EXPECT_EQ(d.f_number, 2.8);
      EXPECT_EQ(d.iso, 400u);
      EXPECT_EQ(d.focal_length, 35.0);
      EXPECT_EQ(d.lens_model, "Prime 35");
      ASSERT_TRUE(d.position);
      EXPECT_DOUBLE_EQ(d.position->first, 48.0 + 51.0 / 60 + 24.0 / 3600);  // 48.8566…
      EXPECT_DOUBLE_EQ(d.position->second, -2.35);
    }
  }
}

TEST(Exif, RefusesWhatIsNotATiffStructure) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  const Case cases[] = {
      {"empty", {}, "not an EXIF block"},
      {"one byte", {'I'}, "not an EXIF block"},
      {"three bytes", {'I', 'I', 0x2A}, "not an EXIF block"},
      {"mixed pair", {'I', 'M', 0x2A, 0, 8, 0, 0, 0}, "not an EXIF block"},
      {"other letters", {'X', 'X', 0x2A, 0, 8, 0, 0, 0}, "not an EXIF block"},
      {"wrong magic", {'M', 'M', 0x2A, 0, 0, 0, 0, 8}, "not an EXIF block"},
      {"magic only", {'I', 'I', 0x2A, 0}, "short EXIF block"},
      {"seven bytes", {'M', 'M', 0, 0x2A, 0, 0, 0}, "short EXIF block"},
      {"prefix only", {'E', 'x', 'i', 'f', 0, 0}, "not an EXIF block"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = parse_exif(c.bytes);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), ImageError::damaged(c.message));
    EXPECT_EQ(r.error().message(), std::string("the image is damaged: ") + c.message);
  }
  // Eight bytes with a main directory far outside: a valid structure that holds nothing.
  EXPECT_EQ(parse_ok({'I', 'I', 0x2A, 0, 0xFF, 0xFF, 0xFF, 0xFF}), ExifData{});
}

TEST(Exif, OrientationTypes) {
  struct Case {
    const char* name;
    std::uint16_t type;
    std::uint32_t value;  // written as the type's first value
    std::optional<std::uint16_t> expected;
  };
  const Case cases[] = {
      {"short", 3, 8, 8},
      {"byte", 1, 3, 3},
      {"undefined", 7, 5, 5},
      {"long keeps the low 16 bits", 4, 65542, 6},
      {"ascii", 2, '6', std::nullopt},
      {"signed short", 8, 6, std::nullopt},
  };
  for (bool big : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      TiffBuilder b(big);
      Bytes v;
      if (c.type == 3 || c.type == 8)
        v = b.u16(std::uint16_t(c.value));
      else if (c.type == 4)
        v = b.u32(c.value);
      else
        v = {std::uint8_t(c.value)};
      b.raw(0, kOrientation, c.type, 1, v);
      EXPECT_EQ(parse_ok(b.build().bytes).orientation, c.expected);
    }
  }
}

TEST(Exif, DateTimePrecedence) {
  const auto build = [](bool with_main, std::vector<std::string> originals) {
    TiffBuilder b(false);
    const int exif = b.add_ifd();
    if (with_main) b.ascii(0, 0x0132, "2021:05:01 10:00:00");
    b.ascii(0, 0x0132, "2022:01:01 00:00:00");  // a later DateTime never replaces the first
    b.pointer(0, kExifPointer, exif);
    for (const auto& text : originals) b.ascii(exif, 0x9003, text);
    return b.build().bytes;
  };
  EXPECT_EQ(parse_ok(build(true, {"2021:04:30 09:00:00"})).date_time, "2021:04:30 09:00:00");
  EXPECT_EQ(parse_ok(build(true, {})).date_time, "2021:05:01 10:00:00");
  EXPECT_EQ(parse_ok(build(false, {})).date_time, "2022:01:01 00:00:00");
  // An unreadable (blank) DateTimeOriginal keeps the earlier value; the last readable one wins.
  EXPECT_EQ(parse_ok(build(true, {"  "})).date_time, "2021:05:01 10:00:00");
  EXPECT_EQ(parse_ok(build(true, {"2020:01:01 01:01:01", "2020:02:02 02:02:02", " "})).date_time,
            "2020:02:02 02:02:02");
}

TEST(Exif, RationalsAndRepeatedTags) {
  const auto exif_dir = [](auto fill) {
    TiffBuilder b(true);
    const int exif = b.add_ifd();
    b.pointer(0, kExifPointer, exif);
    fill(b, exif);
    return parse_ok(b.build().bytes);
  };
  EXPECT_EQ(exif_dir([](TiffBuilder& b, int d) {
              b.rationals(d, 0x829D, {{28, 0}});
            }).f_number,
            std::nullopt);
  EXPECT_EQ(exif_dir([](TiffBuilder& b, int d) {
              b.rationals(d, 0x829A, {{1, 0}});
            }).exposure_time,
            (std::pair<std::uint32_t, std::uint32_t>{1, 0}));
  // SRATIONAL numbers are signed; an exposure time keeps the stored bits unsigned.
  const ExifData s = exif_dir([](TiffBuilder& b, int d) {
    b.rationals(d, 0x920A, {{std::uint32_t(-50), 2}}, 10);
    b.rationals(d, 0x829A, {{std::uint32_t(-1), 4}}, 10);
  });
  EXPECT_EQ(s.focal_length, -25.0);
  EXPECT_EQ(s.exposure_time, (std::pair<std::uint32_t, std::uint32_t>{0xFFFFFFFFu, 4}));
  // The last entry decides, even when it is unreadable.
  const ExifData r = exif_dir([](TiffBuilder& b, int d) {
    b.rationals(d, 0x829D, {{4, 1}}).rationals(d, 0x829D, {{4, 0}});
    b.short_(d, 0x8827, 100).raw(d, 0x8827, 2, 4, {'1', '0', '0', 0});
    b.ascii(d, 0xA434, "Old").ascii(d, 0xA434, "New");
    b.long_(d, 0x8827, 0);  // after the ASCII ISO: LONG is readable again
  });
  EXPECT_EQ(r.f_number, std::nullopt);
  EXPECT_EQ(r.iso, 0u);
  EXPECT_EQ(r.lens_model, "New");
  // Tags of the Exif directory mean nothing in the main one, and pointers there are not followed.
  TiffBuilder b(false);
  const int gps = b.add_ifd();
  b.rationals(0, 0x829D, {{28, 10}});
  b.rationals(gps, 2, {{10, 1}}).rationals(gps, 4, {{20, 1}});
  b.pointer(0, kExifPointer, b.add_ifd());
  const int exif = 2;
  b.pointer(exif, kGpsPointer, gps);
  const ExifData m = parse_ok(b.build().bytes);
  EXPECT_EQ(m.f_number, std::nullopt);
  EXPECT_EQ(m.position, std::nullopt);
}

TEST(Exif, GpsPosition) {
  using Coordinate = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  struct Case {
    const char* name;
    std::optional<char> lat_ref, lon_ref;
    std::optional<Coordinate> lat, lon;
    std::optional<std::pair<double, double>> expected;
  };
  const Coordinate paris_lat{{48, 1}, {51, 1}, {2400, 100}};
  const Coordinate paris_lon{{2, 1}, {21, 1}, {0, 1}};
  const double paris = 48.0 + 51.0 / 60 + 24.0 / 3600;
  const Case cases[] = {
      {"north west", 'N', 'W', paris_lat, paris_lon, std::pair{paris, -2.35}},
      {"south east", 'S', 'E', paris_lat, paris_lon, std::pair{-paris, 2.35}},
      {"missing references count as north and east",
       {},
       {},
       paris_lat,
       paris_lon,
       std::pair{paris, 2.35}},
      {"lower-case references do not count", 's', 'w', paris_lat, paris_lon,
       std::pair{paris, 2.35}},
      {"degrees only", 'N', 'E', Coordinate{{10, 1}}, Coordinate{{20, 1}}, std::pair{10.0, 20.0}},
      {"zero denominators of minutes and seconds count as 0", 'N', 'E',
       Coordinate{{10, 1}, {30, 0}, {1, 0}}, Coordinate{{20, 1}, {30, 1}, {36, 0}},
       std::pair{10.0, 20.5}},
      {"latitude 95", 'N', 'E', Coordinate{{95, 1}}, paris_lon, std::nullopt},
      {"longitude 181", 'N', 'W', paris_lat, Coordinate{{181, 1}}, std::nullopt},
      {"latitude 90 and longitude 180 are kept", 'S', 'W', Coordinate{{90, 1}},
       Coordinate{{180, 1}}, std::pair{-90.0, -180.0}},
      {"missing longitude", 'N', 'W', paris_lat, std::nullopt, std::nullopt},
      {"degrees over zero", 'N', 'E', Coordinate{{10, 0}, {1, 1}}, paris_lon, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffBuilder b(true);
    const int gps = b.add_ifd();
    b.pointer(0, kGpsPointer, gps);
    if (c.lat_ref) b.raw(gps, 1, 2, 2, {std::uint8_t(*c.lat_ref), 0});
    if (c.lat) b.rationals(gps, 2, *c.lat);
    if (c.lon_ref) b.raw(gps, 3, 2, 2, {std::uint8_t(*c.lon_ref), 0});
    if (c.lon) b.rationals(gps, 4, *c.lon);
    const auto position = parse_ok(b.build().bytes).position;
    ASSERT_EQ(position.has_value(), c.expected.has_value());
    if (position) {
      EXPECT_DOUBLE_EQ(position->first, c.expected->first);
      EXPECT_DOUBLE_EQ(position->second, c.expected->second);
    }
  }
}

TEST(Exif, PointerLoopsAreReadOnce) {
  // The Exif pointer leads back to the main directory, and the Exif directory's GPS pointer
  // would lead back to it as well: the reader ends and reads the main directory once.
  TiffBuilder b(false);
  b.ascii(0, 0x0132, "2021:05:01 10:00:00").pointer(0, kExifPointer, 0).short_(0, kOrientation, 3);
  EXPECT_EQ(parse_ok(b.build().bytes).orientation, 3);

  // Two directories pointing at each other through the main directory's two pointers.
  TiffBuilder c(true);
  const int exif = c.add_ifd();
  c.pointer(0, kExifPointer, exif).pointer(0, kGpsPointer, exif);
  c.short_(exif, 0x8827, 200);
  const ExifData d = parse_ok(c.build().bytes);
  // Last added, first read: the directory is read as GPS, and the Exif visit is dropped.
  EXPECT_EQ(d.iso, std::nullopt);
}

TEST(Exif, ReadsAtMost1024EntriesOfADirectory) {
  TiffBuilder b(false);
  for (int k = 0; k < 5000; ++k) {
    if (k == 1023)
      b.ascii(0, 0x0110, "last read");
    else if (k == 1024)
      b.ascii(0, 0x010F, "never read");
    else
      b.short_(0, 0x9999, std::uint16_t(k));
  }
  const Bytes block = b.build().bytes;
  ASSERT_GT(block.size(), 5000u * 12);
  const ExifData d = parse_ok(block);
  EXPECT_EQ(d.model, "last read");
  EXPECT_EQ(d.make, std::nullopt);
}

TEST(Exif, DirectoriesAndEntriesCutByTheBlockEnd) {
  TiffBuilder b(false);
  b.short_(0, kOrientation, 8).ascii(0, 0x010F, "Make").ascii(0, 0x0110, "Model");
  const auto built = b.build();
  // Ends inside the second entry's first 8 bytes: reading stops after the first entry.
  const std::uint32_t second_entry = built.ifd_offset[0] + 2 + 12;
  Bytes cut(built.bytes.begin(), built.bytes.begin() + second_entry + 6);
  ExifData d = parse_ok(cut);
  EXPECT_EQ(d.orientation, 8);
  EXPECT_EQ(d.make, std::nullopt);

  // A directory announcing more entries than there are: the real ones are read.
  TiffBuilder a(true);
  a.short_(0, kOrientation, 2).announce(0, 60000);
  EXPECT_EQ(parse_ok(a.build().bytes).orientation, 2);

  // A value offset outside the block skips that entry only.
  TiffBuilder v(false);
  v.raw(0, 0x010F, 2, 100, {}).short_(0, kOrientation, 4);
  auto bad = v.build();
  EXPECT_EQ(parse_ok(bad.bytes).orientation, 4);
  EXPECT_EQ(parse_ok(bad.bytes).make, std::nullopt);

  // A count whose byte size is beyond 32 bits is skipped, not wrapped.
  TiffBuilder w(false);
  w.raw(0, 0x829D, 5, 0x80000001u, b.u32(0)).short_(0, kOrientation, 5);
  EXPECT_EQ(parse_ok(w.build().bytes).orientation, 5);
}

TEST(Exif, TextsAreCutTrimmedAndRepaired) {
  struct Case {
    const char* name;
    Bytes raw;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"cut at the first zero", {'A', 'B', 0, 'C', 0}, "AB"},
      {"no terminator", {'A', 'B', 'C'}, "ABC"},
      {"blank", {' ', '\t', '\n', 0}, std::nullopt},
      {"empty", {0}, std::nullopt},
      {"unicode white space trimmed", {0xE3, 0x80, 0x80, 'x', 0xC2, 0xA0}, "x"},
      {"valid UTF-8 kept", {0xC3, 0xA9, 't', 0xC3, 0xA9}, "\xC3\xA9t\xC3\xA9"},
      {"a lone byte above 0x7F",
       {'a', 0xFF, 'b'},
       "a\xEF\xBF\xBD"
       "b"},
      {"a cut sequence is one replacement", {'a', 0xE2, 0x82, 'z'}, "a\xEF\xBF\xBDz"},
      {"surrogates are refused byte by byte",
       {0xED, 0xA0, 0x80},
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong forms are refused", {0xC0, 0xAF}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffBuilder b(false);
    b.raw(0, 0x010F, 2, std::uint32_t(c.raw.size()), c.raw);
    EXPECT_EQ(parse_ok(b.build().bytes).make, c.expected);
  }
  // Only the first 1,024 bytes of a text are read.
  TiffBuilder b(true);
  b.ascii(0, 0x0110, std::string(1024, 'a') + "tail");
  EXPECT_EQ(parse_ok(b.build().bytes).model, std::string(1024, 'a'));
  // Another type than ASCII is no text.
  TiffBuilder u(true);
  u.raw(0, 0x0110, 7, 4, {'A', 'B', 'C', 0});
  EXPECT_EQ(parse_ok(u.build().bytes).model, std::nullopt);
}

// The bytes of `after` equal those of `before` everywhere except in [at, at + expected.size()),
// which holds `expected`.
void expect_only_changed(const Bytes& before, const Bytes& after, std::size_t at,
                         const Bytes& expected) {
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (i >= at && i < at + expected.size()) {
      EXPECT_EQ(after[i], expected[i - at]) << "value byte " << i - at;
    } else {
      EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
}

TEST(ExifReset, RewritesOnlyTheValueBytesInTheTypeRead) {
  struct Case {
    const char* name;
    std::uint16_t type;
    bool big;
    Bytes stored;
    Bytes reset;
  };
  const Case cases[] = {
      {"short big-endian", 3, true, {0, 6}, {0, 1}},
      {"short little-endian", 3, false, {6, 0}, {1, 0}},
      {"byte", 1, false, {8}, {1}},
      {"undefined", 7, true, {5}, {1}},
      {"long little-endian 65,542", 4, false, {6, 0, 1, 0}, {1, 0, 0, 0}},
      {"long big-endian", 4, true, {0, 0, 0, 6}, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    for (bool prefix : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (prefix ? ", with prefix" : ""));
      TiffBuilder b(c.big);
      b.ascii(0, 0x010F, "Make");
      b.raw(0, kOrientation, c.type, 1, c.stored);
      b.ascii(0, 0x0132, "2021:05:01 10:00:00");
      const auto built = b.build();
      const Bytes block = prefix ? with_exif_prefix(built.bytes) : built.bytes;
      const std::size_t at = built.value_offset[0][1] + (prefix ? 6 : 0);
      ASSERT_NE(parse_ok(block).orientation, 1);

      const Bytes reset = reset_exif_orientation(block);
      expect_only_changed(block, reset, at, c.reset);
      EXPECT_EQ(parse_ok(reset).orientation, 1);
      EXPECT_EQ(parse_ok(reset).make, "Make");
    }
  }
}

TEST(ExifReset, LeavesWhatTheReaderDoesNotTake) {
  // A block too short for a header comes back as it was.
  const Bytes five{'M', 'M', 0, 0x2A, 0};
  EXPECT_EQ(reset_exif_orientation(five), five);
  EXPECT_EQ(reset_exif_orientation(Bytes{}), Bytes{});

  // An orientation of another type, or in the Exif directory, stays; a repeated one is reset
  // everywhere; an orientation of count 3 changes its first value only.
  TiffBuilder b(false);
  const int exif = b.add_ifd();
  b.raw(0, kOrientation, 8, 1, b.u16(6));  // SSHORT: not read, so not written
  b.pointer(0, kExifPointer, exif);
  b.short_(exif, kOrientation, 6);
  b.raw(0, kOrientation, 3, 3, {6, 0, 6, 0, 6, 0});
  b.short_(0, kOrientation, 7);
  const auto built = b.build();
  const Bytes reset = reset_exif_orientation(built.bytes);
  Bytes expected = built.bytes;
  expected[built.value_offset[0][2]] = 1;
  expected[built.value_offset[0][3]] = 1;
  EXPECT_EQ(reset, expected);
}

}  // namespace
}  // namespace imageio
