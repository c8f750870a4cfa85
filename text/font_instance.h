// FontInstance: one usable font (a face at its variation coordinates, with synthetic bold and
// slant) and its metrics, shared by reference count and immutable once built. Also the small
// font queries that lean on it. Never reads outside the face's tables.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/font_face.h"

struct hb_font_t;

namespace text {

// A face at normalised variation coordinates (2.14, one per `fvar` axis, or none for the
// default instance), with the shaping engine's font for it: unscaled, so positions, extents and
// outlines come back in font units. Immutable; safe to read from any thread.
class VariedFace {
 public:
  static std::shared_ptr<const VariedFace> make(FontFaceRef face, std::vector<int> coords);
  ~VariedFace();
  VariedFace(const VariedFace&) = delete;
  VariedFace& operator=(const VariedFace&) = delete;

  const FontFace& face() const { return *face_; }
  const FontFaceRef& face_ref() const { return face_; }
  std::span<const int> coords() const { return coords_; }
  hb_font_t* hb_font() const { return hb_font_; }

 private:
  VariedFace() = default;
  FontFaceRef face_;
  std::vector<int> coords_;
  hb_font_t* hb_font_ = nullptr;
};

using VariedFaceRef = std::shared_ptr<const VariedFace>;

struct FontInstance {
  VariedFaceRef face;
  std::string family_name;
  std::optional<float> skew;  // synthetic slant in degrees; none when not slanted
  std::uint64_t blob_id = 0;  // of the bytes, or derived for a variation instance
  std::uint32_t face_index = 0;
  // Font units unless said otherwise.
  float units_per_em = 1000.0f;  // at least 16
  float ascent = 0.0f;           // positive, above the baseline
  float descent = 0.0f;          // positive, below the baseline
  float line_gap = 0.0f;         // at least 0
  float cap_height = 0.0f;
  float x_height = 0.0f;
  float underline_position = 0.0f;   // negative below the baseline
  float underline_thickness = 1.0f;  // at least 1
  float strikeout_position = 0.0f;   // above the baseline
  float strikeout_thickness = 1.0f;  // at least 1
  float superscript_scale = 0.65f;   // fractions of the em
  float superscript_offset = 0.35f;
  float subscript_scale = 0.65f;
  float subscript_offset = 0.14f;  // drop, positive
  bool synthetic_bold = false;
};

using FontInstanceRef = std::shared_ptr<const FontInstance>;

// Makes an instance of the face at the coordinates and computes its metrics there (variation
// deltas of `MVAR` included), falling back where the font lacks a value.
FontInstanceRef build_font_instance(FontFaceRef face, std::vector<int> coords,
                                    std::uint64_t blob_id, std::uint32_t face_index,
                                    std::string family_name, bool synthetic_bold,
                                    std::optional<float> skew);
// The same for a face already at its coordinates.
FontInstanceRef build_font_instance(VariedFaceRef face, std::uint64_t blob_id,
                                    std::uint32_t face_index, std::string family_name,
                                    bool synthetic_bold, std::optional<float> skew);

// Whether the instance's face maps the character to a glyph other than 0.
bool face_maps_char(const FontInstance& font, char32_t c);

// The language part of a locale: the text up to the first "-" or "_", ASCII letters lower-cased.
std::string language_subtag(std::string_view locale);

}  // namespace text
