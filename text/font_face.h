// FontFace: one loaded font of a font file (an OpenType/TrueType font or a bare CFF font), with
// the ranges of the 64 tables it knows, found once at load. Shares the file's FontBytes; never
// reaches a table outside those 64 and never reads outside the file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "text/charmap.h"
#include "text/font_bytes.h"
#include "text/tag.h"

struct hb_face_t;

namespace text {

namespace detail {
struct CffFace;
}

enum class FaceKind : std::uint8_t { OpenType, BareCff };

// A table's bytes in the file: [start, end).
struct TableRange {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  friend bool operator==(const TableRange&, const TableRange&) = default;
};

// The tables a face locates, in this order; no other table is reachable through a face.
inline constexpr std::array<Tag, 64> known_table_tags = {
    tag("ankr"), tag("avar"), tag("BASE"), tag("CFF "), tag("CFF2"), tag("CBDT"), tag("CBLC"),
    tag("COLR"), tag("CPAL"), tag("cmap"), tag("cvar"), tag("cvt "), tag("DMAP"), tag("DSIG"),
    tag("EBDT"), tag("EBLC"), tag("feat"), tag("fpgm"), tag("fvar"), tag("gasp"), tag("GDEF"),
    tag("glyf"), tag("GLYF"), tag("GPOS"), tag("GSUB"), tag("gvar"), tag("GVAR"), tag("hdmx"),
    tag("head"), tag("hhea"), tag("HHEA"), tag("hmtx"), tag("HMTX"), tag("HVAR"), tag("IFT "),
    tag("IFTX"), tag("JSTF"), tag("kern"), tag("kerx"), tag("loca"), tag("LOCA"), tag("ltag"),
    tag("MATH"), tag("maxp"), tag("MAXP"), tag("meta"), tag("mort"), tag("morx"), tag("MVAR"),
    tag("name"), tag("OS/2"), tag("post"), tag("prep"), tag("sbix"), tag("STAT"), tag("SVG "),
    tag("trak"), tag("VARC"), tag("vhea"), tag("VHEA"), tag("vmtx"), tag("VMTX"), tag("VORG"),
    tag("VVAR")};

// The table records of one font (16 bytes each: tag, checksum, offset, length), whether their
// tags are strictly ascending, and the whole file the offsets point into.
struct TableDirectory {
  std::span<const std::uint8_t> records;
  bool sorted = false;
  std::span<const std::uint8_t> file;
};

// The range of a table: binary search over sorted records, else a scan in record order. None
// when the tag is missing, offset + length overflows 32 bits, or the table ends past the file.
std::optional<TableRange> find_table(const TableDirectory& directory, Tag tag);

// Private dictionary and local subroutines of one CFF font dictionary (empty ranges when the
// dictionary has none).
struct CffFontDict {
  TableRange private_dict;
  TableRange local_subrs;
};

class FontFace {
 public:
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const FontBytesRef& bytes() const { return bytes_; }
  std::uint32_t index() const { return index_; }
  FaceKind kind() const { return kind_; }

  // A known table's range; none for tags outside the 64 and for absent tables.
  std::optional<TableRange> table_range(Tag tag) const;
  // A known table's bytes; empty when absent.
  std::span<const std::uint8_t> table(Tag tag) const;
  bool has_table(Tag tag) const { return table_range(tag).has_value(); }

  // Units per em of the font when within 16 .. 16384, else 1000. Computed once.
  std::uint16_t units_per_em() const;
  // The number of glyphs the font declares. Computed once.
  std::uint32_t glyph_count() const;
  // The character map used for glyph look-ups (the same choice the font collection makes).
  const CharmapChoice& charmap() const;
  // The glyph of a character through that map; 0 when it maps to nothing.
  std::uint32_t glyph_for_char(char32_t c) const;

  // The shaping engine's face over the known tables (for a bare CFF face: no tables, with the
  // font's units per em and glyph count). Owned by this face.
  hb_face_t* hb_face() const { return hb_face_; }
  // The FreeType face behind a bare CFF face; null for OpenType faces.
  detail::CffFace* cff() const { return cff_.get(); }
  // The first font dictionaries of a bare CFF face (at most 8).
  std::span<const CffFontDict> cff_font_dicts() const { return cff_dicts_; }

 private:
  friend std::shared_ptr<const FontFace> load_face(const FontBytesRef& bytes, std::uint32_t index);
  FontFace() = default;

  FontBytesRef bytes_;
  std::uint32_t index_ = 0;
  FaceKind kind_ = FaceKind::OpenType;
  std::array<TableRange, known_table_tags.size()> tables_{};
  std::array<bool, known_table_tags.size()> present_{};
  std::vector<CffFontDict> cff_dicts_;
  std::uint32_t cff_glyph_count_ = 0;
  std::unique_ptr<detail::CffFace> cff_;
  hb_face_t* hb_face_ = nullptr;

  mutable std::once_flag upem_once_, glyphs_once_, charmap_once_;
  mutable std::uint16_t upem_ = 1000;
  mutable std::uint32_t glyph_count_ = 0;
  mutable CharmapChoice charmap_;
};

using FontFaceRef = std::shared_ptr<const FontFace>;

// Whether the face has colour or bitmap glyphs: a `COLR` table with its 14-byte header, or else
// the first present of `sbix`, `CBLC` and `EBLC` lists at least one strike whose records fit in
// the table (a later table is not consulted when the first present one fails). A bare CFF face
// has neither.
bool has_color_or_bitmap_glyphs(const FontFace& face);

// Whether the face has glyph outlines to draw: a `glyf`, `CFF ` or `CFF2` table, or a bare CFF
// face. A bitmap-only colour font (`CBDT` or `sbix` glyphs and no outline table) has none.
bool has_outlines(const FontFace& face);
// The same for the font at `index` of the bytes, without loading a face; false when the bytes
// hold no font there.
bool font_has_outlines(std::span<const std::uint8_t> bytes, std::uint32_t index);

// Loads the font at `index` of the bytes: an OpenType font or collection member, else (when the
// bytes are no OpenType file at all and no PostScript font) a bare CFF font. None when the font
// cannot be read; a missing face is not an error.
FontFaceRef load_face(const FontBytesRef& bytes, std::uint32_t index);

// Why load_face gave or refused a face, for callers that must tell the cases apart.
// A table of the OpenType font at `index` of the bytes, found as load_face finds it, without
// loading a face; none for anything but an OpenType font or collection member.
std::optional<TableRange> find_font_table(std::span<const std::uint8_t> bytes, std::uint32_t index,
                                          Tag tag);

enum class FaceProbe : std::uint8_t {
  OpenType,       // an OpenType font or collection member
  BareCff,        // a bare CFF font
  NoFontAtIndex,  // an OpenType file or collection whose font at the index is missing or broken
  PostScript,     // a Type 1 or CID-keyed PostScript font, refused
  Unreadable,     // neither OpenType, PostScript nor a readable CFF font
};
FaceProbe probe_face(std::span<const std::uint8_t> bytes, std::uint32_t index);

}  // namespace text
