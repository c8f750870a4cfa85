// One photo's export: the watermark's coverage and placement, sharpening, and the files of
// every type as outside tools read them (bit depth, EXIF, ICC description, XMP).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "catalog/photos.h"
#include "geometry/path.h"
#include "library/errors.h"
#include "library/jobs/export_photo.h"
#include "library/testing/fixtures.h"
#include "library/tests/export_fixtures.h"
#include "render/blur.h"
#include "render/image.h"

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;
using base::testing::run_tool;
using testing::test_fonts;

// The direction matters only for the winding count: with y pointing down, the default order runs
// clockwise on screen, and false runs the same corners the other way, so that the square can
// cancel another one.
geometry::Path rectangle(double x0, double y0, double x1, double y1, bool clockwise = true) {
  geometry::Path p;
  p.move_to({x0, y0});
  if (clockwise) {
    p.line_to({x1, y0}), p.line_to({x1, y1}), p.line_to({x0, y1});
  } else {
    p.line_to({x0, y1}), p.line_to({x1, y1}), p.line_to({x1, y0});
  }
  p.close();
  return p;
}

// Rasterises a path for a picture of w x h pixels. The result covers only the part of the path's
// box that lies inside the picture, so its origin and size differ from case to case.
Coverage cover(const geometry::Path& path, std::uint32_t w = 64, std::uint32_t h = 64) {
  return rasterise_coverage(flatten_outlines(path), geometry::bounding_box(path), 0, 0, w, h);
}

// Takes picture coordinates and moves them to the coverage's own origin. With an origin of (10,
// 10) and a width of 11, pixel (15, 20) is value 10 * 11 + 5 = 115. The pixel must lie inside the
// covered box, as nothing is checked here.
float at(const Coverage& c, std::int64_t x, std::int64_t y) {
  return c.values[static_cast<std::size_t>((y - c.y0) * c.width + (x - c.x0))];
}

// The sum of all pixel fractions is the area of the shape in pixels, which lets a test compare it
// with plain geometry. It is summed in double so that thousands of float values add little
// rounding.
double total(const Coverage& c) {
  double sum = 0;
  for (float v : c.values) sum += v;
  return sum;
}

TEST(WatermarkCoverage, SquareEdgesAreExactFractions) {
  // Edges on sixteenths of a row: 8 of 16 scan lines at the top, 4 at the bottom.
  const Coverage c = cover(rectangle(10.25, 10.5, 20.75, 20.25));
  // The box is widened to whole pixels: 10.25 to 20.75 becomes columns 10 to 20, and 10.5 to 20.25
  // becomes rows 10 to 20, eleven of each.
  EXPECT_EQ(c.x0, 10);
  EXPECT_EQ(c.y0, 10);
  EXPECT_EQ(c.width, 11u);
  EXPECT_EQ(c.height, 11u);
  struct Case {
    int x, y;
    float expected;
  } cases[] = {
      {10, 10, 0.75f * 0.5f}, {15, 10, 0.5f},  {20, 10, 0.75f * 0.5f},  {10, 15, 0.75f},
      {15, 15, 1.0f},         {20, 15, 0.75f}, {10, 20, 0.75f * 0.25f}, {15, 20, 0.25f},
  };
  // A corner pixel is the product of its two edge fractions: column 10 is covered from 10.25 on,
  // 0.75, and row 10 from 10.5 on, 0.5, giving 0.375.
  for (const Case& k : cases) {
    EXPECT_FLOAT_EQ(at(c, k.x, k.y), k.expected) << k.x << "," << k.y;
  }
  EXPECT_NEAR(total(c), 10.5 * 9.75, 1e-3);
}

TEST(WatermarkCoverage, NonZeroRuleClampAndClipping) {
  // The same square twice in one direction stays at 1; drawn back the other way it cuts a hole.
  geometry::Path twice = rectangle(2, 2, 10, 10);
  twice.append(rectangle(2, 2, 10, 10));
  EXPECT_FLOAT_EQ(at(cover(twice), 5, 5), 1.0f);
  geometry::Path holed = rectangle(2, 2, 10, 10);
  // Inside the inner square the two directions add up to a winding of 0, so (5, 5) is empty; (3,
  // 3) lies between the squares and keeps a winding of 1. Drawn in the same direction, the inner
  // square would leave no hole.
  holed.append(rectangle(4, 4, 8, 8, false));
  const Coverage h = cover(holed);
  EXPECT_FLOAT_EQ(at(h, 5, 5), 0.0f);
  EXPECT_FLOAT_EQ(at(h, 3, 3), 1.0f);
  // An unclosed outline is closed back to its start.
  geometry::Path open;
  open.move_to({0, 0}), open.line_to({8, 0}), open.line_to({8, 8}), open.line_to({0, 8});
  EXPECT_NEAR(total(cover(open)), 64.0, 1e-4);
  // Clipped to the image; wholly outside it gives nothing.
  const Coverage clipped = cover(rectangle(-5, -5, 5, 5), 4, 4);
  EXPECT_EQ(clipped.width, 4u);
  // Only the part from 0 to 4 on each axis is left of the 10 x 10 square: 4 x 4 = 16 fully covered
  // pixels.
  EXPECT_NEAR(total(clipped), 16.0, 1e-4);
  EXPECT_TRUE(cover(rectangle(70, 70, 80, 80)).values.empty());
}

TEST(WatermarkCoverage, CircleAreaWithinATenthOfAPercent) {
  // Eight cubic arcs: the curve itself is far closer to the circle than the tolerance asked.
  const double r = 40, cx = 50.3, cy = 49.7;
  // The usual control point distance for a circular arc, 4/3 * tan(angle / 4), for arcs of an
  // eighth of a turn: pi / 4 divided by 4 is pi / 16.
  const double k = 4.0 / 3.0 * std::tan(std::numbers::pi / 16);
  geometry::Path circle;
  circle.move_to({cx + r, cy});
  for (int i = 0; i < 8; ++i) {
    const double a0 = i * std::numbers::pi / 4, a1 = (i + 1) * std::numbers::pi / 4;
    // The point of the circle at angle a, moved along the tangent by t radii. So k gives the
    // control point after an arc's start, -k the one before its end, and 0 the end itself.
    const auto pt = [&](double a, double t) {
      return geometry::Point{cx + r * (std::cos(a) - t * std::sin(a)),
                             cy + r * (std::sin(a) + t * std::cos(a))};
    };
    circle.cubic_to(pt(a0, k), pt(a1, -k), pt(a1, 0));
  }
  circle.close();
  const double area = std::numbers::pi * r * r;
  // The area is about 5026.5 pixels, so the sum may be off by about 5. The circle lies wholly
  // inside 100 x 100; clipping would otherwise take some of its area away.
  EXPECT_NEAR(total(cover(circle, 100, 100)), area, area * 0.001);
}

render::RenderedImage grey(std::uint32_t w, std::uint32_t h, float v) {
  render::RenderedImage image = render::make_image(w, h);
  std::fill(image.samples.begin(), image.samples.end(), v);
  return image;
}

TEST(Watermark, PlacementAndSize) {
  settings::Watermark mark{"Zorv", settings::WatermarkCorner::Center, 10.0f, 70.0f};
  auto placed = place_watermark(mark, 1000, 500, test_fonts());
  ASSERT_TRUE(placed);
  // 10 % of 500, which is both the picture's height and its shorter side.
  EXPECT_DOUBLE_EQ(placed->font_size, 50.0);
  EXPECT_NEAR((placed->box.x0 + placed->box.x1) / 2, 500.0, 1e-9);
  EXPECT_NEAR((placed->box.y0 + placed->box.y1) / 2, 250.0, 1e-9);
  // The outlines come back already moved to their final place, so their own bounding box must
  // agree with the reported one; drawing needs no further offset.
  const geometry::Rect moved = geometry::bounding_box(placed->outlines);
  EXPECT_NEAR(moved.x0, placed->box.x0, 1e-9);
  EXPECT_NEAR(moved.y1, placed->box.y1, 1e-9);

  // The 3 % margin from the corner: 15 px on 1000 × 500.
  mark.corner = settings::WatermarkCorner::BottomRight;
  placed = place_watermark(mark, 1000, 500, test_fonts());
  ASSERT_TRUE(placed);
  EXPECT_NEAR(placed->box.x1, 985.0, 1e-9);
  EXPECT_NEAR(placed->box.y1, 485.0, 1e-9);

  // Size 1 % of 400 px is 4 px: the font never goes below 6.
  mark.size = 1.0f;
  placed = place_watermark(mark, 900, 400, test_fonts());
  ASSERT_TRUE(placed);
  EXPECT_DOUBLE_EQ(placed->font_size, 6.0);

  mark.text.clear();
  // Text that leaves nothing to draw gives no placement at all, whether it is empty or only
  // spaces, so callers have to test the result before using it.
  EXPECT_FALSE(place_watermark(mark, 900, 400, test_fonts()));
  mark.text = "   ";
  EXPECT_FALSE(place_watermark(mark, 900, 400, test_fonts()));
}

TEST(Watermark, DrawsShadowThenTextAndOpacityZeroChangesNothing) {
  settings::Watermark mark{"HH", settings::WatermarkCorner::Center, 30.0f, 100.0f};
  render::RenderedImage image = grey(400, 200, 0.5f);
  draw_watermark(image, mark, test_fonts());
  float lo = 1, hi = 0;
  for (float v : image.samples) lo = std::min(lo, v), hi = std::max(hi, v);
  EXPECT_FLOAT_EQ(hi, 1.0f);            // fully covered text pixels are white
  // Where only the shadow falls at full strength, 0.5 becomes 0.5 * 0.55 = 0.275. Checking from
  // both sides catches a shadow that is too weak as well as one that is too strong.
  EXPECT_LT(lo, 0.5f * 0.55f + 1e-3f);  // the shadow darkens by up to 0.45
  EXPECT_GT(lo, 0.5f * 0.55f - 1e-3f);

  const render::RenderedImage before = grey(400, 200, 0.5f);
  render::RenderedImage unchanged = before;
  mark.opacity = 0.0f;
  draw_watermark(unchanged, mark, test_fonts());
  // Exact equality on purpose: at zero opacity not even a rounding difference may reach the
  // samples.
  EXPECT_EQ(unchanged, before);
}

TEST(Sharpen, NeverNegativeAndUnclampedAbove) {
  render::RenderedImage image = render::make_image(32, 8);
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) {
      for (int c = 0; c < 3; ++c) {
        // A hard step at column 16, from black to a colour whose red is already 1.0 and whose
        // other channels are 0.3. Red shows the overshoot above 1, and the black side is where the
        // result would go negative.
        image.samples[(y * 32 + x) * 3 + c] = x < 16 ? 0.0f : (c == 0 ? 1.0f : 0.3f);
      }
    }
  }
  for (auto mode : {settings::Sharpening::Screen, settings::Sharpening::Print}) {
    render::RenderedImage s = image;
    sharpen_image(s, mode);
    float lo = 1, hi = 0;
    for (float v : s.samples) lo = std::min(lo, v), hi = std::max(hi, v);
    // Next to the step a black pixel has a blurred value above 0, so the formula goes below 0 and
    // has to be clamped there.
    EXPECT_EQ(lo, 0.0f);
    EXPECT_GT(hi, 1.0f);  // the overshoot on the bright side stays
  }
  render::RenderedImage none = image;
  sharpen_image(none, settings::Sharpening::None);
  EXPECT_EQ(none, image);
}

// Each channel against the formula worked with gaussian_blur of that channel copied out, bit
// for bit: on noise wider than one strip of the blur's columns, on pictures taller than a band
// of the streamed rows (with a short last band), and on a single column and a single row.
TEST(Sharpen, EachChannelByItsOwnBlur) {
  for (const auto& [width, height] :
       {std::pair{150u, 41u}, std::pair{70u, 141u}, std::pair{1u, 130u}, std::pair{5u, 1u}}) {
    SCOPED_TRACE(fmt::format("{} x {}", width, height));
    render::RenderedImage image = render::make_image(width, height);
    std::uint32_t seed = 99;
    for (float& v : image.samples) {
      // A fixed seed gives the same noise in each run; the unsigned multiplication wraps by
      // design. The top 24 bits fit a float exactly, and after division by 2^24 and scaling,
      // values run from 0 to just under 1.5, so samples above 1 are tested too.
      seed = seed * 1664525u + 1013904223u;
      v = static_cast<float>(seed >> 8) / 16777216.0f * 1.5f;
    }
    const std::size_t pixels = std::size_t{width} * height;
    // The test's own copy of the blur radius and strength of each mode. As the comparison is
    // exact, retuning sharpen_image means changing these numbers as well.
    for (const auto& [mode, sigma, amount] :
         {std::tuple{settings::Sharpening::Screen, 0.7f, 0.35f},
          std::tuple{settings::Sharpening::Print, 1.2f, 0.6f}}) {
      SCOPED_TRACE(sigma);
      render::RenderedImage expected = image;
      for (std::size_t c = 0; c < 3; ++c) {
        render::Plane plane(pixels);
        for (std::size_t i = 0; i < pixels; ++i) plane[i] = image.samples[i * 3 + c];
        const render::Plane b = render::gaussian_blur(plane, width, height, sigma);
        for (std::size_t i = 0; i < pixels; ++i) {
          const float v = plane[i];
          // With an amount of 0.6, a value of 0.6 over a blur of 0.5 becomes 0.66, while 0.1 over
          // 0.5 would be -0.14 and becomes 0. Keep the order of operations: a rearranged formula
          // can round differently and break the bitwise match.
          expected.samples[i * 3 + c] = std::max(0.0f, v + (v - b[i]) * amount);
        }
      }
      render::RenderedImage sharpened = image;
      sharpen_image(sharpened, mode);
      EXPECT_EQ(sharpened, expected);
    }
  }
}

// Export of one photo's file to each type, read back by the outside tools.
class ExportPhoto : public ::testing::Test {
 protected:
  base::testing::TempFolder folder;

  catalog::Photo photo(const std::string& name, imageio::ImageFormat format,
                       std::optional<imageio::Bytes> exif = std::nullopt) {
    catalog::Photo p;
    // Sources live in their own subfolder, so an export may carry the same name, as c.png and
    // d.png do, without overwriting its source.
    p.path = (folder / "in" / name).string();
    p.file_name = name;
    p.width = 48, p.height = 32;
    testing::write_picture(p.path, p.width, p.height, format, std::move(exif));
    return p;
  }

  // Exports and returns the target path even when the export failed, since a function with a
  // return value cannot use ASSERT. The failure is recorded, and the caller's later checks then
  // run against a file that may not exist.
  fs::path exported(const catalog::Photo& p, const settings::Options& options,
                    const std::string& name) {
    const fs::path target = folder / name;
    auto made = export_photo(p, options, target, test_fonts());
    EXPECT_TRUE(made) << (made ? "" : made.error().message());
    return target;
  }

  // The value alone, with a newline after it, or an empty string if the file lacks the tag. A tool
  // run without a result gives "?" instead, so it cannot pass for a missing tag.
  static std::string tag(const fs::path& file, const std::string& name) {
    return run_tool({"exiftool", "-s", "-s", "-s", "-" + name, file.string()}).value_or("?");
  }
};

TEST_F(ExportPhoto, EveryTypeIsReadByItsTool) {
  const catalog::Photo p = photo("a.png", imageio::ImageFormat::Png);
  // Each case holds the start of a command line, to which the exported file is added as the last
  // argument, and a piece of text that the output must contain.
  struct Case {
    settings::ExportFileType type;
    std::vector<std::string> tool;
    std::string shows;
  } cases[] = {
      {settings::ExportFileType::Tiff, {"tiffinfo"}, "Bits/Sample: 16"},
      {settings::ExportFileType::Png, {"exiftool", "-s", "-s", "-s", "-BitDepth"}, "8"},
      {settings::ExportFileType::Jpeg, {"exiftool", "-s", "-s", "-s", "-BitsPerSample"}, "8"},
      {settings::ExportFileType::Webp, {"webpinfo"}, "No error detected."},
      {settings::ExportFileType::Heic, {"heif-info"}, "image: 48x32"},
  };
  for (const Case& k : cases) {
    settings::Options options;
    options.file_type = k.type;
    const fs::path file = exported(p, options, "out." + std::string(export_extension(k.type)));
    std::vector<std::string> args = k.tool;
    args.push_back(file.string());
    // The substitute text contains none of the expected pieces, so a tool that gives no result
    // fails the case.
    const std::string out = run_tool(args).value_or("(tool failed)");
    EXPECT_NE(out.find(k.shows), std::string::npos) << file << ":\n" << out;
  }
}

TEST_F(ExportPhoto, JpegCarriesExifProfileAndXmp) {
  const catalog::Photo source =
      photo("b.jpg", imageio::ImageFormat::Jpeg, testing::exif_with_make("Zorvcam"));
  catalog::Photo p = source;
  p.rating = 4;
  p.label = catalog::ColorLabel::Green;
  p.title = "Harbour";
  p.keywords = {"sea", "boats"};
  settings::Options options;
  const fs::path srgb = exported(p, options, "srgb.jpg");
  EXPECT_EQ(tag(srgb, "Make"), "Zorvcam\n");
  // rfind with position 0 is a prefix test: the profile's description only has to begin with sRGB,
  // whatever follows.
  EXPECT_EQ(tag(srgb, "ProfileDescription").rfind("sRGB", 0), 0u);
  EXPECT_EQ(tag(srgb, "XMP:Rating"), "4\n");
  EXPECT_EQ(tag(srgb, "XMP:Title"), "Harbour\n");
  EXPECT_EQ(tag(srgb, "XMP:Subject"), "sea, boats\n");

  options.space = settings::OutputSpace::DisplayP3;
  // The two switches are separate: keep_capture governs the EXIF taken from the source, write_info
  // the XMP made from the record. The first export relied on both being on by default.
  options.keep_capture = false;
  options.write_info = false;
  const fs::path p3 = exported(p, options, "p3.jpg");
  EXPECT_EQ(tag(p3, "ProfileDescription"), "Display P3\n");
  EXPECT_EQ(tag(p3, "Make"), "");
  EXPECT_EQ(tag(p3, "XMP:Rating"), "");

  // A packet beyond one APP1 segment is left out; the picture is still written.
  p.keywords.clear();
  // About 93 kB of keywords: 1000 times 90 letters plus 2890 digits. A JPEG segment's length field
  // has 16 bits, so the packet cannot fit into one.
  for (int i = 0; i < 1000; ++i) p.keywords.push_back(std::string(90, 'k') + std::to_string(i));
  options.write_info = true;
  const fs::path big = exported(p, options, "big.jpg");
  // The short title is gone as well, which shows that the packet is dropped whole and not cut down
  // to what fits.
  EXPECT_EQ(tag(big, "XMP:Title"), "");
  EXPECT_EQ(tag(big, "ImageWidth"), "48\n");
}

TEST_F(ExportPhoto, PngWithoutExifWritesNoneAndFailuresComeBack) {
  const catalog::Photo p = photo("c.png", imageio::ImageFormat::Png);
  settings::Options options;
  options.file_type = settings::ExportFileType::Png;
  options.keep_capture = true;
  const fs::path file = exported(p, options, "c.png");
  EXPECT_EQ(run_tool({"exiftool", "-s", "-s", "-s", "-EXIF:all", file.string()}).value_or("?"), "");

  catalog::Photo gone = p;
  gone.path = (folder / "missing.png").string();
  auto failed = export_photo(gone, options, folder / "x.png", test_fonts());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, imageio::ImageLoadError::Kind::NotFound);
  // A failed load must not leave an empty or partial target behind.
  EXPECT_FALSE(fs::exists(folder / "x.png"));

  // The write's failure carries its I/O error; no temporary file is left.
  auto unwritable = export_photo(p, options, folder / "no" / "such" / "x.png", test_fonts());
  ASSERT_FALSE(unwritable);
  // The same source was exported successfully above, so it is the write that fails here. It still
  // comes back as ReadFailed, so the kind alone does not tell reading from writing.
  EXPECT_EQ(unwritable.error().kind, imageio::ImageLoadError::Kind::ReadFailed);
}

TEST_F(ExportPhoto, TheWatermarkLandsInItsCorner) {
  catalog::Photo p = photo("d.png", imageio::ImageFormat::Png);
  p.width = 48, p.height = 32;
  // Replaces the file with a larger picture while the record still says 48 x 32. The loop below
  // counts on a 480 x 320 export, so the size has to come from the file and not from the record.
  testing::write_picture(p.path, 480, 320);
  settings::Options options;
  options.file_type = settings::ExportFileType::Png;
  options.watermark =
      settings::Watermark{"Zorv 2026", settings::WatermarkCorner::BottomRight, 12.0f, 100.0f};
  const fs::path file = exported(p, options, "d.png");
  auto picture = load_image_file(file, false, 0);
  ASSERT_TRUE(picture);
  const imageio::FloatPicture& image = *picture->image;
  float top_left = 0, bottom_right = 0;
  for (std::uint32_t y = 0; y < 320; ++y) {
    for (std::uint32_t x = 0; x < 480; ++x) {
      const float g = image.samples()[(y * 480 + x) * 3 + 2];  // blue is 128/255 everywhere
      if (x < 240 && y < 160) top_left = std::max(top_left, g);
      if (x >= 240 && y >= 160) bottom_right = std::max(bottom_right, g);
    }
  }
  // 128/255 in sRGB is about 0.216 in linear light, so a quarter without any white text stays
  // below 0.25, while fully covered text at full opacity comes close to 1.
  EXPECT_LT(top_left, 0.25f);
  EXPECT_GT(bottom_right, 0.95f);
}

}  // namespace
}  // namespace photo_app::library
