// The built-in printing model that stands in for a CMYK profile: a Yule–Nielsen-modified
// Neugebauer model with dot gain predicts the colour of any ink mix on white paper, and a
// separation table fitted to it once per process gives the inks for any Lab colour.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace render::colour {

using Cmyk = std::array<float, 4>;  // ink amounts, 0 none to 1 full
using Xyz = std::array<float, 3>;
using Lab = std::array<float, 3>;  // L 0..100, a, b

inline constexpr std::size_t kSeparationGrid = 17;  // nodes per Lab axis
inline constexpr std::size_t kSeparationEntries =
    kSeparationGrid * kSeparationGrid * kSeparationGrid;

// The paper the model prints on, and the D50 white of the connection space.
inline constexpr Xyz kPaperWhite = {0.8448159f, 0.8761833f, 0.7456608f};
inline constexpr Xyz kD50White = {0.9642f, 1.0f, 0.8249f};

struct CmykModel {
  // Node (i, j, k) at i × 289 + j × 17 + k: L = 6.25 i, a = 16 j − 128, b = 16 k − 128.
  std::array<Cmyk, kSeparationEntries> table;
  // Encoded XYZ of the 16 overprints; bit 1 cyan, 2 magenta, 4 yellow, 8 black.
  std::array<Xyz, 16> primaries;
  Xyz paper = kPaperWhite;
};

// The shared model, fitted on the first call (concurrent first callers wait for it).
const CmykModel& generic_cmyk_model();

// Fits a fresh model; generic_cmyk_model() keeps the first one it makes.
CmykModel build_cmyk_model();

// The predicted XYZ of an ink mix on the paper; amounts are clamped to 0..1 first.
Xyz model_xyz(const Cmyk& inks);

// The predicted colour as Lab relative to the paper white.
Lab model_lab(const Cmyk& inks);

// Lab of an XYZ colour relative to `white`.
Lab xyz_to_lab(const Xyz& xyz, const Xyz& white);

// Ink mixes (4 values each) to D50-relative XYZ (3 each), paper white mapping to D50 white.
// Converts as many whole pixels as both runs hold and returns that count.
std::size_t cmyk_to_pcs(std::span<const float> cmyk, std::span<float> xyz);

// D50-relative XYZ (3 values each) to inks (4 each) through the separation table; colours
// beyond the grid use its edge. Converts as many whole pixels as both hold; returns the count.
std::size_t pcs_to_cmyk(std::span<const float> xyz, std::span<float> cmyk);

}  // namespace render::colour
