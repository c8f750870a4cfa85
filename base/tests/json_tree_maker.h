// Test support: random JSON trees of every kind, with the number and string values a writer
// gets wrong most easily. Used by the JSON tests and by the JSON fuzz target's seed writer.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/json/value.h"
#include "base/utf8.h"

namespace base::json::testing {

// Random trees of every kind, with the number and string values a writer gets wrong most
// easily: extreme and subnormal floats, widened 32-bit floats, the integer limits, escapes,
// control characters and code points of every UTF-8 length.
class TreeMaker {
 public:
  // The seed alone sets the engine's starting state, so one maker hands out a running sequence of
  // trees rather than the same tree again.
  explicit TreeMaker(std::uint64_t seed) : rng_(seed) {}

  // Picks 0 to 5 are leaves and 6 to 8 are containers. At depth 0 the modulus drops to 6, so only
  // leaves remain and the recursion ends. Pick 6 gives an array, 7 and 8 an object, so objects
  // come up twice as often.
  Value make(int depth) {
    const int pick = static_cast<int>(rng_() % (depth > 0 ? 9 : 6));
    switch (pick) {
      case 0:
        return Value();
      case 1:
        return Value(rng_() % 2 == 0);
      case 2:
        return integer();
      case 3:
        return Value(number());
      case 4:
        return Value(text());
      case 5:
        return Value(number());
      case 6:
      case 7: {
        if (pick == 6) {
          Array a;
          const std::size_t n = rng_() % 6;
          for (std::size_t i = 0; i < n; ++i) a.push_back(make(depth - 1));
          return a;
        }
        [[fallthrough]];
      }
      default: {
        Object o;
        const std::size_t n = rng_() % 6;
        // Texts are short and may be empty, so keys can repeat. A repeated key replaces the
        // earlier value, which can leave fewer than n members.
        for (std::size_t i = 0; i < n; ++i) o.insert(text(), make(depth - 1));
        return o;
      }
    }
  }

 private:
  Value integer() {
    switch (rng_() % 4) {
      case 0:
        // Setting the top bit makes the result negative whatever the draw was.
        return Value(static_cast<std::int64_t>(rng_()) | std::int64_t{-1} << 63);
      case 1:
        return Value(rng_());
      case 2:
        return Value(std::numeric_limits<std::int64_t>::min());
      default:
        return Value(static_cast<std::uint64_t>(rng_() % 1000));
    }
  }

  // Loops until a draw is finite, since NaN and infinity are written as null and would not read
  // back as numbers.
  double number() {
    while (true) {
      switch (rng_() % 5) {
        case 0: {
          const std::uint64_t bits = rng_();
          double d;
          std::memcpy(&d, &bits, sizeof d);
          if (std::isfinite(d)) return d;
          break;
        }
        case 1: {
          const auto bits = static_cast<std::uint32_t>(rng_());
          float f;
          std::memcpy(&f, &bits, sizeof f);
          // Widening to double is exact, but the result usually needs many more digits: 0.1f
          // becomes 0.10000000149011612.
          if (std::isfinite(f)) return f;
          break;
        }
        case 2:
          // Gives -100.00 to 100.00 in hundredths: a remainder of 11234 becomes 1234, then 12.34.
          // The cast to signed comes before the subtraction, which would otherwise wrap around for
          // small remainders.
          return static_cast<double>(static_cast<std::int64_t>(rng_() % 20001) - 10000) / 100;
        case 3: {
          const double special[] = {
              0.0,  -0.0, 5e-324, 2.2250738585072014e-308,  1.7976931348623157e308, 1e15, 1e16,
              1e-5, 1e-6, 0.1,    static_cast<double>(0.1f)};
          return special[rng_() % std::size(special)];
        }
        default:
          return std::ldexp(static_cast<double>(rng_() % 1000000),
                            static_cast<int>(rng_() % 200) - 100);
      }
    }
  }

  std::string text() {
    std::string s;
    const std::size_t n = rng_() % 8;
    for (std::size_t i = 0; i < n; ++i) {
      std::uint32_t cp;
      switch (rng_() % 6) {
        case 0:
          cp = static_cast<std::uint32_t>(rng_() % 0x20);
          break;
        case 1:
          // The literal holds six characters, so the index never reaches its terminating zero.
          cp = "\"\\/ab\x7f"[rng_() % 6];
          break;
        case 2:
          cp = 0x80 + static_cast<std::uint32_t>(rng_() % 0x780);
          break;
        case 3:
          cp = 0x800 + static_cast<std::uint32_t>(rng_() % 0xf800);
          break;
        case 4:
          cp = 0x10000 + static_cast<std::uint32_t>(rng_() % 0x100000);
          break;
        default:
          cp = 0x20 + static_cast<std::uint32_t>(rng_() % 0x5f);
          break;
      }
      // Surrogates, which the three-byte case can draw, have no valid UTF-8 form.
      if (cp >= 0xd800 && cp <= 0xdfff) cp = 'x';
      append_utf8(s, cp);
    }
    return s;
  }

  // Every choice draws from this one engine, so an added or removed draw changes all that is
  // generated after it.
  std::mt19937_64 rng_;
};

// Depth limits cycle through 1 to 5, yet any tree may still turn out to be a single leaf.
inline std::vector<Value> make_trees(std::uint64_t seed, int count) {
  TreeMaker maker(seed);
  std::vector<Value> trees;
  for (int i = 0; i < count; ++i) trees.push_back(maker.make(1 + i % 5));
  return trees;
}

}  // namespace base::json::testing
