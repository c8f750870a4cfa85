// Feeds arbitrary bytes to load_face as a font file (the first byte picks the index) and uses
// whatever face comes out: every known table, the glyph count, the character map, metrics,
// shaping and outlines. Nothing may read outside the bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/font_face.h"
#include "text/font_instance.h"
#include "text/outlines.h"
#include "text/shape.h"

namespace {

// Unlike assert, the trap stays active in builds with NDEBUG, and the fuzzer reports it as a
// crash.
void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte is used several times: its low two bits give the index, bit 4 upper-casing and
  // bit 7 a shaping argument. 0x91 means index 1, upper-casing on and 1.
  const std::uint32_t index = data[0] % 4;
  auto bytes = text::FontBytes::from_bytes(std::vector<std::uint8_t>(data + 1, data + size));
  const text::FaceProbe probe = text::probe_face(bytes->bytes(), index);
  auto face = text::load_face(bytes, index);
  if (!face) {
    // Bytes that the probe calls OpenType must also load.
    check(probe != text::FaceProbe::OpenType);
    return 0;
  }
  unsigned sum = 0;
  for (text::Tag t : text::known_table_tags) {
    const auto table = face->table(t);
    // Touching the first and last byte lets the address sanitizer catch a table that reaches
    // outside the data.
    if (!table.empty()) sum += table.front() + table.back();
    if (const auto r = face->table_range(t))
      check(r->start <= r->end && r->end <= bytes->bytes().size());
  }
  const std::uint16_t upem = face->units_per_em();
  check(upem >= 16 && upem <= 16384);
  (void)face->glyph_count();
  sum += text::has_color_or_bitmap_glyphs(*face);
  for (char32_t c : {U'A', U' ', char32_t{0xE9}, char32_t{0x4E00}, char32_t{0x1F600}}) {
    sum += face->glyph_for_char(c);
    sum += text::charmap_covers(c, face->charmap(), *bytes);
  }
  const auto font = text::build_font_instance(face, {}, 1, index, "fuzz", false, 14.0f);
  // These comparisons are false for NaN, so a NaN metric traps as well.
  check(font->units_per_em >= 16 && font->ascent >= 0 && font->descent >= 0 && font->line_gap >= 0);
  check(font->underline_thickness >= 1 && font->strikeout_thickness >= 1);
  text::ShapeOptions options;
  options.uppercase = (data[0] & 0x10) != 0;
  const auto glyphs =
      text::shape_range("Ab fi\xc3\x9f", 0, 8, *font->face, options, data[0] >> 7, 12);
  geometry::Path path;
  // Ids 0 to 3 are drawn whatever the glyph count, so a small font also gets ids it does not have.
  for (std::uint32_t g = 0; g < 4; ++g) {
    text::OutlinePen pen(text::glyph_transform(12, font->units_per_em, 1, 14.0f, 0, 0), path);
    text::draw_glyph(*font->face, g, pen);
  }
  for (const auto& g : glyphs) {
    text::OutlinePen pen(text::glyph_transform(12, font->units_per_em, 1, std::nullopt, 0, 0),
                         path);
    text::draw_glyph(*font->face, g.glyph_id, pen);
  }
  // The volatile store keeps the results in use, so the optimiser cannot drop the work behind
  // them.
  volatile std::size_t sink = sum + path.size();
  (void)sink;
  return 0;
}
