// Settings values for tests and benchmarks: every field set, masks of each kind, spots and
// unread entries, with numbers drawn to reach the awkward corners of the number forms.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "settings/settings.h"

namespace settings::testing {

// Draws all its values from one random engine, so each call moves the state on and changes what
// later calls return. In one build, the same seed with the same calls in the same order gives the
// same settings; adding a draw anywhere shifts everything after it. settings() is the widest entry
// point and calls the smaller makers for masks, spots, points and unread JSON. The values are not
// confined to valid ranges.
class SampleMaker {
 public:
  // Finite swaps out NaN and infinities after they are drawn, so both modes use up the same draws.
  // Two makers with one seed differ only where a non-finite number came up.
  enum class Numbers { Any, Finite };

  explicit SampleMaker(std::uint32_t seed, Numbers numbers = Numbers::Any)
      : rng_(seed), finite_only_(numbers == Numbers::Finite) {}

  // A float of a kind picked at random: short decimals, whole numbers, tiny and huge
  // magnitudes, signed zeros, subnormals, raw bit patterns (NaN and infinities included
  // unless the maker gives finite numbers only).
  float number() {
    const float f = any_number();
    return finite_only_ && !std::isfinite(f) ? 0.25f : f;
  }

  // Cases 0 to 6 each come up about once in ten; the default takes the remaining three and gives
  // plain values from -100 to 100.
  float any_number() {
    switch (pick(10)) {
      case 0:
        // Hundredths from -100 to 100: a pick of 12345 gives about 23.45.
        return static_cast<float>(pick(20001)) / 100.0f - 100.0f;
      case 1:
        // The cast to int comes before the subtraction, because an unsigned pick below 1000 would
        // wrap round.
        return static_cast<float>(static_cast<int>(pick(2001)) - 1000);
      case 2:
        // Scales by a power of two from -40 to 39, so the result stays finite.
        return std::ldexp(uniform(), static_cast<int>(pick(80)) - 40);
      case 3:
        return pick(2) ? 0.0f : -0.0f;
      case 4:
        // The mask keeps the sign and the 23 fraction bits and clears the exponent. The cast is
        // needed because the engine's result type may be wider than 32 bits, while bit_cast wants
        // equal sizes.
        return std::bit_cast<float>(static_cast<std::uint32_t>(rng_() & 0x807fffffu));  // subnormal
      case 5:
        // The one case that can produce NaN or an infinity.
        return std::bit_cast<float>(static_cast<std::uint32_t>(rng_()));
      case 6:
        return pick(2) ? std::numeric_limits<float>::max() : 1e-7f;
      default:
        return uniform() * 200.0f - 100.0f;
    }
  }

  std::string name() {
    // Pieces that a JSON writer has to escape or pass through with care: quotes, backslash, line
    // feed, tab, control bytes and multi-byte UTF-8.
    static const char* const parts[] = {"Sky",   "\"quoted\"",   "back\\slash", "line\nfeed",
                                        "tab\t", "\x01\x1f",     "/",           "\xc3\xa9t\xc3\xa9",
                                        "\x7f",  "\xe2\x82\xac", " ",           ""};
    std::string s;
    // The count is drawn once, in the loop's first clause, and gives 0 to 3 pieces. A name can
    // therefore be empty.
    for (std::uint32_t i = 0, n = pick(4); i < n; ++i) s += parts[pick(std::size(parts))];
    return s;
  }

  PointList points(std::uint32_t max) {
    // The + 1 makes max itself reachable: points(12) gives 0 to 12 points.
    PointList list(pick(max + 1));
    for (Point& p : list) p = {number(), number()};
    return list;
  }

  // Braces evaluate from left to right, which fixes the order of the draws.
  Stroke stroke() { return {points(12), number(), number(), number(), pick(2) == 1}; }

  Area area() {
    switch (pick(4)) {
      case 0:
        return {Area::Linear{number(), number(), number(), number()}};
      case 1:
        return {Area::Radial{number(), number(), number(), number(), number()}};
      case 2: {
        Area::Brush b;
        for (std::uint32_t i = 0, n = pick(4); i < n; ++i) b.strokes.push_back(stroke());
        return {b};
      }
      default:
        // Width and height are raw 32-bit draws made independently of the coverage text, so the
        // three are not expected to agree.
        return {Area::Detected{pick(2) ? DetectedKind::People : DetectedKind::Subject,
                               static_cast<std::uint32_t>(rng_()),
                               static_cast<std::uint32_t>(rng_()),
                               "BAAAAAAAAA==" + std::string(pick(64), 'Q')}};
    }
  }

  Mask mask() {
    Mask m;
    m.id = static_cast<std::uint32_t>(rng_());
    m.name = name();
    m.area = area();
    m.invert = pick(2) == 1;
    m.visible = pick(2) == 1;
    m.amount = number();
    // Lists the adjustments by address so that one loop can fill them. A new adjustment has to be
    // added here, or it stays at its default.
    float* local[] = {&m.adjust.exposure,    &m.adjust.contrast, &m.adjust.highlights,
                      &m.adjust.shadows,     &m.adjust.whites,   &m.adjust.blacks,
                      &m.adjust.temperature, &m.adjust.tint,     &m.adjust.saturation,
                      &m.adjust.texture,     &m.adjust.clarity,  &m.adjust.dehaze,
                      &m.adjust.sharpness};
    for (float* f : local) *f = number();
    return m;
  }

  Spot spot() {
    // The cast covers modes 0 to 2; a mode with a higher number needs a larger pick.
    return {number(), number(), number(), number(), number(), static_cast<SpotMode>(pick(3)),
            number(), number()};
  }

  // A JSON value of bounded depth with every kind, integers of both signs and 64-bit floats.
  base::json::Value json(int depth) {
    // At depth 0 the pick stops at 6, which rules out arrays and objects and ends the recursion.
    // json(3) nests at most three containers.
    switch (pick(depth > 0 ? 9 : 7)) {
      case 0:
        return nullptr;
      case 1:
        return pick(2) == 1;
      case 2:
        // A 32-bit draw is always less than 2^40, so the result is always negative.
        return static_cast<std::int64_t>(rng_()) - (std::int64_t{1} << 40);
      case 3:
        // Stays below 2^62 but mostly goes far beyond 32 bits.
        return static_cast<std::uint64_t>(rng_()) << 30;
      case 4: {
        // Two 32-bit draws make up the 64 bits of a double, which may come out as NaN or an
        // infinity.
        const double d = std::bit_cast<double>((static_cast<std::uint64_t>(rng_()) << 32) |
                                               (rng_() & 0xffffffffu));
        return finite_only_ && !std::isfinite(d) ? 0.75 : d;
      }
      case 5:
        return static_cast<double>(number());
      case 6:
        return name();
      case 7: {
        base::json::Array a;
        for (std::uint32_t i = 0, n = pick(4); i < n; ++i) a.push_back(json(depth - 1));
        return a;
      }
      default: {
        base::json::Object o;
        // The suffix keeps the key from being empty when name() returns nothing.
        for (std::uint32_t i = 0, n = pick(4); i < n; ++i) o.insert(name() + "k", json(depth - 1));
        return o;
      }
    }
  }

  // Every field away from its default, with the given numbers of masks and spots.
  Settings settings(std::uint32_t masks, std::uint32_t spots) {
    Settings s;
    s.black_white = pick(2) == 1;
    s.white_balance = static_cast<WhiteBalance>(pick(9));
    float* top[] = {&s.temperature, &s.tint,     &s.exposure,  &s.contrast, &s.highlights,
                    &s.shadows,     &s.whites,   &s.blacks,    &s.texture,  &s.clarity,
                    &s.dehaze,      &s.vibrance, &s.saturation};
    for (float* f : top) *f = number();
    s.curve.highlights = number();
    s.curve.lights = number();
    s.curve.darks = number();
    s.curve.shadows = number();
    // Drawn independently, so the splits come in no particular order.
    for (float& f : s.curve.splits) f = number();
    s.curve.rgb = points(16);
    s.curve.red = points(16);
    s.curve.green = points(16);
    s.curve.blue = points(16);
    for (Bands* b : {&s.hsl.hue, &s.hsl.saturation, &s.hsl.luminance, &s.bw_mix}) {
      for (float& f : *b) f = number();
    }
    for (Wheel* w :
         {&s.grading.shadows, &s.grading.midtones, &s.grading.highlights, &s.grading.global}) {
      *w = {number(), number(), number()};
    }
    s.grading.blending = number();
    s.grading.balance = number();
    s.calibration = {number(), number(), number(), number(), number(), number(), number()};
    s.detail = {number(), number(), number(), number(), number()};
    s.lens = {pick(2) == 1, number(), number(), number(), number(), number()};
    s.transform = {number(), number(), number(), number(), number(), number(), number()};
    s.crop = {number(), number(), number(), number(), number()};
    // Takes any byte, so turns is usually outside 0 to 3.
    s.orientation = {static_cast<std::uint8_t>(rng_()), pick(2) == 1};
    s.effects = {number(), number(), number(), number(), number(), number(), number()};
    for (std::uint32_t i = 0; i < masks; ++i) s.masks.push_back(mask());
    for (std::uint32_t i = 0; i < spots; ++i) s.spots.push_back(spot());
    for (std::uint32_t i = 0, n = pick(4); i < n; ++i) {
      // Only six keys are possible, so the same key can be drawn more than once.
      s.unread.insert("extra_" + std::to_string(pick(6)), json(3));
    }
    return s;
  }

 private:
  // A number from 0 to n - 1. n must not be 0, as the remainder would be undefined.
  std::uint32_t pick(std::size_t n) { return static_cast<std::uint32_t>(rng_() % n); }
  // The distribution is built anew on each call, so the engine holds all the state.
  float uniform() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_); }

  std::mt19937 rng_;
  bool finite_only_;
};

}  // namespace settings::testing
