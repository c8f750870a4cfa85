#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "base/log_sink.h"
#include "gui/div.h"
#include "gui/tests/tree_view.h"
#include "ui/logo/logo.h"
#include "ui/tests/kit_fixture.h"

namespace {

using gui::px;
using ui::logo::BrandLogo;
using ui::logo::BrandLogoCache;

// Warnings the process log receives while the test runs.
struct Warnings {
  Warnings() {
    previous = base::set_log_sink([this](std::string_view target, std::string_view message) {
      std::lock_guard lock(mutex);
      lines.push_back(std::string(target) + ": " + std::string(message));
    });
  }
  ~Warnings() { base::set_log_sink(std::move(previous)); }
  std::vector<std::string> taken() {
    std::lock_guard lock(mutex);
    return std::exchange(lines, {});
  }
  std::mutex mutex;
  std::vector<std::string> lines;
  base::LogSink previous;
};

// An app whose logo is drawn from `svg`.
struct Logo {
  explicit Logo(std::string svg) : svg(std::move(svg)) {
    kit.cx.app().set_global(BrandLogoCache{});
    kit.cx.app().global<BrandLogoCache>().state->source = this->svg;
  }
  std::shared_ptr<const gui::RenderImage> image(std::uint32_t n) {
    return BrandLogo::image(n, kit.cx.app());
  }
  std::string svg;
  ui_test::Kit kit;
};

std::string svg_of(std::string body) {
  return "<svg xmlns='http://www.w3.org/2000/svg' width='1024' height='1024' "
         "viewBox='0 0 1024 1024'>" +
         body + "</svg>";
}

// A sharp-cornered opaque tile of 950 x 950 in the middle of the canvas, with a band across
// its top so that resampling has an edge to work on; `hole` cuts a transparent square into its
// centre.
std::string tile(bool hole) {
  std::string path = "M37 37 H987 V987 H37 Z";
  if (hole) path += " M412 412 V612 H612 V412 Z";
  return svg_of("<path fill-rule='evenodd' fill='#2060c0' d='" + path +
                "'/><rect fill='#f0c040' x='37' y='37' width='950' height='160'/>");
}

gui::Rgba8 at(const gui::RenderImage& image, int x, int y) {
  return image.pixel(x, y);
}

TEST(LogoSize, DeviceSizesRoundAndNeverVanish) {
  struct Case {
    float size, scale;
    std::uint32_t n;
  };
  for (const Case& c : {Case{16, 1.5f, 24}, Case{16, 1.25f, 20}, Case{0.2f, 1, 1}, Case{2.5f, 1, 3},
                        Case{-4, 1, 1}, Case{std::nanf(""), 2, 1}, Case{1e12f, 1, 4294967295u}}) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(ui::logo::logo_pixel_size(c.size, c.scale), c.n);
  }
}

TEST(LogoWeights, TapsSumToOneInsideAndAreCutAtTheEdges) {
  // Halving: output pixel 0 centres on source 1.0, so its taps reach below 0 and are dropped
  // without renormalising.
  const auto w = ui::logo::lanczos3_weights(512, 0.5, 0);
  ASSERT_EQ(w.size(), 512u);
  auto sum = [](const std::vector<ui::logo::Tap>& taps) {
    double s = 0;
    for (const auto& t : taps) s += t.weight;
    return s;
  };
  EXPECT_NEAR(sum(w[256]), 1.0, 1e-6);
  EXPECT_EQ(w[256].front().index, 507u);
  EXPECT_EQ(w[256].back().index, 518u) << "519 falls on the kernel's end, weight 0";
  EXPECT_EQ(w[0].front().index, 0u);
  EXPECT_NE(sum(w[0]), 1.0);
  // Same size: the tap on the pixel weighs 1, the others fall on the kernel's zeros.
  const auto same = ui::logo::lanczos3_weights(1024, 1, 0);
  for (const auto& t : same[10]) EXPECT_NEAR(t.weight, t.index == 10 ? 1 : 0, 1e-6) << t.index;
}

TEST(LogoBlend, ThreeTapsAlongOneAxisWithTheEdgesRepeated) {
  // A 2 x 2 image: red channel 0, 4 / 8, 12.
  std::vector<float> img(2 * 2 * 4, 0);
  img[0] = 0, img[4] = 4, img[8] = 8, img[12] = 12;
  const auto x = ui::logo::shifted_blend_rgba(2, {0.25f, 0.5f, 0.25f}, img, 1, 0);
  EXPECT_FLOAT_EQ(x[0], 1);  // 0.25*0 + 0.5*0 + 0.25*4
  EXPECT_FLOAT_EQ(x[4], 3);  // 0.25*0 + 0.5*4 + 0.25*4
  const auto y = ui::logo::shifted_blend_rgba(2, {0.25f, 0.5f, 0.25f}, img, 0, 1);
  EXPECT_FLOAT_EQ(y[0], 2);    // 0.25*0 + 0.5*0 + 0.25*8
  EXPECT_FLOAT_EQ(y[12], 10);  // 0.25*4 + 0.5*12 + 0.25*12, row 2 repeating row 1
}

// The resampling done step by step from the master, for the sharpening factor `k` (0: none).
std::vector<std::uint8_t> expected_bgra(const ui::logo::LogoMaster& m, std::uint32_t n, float k) {
  const auto& b = m.content;
  const double sx = n / double(b.size.width), sy = n / double(b.size.height);
  const auto cols = ui::logo::lanczos3_weights(n, sx, -b.origin.x * sx);
  const auto rows = ui::logo::lanczos3_weights(n, sy, -b.origin.y * sy);
  // Across, then down.
  std::vector<float> across(std::size_t(1024) * n * 4, 0), out(std::size_t(n) * n * 4, 0);
  for (std::uint32_t y = 0; y < 1024; ++y) {
    for (std::uint32_t j = 0; j < n; ++j) {
      for (const auto& c : cols[j]) {
        for (int ch = 0; ch < 4; ++ch) {
          across[(y * n + j) * 4 + ch] += c.weight * m.rgba[(y * 1024 + c.index) * 4 + ch];
        }
      }
    }
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    for (const auto& r : rows[i]) {
      for (std::uint32_t j = 0; j < n * 4; ++j)
        out[i * n * 4 + j] += r.weight * across[r.index * n * 4 + j];
    }
  }
  if (k > 0) {
    auto blur = ui::logo::shifted_blend_rgba(
        n, {0.25f, 0.5f, 0.25f}, ui::logo::shifted_blend_rgba(n, {0.25f, 0.5f, 0.25f}, out, 1, 0),
        0, 1);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] += (out[i] - blur[i]) * k;
  }
  std::vector<std::uint8_t> bgra(out.size());
  for (std::size_t i = 0; i < out.size(); i += 4) {
    auto q = [](float v) { return std::clamp(std::round(v), 0.0f, 255.0f); };
    const float a = q(out[i + 3]);
    for (int ch = 0; ch < 3; ++ch) {
      const float c = std::min(q(out[i + ch]), a);
      const double s = a == 255 ? c
                       : a == 0 ? 0
                                : std::trunc(std::clamp(c / (a / 255.0) + 0.5, 0.0, 255.0));
      bgra[i + 2 - ch] = static_cast<std::uint8_t>(s);
    }
    bgra[i + 3] = static_cast<std::uint8_t>(a);
  }
  return bgra;
}

// Levels two byte arrays differ by at most, and how often they differ by more than one.
std::pair<int, int> difference(const std::vector<std::uint8_t>& a,
                               const std::vector<std::uint8_t>& b) {
  int most = 0, over_one = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int d = std::abs(int(a[i]) - int(b[i]));
    most = std::max(most, d);
    over_one += d > 1;
  }
  return {most, over_one};
}

TEST(Logo, SmallSizesAreCutToTheTileResampledAndSharpened) {
  Logo logo(tile(false));
  const auto doc = ui::logo::parse_logo_svg(logo.svg);
  ASSERT_TRUE(doc);
  const auto master = ui::logo::build_logo_master(*doc);
  ASSERT_TRUE(master);
  EXPECT_EQ(master->content, (gui::Bounds<float>{{37, 37}, {950, 950}}));

  // 16 at 1.5 is 24 px, sharpened by 0.4; at 1.25 it is 20 px, sharpened by 0.6; 64 is not.
  struct Case {
    std::uint32_t n;
    float k;
  };
  for (const Case& c : {Case{24, 0.4f}, Case{20, 0.6f}, Case{64, 0}}) {
    SCOPED_TRACE(c.n);
    const auto image = logo.image(c.n);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, int(c.n));
    // Float sums in another order may round a level apart, never more.
    EXPECT_LE(difference(image->bgra, expected_bgra(*master, c.n, c.k)).first, 1);
    // The tile fills the square: no margin, only the filter's reach past the tile's edge
    // softens the outermost pixels a little.
    EXPECT_GT(at(*image, 0, 0).a, 200);
    EXPECT_GT(at(*image, int(c.n) - 1, int(c.n) - 1).a, 200);
    EXPECT_EQ(at(*image, int(c.n) / 2, int(c.n) / 2).a, 255);
  }
}

TEST(Logo, ATileWithAHoleKeepsItsMarginsAndLargeSizesComeStraightFromTheSvg) {
  Logo logo(tile(true));
  const auto small = logo.image(64);
  ASSERT_TRUE(small);
  EXPECT_EQ(at(*small, 0, 0).a, 0) << "37 of 1024 is over 2 px of margin at 64";
  EXPECT_EQ(at(*small, 32, 32).a, 0) << "the hole";
  EXPECT_EQ(at(*small, 8, 32).a, 255);

  // 1,100 px: no trim, no resampling, no sharpening: the SVG's own pixels.
  const auto big = logo.image(1100);
  ASSERT_TRUE(big);
  const auto direct = ui::logo::rasterize_svg_square(*ui::logo::parse_logo_svg(logo.svg), 1100);
  ASSERT_TRUE(direct);
  for (int p : {0, 40, 300, 550, 1099}) {
    const std::size_t i = (std::size_t(p) * 1100 + p) * 4;
    SCOPED_TRACE(p);
    const gui::Rgba8 px_ = at(*big, p, p);
    EXPECT_EQ(px_.a, direct->rgba[i + 3]);
    if (px_.a == 255) {
      EXPECT_EQ(px_.r, direct->rgba[i]);
    }
  }
  EXPECT_EQ(at(*big, 20, 550).a, 0) << "the margin is kept";
}

TEST(Logo, StraightAlphaFromPremultipliedAndARepeatIsTheSameImage) {
  // Red 128 at alpha 128 is stored premultiplied as 64; 64 / (128 / 255) + 0.5 = 128.
  Logo logo(svg_of("<rect width='1024' height='1024' fill='#800000' fill-opacity='0.50196'/>"));
  const auto doc = ui::logo::parse_logo_svg(logo.svg);
  const auto pixmap = ui::logo::rasterize_svg_square(*doc, 1100);
  ASSERT_TRUE(pixmap);
  ASSERT_EQ(pixmap->rgba[3], 128);
  ASSERT_EQ(pixmap->rgba[0], 64);
  const auto image = logo.image(1100);
  ASSERT_TRUE(image);
  EXPECT_EQ(at(*image, 500, 500), (gui::Rgba8{128, 0, 0, 128}));
  const auto again = logo.image(1100);
  EXPECT_EQ(again.get(), image.get());
  EXPECT_EQ(again->id, image->id);
}

TEST(Logo, FailuresShowAnEmptyBoxAndAreLoggedOncePerSize) {
  struct Case {
    const char* what;
    std::string svg;
    std::uint32_t n;
    std::string warning;
  };
  const Case cases[] = {
      {"fully transparent", svg_of("<rect width='1024' height='1024' fill='none'/>"), 24,
       "ui::logo: brand logo at 24 px: the logo is empty"},
      {"no size", "<svg xmlns='http://www.w3.org/2000/svg' width='0' height='10'/>", 24,
       "ui::logo: brand logo: logo.svg has no size"},
      {"too large to render", tile(false), 5000,
       "ui::logo: brand logo at 5000 px: icon size is too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Warnings warnings;
    Logo logo(c.svg);
    EXPECT_FALSE(logo.image(c.n));
    EXPECT_FALSE(logo.image(c.n));
    EXPECT_EQ(warnings.taken(), std::vector<std::string>{c.warning});
  }
  // Unreadable text: the parser's message after "logo.svg: ", and the next size tries again.
  Warnings warnings;
  Logo logo("<svg");
  EXPECT_FALSE(logo.image(16));
  EXPECT_FALSE(logo.image(32));
  const auto lines = warnings.taken();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("ui::logo: brand logo: logo.svg: ", 0), 0u) << lines[0];
  EXPECT_GT(lines[0].size(), std::string("ui::logo: brand logo: logo.svg: ").size());
}

TEST(Logo, TheElementIsTheSizeAskedOnAnyDisplayEmptyOrNot) {
  for (bool empty : {false, true}) {
    SCOPED_TRACE(empty);
    Warnings warnings;
    Logo logo(empty ? svg_of("") : tile(false));
    auto w = gui_test::open_tree(
        logo.kit.cx, {200, 100},
        [](gui::Window&, gui::App&) -> gui::AnyElement {
          return gui::div().flex().items_start().child(
              gui::div().id("logo").flex().child(BrandLogo{.size = 16}.into_element()));
        },
        1.5f);
    EXPECT_EQ(w.find("logo")->bounds.size, (gui::Size<>{16, 16}));
    const auto images = ui_test::drawn<gui::ImagePrimitive>(w);
    if (empty) {
      EXPECT_TRUE(images.empty());
      EXPECT_EQ(warnings.taken().size(), 1u);
    } else {
      ASSERT_EQ(images.size(), 1u);
      EXPECT_EQ(images[0].image->width, 24);
      EXPECT_EQ(images[0].bounds.size, (gui::Size<>{16, 16}));
    }
  }
}

TEST(Logo, TheBuiltInAndTheApplicationsLogoDraw) {
  for (std::string_view svg : {ui::logo::DEFAULT_LOGO_SVG}) {
    const auto doc = ui::logo::parse_logo_svg(svg);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->width(), 1040);
    Logo logo{std::string(svg)};
    const auto image = logo.image(32);
    ASSERT_TRUE(image);
    EXPECT_EQ(at(*image, 16, 4).a, 255) << "the tile";
  }
  std::ifstream file(ZV_SOURCE_DIR "/ui/logo/logo.svg");
  ASSERT_TRUE(file);
  Logo logo{std::string(std::istreambuf_iterator<char>(file), {})};
  const auto image = logo.image(48);
  ASSERT_TRUE(image);
  EXPECT_EQ(at(*image, 24, 4).a, 255);
  EXPECT_EQ(at(*image, 20, 34), (gui::Rgba8{255, 255, 255, 255})) << "the white mountain";
}

// The resampling against ImageMagick's Lanczos filter on an opaque master that fills the
// canvas, so both see the same geometry. Edges aside, where the two treat the border apart;
// the colours stay clear of 0 and 255 because ImageMagick clips the filter's overshoot between
// its two passes and this resampling does not.
TEST(Logo, AgreesWithImageMagicksLanczosAwayFromTheEdges) {
  if (std::system("convert -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
  Logo logo(
      svg_of("<defs><linearGradient id='g' x2='1' y2='1'><stop offset='0' "
             "stop-color='#304070'/><stop offset='1' stop-color='#c09040'/>"
             "</linearGradient></defs><rect width='1024' height='1024' fill='url(#g)'/>"
             "<circle cx='512' cy='512' r='300' fill='#c8c8c8'/>"
             "<path d='M200 800 L512 300 L824 800 Z' fill='#30a050'/>"));
  const auto master = ui::logo::build_logo_master(*ui::logo::parse_logo_svg(logo.svg));
  ASSERT_TRUE(master);
  const auto dir = gui_test::temp_folder();
  // Four megabytes of master per run: gone when the test ends, passed or not.
  struct Remove {
    std::filesystem::path dir;
    ~Remove() { std::filesystem::remove_all(dir); }
  } remove{dir};
  const std::string in = (dir / "master.rgba").string(), out = (dir / "64.rgba").string();
  {
    std::ofstream f(in, std::ios::binary);
    for (float v : master->rgba) f.put(static_cast<char>(static_cast<std::uint8_t>(v)));
  }
  const std::string cmd = "convert -size 1024x1024 -depth 8 rgba:" + in +
                          " -filter Lanczos -resize 64x64 -depth 8 rgba:" + out;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream f(out, std::ios::binary);
  const std::vector<char> theirs((std::istreambuf_iterator<char>(f)), {});
  ASSERT_EQ(theirs.size(), 64u * 64 * 4);
  const auto ours = logo.image(64);
  ASSERT_TRUE(ours);
  int most = 0;
  for (int y = 4; y < 60; ++y) {
    for (int x = 4; x < 60; ++x) {
      const gui::Rgba8 p = at(*ours, x, y);
      const auto* t = reinterpret_cast<const std::uint8_t*>(theirs.data()) + (y * 64 + x) * 4;
      most = std::max({most, std::abs(p.r - t[0]), std::abs(p.g - t[1]), std::abs(p.b - t[2])});
    }
  }
  EXPECT_LE(most, 2);
}

}  // namespace
