#include "text/shape.h"

#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "text/detail/utf8.h"

namespace text {

namespace {

constexpr std::size_t context_chars = 16;

// The start of the character `count` characters before `pos` (or 0).
std::size_t back_chars(std::string_view s, std::size_t pos, std::size_t count) {
  while (count > 0 && pos > 0) {
    --pos;
    while (pos > 0 && detail::is_continuation(static_cast<unsigned char>(s[pos]))) --pos;
    --count;
  }
  return pos;
}

// The end of the character `count` characters after `pos` (or the text's end).
std::size_t forward_chars(std::string_view s, std::size_t pos, std::size_t count) {
  while (count > 0 && pos < s.size()) {
    pos += detail::decode_utf8(s, pos).length;
    --count;
  }
  return std::min(pos, s.size());
}

void append_upper(std::string& out, char32_t c, bool turkic) {
  if (turkic && c == 'i') {
    detail::append_utf8(out, 0x0130);
    return;
  }
  if (c < 0x80) {
    out.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    return;
  }
  UChar src[2];
  std::int32_t n = 0;
  UBool error = false;
  U16_APPEND(src, n, 2, static_cast<UChar32>(c), error);
  UChar dst[8];
  UErrorCode status = U_ZERO_ERROR;
  // The root locale: every locale-specific rule but the Turkic i is left out.
  const std::int32_t m = u_strToUpper(dst, 8, src, n, "", &status);
  if (U_FAILURE(status) || error || m > 8) {
    detail::append_utf8(out, c);
    return;
  }
  for (std::int32_t i = 0; i < m;) {
    UChar32 u = 0;
    U16_NEXT(dst, i, m, u);
    detail::append_utf8(out, static_cast<char32_t>(u));
  }
}

thread_local struct BufferSlot {
  hb_buffer_t* buffer = hb_buffer_create();
  ~BufferSlot() { hb_buffer_destroy(buffer); }
} buffer_slot;

}  // namespace

bool is_invisible_char(char32_t c) {
  switch (c) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x00AD:
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0x2028:
    case 0x2029:
    case 0xFEFF:
      return true;
    default:
      return false;
  }
}

UppercaseText uppercase_text(std::string_view text, const std::optional<std::string>& language) {
  bool turkic = false;
  if (language) {
    const std::string primary = language_subtag(*language);
    turkic = primary == "tr" || primary == "az";
  }
  UppercaseText out;
  out.text.reserve(text.size() + text.size() / 4);
  out.origin.reserve(text.size() + text.size() / 4);
  for (std::size_t i = 0; i < text.size();) {
    const detail::Decoded d = detail::decode_utf8(text, i);
    append_upper(out.text, d.c, turkic);
    out.origin.resize(out.text.size(), i);
    i += d.length;
  }
  return out;
}

std::vector<ShapedGlyph> shape_range(std::string_view text, std::size_t start, std::size_t end,
                                     const VariedFace& face, const ShapeOptions& options,
                                     std::uint8_t bidi_level, float size) {
  std::vector<ShapedGlyph> out;
  if (start >= end || end > text.size()) return out;

  const std::size_t pre_start = back_chars(text, start, context_chars);
  const std::size_t post_end = forward_chars(text, end, context_chars);
  // The engine counts in int; a longer range is beyond any text layout's use.
  if (2 * (post_end - pre_start) + 64 > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return out;

  hb_buffer_t* buf = buffer_slot.buffer;
  hb_buffer_clear_contents(buf);
  // Shaped text and where its item starts in the buffer's text; `origin` maps item bytes back
  // to offsets within the range (absent: the identity).
  UppercaseText upper;
  std::size_t item_offset = 0;
  if (options.uppercase) {
    upper = uppercase_text(text.substr(start, end - start), options.language);
    std::string joined;
    joined.reserve((start - pre_start) + upper.text.size() + (post_end - end));
    joined.append(text.substr(pre_start, start - pre_start));
    joined.append(upper.text);
    joined.append(text.substr(end, post_end - end));
    item_offset = start - pre_start;
    hb_buffer_add_utf8(buf, joined.data(), static_cast<int>(joined.size()),
                       static_cast<unsigned>(item_offset), static_cast<int>(upper.text.size()));
  } else {
    item_offset = start - pre_start;
    hb_buffer_add_utf8(buf, text.data() + pre_start, static_cast<int>(post_end - pre_start),
                       static_cast<unsigned>(item_offset), static_cast<int>(end - start));
  }
  const std::size_t item_length = options.uppercase ? upper.text.size() : end - start;

  hb_buffer_set_direction(buf, (bidi_level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  if (options.script != 0) {
    hb_buffer_set_script(buf, hb_script_from_iso15924_tag(options.script));
  }
  if (options.language) {
    hb_buffer_set_language(buf,
                           hb_language_from_string(options.language->data(),
                                                   static_cast<int>(options.language->size())));
  }
  hb_buffer_guess_segment_properties(buf);
  // Without a language the run is shaped with none, never with the process locale's.
  if (!options.language) hb_buffer_set_language(buf, HB_LANGUAGE_INVALID);

  std::vector<hb_feature_t> features;
  features.reserve(options.features.size());
  for (const FeatureSetting& f : options.features)
    features.push_back({f.tag, f.value, f.start, f.end});

  // The size reaches the engine as the font's point size, which only a tracking table ('trak')
  // reads; other faces are shaped with the shared font directly, since a sub-font would route
  // every glyph look-up through its parent.
  if (face.face().has_table(tag("trak")) && size > 0 && std::isfinite(size)) {
    hb_font_t* font = hb_font_create_sub_font(face.hb_font());
    hb_font_set_ptem(font, size);
    hb_shape(font, buf, features.data(), static_cast<unsigned>(features.size()));
    hb_font_destroy(font);
  } else {
    hb_shape(face.hb_font(), buf, features.data(), static_cast<unsigned>(features.size()));
  }

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buf, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
  out.resize(count);
  const float fx = options.scale * options.horizontal_scale;
  for (unsigned i = 0; i < count; ++i) {
    ShapedGlyph& g = out[i];
    const std::size_t c = infos[i].cluster;
    std::size_t position = start;
    if (c >= item_offset && c - item_offset < item_length) {
      const std::size_t rel = c - item_offset;
      position = start + (options.uppercase ? upper.origin[rel] : rel);
    }
    g.text_position = position;
    g.glyph_id = infos[i].codepoint;
    g.advance = static_cast<float>(pos[i].x_advance) * fx;
    g.x_offset = static_cast<float>(pos[i].x_offset) * fx;
    g.y_offset = -static_cast<float>(pos[i].y_offset) * options.scale;
    g.unsafe_to_break =
        (hb_glyph_info_get_glyph_flags(&infos[i]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
    if (position < text.size() && is_invisible_char(detail::decode_utf8(text, position).c)) {
      g.advance = 0.0f;
    }
  }
  // Letter spacing once per cluster, after its last glyph in output order. A cluster that
  // advances at all gets it even when its last glyph is a zero-width mark (base + combining
  // accent), so decomposed accents are spaced like precomposed ones; putting it on the base
  // instead would pull the mark off its base. Clusters of zero width (the invisible
  // characters above, lone marks) get none.
  if (options.letter_spacing != 0.0f) {
    float cluster_advance = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
      cluster_advance += out[i].advance;
      const bool ends_cluster =
          i + 1 == out.size() || out[i + 1].text_position != out[i].text_position;
      if (!ends_cluster) continue;
      if (cluster_advance > 0.0f) out[i].advance += options.letter_spacing;
      cluster_advance = 0.0f;
    }
  }
  return out;
}

}  // namespace text
