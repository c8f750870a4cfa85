/*
 * Checks the parsing, RGB and HSL conversion, blending and hue wrapping of gui::Hsla. Tables of
 * cases trace their input on failure, and painted results are compared as hex text, which absorbs
 * float error smaller than a byte step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "gui/color.h"

namespace {

// Rounds each channel to the nearest byte, so 0.5 gives 127.5, then 128, printed as 80. Alpha is
// left out: colours that differ only there give the same text.
std::string hex(const gui::Hsla& c) {
  gui::Rgba r = c.to_rgba();
  auto b = [](float v) { return static_cast<int>(std::lround(v * 255)); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", b(r.r), b(r.g), b(r.b));
  return buf;
}

TEST(Colors, HexTextIsStrict) {
  struct Case {
    const char* text;
    bool ok;
  };
  // The signed entries matter because number parsers such as strtol take a sign as part of the
  // number.
  const Case cases[] = {{"#cf3236", true},   {"#CF3236", true},  {"#e0474b99", true},
                        {"cf3236", false},   {"#cf323", false},  {"#cf32366", false},
                        {"#cg3236", false},  {"#+f3236", false}, {"#-f3236", false},
                        {"#cf3236 ", false}, {"", false},        {"#", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(gui::Hsla::from_hex(c.text).has_value(), c.ok);
  }
  // The fourth pair is alpha: 0x99 is 153, and 153 / 255 is 0.6. Six digits mean exactly opaque.
  EXPECT_NEAR(gui::Hsla::from_hex("#e0474b99")->a, 0x99 / 255.0f, 1e-6);
  EXPECT_EQ(gui::Hsla::from_hex("#cf3236")->a, 1.0f);
}

TEST(Colors, RgbToHslGivesThePaletteValues) {
  struct Case {
    const char* text;
    float h, s, l;
  };
  // Reference values of the interface palette, to four places.
  const Case cases[] = {{"#1b1b1e", 0.6667f, 0.0526f, 0.1118f},
                        {"#cf3236", 0.9958f, 0.6206f, 0.5039f},
                        {"#4b8dff", 0.6056f, 1.0f, 0.6471f},
                        {"#3ecf7a", 0.4023f, 0.6017f, 0.5275f},
                        {"#ff6b62", 0.0096f, 1.0f, 0.6922f},
                        {"#ffffff", 0, 0, 1},
                        {"#000000", 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    gui::Hsla v = *gui::Hsla::from_hex(c.text);
    // Half a unit in the fourth place, which is the rounding of the table itself.
    EXPECT_NEAR(v.h, c.h, 5e-5);
    EXPECT_NEAR(v.s, c.s, 5e-5);
    EXPECT_NEAR(v.l, c.l, 5e-5);
    EXPECT_EQ(hex(v), c.text);
  }
}

TEST(Colors, BlendCompositesByTheOverlaysAlphaAndKeepsTheBaseAlpha) {
  struct Case {
    const char* base;
    const char* over;
    const char* want;
  };
  // Hover and pressed overlays on the dark and light surfaces.
  const Case cases[] = {{"#2a2a2e", "#ffffff12", "#39393d"},
                        {"#2a2a2e", "#ffffff1f", "#444447"},
                        {"#ffffff", "#18181b0f", "#f1f1f2"},
                        {"#ffffff", "#18181b1c", "#e6e6e6"}};
  // First case, red channel: the base is 42, the overlay 255 at alpha 18 / 255, so 42 + 213 *
  // 0.0706 is 57, or 0x39.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.over);
    EXPECT_EQ(hex(gui::Hsla::from_hex(c.base)->blend(*gui::Hsla::from_hex(c.over))), c.want);
  }
  gui::Hsla base = gui::Hsla(0.5f, 0.5f, 0.5f, 0.3f);
  // An overlay alpha of 1 or more returns the overlay unclamped; zero, negative or NaN returns the
  // base untouched.
  EXPECT_EQ(base.blend(gui::Hsla(0.1f, 1, 0.5f, 1)), gui::Hsla(0.1f, 1, 0.5f, 1));
  EXPECT_EQ(base.blend(gui::Hsla(0.1f, 1, 0.5f, 1.5f)), gui::Hsla(0.1f, 1, 0.5f, 1.5f));
  EXPECT_EQ(base.blend(gui::Hsla(0.1f, 1, 0.5f, 0)), base);
  EXPECT_EQ(base.blend(gui::Hsla(0.1f, 1, 0.5f, -1)), base);
  EXPECT_EQ(base.blend(gui::Hsla(0.1f, 1, 0.5f, std::numeric_limits<float>::quiet_NaN())), base);
  EXPECT_FLOAT_EQ(base.blend(gui::Hsla(0.1f, 1, 0.5f, 0.5f)).a, 0.3f);
}

TEST(Colors, HslToRgbCoversEverySector) {
  // Steps of 30 degrees meet each of the six sectors at its start and its middle. The colour is
  // kept away from grey, where hue is lost.
  for (int i = 0; i < 12; ++i) {
    float h = static_cast<float>(i) / 12.0f;
    SCOPED_TRACE(h);
    gui::Hsla c(h, 0.8f, 0.4f, 1);
    gui::Hsla back = c.to_rgba().to_hsla();
    EXPECT_NEAR(back.h, h, 1e-4);
    EXPECT_NEAR(back.s, 0.8f, 1e-4);
    EXPECT_NEAR(back.l, 0.4f, 1e-4);
  }
  // Hue 1 is the same sector as hue 0.
  EXPECT_EQ(hex(gui::Hsla(1, 1, 0.5f, 1)), "#ff0000");
}

TEST(Colors, HuesOutsideOneTurnWrapAround) {
  struct Case {
    float h;
    const char* want;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Negative hues once came out of the sixth sector with a negative channel, and a hue of
  // NaN, infinity or 1e10 overflowed the sector's integer.
  const Case cases[] = {{-0.25f, "#8000ff"}, {1.25f, "#80ff00"}, {0.25f, "#80ff00"},
                        {-0.75f, "#80ff00"}, {2, "#ff0000"},     {-0.5f, "#00ffff"},
                        {nan, "#ff0000"},    {inf, "#ff0000"},   {-inf, "#ff0000"},
                        {1e10f, "#ff0000"},  {-1e-9f, "#ff0000"}};
  // A hue of -0.25 wraps to 0.75. The tiny negative one wraps to a value that rounds to 1.0f, so
  // the result of wrapping can be a full turn and must still give red.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    EXPECT_EQ(hex(gui::Hsla(c.h, 1, 0.5f, 1)), c.want);
  }
}

}  // namespace
