// Draws the built-in pictures at build time and writes them as a C++ source of byte arrays:
// the seven sample photos (2048 pixels wide, with the program's sRGB profile embedded), their
// 640 × 400 cards and the guides' 640 × 400 pictures, all JPEG through the export encoder.
//
//   generate_samples OUTPUT.cpp
//
// Every picture is a function of its pixel position only (no clock, no random device, no
// thread order), so two runs give the same bytes; the profile's creation date, the one field
// that would differ, is set to a fixed one.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/samples/sample_table.h"
#include "imageio/export_encoder.h"
#include "render/colour/profile_cache.h"

namespace {

using photo_app::samples::kCardHeight;
using photo_app::samples::kCardWidth;
using photo_app::samples::kGuidePictureIds;
using photo_app::samples::kPhotoWidth;
using photo_app::samples::kSampleRows;

// Every picture goes through encode with this one quality, photos, cards and guide pictures alike.
constexpr std::uint8_t kQuality = 88;
// The upper end of the clamp in for_each_job, so a machine with 32 cores still gets 4 workers.
constexpr unsigned kMaxThreads = 4;

// Channels are nominally 0 to 1 but nothing holds them there: glows, looks and grain push values
// past either end, and only encode clamps them.
struct Rgb {
  float r = 0, g = 0, b = 0;
};

Rgb operator+(Rgb a, Rgb b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Rgb operator*(Rgb a, float k) {
  return {a.r * k, a.g * k, a.b * k};
}
// t = 0 gives a and t = 1 gives b. t is not clamped here, so a caller with a wider range has to
// clamp it first.
Rgb mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// Takes 0xRRGGBB: hex(0xFF9A4A) is 255/255, 154/255 and 74/255, about 1.0, 0.60 and 0.29.
constexpr Rgb hex(std::uint32_t v) {
  return {static_cast<float>((v >> 16) & 0xFF) / 255.0f,
          static_cast<float>((v >> 8) & 0xFF) / 255.0f, static_cast<float>(v & 0xFF) / 255.0f};
}
float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
// The edges may be given in falling order: with e0 above e1 the result is 1 below e1 and 0 above
// e0, which the sun, the discs and the horizon rely on. Equal edges would divide by zero.
float smoothstep(float e0, float e1, float x) {
  const float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

// A well-mixed 32-bit hash of a pixel position and a seed.
std::uint32_t hash3(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  // Unsigned arithmetic wraps modulo 2^32 by definition, so the hash is the same with every
  // compiler. Changing a constant here changes the grain, clouds and hills of all the pictures.
  std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}
// Uniform in [-1, 1).
float signed_noise(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  // Dropping 8 bits leaves 24, which a float holds exactly. Dividing by 2^23 gives [0, 2): a hash
  // of 0x80000000 becomes 8388608 / 8388608 - 1 = 0.
  return static_cast<float>(hash3(x, y, seed) >> 8) / 8388608.0f - 1.0f;
}
// Smooth value noise over a lattice of unit cells, in [-1, 1].
float value_noise(float x, float y, std::uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  // x is measured from the picture's centre and so is often negative. The offset turns cell -1
  // into 99999 and its right neighbour into 100000, keeping neighbours one apart.
  const auto ix = static_cast<std::uint32_t>(static_cast<std::int32_t>(fx) + 100000);
  const auto iy = static_cast<std::uint32_t>(static_cast<std::int32_t>(fy) + 100000);
  // Eased weights have zero slope at the cell borders, so the cells join without visible creases.
  const float tx = smoothstep(0, 1, x - fx), ty = smoothstep(0, 1, y - fy);
  const float a = signed_noise(ix, iy, seed), b = signed_noise(ix + 1, iy, seed);
  const float c = signed_noise(ix, iy + 1, seed), d = signed_noise(ix + 1, iy + 1, seed);
  // Blends the four corners, first across and then down. On a lattice line the weight is exactly 0
  // or 1, so both cells beside it give the same value.
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}
// Three octaves with weights 0.5, 0.25 and 0.125, so the sum stays within ±0.875. The thresholds
// and factors of the callers are set against that range. The octaves use seed, seed + 1 and seed +
// 2, so nearby seeds share some of their layers.
float fractal_noise(float x, float y, std::uint32_t seed) {
  float sum = 0, amplitude = 0.5f;
  for (int octave = 0; octave < 3; ++octave) {
    sum += amplitude * value_noise(x, y, seed + static_cast<std::uint32_t>(octave));
    // A factor slightly off 2 keeps the octaves' lattice lines from falling on each other.
    x *= 2.03f;
    y *= 2.03f;
    amplitude *= 0.5f;
  }
  return sum;
}

// A ridge line across the picture: the height (0 top, 1 bottom) of a hill's edge at x.
struct Ridge {
  // The scenes fill this struct by position (base, amplitude, frequency, phase, near, far, seed),
  // so reordering the fields silently changes the hills.
  float base = 0.6f;
  float amplitude = 0.05f;
  float frequency = 3.0f;
  float phase = 0.0f;
  Rgb near, far;  // the colour at the ridge's foot and at its crest
  std::uint32_t seed = 1;

  float at(float x) const {
    // Subtracting makes a positive wave a higher hill, since y grows downwards. The sum in
    // brackets stays within ±0.95 (0.6 + 0.4 × 0.875), so a base of 0.4 with an amplitude of 0.12
    // keeps the crest between about 0.29 and 0.51.
    return base - amplitude * (0.6f * std::sin(x * frequency + phase) +
                               0.4f * fractal_noise(x * frequency * 1.7f, 0.5f, seed));
  }
};

// Selects the branch of scene_at that colours everything below the horizon; with None the sky
// fills the whole height and the ridges are not cut off at the horizon.
enum class Ground : std::uint8_t { None, Water, Rows, Meadow, Street };

enum class ShapeKind : std::uint8_t { Rect, Ellipse, Triangle, Glow };

// A flat shape in scene units (x across from the centre, y down from the top, both in
// picture heights); a glow adds light that falls off from its centre.
struct Shape {
  ShapeKind kind = ShapeKind::Rect;
  // A glow keeps its centre in x0, y0 and its radius in x1.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // rect/ellipse bounds; triangle corners
  Rgb colour;
  float opacity = 1.0f;
  // scene_at skips a shape by these bounds, so they must enclose it entirely or parts of it
  // vanish. A glow leaves them at zero because it is handled before that test.
  float left = 0, top = 0, right = 0, bottom = 0;  // the bounds, set by the makers below
};

// All lengths are in picture heights with x = 0 at the centre, so one scene can be drawn at any
// size; a wider area only shows more at the sides.
struct Scene {
  Rgb sky_top, sky_horizon;
  float horizon = 0.6f;
  float tilt = 0.0f;  // the horizon's slope, for a photo to straighten
  // A radius of 0 draws no disc, yet the position still counts as the centre of the glow.
  float sun_x = 0, sun_y = 0.5f, sun_radius = 0;
  Rgb sun;
  float glow = 0;  // strength of the haze around the sun
  float cloud = 0;
  // Painted in this order, each ridge over the ones before it, so a nearer hill placed first would
  // disappear behind a farther one.
  std::vector<Ridge> ridges;  // far to near
  Ground ground = Ground::None;
  Rgb ground_a, ground_b;
  float rows = 0;  // field rows, or the water's ripple frequency
  // Painted in this order over hills and ground: details such as windows must come after the wall
  // they sit on.
  std::vector<Shape> shapes;
  float exposure = 1.0f;
  float grain = 0.02f;
  // Feeds the cloud, meadow and grain noise. The ridges carry seeds of their own.
  std::uint32_t seed = 7;
};

// Returns how much of the pixel the shape covers, from a signed distance to its edge that is
// positive inside. The ramp from -px to px smooths the edge: a point exactly on it gets 0.5.
float shape_coverage(const Shape& s, float x, float y, float px) {
  switch (s.kind) {
    case ShapeKind::Rect: {
      const float inside = std::min({x - s.x0, s.x1 - x, y - s.y0, s.y1 - y});
      return smoothstep(-px, px, inside);
    }
    case ShapeKind::Ellipse: {
      const float cx = (s.x0 + s.x1) / 2, cy = (s.y0 + s.y1) / 2;
      const float rx = (s.x1 - s.x0) / 2, ry = (s.y1 - s.y0) / 2;
      const float dx = (x - cx) / rx, dy = (y - cy) / ry;
      // The normalised distance is scaled back by the shorter radius to compare it with px. This
      // is exact for a circle and an approximation along the long axis of a flat ellipse.
      const float d = (1.0f - std::sqrt(dx * dx + dy * dy)) * std::min(rx, ry);
      return smoothstep(-px, px, d);
    }
    case ShapeKind::Triangle: {
      // The cross product divided by the edge's length is the distance from the line through a and
      // b; its sign tells the side and depends on the corners' order. Two equal corners would
      // divide by zero.
      const auto edge = [&](float ax, float ay, float bx, float by) {
        const float ex = bx - ax, ey = by - ay;
        const float length = std::sqrt(ex * ex + ey * ey);
        return ((x - ax) * ey - (y - ay) * ex) / length;
      };
      const float e0 = edge(s.x0, s.y0, s.x1, s.y1), e1 = edge(s.x1, s.y1, s.x2, s.y2),
                  e2 = edge(s.x2, s.y2, s.x0, s.y0);
      // Either winding counts.
      const float inside = std::max(std::min({e0, e1, e2}), std::min({-e0, -e1, -e2}));
      return smoothstep(-px, px, inside);
    }
    case ShapeKind::Glow:
      // scene_at adds a glow's light itself and never asks for its coverage.
      return 0;
  }
  return 0;
}

// Layers are applied in order: gradient, glow, clouds, then the sun's disc, so clouds dim the glow
// but never cross the disc. The water and the field rows call this too, for their reflection and
// haze.
Rgb sky_at(const Scene& s, float x, float y) {
  // The lower limit of 0.05 avoids a division by zero for a horizon at the very top. Below the
  // horizon t stays 1.
  const float t = clamp01(y / std::max(s.horizon, 0.05f));
  // Squaring t keeps the top colour longer: halfway down, only a quarter of the horizon colour is
  // mixed in.
  Rgb c = mix(s.sky_top, s.sky_horizon, t * t);
  if (s.glow > 0) {
    const float dx = x - s.sun_x, dy = y - s.sun_y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Light is added, not mixed, so it may exceed 1 near the sun. It falls to about 37% at a
    // quarter of a picture height from the centre.
    c = c + s.sun * (s.glow * std::exp(-d * 4.0f));
  }
  if (s.cloud > 0) {
    // The noise varies three times faster down than across, which stretches the clouds sideways.
    const float n = fractal_noise(x * 3.0f, y * 9.0f, s.seed + 11);
    // Noise below 0.05 leaves clear sky, and towards the horizon the clouds thin out to 40% of
    // their strength.
    const float band = smoothstep(0.05f, 0.5f, n) * s.cloud * (1.0f - t * 0.6f);
    c = mix(c, mix(s.sky_horizon, Rgb{1, 1, 1}, 0.4f), band);
  }
  if (s.sun_radius > 0) {
    const float dx = x - s.sun_x, dy = y - s.sun_y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Falling edges: full colour inside 95% of the radius, none beyond 105%.
    c = mix(c, s.sun, smoothstep(s.sun_radius * 1.05f, s.sun_radius * 0.95f, d));
  }
  return c;
}

// The scene's colour at a point, before grain and exposure; px is one pixel in scene units.
Rgb scene_at(const Scene& s, float x, float y, float px) {
  // A positive tilt lowers the horizon to the right. With 0.58 and 0.035 it lies at 0.5975 where x
  // is 0.5, a slope of about two degrees. Ridges follow the tilt; shapes and the sun do not.
  const float horizon = s.horizon + s.tilt * x;
  Rgb c;
  if (y < horizon || s.ground == Ground::None) {
    c = sky_at(s, x, y);
  } else {
    // With a horizon at 0.6, y = 0.8 gives a depth of 0.5. The lower limit guards the division for
    // a horizon close to the bottom edge.
    const float depth = (y - horizon) / std::max(1.0f - horizon, 0.05f);  // 0 far, 1 near
    switch (s.ground) {
      case Ground::Water: {
        // Looks up the sky above the horizon at 0.8 of the distance below it: horizon 0.6 and y =
        // 0.8 read the sky at 0.44. Only what sky_at draws is mirrored, not the hills or shapes.
        const float mirrored = std::max(horizon - (y - horizon) * 0.8f, 0.0f);
        // Dividing by the depth crowds the waves near the horizon. With rows = 5 and a horizon at
        // 0.58 the phase is already about 1.05 at depth 0.02 and only 2.06 at depth 1; the noise
        // then bends the bands.
        const float ripple = std::sin((y - horizon) * s.rows / (0.02f + depth) +
                                      fractal_noise(x * 6, y * 40, 3) * 3);
        // The water's own colour grows from 35% at the horizon to 65% at the bottom, so the
        // reflection is clearest far away.
        c = mix(sky_at(s, x, mirrored) * 0.8f, s.ground_a, 0.35f + 0.3f * depth);
        c = c * (1.0f + 0.08f * ripple);
        break;
      }
      case Ground::Rows: {
        // Perspective: points with the same u lie on a line running to a vanishing point at x = 0
        // just above the horizon, so the rows widen towards the viewer. The 0.05 keeps the
        // division finite at the horizon itself.
        const float u = x / (0.05f + depth);
        const float stripe = 0.5f + 0.5f * std::sin(u * s.rows);
        const float shade = 0.75f + 0.35f * depth;
        c = mix(s.ground_b, s.ground_a, smoothstep(0.25f, 0.75f, stripe)) * shade;
        // Haze: half horizon sky where the field begins, none from a depth of 0.25 on. It hides
        // the very fine stripes in the distance.
        c = mix(c, sky_at(s, x, horizon) * 0.9f, (1.0f - smoothstep(0.0f, 0.25f, depth)) * 0.5f);
        break;
      }
      case Ground::Meadow: {
        const float n = fractal_noise(x * 14, y * 30, s.seed + 5);
        // ground_b is the far colour and ground_a the near one.
        c = mix(s.ground_b, s.ground_a, depth) * (0.9f + 0.15f * n);
        break;
      }
      case Ground::Street: {
        // The same perspective as the rows, used as a distance from the middle of the road:
        // ground_a up to 0.3, ground_b from 0.6.
        const float lane = std::abs(x) / (0.05f + depth);
        // The product of the sines lies in [-1, 1], so stones lies in [0, 1]. The pattern has the
        // same size at all depths.
        const float stones = 0.5f + 0.5f * std::sin(x * 220) * std::sin(y * 260);
        c = mix(s.ground_a, s.ground_b, smoothstep(0.3f, 0.6f, lane)) * (0.85f + 0.2f * stones);
        break;
      }
      // Not reached, as the condition above sends None to the sky; it keeps the switch complete.
      case Ground::None:
        break;
    }
  }
  // Hills stand behind the ground: below the horizon the ground shows.
  const float behind = s.ground == Ground::None ? 1.0f : smoothstep(horizon + px, horizon - px, y);
  for (const Ridge& ridge : s.ridges) {
    // The ridge leans with the horizon, or a tilted photo would show a gap between hill and
    // ground.
    const float edge = ridge.at(x) + s.tilt * x;
    // y grows downwards, so cover rises from 0 above the crest to 1 below it, and behind takes it
    // away again at the ground.
    const float cover = smoothstep(edge - px, edge + px, y) * behind;
    if (cover <= 0) continue;
    // The colour passes from far at the crest to near a quarter of a picture height further down.
    const float t = clamp01((y - edge) / 0.25f);
    const float texture = 1.0f + 0.1f * fractal_noise(x * 20, y * 20, ridge.seed + 9);
    c = mix(c, mix(ridge.far, ridge.near, t) * texture, cover);
  }
  for (const Shape& shape : s.shapes) {
    if (shape.kind == ShapeKind::Glow) {
      const float dx = x - shape.x0, dy = y - shape.y0;
      // The squared distance in units of the glow's radius. At one radius the light is 1/7 ×
      // e^-0.4, nearly 10% of the opacity.
      const float d2 = (dx * dx + dy * dy) / (shape.x1 * shape.x1);
      // Beyond five radii the light left is far below one step of 8 bits.
      if (d2 < 25.0f)
        c = c + shape.colour * (shape.opacity / (1.0f + d2 * 6.0f) * std::exp(-d2 * 0.4f));
      continue;
    }
    // A cheap rejection for every pixel and shape. The bounds are widened by px because the
    // smoothed edge reaches that far outside.
    if (x < shape.left - px || x > shape.right + px || y < shape.top - px || y > shape.bottom + px)
      continue;
    const float cover = shape_coverage(shape, x, y, px);
    if (cover > 0) c = mix(c, shape.colour, cover * shape.opacity);
  }
  // Exposure comes last so that it scales the added light as well; the grain is added later, in
  // draw_scene, and is not scaled.
  return c * s.exposure;
}

// --- The seven scenes -------------------------------------------------------------------

Shape rect(float x0, float y0, float x1, float y1, Rgb c, float opacity = 1) {
  // The initialisers follow the field order of Shape: the two zeros are the unused third corner,
  // and the last four repeat the rectangle as its bounds.
  return {ShapeKind::Rect, x0, y0, x1, y1, 0, 0, c, opacity, x0, y0, x1, y1};
}
Shape ellipse(float x0, float y0, float x1, float y1, Rgb c, float opacity = 1) {
  return {ShapeKind::Ellipse, x0, y0, x1, y1, 0, 0, c, opacity, x0, y0, x1, y1};
}
Shape triangle(float ax, float ay, float bx, float by, float cx, float cy, Rgb c) {
  // The corners may come in any order, so the bounds are taken over all three.
  return {ShapeKind::Triangle,
          ax,
          ay,
          bx,
          by,
          cx,
          cy,
          c,
          1,
          std::min({ax, bx, cx}),
          std::min({ay, by, cy}),
          std::max({ax, bx, cx}),
          std::max({ay, by, cy})};
}
Shape glow(float x, float y, float radius, Rgb c, float strength) {
  // The radius goes into x1, where scene_at divides by its square, so it must not be 0.
  return {ShapeKind::Glow, x, y, radius, 0, 0, 0, c, strength};
}

// sun_radius stays 0: the sun has set and only its glow is left at the horizon. Water reads
// ground_a alone, so ground_b is not set.
Scene chateau_at_dusk() {
  Scene s;
  s.sky_top = hex(0x0E1A45);
  s.sky_horizon = hex(0xE8906A);
  s.horizon = 0.62f;
  s.sun_x = 0.45f;
  s.sun_y = 0.62f;
  s.sun = hex(0xFFB070);
  s.glow = 0.35f;
  s.cloud = 0.25f;
  s.ridges = {{0.6f, 0.05f, 2.2f, 0.3f, hex(0x1C2340), hex(0x3B3F66), 21}};
  s.ground = Ground::Water;
  s.ground_a = hex(0x101A38);
  s.rows = 3.0f;
  const Rgb stone = hex(0x15142A);
  s.shapes = {rect(-0.42f, 0.34f, 0.12f, 0.61f, stone), rect(-0.38f, 0.22f, -0.3f, 0.61f, stone),
              rect(-0.1f, 0.18f, -0.01f, 0.61f, stone),
              triangle(-0.4f, 0.22f, -0.34f, 0.12f, -0.28f, 0.22f, stone),
              triangle(-0.12f, 0.18f, -0.055f, 0.06f, 0.01f, 0.18f, stone)};
  // Nine windows in two rows. The last starts at -0.36 + 8 × 0.055 = 0.08 and ends at 0.098, still
  // inside the main block, which ends at 0.12.
  for (int i = 0; i < 9; ++i) {
    const float x = -0.36f + 0.055f * static_cast<float>(i);
    s.shapes.push_back(rect(x, 0.42f, x + 0.018f, 0.45f, hex(0xFFC46B)));
    s.shapes.push_back(rect(x, 0.5f, x + 0.018f, 0.53f, hex(0xFFC46B), 0.8f));
  }
  s.seed = 101;
  return s;
}

Scene old_street_at_night() {
  Scene s;
  s.sky_top = hex(0x05060F);
  s.sky_horizon = hex(0x1D2238);
  s.horizon = 0.55f;
  s.ground = Ground::Street;
  s.ground_a = hex(0x2A2320);
  s.ground_b = hex(0x17130F);
  const Rgb wall = hex(0x221A16), wall2 = hex(0x2E241D);
  // The triangles continue each wall towards the centre, their points at y = 0.56 close to the
  // horizon, which gives the street its depth.
  s.shapes = {rect(-1.0f, 0.12f, -0.28f, 0.62f, wall), rect(0.26f, 0.08f, 1.0f, 0.64f, wall2),
              triangle(-0.28f, 0.12f, -0.12f, 0.56f, -0.28f, 0.62f, wall),
              triangle(0.26f, 0.08f, 0.1f, 0.56f, 0.26f, 0.64f, wall2)};
  for (int i = 0; i < 4; ++i) {
    const float y = 0.18f + 0.11f * static_cast<float>(i);
    s.shapes.push_back(rect(-0.6f, y, -0.52f, y + 0.06f, hex(0xC98A3A), 0.9f));
    s.shapes.push_back(rect(0.45f, y + 0.02f, 0.53f, y + 0.08f, hex(0xB77A33), 0.8f));
  }
  const Rgb lamp = hex(0xFFD08A);
  // Two pairs: the outer lamps start at 0.3 and the inner ones at 0.42, and as every post ends at
  // 0.7 the inner ones look farther away.
  for (const float x : {-0.26f, 0.24f, -0.16f, 0.14f}) {
    const float y = std::abs(x) > 0.2f ? 0.3f : 0.42f;
    s.shapes.push_back(rect(x - 0.004f, y, x + 0.004f, 0.7f, hex(0x0B0908)));
    s.shapes.push_back(ellipse(x - 0.014f, y - 0.02f, x + 0.014f, y + 0.01f, hex(0xFFF3D8)));
    // The glow is pushed after its post and lamp head so that its light falls on them too.
    s.shapes.push_back(glow(x, y - 0.005f, 0.05f, lamp, 0.9f));
  }
  s.grain = 0.03f;
  s.seed = 202;
  return s;
}

Scene sailboat_at_sunset() {
  Scene s;
  s.sky_top = hex(0x3B4C8C);
  s.sky_horizon = hex(0xFF9A4A);
  s.horizon = 0.58f;
  // Tilts the horizon, the water and the ridge while the boat stays upright.
  s.tilt = 0.035f;
  s.sun_x = 0.22f;
  s.sun_y = 0.5f;
  s.sun_radius = 0.045f;
  s.sun = hex(0xFFE2A0);
  s.glow = 0.6f;
  s.cloud = 0.35f;
  s.ridges = {{0.585f, 0.012f, 5.0f, 1.0f, hex(0x4A3550), hex(0x6A4A66), 31}};
  s.ground = Ground::Water;
  s.ground_a = hex(0x2B3A66);
  s.rows = 5.0f;
  const Rgb hull = hex(0x1A1418);
  // The hull is a rectangle with a triangle for the bow; the mast comes next and the two sails
  // last, one on each side of it.
  s.shapes = {triangle(-0.25f, 0.6f, -0.05f, 0.6f, -0.08f, 0.64f, hull),
              rect(-0.25f, 0.6f, -0.08f, 0.64f, hull), rect(-0.152f, 0.3f, -0.146f, 0.6f, hull),
              triangle(-0.145f, 0.31f, -0.145f, 0.58f, -0.04f, 0.58f, hex(0xF3E3D0)),
              triangle(-0.153f, 0.34f, -0.153f, 0.58f, -0.23f, 0.58f, hex(0xE2CDB8))};
  s.seed = 303;
  return s;
}

Scene lavender_field() {
  Scene s;
  s.sky_top = hex(0x2F6DD0);
  s.sky_horizon = hex(0xBFD9F2);
  s.horizon = 0.45f;
  s.cloud = 0.45f;
  s.ridges = {{0.44f, 0.02f, 3.0f, 2.0f, hex(0x3D6B3A), hex(0x5C8A50), 41}};
  s.ground = Ground::Rows;
  s.ground_a = hex(0x8A4FC8);
  s.ground_b = hex(0x3F6B2A);
  s.rows = 30.0f;
  // The trunk follows the crown and overlaps its lower edge, so no gap shows between them.
  s.shapes = {ellipse(0.38f, 0.33f, 0.52f, 0.45f, hex(0x2E5A2A)),
              rect(0.443f, 0.42f, 0.457f, 0.47f, hex(0x3A2A1C))};
  s.seed = 404;
  return s;
}

Scene horse_by_the_stable() {
  Scene s;
  s.sky_top = hex(0x8FC2F0);
  s.sky_horizon = hex(0xF4F7FA);
  s.horizon = 0.55f;
  s.sun_x = -0.6f;
  s.sun_y = 0.05f;
  s.sun = hex(0xFFFFFF);
  s.glow = 0.4f;
  s.cloud = 0.55f;
  s.ridges = {{0.54f, 0.03f, 2.5f, 0.5f, hex(0x6E8F5A), hex(0x89A56E), 51}};
  s.ground = Ground::Meadow;
  s.ground_a = hex(0x4E7A2E);
  s.ground_b = hex(0x86A554);
  const Rgb barn = hex(0x8E2F22), roof = hex(0x3B2C28);
  const Rgb coat = hex(0x5A3720), mane = hex(0x24160E);
  // Back to front: barn, roof, door and window, then the horse. Its legs begin inside the body's
  // ellipse, so the parts join into one outline.
  s.shapes = {rect(-0.7f, 0.36f, -0.2f, 0.6f, barn),
              triangle(-0.74f, 0.37f, -0.45f, 0.24f, -0.16f, 0.37f, roof),
              rect(-0.52f, 0.46f, -0.38f, 0.6f, hex(0x2A1A14)),
              rect(-0.64f, 0.42f, -0.58f, 0.47f, hex(0xF0E6D8)),
              ellipse(0.05f, 0.55f, 0.33f, 0.68f, coat),
              rect(0.08f, 0.62f, 0.11f, 0.8f, coat),
              rect(0.14f, 0.63f, 0.17f, 0.8f, coat),
              rect(0.24f, 0.63f, 0.27f, 0.8f, coat),
              rect(0.29f, 0.62f, 0.32f, 0.8f, coat),
              triangle(0.27f, 0.6f, 0.36f, 0.46f, 0.33f, 0.62f, coat),
              ellipse(0.33f, 0.44f, 0.42f, 0.5f, coat),
              triangle(0.28f, 0.58f, 0.34f, 0.45f, 0.3f, 0.6f, mane),
              ellipse(0.02f, 0.57f, 0.07f, 0.7f, mane)};
  s.seed = 505;
  return s;
}

Scene kayaks_in_the_valley() {
  Scene s;
  s.sky_top = hex(0x5C8FC9);
  s.sky_horizon = hex(0xCFE0E8);
  s.horizon = 0.6f;
  s.cloud = 0.3f;
  // Far to near: each ridge starts lower than the one before and is darker, so the valley gains
  // depth.
  s.ridges = {{0.4f, 0.12f, 2.0f, 0.2f, hex(0x2F5A40), hex(0x5F7F8A), 61},
              {0.5f, 0.09f, 3.1f, 2.4f, hex(0x1E4A26), hex(0x3C6E3A), 62},
              {0.6f, 0.04f, 4.3f, 1.1f, hex(0x14401C), hex(0x2B5E2A), 63}};
  s.ground = Ground::Water;
  s.ground_a = hex(0x1F4A3A);
  s.rows = 4.0f;
  const std::array<Rgb, 3> boats{hex(0xE8452C), hex(0xF2C230), hex(0x2C8CE8)};
  for (int i = 0; i < 3; ++i) {
    const float x = -0.35f + 0.3f * static_cast<float>(i);
    // i % 2 staggers the boats: they lie at 0.72, 0.77 and 0.72.
    const float y = 0.72f + 0.05f * static_cast<float>(i % 2);
    s.shapes.push_back(ellipse(x, y, x + 0.2f, y + 0.03f, boats[static_cast<std::size_t>(i)]));
    s.shapes.push_back(ellipse(x + 0.08f, y - 0.04f, x + 0.12f, y + 0.01f, hex(0x22201E)));
  }
  s.seed = 606;
  return s;
}

Scene field_at_sunset() {
  Scene s;
  s.sky_top = hex(0x5A3A6E);
  s.sky_horizon = hex(0xFFB35A);
  s.horizon = 0.6f;
  s.sun_x = -0.3f;
  s.sun_y = 0.56f;
  // The disc reaches down to 0.56 + 0.05 = 0.61, below the horizon at 0.6, so the ground cuts off
  // its lowest part.
  s.sun_radius = 0.05f;
  s.sun = hex(0xFFE9B0);
  s.glow = 0.8f;
  s.cloud = 0.3f;
  s.ridges = {{0.595f, 0.01f, 4.0f, 0.3f, hex(0x4A3020), hex(0x6A4426), 71}};
  s.ground = Ground::Rows;
  s.ground_a = hex(0xD9A441);
  s.ground_b = hex(0x9A6A2A);
  s.rows = 14.0f;
  const Rgb tree = hex(0x2A1A12);
  s.shapes = {rect(0.36f, 0.46f, 0.375f, 0.6f, tree), ellipse(0.28f, 0.36f, 0.46f, 0.5f, tree)};
  s.seed = 707;
  return s;
}

// The order is a contract: main pairs scene i with kSampleRows[i], and guide_picture picks scenes
// by fixed index.
std::vector<Scene> sample_scenes() {
  return {chateau_at_dusk(),     old_street_at_night(),  sailboat_at_sunset(), lavender_field(),
          horse_by_the_stable(), kayaks_in_the_valley(), field_at_sunset()};
}

// --- Pictures ---------------------------------------------------------------------------

// Float sRGB values, interleaved R G B, rows top to bottom.
struct Picture {
  std::uint32_t width = 0, height = 0;
  std::vector<float> rgb;

  // The size is multiplied as std::size_t, so it cannot wrap at 32 bits. The floats start at zero,
  // which is black.
  Picture(std::uint32_t w, std::uint32_t h) : width(w), height(h), rgb(std::size_t{w} * h * 3) {}
  // No range check: x and y must lie inside the picture.
  void set(std::uint32_t x, std::uint32_t y, Rgb c) {
    float* p = &rgb[(std::size_t{y} * width + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }
  Rgb get(std::uint32_t x, std::uint32_t y) const {
    const float* p = &rgb[(std::size_t{y} * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

// Runs job(i) for every i below count on a few threads, each job on one thread only.
void for_each_job(std::size_t count, const std::function<void(std::size_t)>& job) {
  // hardware_concurrency may return 0 when the count is unknown; the clamp then still starts one
  // thread.
  const unsigned threads_wanted = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < threads_wanted; ++t) {
    threads.emplace_back([&] {
      // The atomic increment hands out each index exactly once, in rising order. No exception may
      // leave a job, since on a std::thread that ends the program.
      for (std::size_t i = next++; i < count; i = next++) job(i);
    });
  }
  // The workers refer to next and job by reference, so they must end before this function returns.
  // After the joins the caller can read all the results.
  for (auto& thread : threads) thread.join();
}

struct Rect {
  std::uint32_t x = 0, y = 0, w = 0, h = 0;
};

enum class Look : std::uint8_t { Colour, Grey, Warm, Cool, Faded, Dark };

// The results may leave the range 0 to 1 (Warm turns a red of 1 into 1.13); encode clamps them.
Rgb apply_look(Rgb c, Look look) {
  switch (look) {
    case Look::Colour:
      return c;
    case Look::Grey: {
      const float y = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
      return {y, y, y};
    }
    case Look::Warm:
      return {c.r * 1.1f + 0.03f, c.g * 1.0f, c.b * 0.8f};
    case Look::Cool:
      return {c.r * 0.85f, c.g * 0.98f, c.b * 1.12f + 0.03f};
    case Look::Faded:
      return mix(c, Rgb{0.55f, 0.5f, 0.45f}, 0.35f);
    case Look::Dark:
      return c * 0.35f;
  }
  return c;
}

// Draws the scene into a part of the picture, cut to the part's shape about its centre.
void draw_scene(Picture& picture, Rect area, const Scene& scene, Look look = Look::Colour) {
  // One pixel in scene units. Dividing x as well as y by the height keeps proportions: a 640 × 400
  // card spans x from -0.8 to 0.8, and an area 240 wide only from -0.3 to 0.3.
  const float px = 1.0f / static_cast<float>(area.h);
  for (std::uint32_t row = 0; row < area.h; ++row) {
    // Samples the centre of the pixel, hence the added half.
    const float y = (static_cast<float>(row) + 0.5f) * px;
    for (std::uint32_t col = 0; col < area.w; ++col) {
      const float x = (static_cast<float>(col) + 0.5f - static_cast<float>(area.w) / 2) * px;
      Rgb c = apply_look(scene_at(scene, x, y, px), look);
      // The noise depends on the position in the whole picture, and one value serves all three
      // channels, so the grain is grey. It is added after the look and is therefore as strong in a
      // dark copy.
      const float n = signed_noise(area.x + col, area.y + row, scene.seed) * scene.grain;
      // Nothing is clipped here, unlike in fill: the area must lie wholly inside the picture.
      picture.set(area.x + col, area.y + row, c + Rgb{n, n, n});
    }
  }
}

// Clips at the right and bottom edges, so a rectangle may reach past the picture.
void fill(Picture& picture, Rect area, Rgb c, float opacity = 1) {
  for (std::uint32_t y = area.y; y < area.y + area.h && y < picture.height; ++y)
    for (std::uint32_t x = area.x; x < area.x + area.w && x < picture.width; ++x)
      picture.set(x, y, mix(picture.get(x, y), c, opacity));
}

// Centre and radius are in pixels. With a ring above 0 only a band of that width inside the edge
// is painted: radius 22 and ring 2.5 leave 19.5 to 22.
void disc(Picture& picture, float cx, float cy, float radius, Rgb c, float ring = 0) {
  // Held at 0 before the cast, since converting a negative float to an unsigned type is undefined.
  // The extra 2 pixels leave room for the soft edge.
  const auto x0 = static_cast<std::uint32_t>(std::max(0.0f, cx - radius - 2));
  const auto y0 = static_cast<std::uint32_t>(std::max(0.0f, cy - radius - 2));
  const auto x1 = std::min(picture.width, static_cast<std::uint32_t>(cx + radius + 2));
  const auto y1 = std::min(picture.height, static_cast<std::uint32_t>(cy + radius + 2));
  for (std::uint32_t y = y0; y < y1; ++y) {
    for (std::uint32_t x = x0; x < x1; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
      const float d = std::sqrt(dx * dx + dy * dy);
      float cover = smoothstep(radius + 0.7f, radius - 0.7f, d);
      if (ring > 0) cover *= smoothstep(radius - ring - 0.7f, radius - ring + 0.7f, d);
      if (cover > 0) picture.set(x, y, mix(picture.get(x, y), c, cover));
    }
  }
}

// A row of tiles over a backdrop, each showing one of the scenes.
void tiles(Picture& picture, const std::vector<Scene>& scenes, std::uint32_t columns,
           std::uint32_t rows, std::uint32_t top, std::uint32_t gap,
           const std::function<void(std::size_t, Rect)>& decorate = {}) {
  // Unsigned arithmetic: the gaps must fit into the picture or the subtraction wraps. For 4
  // columns and a gap of 12, (640 - 60) / 4 = 145; any remainder of the division stays free at the
  // right.
  const std::uint32_t w = (picture.width - gap * (columns + 1)) / columns;
  const std::uint32_t h = (picture.height - top - gap * (rows + 1)) / rows;
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::uint32_t c = 0; c < columns; ++c) {
      const std::size_t i = r * columns + c;
      const Rect area{gap + c * (w + gap), top + gap + r * (h + gap), w, h};
      // The index wraps, so there may be more tiles than scenes: the eighth of eight tiles shows
      // the first of seven scenes again.
      draw_scene(picture, area, scenes[i % scenes.size()]);
      // Runs after the scene is drawn so that it can paint over the tile; an empty function is
      // skipped.
      if (decorate) decorate(i, area);
    }
  }
}

const Rgb kPanel = hex(0x23262B);
const Rgb kAccent = hex(0x4D8DF0);
const Rgb kStar = hex(0xF5C542);
const Rgb kLight = hex(0xE6E8EB);

void slider(Picture& picture, std::uint32_t x, std::uint32_t y, std::uint32_t w, float value) {
  fill(picture, {x, y, w, 4}, hex(0x5A5F66));
  // value is expected in 0 to 1: 0.25 of a width of 170 puts the knob 42 pixels along. The 2 added
  // to y below centres it on the 4-pixel track.
  const auto knob = static_cast<std::uint32_t>(static_cast<float>(w) * value);
  fill(picture, {x, y, knob, 4}, kAccent);
  disc(picture, static_cast<float>(x + knob), static_cast<float>(y) + 2, 7, kLight);
}

// The guides' pictures, one per id of kGuidePictureIds.
Picture guide_picture(std::string_view id, const std::vector<Scene>& scenes) {
  Picture p(kCardWidth, kCardHeight);
  const Rect all{0, 0, kCardWidth, kCardHeight};
  // Each branch paints over this panel colour, so an id that matches none of them gives a plain
  // panel.
  fill(p, all, kPanel);
  if (id == "import") {
    tiles(p, scenes, 4, 2, 60, 12, [&](std::size_t i, Rect a) {
      if (i >= 6) fill(p, a, kPanel, 0.7f);  // still arriving
    });
    fill(p, {12, 14, 180, 34}, kAccent);
    fill(p, {28, 28, 148, 6}, kLight);
  } else if (id == "tour") {
    fill(p, {0, 0, kCardWidth, 36}, hex(0x1A1C20));
    for (std::uint32_t i = 0; i < 3; ++i)
      fill(p, {220 + i * 70, 10, 60, 16}, i == 1 ? kAccent : hex(0x3A3E45));
    fill(p, {0, 36, 120, kCardHeight - 36}, hex(0x2C3036));
    for (std::uint32_t i = 0; i < 6; ++i) fill(p, {14, 56 + i * 30, 90, 10}, hex(0x4A4F57));
    draw_scene(p, {132, 48, 380, 340}, scenes[3]);
    fill(p, {524, 36, 116, kCardHeight - 36}, hex(0x2C3036));
  } else if (id == "edit") {
    draw_scene(p, {0, 0, 420, kCardHeight}, scenes[5]);
    for (std::uint32_t i = 0; i < 7; ++i)
      slider(p, 446, 40 + i * 48, 170, 0.25f + 0.1f * static_cast<float>((i * 3) % 6));
  } else if (id == "export") {
    draw_scene(p, {40, 40, 300, 220}, scenes[2]);
    draw_scene(p, {360, 150, 240, 170}, scenes[2], Look::Warm);
    fill(p, {300, 300, 40, 8}, kAccent);
    // An arrow head made of 16 one-pixel columns: each is a pixel shorter than the last and starts
    // half a pixel lower, so all stay centred on y = 304, the middle of the bar.
    for (std::uint32_t i = 0; i < 16; ++i) fill(p, {330 + i, 296 + i / 2, 1, 16 - i}, kAccent);
    fill(p, {40, 290, 220, 36}, kAccent);
    fill(p, {60, 304, 180, 8}, kLight);
  } else if (id == "rate") {
    tiles(p, scenes, 3, 2, 0, 14, [&](std::size_t i, Rect a) {
      // Gives 1, 3, 5, 1, 3 and 5 stars for the six tiles.
      const std::size_t stars = (i * 2 + 1) % 6;
      fill(p, {a.x, a.y + a.h - 26, a.w, 26}, hex(0x000000), 0.55f);
      for (std::size_t s = 0; s < 5; ++s)
        disc(p, static_cast<float>(a.x + 16 + s * 20), static_cast<float>(a.y + a.h - 13), 6,
             s < stars ? kStar : hex(0x6A6F77));
    });
  } else if (id == "compare") {
    draw_scene(p, {10, 40, 305, 320}, scenes[2]);
    draw_scene(p, {325, 40, 305, 320}, scenes[2], Look::Faded);
    fill(p, {10, 362, 305, 4}, kAccent);
  } else if (id == "albums") {
    for (std::uint32_t i = 0; i < 3; ++i) {
      const std::uint32_t x = 40 + i * 200;
      // Each stack is painted back to front, every photo 10 pixels right of and 12 below the one
      // before, so the last lies on top.
      for (std::uint32_t k = 0; k < 3; ++k)
        draw_scene(p, {x + k * 10, 90 + k * 12, 150, 120}, scenes[(i * 2 + k) % 7]);
      fill(p, {x, 260, 150, 10}, kLight);
      fill(p, {x, 282, 100, 8}, hex(0x7A808A));
    }
  } else if (id == "dark") {
    // Each half is centred on its own middle, so both show the same part of the scene, once dark
    // and once plain.
    draw_scene(p, {0, 0, 320, kCardHeight}, scenes[1], Look::Dark);
    draw_scene(p, {320, 0, 320, kCardHeight}, scenes[1]);
    fill(p, {318, 0, 4, kCardHeight}, kLight);
  } else if (id == "looks") {
    draw_scene(p, {0, 0, kCardWidth, 280}, scenes[3]);
    const std::array<Look, 5> looks{Look::Colour, Look::Warm, Look::Cool, Look::Faded, Look::Grey};
    for (std::uint32_t i = 0; i < 5; ++i) {
      draw_scene(p, {14 + i * 125, 294, 112, 92}, scenes[3], looks[i]);
      if (i == 1) fill(p, {14 + i * 125, 388, 112, 4}, kAccent);
    }
  } else if (id == "black-white") {
    draw_scene(p, all, scenes[6], Look::Grey);
    draw_scene(p, {0, 0, 240, kCardHeight}, scenes[6]);
    fill(p, {238, 0, 4, kCardHeight}, kLight);
  } else if (id == "masks") {
    draw_scene(p, all, scenes[4]);
    // One-pixel rows make the gradient: the opacity is 0.45 at the top, 0.225 at row 100 and
    // almost 0 at row 199.
    for (std::uint32_t y = 0; y < 200; ++y)
      fill(p, {0, y, kCardWidth, 1}, hex(0xE8453C), 0.45f * (1.0f - static_cast<float>(y) / 200));
    fill(p, {0, 198, kCardWidth, 2}, kLight);
    disc(p, 320, 199, 8, kLight);
  } else if (id == "spots") {
    draw_scene(p, all, scenes[5]);
    const std::array<std::array<float, 2>, 4> spots{{{120, 90}, {470, 70}, {300, 150}, {540, 300}}};
    // The third spot, at 300, 150, is also the centre of the first ring below; the second ring
    // marks a clear place beside it.
    for (const auto& s : spots) disc(p, s[0], s[1], 4, hex(0x2A2A2A));
    disc(p, 300, 150, 22, kLight, 2.5f);
    disc(p, 360, 130, 22, kLight, 2.5f);
  }
  return p;
}

// --- Encoding and output ----------------------------------------------------------------

std::vector<std::uint8_t> srgb_profile() {
  std::vector<std::uint8_t> icc = *render::colour::srgb_profile()->icc_data();
  // The header's creation date (bytes 24 to 35, six big-endian 16-bit fields) is the time the
  // profile was built; a fixed date keeps the output the same from run to run.
  constexpr std::array<std::uint16_t, 6> kDate{2024, 1, 1, 0, 0, 0};
  // A profile too short to hold the date field is left as it is rather than written past its end.
  if (icc.size() >= 36) {
    for (std::size_t i = 0; i < kDate.size(); ++i) {
      // High byte first: 2024 is 0x07E8, so bytes 24 and 25 become 07 and E8.
      icc[24 + 2 * i] = static_cast<std::uint8_t>(kDate[i] >> 8);
      icc[25 + 2 * i] = static_cast<std::uint8_t>(kDate[i] & 0xFF);
    }
  }
  return icc;
}

// icc may be null, and then no profile is set in the options. An encoding error ends the whole
// program, so the callers have no failure to handle.
std::vector<std::uint8_t> encode(const Picture& picture, const std::vector<std::uint8_t>* icc) {
  // Clamping comes before the cast because a float outside the range of an 8-bit integer makes the
  // conversion undefined. Adding 0.5 rounds: 0.5 becomes 127.5 + 0.5 = 128.
  std::vector<std::uint8_t> samples(picture.rgb.size());
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::uint8_t>(clamp01(picture.rgb[i]) * 255.0f + 0.5f);
  imageio::PixelBuffer pixels{imageio::Samples(std::move(samples)), picture.width, picture.height,
                              false, imageio::ColourModel::Rgb};
  imageio::EncodeOptions options;
  options.quality = kQuality;
  if (icc) options.icc_profile = *icc;
  auto bytes = imageio::encode_image(pixels, imageio::ImageFormat::Jpeg, options);
  if (!bytes) {
    std::fprintf(stderr, "generate_samples: %s\n", bytes.error().message().c_str());
    std::_Exit(1);  // on a worker thread: no destructors under the others' feet
  }
  return std::move(*bytes);
}

// The bytes as one string literal in pieces, each byte either itself (printable ASCII but
// for the quote, the backslash and the question mark) or a three-digit octal escape, which
// never takes a following digit with it.
void write_literal(std::string& out, const std::vector<std::uint8_t>& bytes) {
  // Counts characters of source text, not bytes. The check comes before each byte, so an octal
  // escape written at column 95 still ends at 99.
  constexpr std::size_t kLine = 96;
  std::size_t column = 0;
  out += "\n    \"";
  for (const std::uint8_t b : bytes) {
    if (column >= kLine) {
      // Closes one piece and opens the next; the compiler joins adjacent literals into one.
      out += "\"\n    \"";
      column = 0;
    }
    // The question mark is escaped because two of them in a row could start a trigraph.
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '?') {
      out += static_cast<char>(b);
      column += 1;
    } else {
      // Three digits with leading zeros: byte 10 becomes \012 and byte 255 becomes \377.
      out += fmt::format("\\{:03o}", b);
      column += 4;
    }
  }
  out += '"';
}

// name is written into the output as the array's identifier, so it must be a valid and unique C++
// name.
struct Blob {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// The position in each vector is the index written into the tables, so photos must follow
// kSampleRows and guides kGuidePictureIds. The array sizes 7 and 12 are fixed in the text below
// and have to change along with those tables.
std::string source_text(const std::vector<Blob>& photos, const std::vector<Blob>& cards,
                        const std::vector<Blob>& guides) {
  std::string out =
      "// Written by app/samples/generate_samples.cpp at build time; not to be edited.\n"
      "#include \"app/samples/samples.h\"\n\nnamespace photo_app::samples {\n\nnamespace {\n\n";
  // An unsigned char array may be initialised by a string literal; the literal's closing
  // zero is one byte more than the picture, left out of the spans below.
  for (const auto* group : {&photos, &cards, &guides}) {
    for (const Blob& blob : *group) {
      out += fmt::format("const std::uint8_t {}[{}] =", blob.name, blob.bytes.size() + 1);
      write_literal(out, blob.bytes);
      out += ";\n\n";
    }
  }
  out += "}  // namespace\n\n";
  // A plain string, so both braces reach the output, while in the fmt::format calls a doubled
  // brace gives one. constinit makes the compiler reject a table that would need code at start-up.
  out += "constinit const std::array<shell::SampleFile, 7> SAMPLE_FILES{{\n";
  for (std::size_t i = 0; i < photos.size(); ++i)
    out += fmt::format("    {{kSampleRows[{}].file_name, {{{}, {}}}}},\n", i, photos[i].name,
                       photos[i].bytes.size());
  out += "}};\n\nconstinit const std::array<std::span<const std::uint8_t>, 7> SAMPLE_CARDS{{\n";
  for (const Blob& card : cards)
    out += fmt::format("    {{{}, {}}},\n", card.name, card.bytes.size());
  out += "}};\n\nconstinit const std::array<GuidePicture, 12> GUIDE_PICTURES{{\n";
  for (std::size_t i = 0; i < guides.size(); ++i)
    out += fmt::format("    {{kGuidePictureIds[{}], {{{}, {}}}}},\n", i, guides[i].name,
                       guides[i].bytes.size());
  out += "}};\n\n}  // namespace photo_app::samples\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 means wrong usage, 1 a failure to encode or write.
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate_samples OUTPUT.cpp\n");
    return 2;
  }
  // Built before the threads start; the jobs share the scenes and the profile and only read them.
  const std::vector<Scene> scenes = sample_scenes();
  const std::vector<std::uint8_t> icc = srgb_profile();
  const std::size_t n = kSampleRows.size();
  // Sized in advance: each job assigns only its own element and no vector grows, so the threads
  // need no lock.
  std::vector<Blob> photos(n), cards(n), guides(kGuidePictureIds.size());
  // The large photos first, so that the small pictures fill the threads' last gaps.
  for_each_job(2 * n + guides.size(), [&](std::size_t job) {
    // Job numbers fall into three ranges. With seven rows and twelve guides, 0 to 6 are photos, 7
    // to 13 cards and 14 to 25 guide pictures.
    if (job < n) {
      Picture photo(kPhotoWidth, kSampleRows[job].height);
      draw_scene(photo, {0, 0, photo.width, photo.height}, scenes[job]);
      photos[job] = {fmt::format("photo_{}", job), encode(photo, &icc)};
    } else if (job < 2 * n) {
      const std::size_t i = job - n;
      Picture card(kCardWidth, kCardHeight);
      // The same scene as the photo, drawn afresh at card size instead of scaled down; the card's
      // own shape decides how much of the sides is seen.
      draw_scene(card, {0, 0, kCardWidth, kCardHeight}, scenes[i]);
      cards[i] = {fmt::format("card_{}", i), encode(card, &icc)};
    } else {
      const std::size_t i = job - 2 * n;
      guides[i] = {fmt::format("guide_{}", i),
                   encode(guide_picture(kGuidePictureIds[i], scenes), &icc)};
    }
  });

  // Written beside the target and renamed over it, so that a stopped run leaves no half file.
  const std::string target = argv[1];
  // Being in the target's own folder, it can be renamed without crossing file systems.
  const std::string temporary = target + ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << source_text(photos, cards, guides);
    // Closed before the test, because buffered text may only fail to reach the disk at this point.
    // A file that could not be opened is caught by the same test.
    file.close();
    if (!file) {
      std::fprintf(stderr, "generate_samples: cannot write %s\n", temporary.c_str());
      return 1;
    }
  }
  // Reached only after a complete write, so until here an earlier target is untouched. If the
  // rename fails, the .part file stays behind.
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::fprintf(stderr, "generate_samples: cannot rename %s\n", temporary.c_str());
    return 1;
  }
  return 0;
}
