/*
 * Turns a face and its variation coordinates into a FontInstance whose metrics are read from the
 * font's tables. VariedFace::make sets up the HarfBuzz font first, because MetricReader asks that
 * font for the delta of a value. The second build_font_instance does the work and the first only
 * wraps the face for it. Metrics are filled in order, since cap height and x-height can fall back
 * on the ascent. The two queries at the end stand apart from the building.
 */
#include "text/font_instance.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "text/detail/bytes.h"
#include "text/detail/cff_face.h"

namespace text {

namespace {

using detail::Bytes;

// Metric values of a face at its coordinates: the table's value plus the `MVAR` delta of the
// value's tag, carried as 16.16 and handed out as a float. The same tag varies the `hhea`
// and `OS/2` forms of a value, as the engine does.
class MetricReader {
 public:
  // The pointer is borrowed, so a reader must not outlive the VariedFace it was made from.
  explicit MetricReader(const VariedFace& vf) : font_(vf.hb_font()) {}

  float value(std::int32_t raw, hb_ot_metrics_tag_t t) const {
    const float delta = font_ ? hb_ot_metrics_get_variation(font_, t) : 0.0f;
    // The delta is rounded to the nearest 1/65536 before the sum: raw 700 with delta 12.5 gives
    // 45875200 + 819200 = 46694400, handed out as 712.5. The 64-bit sum leaves room for the
    // shifted value.
    const std::int64_t fixed =
        std::int64_t{raw} * 65536 + std::llround(static_cast<double>(delta) * 65536.0);
    return static_cast<float>(static_cast<double>(fixed) / 65536.0);
  }

 private:
  hb_font_t* font_;
};

}  // namespace

std::shared_ptr<const VariedFace> VariedFace::make(FontFaceRef face, std::vector<int> coords) {
  // The constructor is private, so std::make_shared cannot reach it and the object is created with
  // new.
  std::shared_ptr<VariedFace> vf(new VariedFace());
  vf->face_ = std::move(face);
  vf->coords_ = std::move(coords);
  hb_font_t* font = hb_font_create(vf->face_->hb_face());
  if (vf->face_->kind() == FaceKind::BareCff) {
    // HarfBuzz gets a plain pointer to the CFF data and no destroy callback. It stays valid
    // because the VariedFace holds face_ for as long as the font. Coordinates are not applied to a
    // bare CFF.
    hb_font_set_funcs(font, detail::cff_font_funcs(), vf->face_->cff(), nullptr);
  } else if (!vf->coords_.empty()) {
    hb_font_set_var_coords_normalized(font, vf->coords_.data(),
                                      static_cast<unsigned>(vf->coords_.size()));
  }
  // From here HarfBuzz ignores changes to the font, which lets threads share it.
  hb_font_make_immutable(font);
  vf->hb_font_ = font;
  return vf;
}

VariedFace::~VariedFace() {
  // Runs before the members are destroyed, so the face and its CFF data still exist while the font
  // lets go of them.
  if (hb_font_ != nullptr) hb_font_destroy(hb_font_);
}

FontInstanceRef build_font_instance(FontFaceRef face, std::vector<int> coords,
                                    std::uint64_t blob_id, std::uint32_t face_index,
                                    std::string family_name, bool synthetic_bold,
                                    std::optional<float> skew) {
  return build_font_instance(VariedFace::make(std::move(face), std::move(coords)), blob_id,
                             face_index, std::move(family_name), synthetic_bold, skew);
}

FontInstanceRef build_font_instance(VariedFaceRef vf, std::uint64_t blob_id,
                                    std::uint32_t face_index, std::string family_name,
                                    bool synthetic_bold, std::optional<float> skew) {
  auto fi = std::make_shared<FontInstance>();
  const FontFace& face = vf->face();
  const MetricReader m(*vf);
  // The floor of 16 also keeps the divisions by u below from dividing by zero.
  const float u = std::max<float>(face.units_per_em(), 16.0f);

  // Each table counts as present only when it is long enough for the fields read from it.
  const Bytes hhea(face.table(tag("hhea")));
  const Bytes os2(face.table(tag("OS/2")));
  const Bytes post(face.table(tag("post")));
  // The limits are the end of the last field read: the line gap at 8 takes two bytes, hence 10. In
  // the same way OS/2 needs 78, or 90 for the version 2 heights, and post needs 12.
  const bool has_hhea = face.has_table(tag("hhea")) && hhea.fits(0, 10);
  const bool has_os2 = face.has_table(tag("OS/2")) && os2.fits(0, 78);
  const bool has_os2_v2 = has_os2 && os2.u16(0) >= 2 && os2.fits(0, 90);
  const bool has_post = face.has_table(tag("post")) && post.fits(0, 12);

  float h_asc = 0, h_desc = 0, h_gap = 0;
  if (has_hhea) {
    h_asc = m.value(hhea.i16(4), HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER);
    h_desc = m.value(hhea.i16(6), HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER);
    h_gap = m.value(hhea.i16(8), HB_OT_METRICS_TAG_HORIZONTAL_LINE_GAP);
  }
  float t_asc = 0, t_desc = 0, t_gap = 0, win_asc = 0, win_desc = 0;
  bool use_typo = false;
  if (has_os2) {
    // Bit 7 of fsSelection is USE_TYPO_METRICS, the font's request to be laid out with its
    // typographic values.
    use_typo = (os2.u16(62) & 0x80) != 0;
    t_asc = m.value(os2.i16(68), HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER);
    t_desc = m.value(os2.i16(70), HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER);
    t_gap = m.value(os2.i16(72), HB_OT_METRICS_TAG_HORIZONTAL_LINE_GAP);
    win_asc = m.value(os2.u16(74), HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_ASCENT);
    win_desc = m.value(os2.u16(76), HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_DESCENT);
  }

  float ascent = 0, descent = 0, gap = 0;
  // The order decides line height. The typographic values win when the font asks for them, even if
  // zero; then hhea, typographic and Windows values, where the first two are passed over if ascent
  // and descent are both 0. The last hhea case is reached only with zero values and no usable
  // OS/2, and keeps the line gap.
  if (has_os2 && use_typo) {
    ascent = t_asc, descent = t_desc, gap = t_gap;
  } else if (has_hhea && !(h_asc == 0 && h_desc == 0)) {
    ascent = h_asc, descent = h_desc, gap = h_gap;
  } else if (has_os2 && !(t_asc == 0 && t_desc == 0)) {
    ascent = t_asc, descent = t_desc, gap = t_gap;
  } else if (has_os2) {
    ascent = win_asc, descent = win_desc, gap = 0;
  } else if (has_hhea) {
    ascent = h_asc, descent = h_desc, gap = h_gap;
  } else {
    ascent = 0.8f * u, descent = 0.2f * u, gap = 0;
  }
  // Tables usually store the descent as negative and the Windows one as positive; the absolute
  // value makes both a distance, so -300 becomes 300.
  fi->ascent = std::fabs(ascent);
  fi->descent = std::fabs(descent);
  fi->line_gap = std::max(gap, 0.0f);

  // Must follow the ascent: without version 2 fields an ascent of 900 gives a cap height of 810
  // and an x-height of 540.
  fi->cap_height =
      has_os2_v2 ? m.value(os2.i16(88), HB_OT_METRICS_TAG_CAP_HEIGHT) : 0.9f * fi->ascent;
  fi->x_height = has_os2_v2 ? m.value(os2.i16(86), HB_OT_METRICS_TAG_X_HEIGHT) : 0.6f * fi->ascent;

  float ul_pos = -0.1f * u, ul_thick = 0.05f * u;
  if (has_post) {
    ul_pos = m.value(post.i16(8), HB_OT_METRICS_TAG_UNDERLINE_OFFSET);
    ul_thick = m.value(post.i16(10), HB_OT_METRICS_TAG_UNDERLINE_SIZE);
  }
  fi->underline_position = ul_pos;
  fi->underline_thickness = std::max(ul_thick, 1.0f);

  float st_pos = 0.3f * u, st_thick = 0.05f * u;
  if (has_os2) {
    st_pos = m.value(os2.i16(28), HB_OT_METRICS_TAG_STRIKEOUT_OFFSET);
    st_thick = m.value(os2.i16(26), HB_OT_METRICS_TAG_STRIKEOUT_SIZE);
  }
  fi->strikeout_position = st_pos;
  fi->strikeout_thickness = std::max(st_thick, 1.0f);

  fi->superscript_scale = 0.65f, fi->superscript_offset = 0.35f;
  fi->subscript_scale = 0.65f, fi->subscript_offset = 0.14f;
  if (has_os2) {
    const float sup_size = m.value(os2.i16(20), HB_OT_METRICS_TAG_SUPERSCRIPT_EM_Y_SIZE);
    // Scale and offset are replaced together, so a size of 0 or less keeps both defaults. A size
    // of 650 in a 1000-unit em gives 0.65.
    if (sup_size > 0) {
      fi->superscript_scale = sup_size / u;
      fi->superscript_offset = m.value(os2.i16(24), HB_OT_METRICS_TAG_SUPERSCRIPT_EM_Y_OFFSET) / u;
    }
    const float sub_size = m.value(os2.i16(12), HB_OT_METRICS_TAG_SUBSCRIPT_EM_Y_SIZE);
    if (sub_size > 0) {
      fi->subscript_scale = sub_size / u;
      fi->subscript_offset =
          std::fabs(m.value(os2.i16(16), HB_OT_METRICS_TAG_SUBSCRIPT_EM_Y_OFFSET)) / u;
    }
  }

  fi->units_per_em = u;
  // Moving empties vf, so this comes after its last use. The object itself lives on in the
  // instance.
  fi->face = std::move(vf);
  fi->family_name = std::move(family_name);
  fi->skew = skew;
  fi->blob_id = blob_id;
  fi->face_index = face_index;
  fi->synthetic_bold = synthetic_bold;
  return fi;
}

bool face_maps_char(const FontInstance& font, char32_t c) {
  // Glyph 0 is the missing-glyph shape, so mapping to it counts as not mapped. An instance without
  // a face maps nothing.
  return font.face && font.face->face().glyph_for_char(c) != 0;
}

std::string language_subtag(std::string_view locale) {
  // With no separator the result is npos and substr takes the whole text: "EN" gives "en",
  // "zh-Hant" gives "zh".
  const std::size_t end = locale.find_first_of("-_");
  std::string out(locale.substr(0, end));
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

}  // namespace text
