// Variation axes (`fvar`) and the normalisation of user axis values into the coordinates a
// variable font is drawn at, including `avar` version 1 segment maps and version 2 deltas
// (which Debian's HarfBuzz and FreeType do not apply). Reads checked table bytes only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "text/font_face.h"
#include "text/tag.h"

namespace text {

// One `fvar` axis; values in 16.16 fixed point as the table holds them.
struct VariationAxis {
  Tag tag = 0;
  std::int32_t min = 0;
  std::int32_t def = 0;
  std::int32_t max = 0;
};

// An axis value in user units ("wght" 700).
struct VariationSetting {
  Tag tag = 0;
  float value = 0.0f;
  friend bool operator==(const VariationSetting&, const VariationSetting&) = default;
};

// The axes of an `fvar` table; empty when the table is missing or malformed.
std::vector<VariationAxis> read_axes(std::span<const std::uint8_t> fvar);

// One axis value normalised against its axis, in 16.16 (−65536 .. 65536), before `avar`.
std::int32_t normalize_axis_value(const VariationAxis& axis, float value);

// Applies an `avar` table to coordinates in 16.16 (one per axis): the segment maps, and for a
// version other than 1.0 also the deltas of its item variation store. A malformed table
// leaves the coordinates as they are.
void apply_avar(std::span<const std::uint8_t> avar, std::span<std::int32_t> coords);

// The 2.14 coordinates of the face for the settings, in order (a later setting for an axis
// replaces an earlier one; every axis with a repeated tag gets the value): one per `fvar` axis,
// or empty for the default instance, a face without `fvar`, or no settings.
std::vector<int> normalize_variations(const FontFace& face,
                                      std::span<const VariationSetting> settings);
// The same over raw `fvar` and `avar` bytes (either may be empty).
std::vector<int> normalize_variations(std::span<const std::uint8_t> fvar,
                                      std::span<const std::uint8_t> avar,
                                      std::span<const VariationSetting> settings);

}  // namespace text
