/*
 * Finds the font at a given index in a file's bytes, records where its tables lie and builds the
 * HarfBuzz face over them. locate_sfnt settles where the font starts, read_directory wraps its
 * table records and find_table turns a tag into a checked range; loading, probing and the look-ups
 * without a face all take this path. A loaded face holds a reference to the file's bytes and hands
 * out views into them. Units per em, glyph count and charmap are worked out on first request and
 * then kept, so the fields they read must be filled before anything asks for them.
 */
#include "text/font_face.h"

#include <hb.h>

#include <algorithm>
#include <cstring>

#include "text/detail/bytes.h"
#include "text/detail/cff.h"
#include "text/detail/cff_face.h"

namespace text {

namespace {

using detail::Bytes;

constexpr Tag ttcf = tag("ttcf");

bool is_sfnt_version(std::uint32_t v) {
  return v == 0x00010000u || v == tag("OTTO") || v == tag("true");
}

// The slot indexes both tables_ and present_, which run parallel to known_table_tags; -1 means the
// tag is not served.
int known_slot(Tag t) {
  for (std::size_t i = 0; i < known_table_tags.size(); ++i) {
    if (known_table_tags[i] == t) return static_cast<int>(i);
  }
  return -1;
}

// Where the font at `index` starts: in a collection its offset from the header, in a single
// font file 0. `header_ok` says whether the bytes are an OpenType file or collection at all.
struct SfntStart {
  bool header_ok = false;
  std::optional<std::uint32_t> offset;
};

SfntStart locate_sfnt(Bytes b, std::uint32_t index) {
  SfntStart s;
  if (!b.fits(0, 4)) return s;
  const std::uint32_t version = b.u32(0);
  if (version == ttcf) {
    if (!b.fits(8, 4)) return s;
    const std::uint32_t count = b.u32(8);
    // The whole offset array must fit, not just the entry asked for; otherwise header_ok stays
    // false and callers go on to try the other formats. Index 2 reads its offset at byte 12 + 4 *
    // 2 = 20.
    if (!b.fits(12, 4 * std::size_t{count})) return s;
    s.header_ok = true;
    if (index < count) s.offset = b.u32(12 + 4 * std::size_t{index});
  } else if (is_sfnt_version(version)) {
    s.header_ok = true;
    if (index == 0) s.offset = 0;
  }
  // An offset read from a collection must leave room for a 12-byte header and point at a single
  // font's version, so a collection inside a collection is refused. header_ok stays true, which
  // keeps "no font at this index" apart from "not OpenType".
  if (s.offset && !(b.fits(*s.offset, 12) && is_sfnt_version(b.u32(*s.offset)))) s.offset.reset();
  return s;
}

bool starts_with_at(Bytes b, std::size_t at, const char* text) {
  const std::size_t n = std::strlen(text);
  return b.fits(at, n) && std::memcmp(b.data() + at, text, n) == 0;
}

bool is_postscript(Bytes b) {
  static const char* const headers[] = {"%!PS-AdobeFont", "%!FontType",
                                        "%!PS-Adobe-3.0 Resource-CIDFont"};
  // Offset 6 skips the segment header that precedes the text in a binary Type 1 (PFB) file.
  for (std::size_t at : {std::size_t{0}, std::size_t{6}}) {
    for (const char* h : headers) {
      if (starts_with_at(b, at, h)) return true;
    }
  }
  return false;
}

// The engine reads tables through this, so that it too sees only the 64 known ones.
hb_blob_t* reference_table(hb_face_t*, hb_tag_t t, void* user_data) {
  const auto* face = static_cast<const FontFace*>(user_data);
  const auto range = face->table_range(t);
  if (!range) return hb_blob_get_empty();
  // Each blob owns its own counted reference to the file's bytes, released by the callback below,
  // so the data outlives the FontFace if HarfBuzz still holds the blob.
  auto* keep = new FontBytesRef(face->bytes());
  return hb_blob_create(reinterpret_cast<const char*>(face->bytes()->bytes().data() + range->start),
                        range->end - range->start, HB_MEMORY_MODE_READONLY, keep,
                        [](void* p) { delete static_cast<FontBytesRef*>(p); });
}

hb_blob_t* no_table(hb_face_t*, hb_tag_t, void*) {
  return hb_blob_get_empty();
}

}  // namespace

std::optional<TableRange> find_table(const TableDirectory& directory, Tag t) {
  const Bytes records(directory.records);
  const std::size_t count = records.size() / 16;
  std::optional<std::size_t> found;
  if (directory.sorted) {
    std::size_t lo = 0, hi = count;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      const Tag m = records.u32(16 * mid);
      if (m == t) {
        found = mid;
        break;
      }
      if (m < t)
        lo = mid + 1;
      else
        hi = mid;
    }
  } else {
    // With unsorted records the first one carrying the tag wins, even if its range is then
    // rejected below.
    for (std::size_t i = 0; i < count; ++i) {
      if (records.u32(16 * i) == t) {
        found = i;
        break;
      }
    }
  }
  if (!found) return std::nullopt;
  const std::uint32_t offset = records.u32(16 * *found + 8);
  const std::uint32_t length = records.u32(16 * *found + 12);
  // The sum is taken in 64 bits so that it cannot wrap: offset 0xFFFFFFF0 with length 0x20 gives
  // 0x100000010 and is refused, where 32 bits would give 0x10 and pass.
  const std::uint64_t end = std::uint64_t{offset} + length;
  if (end > 0xFFFFFFFFull || end > directory.file.size()) return std::nullopt;
  return TableRange{offset, static_cast<std::uint32_t>(end)};
}

// The directory of the sfnt at `at` (which holds at least its 12-byte header).
static TableDirectory read_directory(Bytes b, std::size_t at) {
  std::size_t count = b.u16(at + 4);
  // A directory shorter than its declared number of records counts as empty.
  if (!b.fits(at + 12, 16 * count)) count = 0;
  const Bytes records = b.sub(at + 12, 16 * count);
  // The comparison is strict, so a duplicate tag makes the directory unsorted and sends find_table
  // to its scan, where the first duplicate is taken.
  bool sorted = true;
  for (std::size_t i = 1; i < count && sorted; ++i) {
    sorted = records.u32(16 * (i - 1)) < records.u32(16 * i);
  }
  // The whole buffer goes along, not the part from `at`, because table offsets count from the
  // start of the file even in a collection.
  return {{records.data(), records.size()}, sorted, {b.data(), b.size()}};
}

std::optional<TableRange> find_font_table(std::span<const std::uint8_t> data, std::uint32_t index,
                                          Tag t) {
  const Bytes b(data);
  const SfntStart sfnt = locate_sfnt(b, index);
  if (!sfnt.offset) return std::nullopt;
  return find_table(read_directory(b, *sfnt.offset), t);
}

FaceProbe probe_face(std::span<const std::uint8_t> data, std::uint32_t index) {
  const Bytes b(data);
  const SfntStart sfnt = locate_sfnt(b, index);
  if (sfnt.offset) return FaceProbe::OpenType;
  if (sfnt.header_ok) return FaceProbe::NoFontAtIndex;
  if (is_postscript(b)) return FaceProbe::PostScript;
  if (detail::parse_cff(b, index)) return FaceProbe::BareCff;
  return FaceProbe::Unreadable;
}

namespace {

constexpr std::array<Tag, 3> outline_tables = {tag("glyf"), tag("CFF "), tag("CFF2")};

}  // namespace

bool font_has_outlines(std::span<const std::uint8_t> data, std::uint32_t index) {
  const Bytes b(data);
  const SfntStart sfnt = locate_sfnt(b, index);
  // Without an sfnt start only a bare CFF font can have outlines; a bad index or a PostScript font
  // answers false.
  if (!sfnt.offset) return probe_face(data, index) == FaceProbe::BareCff;
  const TableDirectory dir = read_directory(b, *sfnt.offset);
  for (const Tag t : outline_tables) {
    if (find_table(dir, t)) return true;
  }
  return false;
}

bool has_outlines(const FontFace& face) {
  if (face.kind() == FaceKind::BareCff) return true;
  for (const Tag t : outline_tables) {
    if (face.has_table(t)) return true;
  }
  return false;
}

FontFace::~FontFace() {
  // hb_face_ is still null when load_face gives up after creating the object.
  if (hb_face_ != nullptr) hb_face_destroy(hb_face_);
}

FontFaceRef load_face(const FontBytesRef& bytes, std::uint32_t index) {
  if (!bytes) return nullptr;
  const Bytes b(bytes->bytes());
  std::shared_ptr<FontFace> face(new FontFace());
  face->bytes_ = bytes;
  face->index_ = index;

  const SfntStart sfnt = locate_sfnt(b, index);
  if (sfnt.offset) {
    face->kind_ = FaceKind::OpenType;
    const TableDirectory dir = read_directory(b, *sfnt.offset);
    for (std::size_t i = 0; i < known_table_tags.size(); ++i) {
      // A table whose range leaves the file stays marked absent, so table() can cut its span
      // without checking again.
      if (const auto r = find_table(dir, known_table_tags[i])) {
        face->tables_[i] = *r;
        face->present_[i] = true;
      }
    }
    // The face is passed as a bare pointer, since a counted one would form a cycle with the
    // hb_face_ it owns. The HarfBuzz face must therefore not ask for tables after its FontFace is
    // gone.
    face->hb_face_ = hb_face_create_for_tables(reference_table, face.get(), nullptr);
    hb_face_set_index(face->hb_face_, 0);
    // These calls fix the cached values for good, so kind_ and tables_ must already be set;
    // earlier, they would store 1000 units and 0 glyphs.
    hb_face_set_upem(face->hb_face_, face->units_per_em());
    hb_face_set_glyph_count(face->hb_face_, face->glyph_count());
    hb_face_make_immutable(face->hb_face_);
    return face;
  }
  if (sfnt.header_ok || is_postscript(b)) return nullptr;

  // Parsing supplies the dictionaries and glyph count, CffFace the units per em and character
  // look-up; both must succeed.
  auto info = detail::parse_cff(b, index);
  if (!info) return nullptr;
  face->cff_ = detail::CffFace::open(bytes->bytes(), index);
  if (!face->cff_) return nullptr;
  face->kind_ = FaceKind::BareCff;
  face->cff_dicts_ = std::move(info->dicts);
  face->cff_glyph_count_ = info->glyph_count;
  face->hb_face_ = hb_face_create_for_tables(no_table, nullptr, nullptr);
  // HarfBuzz would otherwise look for these two values in `head` and `maxp`, which no_table never
  // supplies.
  hb_face_set_upem(face->hb_face_, face->units_per_em());
  hb_face_set_glyph_count(face->hb_face_, face->glyph_count());
  hb_face_make_immutable(face->hb_face_);
  return face;
}

bool has_color_or_bitmap_glyphs(const FontFace& face) {
  if (face.kind() != FaceKind::OpenType) return false;
  // A shorter `COLR` table does not settle the answer; the strike tables are still tried.
  if (face.has_table(tag("COLR")) && face.table(tag("COLR")).size() >= 14) return true;
  struct Strikes {
    Tag table;
    std::size_t record_size;
  };
  for (const Strikes s :
       {Strikes{tag("sbix"), 4}, Strikes{tag("CBLC"), 48}, Strikes{tag("EBLC"), 48}}) {
    if (!face.has_table(s.table)) continue;
    const Bytes t(face.table(s.table));
    if (!t.fits(4, 4)) return false;
    const std::uint32_t count = t.u32(4);
    // Strike records start at byte 8: two strikes need 16 bytes in `sbix` but 104 in `CBLC` or
    // `EBLC`.
    return count != 0 && t.fits(8, s.record_size * count);
  }
  return false;
}

std::optional<TableRange> FontFace::table_range(Tag t) const {
  const int slot = known_slot(t);
  if (slot < 0 || !present_[static_cast<std::size_t>(slot)]) return std::nullopt;
  return tables_[static_cast<std::size_t>(slot)];
}

std::span<const std::uint8_t> FontFace::table(Tag t) const {
  const auto r = table_range(t);
  if (!r) return {};
  return bytes_->bytes().subspan(r->start, r->end - r->start);
}

std::uint16_t FontFace::units_per_em() const {
  // call_once lets threads sharing a const face ask at the same time; one computes and the others
  // wait for its result.
  std::call_once(upem_once_, [this] {
    std::uint32_t u = 0;
    if (kind_ == FaceKind::BareCff) {
      u = cff_->units_per_em();
    } else {
      const Bytes head(table(tag("head")));
      if (head.fits(18, 2)) u = head.u16(18);
    }
    // A missing or short `head` leaves u at 0 and so gives 1000, as does 15, while 16 is kept.
    upem_ = (u >= 16 && u <= 16384) ? static_cast<std::uint16_t>(u) : 1000;
  });
  return upem_;
}

std::uint32_t FontFace::glyph_count() const {
  std::call_once(glyphs_once_, [this] {
    if (kind_ == FaceKind::BareCff) {
      glyph_count_ = cff_glyph_count_;
    } else {
      const Bytes maxp(table(tag("maxp")));
      glyph_count_ = maxp.fits(4, 2) ? maxp.u16(4) : 0;
    }
  });
  return glyph_count_;
}

const CharmapChoice& FontFace::charmap() const {
  std::call_once(charmap_once_, [this] {
    // Without a `cmap` table, and so for a bare CFF face, charmap_ keeps its default value.
    if (const auto r = table_range(tag("cmap"))) {
      charmap_ = choose_charmap(bytes_->bytes(), r->start, r->end);
    }
  });
  return charmap_;
}

std::uint32_t FontFace::glyph_for_char(char32_t c) const {
  if (kind_ == FaceKind::BareCff) return cff_->glyph_for_char(c);
  // The look-up takes the whole file's bytes, as choose_charmap did, and a character without a
  // glyph becomes 0.
  return charmap_glyph(charmap(), *bytes_, c).value_or(0);
}

}  // namespace text
