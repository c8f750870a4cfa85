// The develop settings of one photo: every develop decision as one plain value.
// Each record owns all it holds (lists, texts, the unread map); nothing is shared or locked.
// Field order is the order of the JSON members, so new fields go where the document wants them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "base/json/value.h"

namespace settings {

// Enumerations keep their written names' index order; the JSON form is the name (names.h).
enum class WhiteBalance : std::uint8_t {
  AsShot,
  Auto,
  Daylight,
  Cloudy,
  Shade,
  Tungsten,
  Fluorescent,
  Flash,
  Custom,
};

enum class SpotMode : std::uint8_t { Heal, Clone, RedEye };

enum class DetectedKind : std::uint8_t { Subject, People };

// The kind of an `Area`, in the index order of its variants.
enum class AreaKind : std::uint8_t { Linear, Radial, Brush, Detected };

// The eight bands of the colour mixer and the black-and-white mix; arrays are indexed by them.
enum class ColourBand : std::uint8_t {
  Reds,
  Oranges,
  Yellows,
  Greens,
  Aquas,
  Blues,
  Purples,
  Magentas,
};
inline constexpr std::size_t band_count = 8;
// The hue (degrees) each band is centred on; a hue between two centres is shared by both.
inline constexpr std::array<float, band_count> band_centre_hue{0, 30, 60, 120, 180, 240, 270, 300};
using Bands = std::array<float, band_count>;

// A curve point is (input, output) on 0..1; elsewhere (x, y) as fractions of the photo.
struct Point {
  float x = 0;
  float y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};
using PointList = std::vector<Point>;

struct ToneCurve {
  float highlights = 0;
  float lights = 0;
  float darks = 0;
  float shadows = 0;
  std::array<float, 3> splits{25, 50, 75};  // percent of the input range, ascending
  PointList rgb;                            // applied to all three channels
  PointList red;
  PointList green;
  PointList blue;
  friend bool operator==(const ToneCurve&, const ToneCurve&) = default;
};

struct Hsl {
  Bands hue{};
  Bands saturation{};
  Bands luminance{};
  friend bool operator==(const Hsl&, const Hsl&) = default;
};

struct Wheel {
  float hue = 0;  // degrees
  float saturation = 0;
  float luminance = 0;
  friend bool operator==(const Wheel&, const Wheel&) = default;
};

struct Grading {
  Wheel shadows;
  Wheel midtones;
  Wheel highlights;
  Wheel global;
  float blending = 50;
  float balance = 0;
  friend bool operator==(const Grading&, const Grading&) = default;
};

struct Calibration {
  float shadow_tint = 0;
  float red_hue = 0;
  float red_saturation = 0;
  float green_hue = 0;
  float green_saturation = 0;
  float blue_hue = 0;
  float blue_saturation = 0;
  friend bool operator==(const Calibration&, const Calibration&) = default;
};

struct Detail {
  float sharpen = 0;
  float radius = 1;
  float masking = 0;
  float noise = 0;
  float color_noise = 0;
  friend bool operator==(const Detail&, const Detail&) = default;
};

struct Lens {
  bool remove_fringes = false;
  float purple = 0;
  float green = 0;
  float distortion = 0;
  float vignette = 0;
  float vignette_midpoint = 50;
  friend bool operator==(const Lens&, const Lens&) = default;
};

struct Transform {
  float vertical = 0;
  float horizontal = 0;
  float rotate = 0;  // degrees
  float aspect = 0;
  float scale = 100;  // percent
  float x = 0;
  float y = 0;
  friend bool operator==(const Transform&, const Transform&) = default;
};

// Edges are fractions of the frame after orientation, lens correction, transform and straightening.
struct Crop {
  float left = 0;
  float top = 0;
  float right = 1;
  float bottom = 1;
  float angle = 0;  // degrees
  friend bool operator==(const Crop&, const Crop&) = default;
};

struct Orientation {
  std::uint8_t turns = 0;  // clockwise quarter turns; only 0..3 mean anything
  bool flip = false;       // mirror left to right, after the turns
  friend bool operator==(const Orientation&, const Orientation&) = default;
};

struct Effects {
  float vignette = 0;
  float midpoint = 50;
  float roundness = 0;
  float feather = 50;
  float grain = 0;
  float grain_size = 25;
  float roughness = 50;
  friend bool operator==(const Effects&, const Effects&) = default;
};

struct Stroke {
  PointList points;
  float size = 0.05f;  // brush diameter, fraction of the photo's longer side
  float feather = 50;  // percent
  float flow = 100;    // percent
  bool erase = false;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

// Where a mask applies. The variants' fields have no defaults in the document (a reader
// rejects an area that lacks one); here they start at zero only so that no field is left
// uninitialised.
struct Area {
  // Full effect at (x0, y0), fading to none at (x1, y1).
  struct Linear {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
    friend bool operator==(const Linear&, const Linear&) = default;
  };
  // An ellipse centred on (cx, cy); `feather` (0..100) is the share of the radius it fades over.
  struct Radial {
    float cx = 0;
    float cy = 0;
    float rx = 0;
    float ry = 0;
    float feather = 0;
    friend bool operator==(const Radial&, const Radial&) = default;
  };
  struct Brush {
    std::vector<Stroke> strokes;
    friend bool operator==(const Brush&, const Brush&) = default;
  };
  // A width × height coverage bitmap made by a detection model, held as its encoded text.
  struct Detected {
    DetectedKind what = DetectedKind::Subject;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::string coverage;
    friend bool operator==(const Detected&, const Detected&) = default;
  };

  // The alternatives stand in `AreaKind` order.
  std::variant<Linear, Radial, Brush, Detected> shape;

  AreaKind kind() const noexcept { return static_cast<AreaKind>(shape.index()); }
  friend bool operator==(const Area&, const Area&) = default;
};

// The adjustments of a mask; each changes inside the mask what the same-named field of
// `Settings` changes in the whole photo.
struct Local {
  float exposure = 0;
  float contrast = 0;
  float highlights = 0;
  float shadows = 0;
  float whites = 0;
  float blacks = 0;
  float temperature = 0;
  float tint = 0;
  float saturation = 0;
  float texture = 0;
  float clarity = 0;
  float dehaze = 0;
  float sharpness = 0;
  friend bool operator==(const Local&, const Local&) = default;
};

struct Mask {
  std::uint32_t id = 0;  // the editor finds the selected mask by it
  std::string name;
  Area area{Area::Radial{0.5f, 0.5f, 0.2f, 0.2f, 50.0f}};
  bool invert = false;
  bool visible = true;  // a hidden mask has no effect on the render
  float amount = 100;   // percent
  Local adjust;
  friend bool operator==(const Mask&, const Mask&) = default;
};

struct Spot {
  float x = 0.5f;
  float y = 0.5f;
  float radius = 0.02f;  // fraction of the photo's longer side
  float source_x = 0.55f;
  float source_y = 0.5f;
  SpotMode mode = SpotMode::Heal;
  float feather = 50;
  float opacity = 100;  // percent
  friend bool operator==(const Spot&, const Spot&) = default;
};

// Top-level members of a read document that no field takes, in the document's order.
using Unread = base::json::Object;

// A default-constructed value is the unedited state (`default_settings`).
struct Settings {
  bool black_white = false;
  WhiteBalance white_balance = WhiteBalance::AsShot;
  float temperature = 0;
  float tint = 0;
  float exposure = 0;  // stops
  float contrast = 0;
  float highlights = 0;
  float shadows = 0;
  float whites = 0;
  float blacks = 0;
  float texture = 0;
  float clarity = 0;
  float dehaze = 0;
  float vibrance = 0;
  float saturation = 0;
  ToneCurve curve;
  Hsl hsl;
  Bands bw_mix{};
  Grading grading;
  Calibration calibration;
  Detail detail;
  Lens lens;
  Transform transform;
  Crop crop;
  Orientation orientation;
  Effects effects;
  std::vector<Mask> masks;
  std::vector<Spot> spots;
  // Written after `spots` as further top-level members; left out of the edited test.
  Unread unread;

  // Exact, field by field: floats by IEEE `==` (NaN equals nothing, +0 equals -0), lists in
  // order, `unread` regardless of its order with JSON number kinds kept apart (1 is not 1.0).
  friend bool operator==(const Settings&, const Settings&) = default;
};

// A new value with every field at its default, every list and `unread` empty.
Settings default_settings();

// A deep copy: nothing is shared with `s`, and `unread` keeps its order.
Settings clone_settings(const Settings& s);

}  // namespace settings
