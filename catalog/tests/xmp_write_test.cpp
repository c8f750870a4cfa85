// The packet writer: the exact text for default values, what reads back, number and text
// forms, the JPEG segment with its size bound, and the sidecar file that is only ever
// replaced when it is ours.
#include "catalog/xmp_write.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "settings/sanitize.h"
#include "settings/tests/sample_settings.h"
#include "settings/write_json.h"

namespace photo_app::catalog {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Replaces double quotes only, which is enough as long as the JSON holds no other character that
// the writer escapes, such as an ampersand or an angle bracket.
std::string quoted_for_attribute(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '"' ? std::string("&quot;") : std::string(1, c);
  return out;
}

// Sets every mark to its explicit default instead of leaving it unset, which the writer treats
// differently: a rating of 0 and Flag::None each get a line, while an unset rating or flag gets
// none. ColorLabel::None writes no line either way.
XmpValues default_photo() {
  XmpValues values;
  values.rating = 0;
  values.flag = Flag::None;
  values.label = ColorLabel::None;
  values.settings = settings::default_settings();
  return values;
}

// Compares the whole packet byte for byte, so the order of attributes, the indents and the line
// breaks are all fixed here: the first attribute line has no indent and the later ones have four
// spaces. Only the develop text is computed, so a change in the settings JSON alone does not break
// this test.
TEST(XmpWrite, GoldenPacketForDefaultValues) {
  const std::string develop =
      quoted_for_attribute(settings::settings_to_json(settings::default_settings()));
  const std::string expected =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
      "<rdf:Description rdf:about=\"\"\n"
      "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
      "xmlns:crs=\"http://ns.adobe.com/camera-raw-settings/1.0/\"\n"
      "xmlns:photo=\"urn:x-velko:photo:1.0/\"\n"
      "xmp:Rating=\"0\"\n"
      "    photo:flag=\"none\"\n"
      "    crs:Version=\"15.0\"\n"
      "    crs:ProcessVersion=\"11.0\"\n"
      "    crs:Exposure2012=\"+0.00\"\n"
      "    crs:Contrast2012=\"+0\"\n"
      "    crs:Highlights2012=\"+0\"\n"
      "    crs:Shadows2012=\"+0\"\n"
      "    crs:Whites2012=\"+0\"\n"
      "    crs:Blacks2012=\"+0\"\n"
      "    crs:Texture=\"+0\"\n"
      "    crs:Clarity2012=\"+0\"\n"
      "    crs:Dehaze=\"+0\"\n"
      "    crs:Vibrance=\"+0\"\n"
      "    crs:Saturation=\"+0\"\n"
      "    crs:IncrementalTemperature=\"+0\"\n"
      "    crs:IncrementalTint=\"+0\"\n"
      "    crs:PostCropVignetteAmount=\"+0\"\n"
      "    crs:Sharpness=\"0\"\n"
      "    crs:GrainAmount=\"0\"\n"
      "    crs:ConvertToGrayscale=\"False\"\n"
      "    crs:HasCrop=\"False\"\n"
      "    crs:CropLeft=\"0.000000\"\n"
      "    crs:CropTop=\"0.000000\"\n"
      "    crs:CropRight=\"1.000000\"\n"
      "    crs:CropBottom=\"1.000000\"\n"
      "    crs:CropAngle=\"0.00\"\n"
      "    photo:develop=\"" +
      develop +
      "\">\n"
      "  </rdf:Description>\n"
      "</rdf:RDF>\n"
      "</x:xmpmeta>\n"
      "<?xpacket end=\"w\"?>\n";
  EXPECT_EQ(write_sidecar(default_photo()), expected);
}

// The values are chosen to pass the reader's cleaning unchanged. Keywords are joined with commas
// and split again at commas and semicolons, and repeats that differ only in ASCII case are
// dropped, so a keyword holding a comma would not compare equal. Settings come back from
// photo:develop, which the reader prefers to the camera-raw attributes.
TEST(XmpWrite, WrittenValuesReadBack) {
  XmpValues values;
  values.title = "Harbour at dawn\nsecond line & \"quotes\" <tag> 'apostrophe' \xC3\xA9";
  values.caption = "Fishing boats";
  values.keywords = {"Sky", "sea", "Blue hour",
                     "\xC3\x9Cnic\xC3\xB6"
                     "de"};
  values.rating = 4;
  values.flag = Flag::Picked;
  values.label = ColorLabel::Purple;
  settings::Settings s = settings::default_settings();
  s.exposure = 0.75f;
  s.contrast = -12;
  s.black_white = true;
  s.crop = {0.1f, 0.2f, 0.9f, 0.8f, 3.5f};
  s.detail.noise = 20;  // carried by photo:develop only
  values.settings = s;

  auto back = parse_xmp(write_sidecar(values));
  ASSERT_TRUE(back.has_value()) << back.error().message();
  EXPECT_EQ(*back, values);

  // The rejected state without a rating comes back through the rating of -1.
  XmpValues rejected;
  // Reading does not restore this value exactly: a negative rating sets rejected and leaves the
  // rating unset, and parse_xmp then fills the missing flag with Flag::Rejected. The fields are
  // therefore checked one by one instead of comparing the whole.
  rejected.rejected = true;
  back = parse_xmp(write_sidecar(rejected));
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(back->rejected);
  EXPECT_EQ(back->flag, Flag::Rejected);
  EXPECT_FALSE(back->rating.has_value());
  EXPECT_FALSE(back->settings.has_value());
}

// The attribute line of `name` in `packet`, without its indent, or "" when there is none.
std::string line_of(const std::string& packet, const std::string& name) {
  // Searching for the equals sign and opening quote as well keeps a name from matching a longer
  // one that starts with it. Text inside values cannot match, since quotes there are escaped.
  const std::size_t at = packet.find(name + "=\"");
  if (at == std::string::npos) return "";
  std::string line = packet.substr(at, packet.find('\n', at) - at);
  // The last attribute shares its line with the end of the start tag, so xmp:Rating="2"> becomes
  // xmp:Rating="2".
  if (line.ends_with('>')) line.pop_back();
  return line;
}

TEST(XmpWrite, RatingLabelAndFlagLines) {
  // An empty expected string means that the packet has no such line, which is what line_of returns
  // then.
  struct Case {
    const char* name;
    XmpValues values;
    const char* rating;
    const char* label;
    const char* flag;
  };
  // With a rating of 2 the rejected state leaves no trace in the packet, because the rating line
  // can carry only one of them and no flag is set.
  XmpValues rated_rejected;
  rated_rejected.rating = 2;
  rated_rejected.rejected = true;
  XmpValues rejected_flag;
  rejected_flag.flag = Flag::Rejected;
  XmpValues high;
  high.rating = 9;
  high.label = ColorLabel::Green;
  XmpValues no_label;
  no_label.label = ColorLabel::None;
  no_label.flag = Flag::Picked;
  const Case cases[] = {
      {"nothing", XmpValues{}, "", "", ""},
      {"a rating wins over rejected", rated_rejected, "xmp:Rating=\"2\"", "", ""},
      {"rejected flag without rating", rejected_flag, "xmp:Rating=\"-1\"", "",
       "photo:flag=\"rejected\""},
      {"rating above five", high, "xmp:Rating=\"5\"", "xmp:Label=\"Green\"", ""},
      {"label none", no_label, "", "", "photo:flag=\"picked\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string packet = write_sidecar(c.values);
    EXPECT_EQ(line_of(packet, "xmp:Rating"), c.rating);
    EXPECT_EQ(line_of(packet, "xmp:Label"), c.label);
    EXPECT_EQ(line_of(packet, "photo:flag"), c.flag);
  }
  // Without any attribute line the start tag closes on a line of its own.
  EXPECT_NE(
      write_sidecar({}).find("xmlns:photo=\"urn:x-velko:photo:1.0/\"\n>\n  </rdf:Description>"),
      std::string::npos);
}

TEST(XmpWrite, CameraRawNumberForms) {
  XmpValues values;
  settings::Settings s = settings::default_settings();
  // 0.125 and 2.5 are exact in binary, so they are true ties: the signed forms give +0.12 and +2,
  // while the plain form turns 40.5 into 41. A value such as 0.135 is not exact and would not test
  // the tie rule.
  s.exposure = 0.125f;  // a tie: to even
  s.contrast = -12;
  s.highlights = -0.4f;  // rounds to a negative zero, which keeps its sign
  s.shadows = 2.5f;      // a tie: to even
  s.whites = 99.6f;
  s.detail.sharpen = 40.5f;  // plain numbers: halves away from zero
  s.effects.grain = 12.4f;
  s.crop.angle = 0.5f;   // a full frame that is turned is a crop
  s.temperature = 1e9f;  // written sanitized
  values.settings = s;
  const std::string packet = write_sidecar(values);
  EXPECT_EQ(line_of(packet, "crs:Exposure2012"), "crs:Exposure2012=\"+0.12\"");
  EXPECT_EQ(line_of(packet, "crs:Contrast2012"), "crs:Contrast2012=\"-12\"");
  EXPECT_EQ(line_of(packet, "crs:Highlights2012"), "crs:Highlights2012=\"-0\"");
  EXPECT_EQ(line_of(packet, "crs:Shadows2012"), "crs:Shadows2012=\"+2\"");
  EXPECT_EQ(line_of(packet, "crs:Whites2012"), "crs:Whites2012=\"+100\"");
  EXPECT_EQ(line_of(packet, "crs:IncrementalTemperature"), "crs:IncrementalTemperature=\"+100\"");
  EXPECT_EQ(line_of(packet, "crs:Sharpness"), "crs:Sharpness=\"41\"");
  EXPECT_EQ(line_of(packet, "crs:GrainAmount"), "crs:GrainAmount=\"12\"");
  EXPECT_EQ(line_of(packet, "crs:HasCrop"), "crs:HasCrop=\"True\"");
  EXPECT_EQ(line_of(packet, "crs:CropAngle"), "crs:CropAngle=\"0.50\"");
  EXPECT_EQ(line_of(packet, "crs:CropRight"), "crs:CropRight=\"1.000000\"");

  // Starting again from the defaults puts the angle back to zero, so here one moved edge alone has
  // to make HasCrop true.
  s = settings::default_settings();
  s.crop.left = 0.1f;
  values.settings = s;
  EXPECT_EQ(line_of(write_sidecar(values), "crs:HasCrop"), "crs:HasCrop=\"True\"");
  EXPECT_EQ(line_of(write_sidecar(values), "crs:CropLeft"), "crs:CropLeft=\"0.100000\"");
}

TEST(XmpWrite, EscapingAndElements) {
  // The tab, the carriage return, 7F and U+0085 are control characters and disappear. The line
  // feed stays as a character reference, because an XML parser turns a literal one inside an
  // attribute value into a space.
  EXPECT_EQ(escape_xml("a\nb\tc<d>e&f\"g'h\r\x7F\xC2\x85i\xC3\xA9"),
            "a&#10;bc&lt;d&gt;e&amp;f&quot;g&apos;hi\xC3\xA9");
  // Ill-formed bytes between plain runs each read as U+FFFD, a cut-off sequence at the end too.
  EXPECT_EQ(escape_xml("\xFF"
                       "ab\x80<\xE2\x82\xAC\xC3"),
            "\xEF\xBF\xBD"
            "ab\xEF\xBF\xBD&lt;\xE2\x82\xAC\xEF\xBF\xBD");

  XmpValues values;
  values.title = "a\nb\tc<d";
  values.keywords = {"Sky", "sea & sand"};
  const std::string packet = write_sidecar(values);
  EXPECT_NE(packet.find("\n   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">a&#10;bc&lt;d"
                        "</rdf:li></rdf:Alt></dc:title>\n"
                        "   <dc:subject><rdf:Bag><rdf:li>Sky</rdf:li><rdf:li>sea &amp; sand"
                        "</rdf:li></rdf:Bag></dc:subject>\n  </rdf:Description>\n"),
            std::string::npos);
  // An empty caption leaves out its element altogether.
  EXPECT_EQ(packet.find("dc:description"), std::string::npos);

  // Export packets: no develop values, all five namespaces still declared, no dc element.
  XmpValues exported;
  exported.rating = 3;
  const std::string plain = write_sidecar(exported);
  EXPECT_EQ(plain.find("crs:Version"), std::string::npos);
  EXPECT_EQ(plain.find("photo:develop"), std::string::npos);
  EXPECT_EQ(plain.find("<dc:"), std::string::npos);
  for (const char* declaration :
       {"xmlns:rdf=", "xmlns:xmp=", "xmlns:dc=", "xmlns:crs=", "xmlns:photo="}) {
    EXPECT_NE(plain.find(declaration), std::string::npos) << declaration;
  }
}

// The APP1 segment the writer makes for `packet`.
Bytes xmp_segment(std::string_view packet) {
  // The length field counts its own two bytes, the 29 bytes of the header and the packet, but not
  // the marker: a packet of 4 bytes gives 35, stored high byte first as 00 23. The header is 28
  // characters and a closing NUL, and its explicit count is needed because a string built from the
  // bare literal would stop before that NUL.
  const std::size_t length = packet.size() + 31;
  const std::string head = std::string("\xFF\xE1") + static_cast<char>(length >> 8) +
                           static_cast<char>(length & 0xFF) +
                           std::string("http://ns.adobe.com/xap/1.0/\0", 29) + std::string(packet);
  return Bytes(head.begin(), head.end());
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Settings handed over as the catalogue stored them (sanitized, with their text) give the very
// packet their own value gives, whatever numbers and names the value holds.
TEST(XmpWrite, StoredSettingsGiveTheSamePacket) {
  // 5 and 7 share no factor, so the first 35 seeds already go through every pair of the two
  // remainders.
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    settings::testing::SampleMaker make(seed);
    XmpValues values = default_photo();
    values.title = make.name();
    values.settings = make.settings(seed % 5, seed % 7);
    const settings::Settings stored = settings::sanitized_copy(*values.settings);
    const std::string text = settings::settings_to_json(stored);
    XmpValues marks = values;
    // Without settings of its own, marks can get develop values only from the second argument. The
    // struct points at stored, which has to outlive the call.
    marks.settings.reset();
    const StoredDevelop develop{.value = &stored, .text = text};
    ASSERT_EQ(write_sidecar(marks, &develop), write_sidecar(values)) << seed;
  }
}

TEST(XmpWrite, EmbedsAfterTheLeadingApplicationSegments) {
  const std::string packet = "<x/>";
  const Bytes soi = {0xFF, 0xD8};
  // Segment lengths include their own two bytes: 4 here covers the length and two payload bytes,
  // and the 2 in app1 means an empty payload. dqt is not an application segment, so the new one
  // has to land before it; its last two bytes are the end marker of the image.
  const Bytes app0 = {0xFF, 0xE0, 0x00, 0x04, 'J', 'F'};
  const Bytes app1 = {0xFF, 0xE1, 0x00, 0x02};
  const Bytes dqt = {0xFF, 0xDB, 0x00, 0x03, 0x00, 0xFF, 0xD9};

  EXPECT_EQ(embed_xmp_in_jpeg(concat({soi, dqt}), packet), concat({soi, xmp_segment(packet), dqt}));
  EXPECT_EQ(embed_xmp_in_jpeg(concat({soi, app0, app1, dqt}), packet),
            concat({soi, app0, app1, xmp_segment(packet), dqt}));
  // Segments that end exactly at the end of the input, and the bare start marker.
  EXPECT_EQ(embed_xmp_in_jpeg(concat({soi, app0}), packet),
            concat({soi, app0, xmp_segment(packet)}));
  EXPECT_EQ(embed_xmp_in_jpeg(soi, packet), concat({soi, xmp_segment(packet)}));

  struct Case {
    const char* name;
    Bytes jpeg;
  };
  // Each input breaks one rule: no start marker, too short to hold one, a length of 1 that cannot
  // even cover its own two bytes, and a length of 9 that asks for seven payload bytes where three
  // are left.
  const Case refused[] = {
      {"PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
      {"one byte", {0xFF}},
      {"segment length one", concat({soi, {0xFF, 0xE0, 0x00, 0x01}, dqt})},
      {"segment past the end", concat({soi, {0xFF, 0xE2, 0x00, 0x09, 1, 2, 3}})},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(embed_xmp_in_jpeg(c.jpeg, packet).has_value());
  }
}

TEST(XmpWrite, PacketSizeBoundOfOneSegment) {
  const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
  const std::string largest(jpeg_xmp_packet_limit, ' ');
  auto embedded = embed_xmp_in_jpeg(jpeg, largest);
  ASSERT_TRUE(embedded.has_value());
  // The added bytes are the marker and length field (4), the header (29) and the packet. The
  // length field holds 2 + 29 + 65504 = 65535, the most that 16 bits can express, and sits at
  // offsets 4 and 5 behind the start marker and the segment marker.
  EXPECT_EQ(embedded->size(), jpeg.size() + 4 + 29 + 65'504);
  EXPECT_EQ((*embedded)[4], 0xFF);  // the length field: 65535
  EXPECT_EQ((*embedded)[5], 0xFF);
  EXPECT_FALSE(embed_xmp_in_jpeg(jpeg, largest + " ").has_value());
}

class SidecarStore : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zv-xmp-write-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // A file that cannot be opened reads as an empty string, so a missing sidecar shows up as a
  // failed comparison.
  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

TEST_F(SidecarStore, WritesAndReplacesOnlyItsOwnSidecars) {
  const fs::path picture = dir_ / "IMG_0042.JPG";
  XmpValues values = default_photo();
  ASSERT_TRUE(store_sidecar(picture, values).has_value());
  // The suffix is added to the full file name, so pictures that differ only in their extension get
  // separate sidecars.
  EXPECT_EQ(contents(dir_ / "IMG_0042.JPG.xmp"), write_sidecar(values));

  values.rating = 5;
  ASSERT_TRUE(store_sidecar(picture, values).has_value());
  EXPECT_EQ(read_sidecar(picture)->rating, 5);
  // Nothing but the sidecar is left in the folder (no temporary file).
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // Another application's sidecar, and a folder standing in the way, stay untouched.
  const std::string foreign =
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
      "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/></x:xmpmeta>";
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // store_sidecar looks at it.
  std::ofstream(dir_ / "other.tif.xmp") << foreign;
  auto refused = store_sidecar(dir_ / "other.tif", values);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind, SidecarWriteErrorKind::NotOurs);
  EXPECT_EQ(refused.error().message(), "the sidecar was made by another application");
  EXPECT_EQ(contents(dir_ / "other.tif.xmp"), foreign);

  fs::create_directory(dir_ / "folder.png.xmp");
  refused = store_sidecar(dir_ / "folder.png", values);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind, SidecarWriteErrorKind::NotOurs);

  // The missing parent folder is not created: the system's ENOENT comes back as an Io error,
  // distinct from the refusals above.
  auto missing = store_sidecar(dir_ / "no-such-folder" / "a.jpg", values);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, SidecarWriteErrorKind::Io);
  EXPECT_EQ(missing.error().message(),
            "the sidecar could not be written: " + base::IoError::system(ENOENT).message());
}

}  // namespace
}  // namespace photo_app::catalog
