/*
 * Measures, wraps and truncates UTF-8 text with Qt's layout engine, remembering results in LRU
 * caches. Callers speak in byte offsets while Qt counts UTF-16 units, so text is decoded together
 * with a table that leads from each unit back to its byte. Single lines pass through one shaping
 * routine, which serves measuring, the painter and the trial widths of truncation; minimum width
 * is derived from wrapping. The look-ups share one key buffer, which the next key built
 * overwrites, so a result that takes work to compute is stored under an owned copy of its key.
 */
#include "gui/platform/qt/qt_text_system.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/platform/qt/digest.h"

namespace gui::qt {

// Binary search works because byte_of never decreases. An offset inside a character rounds up to
// the next one: for "éa" byte_of is {0, 2, 3}, so byte 1 gives position 1. For a surrogate pair,
// whose two entries are equal, the first half is returned.
int Utf16Text::utf16_of(std::size_t byte) const {
  auto it = std::lower_bound(byte_of.begin(), byte_of.end(), byte);
  return static_cast<int>(it - byte_of.begin());
}

Utf16Text to_utf16(std::string_view s) {
  // Our own decoder, so that offsets match exactly: each invalid byte becomes U+FFFD.
  Utf16Text out;
  out.text.reserve(static_cast<qsizetype>(s.size()));
  // One entry per unit plus the end. No byte yields more than one unit (four bytes make at most
  // two), so this reservation is never outgrown.
  out.byte_of.reserve(s.size() + 1);
  std::size_t i = 0;
  auto cont = [&](std::size_t k) {
    // The bounds test comes first, so a sequence cut off by the end of the text counts as invalid
    // instead of being read past.
    return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
  };
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The defaults stand for an invalid byte; a branch below replaces them only when the lead byte
    // and its continuation bytes match. C0, C1 and F5 upwards match none.
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c < 0xE0 && cont(i + 1)) {
      cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
      len = 2;
    } else if (c >= 0xE0 && c < 0xF0 && cont(i + 1) && cont(i + 2)) {
      // For E2 82 AC this gives 0x2000 | 0x80 | 0x2C = U+20AC.
      cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      len = 3;
      // Overlong forms and encoded surrogates are refused. Only the lead byte is consumed, so the
      // continuation bytes after it are each replaced in turn: three bytes, three U+FFFD.
      if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD, len = 1;
    } else if (c >= 0xF0 && c < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
           (s[i + 3] & 0x3F);
      len = 4;
      if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD, len = 1;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves v = 0xF600, which splits into D83D and DE00.
      char32_t v = cp - 0x10000;
      out.text.append(QChar(static_cast<char16_t>(0xD800 + (v >> 10))));
      out.text.append(QChar(static_cast<char16_t>(0xDC00 + (v & 0x3FF))));
      // Both halves carry the offset of the character's first byte, which keeps byte_of the same
      // length as the text.
      out.byte_of.push_back(i);
      out.byte_of.push_back(i);
    } else {
      out.text.append(QChar(static_cast<char16_t>(cp)));
      out.byte_of.push_back(i);
    }
    i += len;
  }
  // The closing entry lets an end position, one past the last unit, be turned into a byte offset
  // as well.
  out.byte_of.push_back(s.size());
  return out;
}

QFont make_font(const Font& font, Pixels size) {
  QFont f(QString::fromUtf8(font.family.view().data(), static_cast<qsizetype>(font.family.size())));
  // Qt takes whole pixel sizes; layout and painting use the same font, so they agree.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  f.setWeight(
      static_cast<QFont::Weight>(std::clamp(static_cast<int>(std::lround(font.weight)), 1, 1000)));
  // Unhinted outlines scale exactly, so a line measures the same at every scale factor.
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

namespace {

QList<QTextLayout::FormatRange> formats(const Utf16Text& t, std::span<const TextHighlight> hl,
                                        const Font& base) {
  QList<QTextLayout::FormatRange> out;
  for (const TextHighlight& h : hl) {
    // A highlight without a weight changes no glyph; its background is filled by the painter, so
    // it plays no part in shaping.
    if (!h.weight || h.start >= h.end) continue;
    QTextLayout::FormatRange r;
    r.start = t.utf16_of(h.start);
    r.length = t.utf16_of(h.end) - r.start;
    // Two offsets within one character can round to the same position: bytes 1 to 2 of "é" both
    // give 1.
    if (r.length <= 0) continue;
    Font f = base;
    f.weight = *h.weight;
    r.format.setFontWeight(static_cast<int>(std::lround(f.weight)));
    out.push_back(r);
  }
  return out;
}

}  // namespace

QtTextSystem::QtTextSystem() = default;

std::size_t QtTextSystem::KeyHash::operator()(const std::string& k) const noexcept {
  Digest digest;
  digest.put(std::string_view(k));
  // Half of the digest is enough for choosing a bucket, since the map still compares whole keys.
  return static_cast<std::size_t>(digest.finish().first);
}

const std::string& QtTextSystem::key(std::string_view text, const Font& font, Pixels size,
                                     std::span<const TextHighlight> hl, char kind, Pixels width) {
  // Raw bytes, not formatted numbers: keys are built for every measurement, into one buffer
  // that keeps its room, so that a look-up that hits allocates nothing.
  std::size_t marked = 0;
  // Highlights with only a background are left out of the key, so lines differing just in
  // background colour share one layout.
  for (const TextHighlight& h : hl) marked += h.weight ? 1 : 0;
  const std::string_view family = font.family.view();
  constexpr std::size_t head = 1 + sizeof font.weight + sizeof size + sizeof width;
  constexpr std::size_t per_mark = 2 * sizeof(std::size_t) + sizeof(float);
  std::string& k = key_;
  // The size must equal exactly what is written below, as the writes go through a bare pointer
  // with no bounds check. A field added to the key has to be added to `head` or `per_mark` too.
  k.resize(head + marked * per_mark + family.size() + 1 + text.size());
  char* out = k.data();
  auto raw = [&out](const auto& v) {
    std::memcpy(out, &v, sizeof v);
    out += sizeof v;
  };
  *out++ = kind;
  raw(font.weight);
  raw(size);
  raw(width);
  for (const TextHighlight& h : hl) {
    if (!h.weight) continue;
    raw(h.start);
    raw(h.end);
    raw(*h.weight);
  }
  // The separator after the family keeps family "ab" with text "c" apart from family "a" with text
  // "bc".
  std::memcpy(out, family.data(), family.size());
  out += family.size();
  *out++ = '\x1f';
  std::memcpy(out, text.data(), text.size());
  return k;
}

// Returns its own shared reference, so the caller's line stays alive even after the cache evicts
// it.
std::shared_ptr<const QtTextSystem::ShapedLine> QtTextSystem::line(
    std::string_view text, const Font& font, Pixels size, std::span<const TextHighlight> hl) {
  return cached_line(text, font, size, hl);
}

const std::shared_ptr<const QtTextSystem::ShapedLine>& QtTextSystem::cached_line(
    std::string_view text, const Font& font, Pixels size, std::span<const TextHighlight> hl) {
  if (auto* hit = lines_.get(key(text, font, size, hl, 'L', 0))) return *hit;
  // Copied only on a miss, and the copy is what moves into the cache: moving key_ itself would
  // give away its buffer.
  std::string k = key_;
  auto shaped = std::make_shared<ShapedLine>();
  shaped->text = to_utf16(text);
  // A line break counts as a space on one line.
  for (qsizetype i = 0; i < shaped->text.text.size(); ++i) {
    // One unit replaces one unit, so byte_of remains correct.
    if (shaped->text.text[i] == QChar('\n')) shaped->text.text[i] = QChar(' ');
  }
  QTextLayout& layout = shaped->layout;
  layout.setText(shaped->text.text);
  layout.setFont(make_font(font, size));
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setUseDesignMetrics(true);
  layout.setTextOption(option);
  layout.setFormats(formats(shaped->text, hl, font));
  // Kept after endLayout: painting the line would otherwise shape it again every frame.
  layout.setCacheEnabled(true);
  layout.beginLayout();
  QTextLine l = layout.createLine();
  if (l.isValid()) {
    l.setLineWidth(1e7);
    l.setPosition({0, 0});
  }
  layout.endLayout();
  if (l.isValid()) {
    shaped->metrics = {static_cast<Pixels>(l.naturalTextWidth()), static_cast<Pixels>(l.ascent()),
                       static_cast<Pixels>(l.descent())};
  } else {
    QFontMetricsF fm(layout.font());
    shaped->metrics = {0, static_cast<Pixels>(fm.ascent()), static_cast<Pixels>(fm.descent())};
  }
  // Glyph boxes, not the line's: a glyph may reach beyond its advance or the ascent.
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
      // Glyph boxes are relative to each glyph's origin; adding its position brings them into the
      // line's coordinates, whose top left is (0, 0).
      shaped->ink |= font.boundingRect(glyphs[i]).translated(positions[i]);
    }
  }
  return lines_.put(std::move(k), std::move(shaped));
}

LineMetrics QtTextSystem::shape_line(std::string_view text, const Font& font, Pixels size,
                                     std::span<const TextHighlight> hl) {
  return cached_line(text, font, size, hl)->metrics;
}

std::vector<LineBreak> QtTextSystem::wrap(std::string_view text, const Font& font, Pixels size,
                                          Pixels width, std::span<const TextHighlight> hl) {
  if (auto* hit = wraps_.get(key(text, font, size, hl, 'W', width))) return (*hit)->lines;
  std::string k = key_;
  auto out = std::make_shared<Wrapped>();
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = text.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view para = text.substr(start, end - start);
    if (para.empty()) {
      out->lines.push_back({start, start, 0});
    } else {
      Utf16Text t = to_utf16(para);
      std::vector<TextHighlight> local;
      for (const TextHighlight& h : hl) {
        // Highlights are clipped to the paragraph and made relative to it: 2 to 8 over a paragraph
        // at 5 to 10 becomes 0 to 3.
        std::size_t s = std::max(h.start, start), e = std::min(h.end, end);
        if (s < e) local.push_back({s - start, e - start, h.weight, h.background});
      }
      QTextLayout layout(t.text, make_font(font, size));
      QTextOption option;
      option.setWrapMode(QTextOption::WordWrap);
      option.setUseDesignMetrics(true);
      layout.setTextOption(option);
      layout.setFormats(formats(t, local, font));
      layout.beginLayout();
      for (;;) {
        QTextLine l = layout.createLine();
        if (!l.isValid()) break;
        l.setLineWidth(std::max<qreal>(0, width));
        std::size_t b0 = t.byte_of[static_cast<std::size_t>(l.textStart())];
        std::size_t b1 = t.byte_of[static_cast<std::size_t>(l.textStart() + l.textLength())];
        // Spaces at the end of a wrapped line take no room.
        while (b1 > b0 && para[b1 - 1] == ' ') --b1;
        // Offsets are shifted back to the whole text. Successive lines may leave gaps, as "ab cd"
        // broken at its space gives 0 to 2 and 3 to 5.
        out->lines.push_back({start + b0, start + b1, static_cast<Pixels>(l.naturalTextWidth())});
      }
      layout.endLayout();
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  // Copied out before `out` is moved into the cache.
  auto lines = out->lines;
  wraps_.put(std::move(k), std::move(out));
  return lines;
}

Pixels QtTextSystem::min_content_width(std::string_view text, const Font& font, Pixels size,
                                       std::span<const TextHighlight> hl) {
  // Wrapping at width 0 puts every unbreakable run on a line of its own.
  Pixels widest = 0;
  for (const LineBreak& b : wrap(text, font, size, 0, hl)) widest = std::max(widest, b.width);
  return widest;
}

std::string QtTextSystem::truncate(std::string_view text, const Font& font, Pixels size,
                                   Pixels width, std::string_view ellipsis) {
  if (shape_line(text, font, size, {}).width <= width) return std::string(text);
  // Built after the measurement above, which writes its own key into the same buffer. The ellipsis
  // is appended because it changes the result too.
  key(text, font, size, {}, 'T', width);
  key_ += '\x1f';
  key_ += ellipsis;
  if (auto* hit = truncations_.get(key_)) return **hit;
  // Owned: measuring the candidates below builds keys of its own.
  std::string k = key_;
  std::string cut = truncate_uncached(text, font, size, width, ellipsis);
  truncations_.put(std::move(k), std::make_shared<const std::string>(cut));
  return cut;
}

std::string QtTextSystem::truncate_uncached(std::string_view text, const Font& font, Pixels size,
                                            Pixels width, std::string_view ellipsis) {
  Utf16Text t = to_utf16(text);
  // Cut only between graphemes; find the longest prefix that fits with the ellipsis.
  std::vector<std::size_t> cuts{0};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, t.text);
  for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary()) {
    cuts.push_back(t.byte_of[static_cast<std::size_t>(p)]);
  }
  auto candidate = [&](std::size_t byte_end) {
    // Spaces before the cut are dropped, so "foo bar" cut after the space becomes "foo" plus the
    // ellipsis.
    std::size_t e = byte_end;
    while (e > 0 && text[e - 1] == ' ') --e;
    std::string s(text.substr(0, e));
    s += ellipsis;
    return s;
  };
  std::size_t lo = 0,
              hi = cuts.size() - 1;  // cuts[lo] always fits (the bare ellipsis is the floor)
  while (lo < hi) {
    // Rounding up guarantees progress: with lo = 3 and hi = 4 it tries 4, where rounding down
    // would retry 3 forever. It also keeps mid at 1 or more, so hi cannot wrap below zero. A
    // thousand graphemes take about ten measurements.
    std::size_t mid = (lo + hi + 1) / 2;
    if (shape_line(candidate(cuts[mid]), font, size, {}).width <= width) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  // Cut 0 is never measured, so the bare ellipsis comes back even when it is wider than `width`.
  return candidate(cuts[lo]);
}

std::string QtTextSystem::resolve_family(std::string_view family) {
  QFont f(QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())));
  // QFontInfo reports the font Qt actually matched, so a family that is not installed yields its
  // substitute's name.
  return QFontInfo(f).family().toStdString();
}

}  // namespace gui::qt
