// Outside programs read what the export encoder writes: exiftool finds the EXIF block and the
// ICC profile where each format keeps them (and nothing where a format keeps none), and each
// format's own tools and decoders open the files.
#include <gtest/gtest.h>

#include <string>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "imageio/export_encoder.h"
#include "imageio/heif_encode.h"
#include "imageio/tests/export_fixtures.h"
#include "imageio/tests/picture_fixtures.h"

namespace imageio {
namespace {

using testing::exif_block;
using testing::have_tool;
using testing::make_picture;
using testing::options_with;
using testing::run;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// GoogleTest builds a new fixture for every test, so each has its own TempFolder and file names
// only have to differ within one test. write() returns the path, ready for a tool's argument list.
class ExportTools : public ::testing::Test {
 protected:
  // Writes the picture in `format` with an sRGB profile and an EXIF block saying orientation 6.
  std::string write(ImageFormat format, const std::string& name, bool alpha = false) {
    const PixelBuffer p = make_picture(SampleKind::U8, ColourModel::Rgb, alpha, 48, 32);
    // The block goes in with orientation 6 so that one copied through unchanged can be told from
    // one the encoder has reset to 1.
    auto bytes = encode_image(p, format, options_with(testing::icc_profile(), exif_block(6)));
    // GoogleTest's ASSERT macros only work in functions returning void, so a failed encode is
    // recorded here and the method goes on: it writes an empty file and still returns its path.
    EXPECT_TRUE(bytes.has_value()) << (bytes ? "" : bytes.error().message());
    const auto path = dir_ / name;
    testing::write_file(path, bytes ? *bytes : Bytes{});
    return path.string();
  }

  base::testing::TempFolder dir_;
};

TEST_F(ExportTools, ExiftoolFindsExifAndProfileWhereEachFormatKeepsThem) {
  ZV_REQUIRE_TOOLS(have_tool("exiftool"), "exiftool is not installed");
  struct Case {
    ImageFormat format;
    const char* name;
    bool exif, icc;
  };
  const Case cases[] = {
      {ImageFormat::Jpeg, "out.jpg", true, true},    {ImageFormat::Png, "out.png", true, true},
      {ImageFormat::WebP, "out.webp", true, true},   {ImageFormat::Tiff, "out.tif", false, true},
      {ImageFormat::Heif, "out.heic", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write(c.format, c.name);
    const auto verbose = run({"exiftool", "-v", path});
    ASSERT_TRUE(verbose.has_value());
    // With -v exiftool reports on the file's structure as it walks it, so a warning about a
    // malformed part fails the case even when the tags below read well.
    EXPECT_FALSE(contains(*verbose, "Warning")) << *verbose;
    // Values as exiftool reads them: the EXIF block's orientation reset to 1, the rest kept.
    const auto tags = run({"exiftool", "-s", "-n", "-EXIF:Make", "-EXIF:Model", "-EXIF:Orientation",
                           "-ICC_Profile:ProfileDescription", "-ICC_Profile:ColorSpaceData", path});
    ASSERT_TRUE(tags.has_value());
    // Comparing with the flag tests both directions: Make must be there for out.jpg and absent for
    // out.tif, where c.exif is false. The run of spaces belongs to the match, since -s pads tag
    // names to a fixed column, and -n makes the orientation a bare number.
    EXPECT_EQ(contains(*tags, "Make                            : Zorv"), c.exif) << *tags;
    EXPECT_EQ(contains(*tags, "Model                           : Vantorra V1"), c.exif) << *tags;
    EXPECT_EQ(contains(*tags, "Orientation                     : 1"), c.exif) << *tags;
    EXPECT_FALSE(contains(*tags, "Orientation                     : 6")) << *tags;
    EXPECT_EQ(contains(*tags, "ColorSpaceData                  : RGB"), c.icc) << *tags;
    EXPECT_EQ(contains(*tags, "ProfileDescription"), c.icc) << *tags;
  }
}

TEST_F(ExportTools, ExiftoolReadsAProfileSplitOverManyChunks) {
  ZV_REQUIRE_TOOLS(have_tool("exiftool"), "exiftool is not installed");
  const Bytes icc = testing::icc_profile(200'000);
  // A JPEG segment holds at most 65,533 bytes after its length field, and the ICC marker with its
  // chunk number and count takes 14 of them, leaving 65,519. Three chunks carry 196,557 bytes, so
  // a longer profile needs at least four.
  ASSERT_GT(icc.size(), 3u * 65519);
  const PixelBuffer p = make_picture(SampleKind::U8, ColourModel::Rgb, false, 16, 16);
  auto jpeg = encode_image(p, ImageFormat::Jpeg, options_with(icc, {}));
  ASSERT_TRUE(jpeg.has_value());
  const auto path = dir_ / "long-profile.jpg";
  testing::write_file(path, *jpeg);
  const auto out = run({"exiftool", "-b", "-ICC_Profile", path.string()});
  ASSERT_TRUE(out.has_value());
  // -b gives the raw profile, so a chunk that is lost, repeated or out of order shows up as a
  // difference in the bytes.
  EXPECT_EQ(Bytes(out->begin(), out->end()), icc);
  const auto tags = run({"exiftool", "-s", "-ProfileDescription", path.string()});
  ASSERT_TRUE(tags.has_value());
  EXPECT_TRUE(contains(*tags, "Long Curves")) << *tags;
}

TEST_F(ExportTools, EachFormatsOwnToolsOpenTheFiles) {
  if (base::testing::check_tool("tiffinfo")) {
    const auto info = run({"tiffinfo", write(ImageFormat::Tiff, "a.tif", true)});
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(contains(*info, "Image Width: 48 Image Length: 32")) << *info;
    EXPECT_TRUE(contains(*info, "Compression Scheme: None")) << *info;
    EXPECT_TRUE(contains(*info, "ICC Profile: <present>")) << *info;
    EXPECT_TRUE(contains(*info, "Extra Samples: 1<unassoc-alpha>")) << *info;
  }
  if (base::testing::check_tool("webpinfo")) {
    const auto info = run({"webpinfo", write(ImageFormat::WebP, "a.webp", true)});
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(contains(*info, "No error detected.")) << *info;
    EXPECT_TRUE(contains(*info, "Chunk ICCP")) << *info;
    EXPECT_TRUE(contains(*info, "Chunk EXIF")) << *info;
  }
  if (base::testing::check_tool("heif-info")) {
    const auto info = run({"heif-info", write(ImageFormat::Heif, "a.heic")});
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(contains(*info, "image: 48x32")) << *info;
  }
  if (base::testing::check_tool("djpeg")) {
    const auto ppm = run({"djpeg", "-pnm", write(ImageFormat::Jpeg, "a.jpg")});
    ASSERT_TRUE(ppm.has_value());
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: 0 if the output begins with that header, npos otherwise. P6 is the colour form; a grey
    // JPEG would give P5.
    EXPECT_EQ(ppm->rfind("P6\n48 32\n255\n", 0), 0u);
  }
  if (base::testing::check_tool("identify")) {
    // ImageMagick's own readers for the formats without a tool of their own.
    for (const auto& [format, name, magick] : {std::tuple{ImageFormat::Gif, "a.gif", "GIF"},
                                               std::tuple{ImageFormat::Bmp, "a.bmp", "BMP"},
                                               std::tuple{ImageFormat::Tga, "a.tga", "TGA"},
                                               std::tuple{ImageFormat::Png, "a.png", "PNG"}}) {
      // The prefix, as in GIF: before the path, names the reader, so ImageMagick does not choose
      // one itself. The output must be exactly one answer: a GIF with a second frame would print
      // it twice.
      const auto info = run({"identify", "-format", "%m %w %h",
                             std::string(magick) + ":" + write(format, name, true)});
      ASSERT_TRUE(info.has_value()) << name;
      EXPECT_EQ(*info, std::string(magick) + " 48 32");
    }
  }
}

TEST_F(ExportTools, PythonImagingLibraryOpensTheFiles) {
  ZV_REQUIRE_TOOLS(run({"/usr/bin/python3", "-c", "import PIL"}), "Python's PIL is not installed");
  for (const auto& [format, name] :
       {std::pair{ImageFormat::Jpeg, "p.jpg"}, std::pair{ImageFormat::Png, "p.png"},
        std::pair{ImageFormat::Tiff, "p.tif"}, std::pair{ImageFormat::WebP, "p.webp"},
        std::pair{ImageFormat::Gif, "p.gif"}, std::pair{ImageFormat::Bmp, "p.bmp"},
        std::pair{ImageFormat::Tga, "p.tga"}}) {
    // Image.open reads little more than the header; im.load() is what makes PIL decode the pixels.
    // The path goes in as an argument, so it needs no quoting inside the script.
    const auto out =
        run({"/usr/bin/python3", "-c",
             "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
             "print(im.size[0], im.size[1], 'icc' if im.info.get('icc_profile') else '-')",
             write(format, name)});
    ASSERT_TRUE(out.has_value()) << name;
    EXPECT_EQ(out->substr(0, 5), "48 32") << name;
  }
}

}  // namespace
}  // namespace imageio
