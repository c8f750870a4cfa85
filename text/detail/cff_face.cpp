/*
 * Answers the shaping engine's questions about a bare CFF face by asking FreeType. `CffFace::open`
 * makes the library and the face, and `cff_font_funcs` supplies the callbacks, which get the
 * `CffFace` back from the font data pointer. A callback that loads a glyph holds the lock until it
 * has finished with the outline, because the face has one glyph slot and the next load overwrites
 * it. `glyph_for_char` takes the same non-recursive lock itself, so it must not be called with the
 * lock held.
 */
#include "text/detail/cff_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include <hb.h>

namespace text::detail {

namespace {

constexpr FT_Int32 unscaled = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

CffFace& cff_of(void* font_data) {
  return *static_cast<CffFace*>(font_data);
}

hb_bool_t nominal_glyph(hb_font_t*, void* font_data, hb_codepoint_t unicode, hb_codepoint_t* glyph,
                        void*) {
  // No lock here, since `glyph_for_char` takes it and a second lock on this thread would deadlock.
  // Glyph 0 means the character is missing and is reported as not found.
  const std::uint32_t g = cff_of(font_data).glyph_for_char(static_cast<char32_t>(unicode));
  *glyph = g;
  return g != 0;
}

hb_position_t h_advance(hb_font_t*, void* font_data, hb_codepoint_t glyph, void*) {
  CffFace& cff = cff_of(font_data);
  std::lock_guard lock(cff.mutex);
  FT_Fixed advance = 0;
  // Without scaling the advance comes back in whole font units, not 16.16 pixels, so it needs no
  // shift. A failed lookup counts as zero width.
  if (FT_Get_Advance(cff.face, glyph, unscaled, &advance) != 0) return 0;
  return static_cast<hb_position_t>(advance);
}

hb_bool_t glyph_extents(hb_font_t*, void* font_data, hb_codepoint_t glyph,
                        hb_glyph_extents_t* extents, void*) {
  CffFace& cff = cff_of(font_data);
  std::lock_guard lock(cff.mutex);
  if (FT_Load_Glyph(cff.face, glyph, unscaled) != 0) return false;
  if (cff.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  FT_BBox box{};
  if (FT_Outline_Get_BBox(&cff.face->glyph->outline, &box) != 0) return false;
  // The engine measures from the top edge downwards, so the height is negative: a box from y -10
  // to 700 gives `y_bearing` 700 and height -710.
  extents->x_bearing = static_cast<hb_position_t>(box.xMin);
  extents->y_bearing = static_cast<hb_position_t>(box.yMax);
  extents->width = static_cast<hb_position_t>(box.xMax - box.xMin);
  extents->height = static_cast<hb_position_t>(box.yMin - box.yMax);
  return true;
}

// FreeType's outline walk handed on to the engine's draw functions.
struct DrawTarget {
  hb_draw_funcs_t* funcs;
  void* data;
  hb_draw_state_t state;
  // True while a contour has been started and not yet closed.
  bool open = false;
};

int ft_move(const FT_Vector* to, void* user) {
  auto& t = *static_cast<DrawTarget*>(user);
  // FreeType reports where a contour starts but not where it ends, so each new start closes the
  // one before; `glyph_shape` closes the last.
  if (t.open) hb_draw_close_path(t.funcs, t.data, &t.state);
  hb_draw_move_to(t.funcs, t.data, &t.state, static_cast<float>(to->x), static_cast<float>(to->y));
  t.open = true;
  // A nonzero result would stop FreeType's walk of the outline.
  return 0;
}
int ft_line(const FT_Vector* to, void* user) {
  auto& t = *static_cast<DrawTarget*>(user);
  hb_draw_line_to(t.funcs, t.data, &t.state, static_cast<float>(to->x), static_cast<float>(to->y));
  return 0;
}
int ft_conic(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto& t = *static_cast<DrawTarget*>(user);
  hb_draw_quadratic_to(t.funcs, t.data, &t.state, static_cast<float>(c->x),
                       static_cast<float>(c->y), static_cast<float>(to->x),
                       static_cast<float>(to->y));
  return 0;
}
int ft_cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto& t = *static_cast<DrawTarget*>(user);
  hb_draw_cubic_to(t.funcs, t.data, &t.state, static_cast<float>(c1->x), static_cast<float>(c1->y),
                   static_cast<float>(c2->x), static_cast<float>(c2->y), static_cast<float>(to->x),
                   static_cast<float>(to->y));
  return 0;
}

void glyph_shape(hb_font_t*, void* font_data, hb_codepoint_t glyph, hb_draw_funcs_t* draw_funcs,
                 void* draw_data, void*) {
  CffFace& cff = cff_of(font_data);
  std::lock_guard lock(cff.mutex);
  if (FT_Load_Glyph(cff.face, glyph, unscaled) != 0) return;
  if (cff.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return;
  // The two trailing zeros are the shift and delta, which leave the coordinates unchanged.
  static const FT_Outline_Funcs walk = {ft_move, ft_line, ft_conic, ft_cubic, 0, 0};
  DrawTarget target{draw_funcs, draw_data, HB_DRAW_STATE_DEFAULT};
  FT_Outline_Decompose(&cff.face->glyph->outline, &walk, &target);
  if (target.open) hb_draw_close_path(draw_funcs, draw_data, &target.state);
}

}  // namespace

std::unique_ptr<CffFace> CffFace::open(std::span<const std::uint8_t> bytes, std::uint32_t index) {
  auto cff = std::make_unique<CffFace>();
  if (FT_Init_FreeType(&cff->library) != 0) {
    cff->library = nullptr;
    return nullptr;
  }
  // FreeType reads the bits above the low 16 of a face index as a named instance, so a larger
  // index would not mean a plain face.
  if (index > 0xFFFF ||
      FT_New_Memory_Face(cff->library, bytes.data(), static_cast<FT_Long>(bytes.size()),
                         static_cast<FT_Long>(index), &cff->face) != 0) {
    cff->face = nullptr;
    return nullptr;
  }
  // Returning early destroys `cff`, and its destructor releases whatever had been opened by then.
  if (!FT_IS_SCALABLE(cff->face)) return nullptr;
  return cff;
}

CffFace::~CffFace() {
  // The face goes first: closing the library also frees its faces, and this call would then touch
  // freed memory.
  if (face != nullptr) FT_Done_Face(face);
  if (library != nullptr) FT_Done_FreeType(library);
}

std::uint16_t CffFace::units_per_em() {
  std::lock_guard lock(mutex);
  return face->units_per_EM;
}

std::uint32_t CffFace::glyph_for_char(char32_t c) {
  std::lock_guard lock(mutex);
  return FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
}

hb_font_funcs_t* cff_font_funcs() {
  // Built on the first call; initialization of a local static is thread-safe, so concurrent first
  // callers get the same table.
  static hb_font_funcs_t* funcs = [] {
    hb_font_funcs_t* f = hb_font_funcs_create();
    hb_font_funcs_set_nominal_glyph_func(f, nominal_glyph, nullptr, nullptr);
    hb_font_funcs_set_glyph_h_advance_func(f, h_advance, nullptr, nullptr);
    hb_font_funcs_set_glyph_extents_func(f, glyph_extents, nullptr, nullptr);
    hb_font_funcs_set_glyph_shape_func(f, glyph_shape, nullptr, nullptr);
    hb_font_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

}  // namespace text::detail
