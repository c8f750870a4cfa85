// A 128-bit digest of values put in one by one, for cache keys and for telling what changed.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "gui/scene.h"

namespace gui::qt {

// A primitive's paint as a 128-bit digest of everything drawing it reads, field by field:
// two primitives with the same digest draw the same pixels. Floats go by their bits (-0 and 0
// differ, which only costs a repaint); a picture goes by its id, which no other picture ever
// has. Two independent 64-bit lanes, each a multiply-rotate over 8-byte words, finished with
// the lengths: apart from a deliberate search, two different primitives share a digest with a
// chance of about 2^-128.
class Digest {
 public:
  template <class T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
  void put(T v) {
    std::uint64_t w = 0;
    std::memcpy(&w, &v, sizeof v);
    word(w);
  }
  void put(std::string_view text) {
    word(text.size());
    std::size_t k = 0;
    for (; k + 8 <= text.size(); k += 8) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + k, 8);
      word(w);
    }
    if (k < text.size()) {
      std::uint64_t w = 0;
      std::memcpy(&w, text.data() + k, text.size() - k);
      word(w);
    }
  }
  void put(const Point<>& p) { put2(p.x, p.y); }
  void put(const Bounds<Pixels>& b) { put4(b.origin.x, b.origin.y, b.size.width, b.size.height); }
  void put(const Corners<Pixels>& c) {
    put4(c.top_left, c.top_right, c.bottom_right, c.bottom_left);
  }
  void put(const Edges<Pixels>& e) { put4(e.top, e.right, e.bottom, e.left); }
  void put(const Hsla& c) { put4(c.h, c.s, c.l, c.a); }
  void put(const Background& b) {
    put(b.kind);
    put(b.color);
    put(b.to);
    put(b.angle);
  }
  void put(const BoxShadow& sh) {
    put(sh.color);
    put4(sh.offset.x, sh.offset.y, sh.blur, sh.spread);
  }
  void put(const TextHighlight& h) {
    put(h.start);
    put(h.end);
    put(h.weight.has_value());
    put(h.weight.value_or(0));
    put(h.background.has_value());
    put(h.background.value_or(Hsla{}));
  }
  void put(const Path::Verb& v) {
    put(v.kind);
    for (const Point<>& pt : v.points) put(pt);
  }
  // A list: its length, then each item.
  template <class T>
  void put(const std::vector<T>& items) {
    put(items.size());
    for (const T& item : items) put(item);
  }
  void put(const Path& path) {
    put(path.mode());
    put(path.stroke_width());
    put(path.verbs());
  }
  void put(const QuadPrimitive& q) {
    put(q.quad.bounds);
    put(q.quad.corner_radii);
    put(q.quad.background);
    put(q.quad.border_widths);
    put(q.quad.border_color);
    put(q.clip);
    put(q.opacity);
  }
  void put(const ShadowPrimitive& sh) {
    put(sh.bounds);
    put(sh.corner_radii);
    put(sh.shadows);
    put(sh.clip);
    put(sh.opacity);
  }
  void put(const TextPrimitive& t) {
    put(t.origin);
    put(t.line_height);
    put(std::string_view(t.text));
    put(t.font.family.view());
    put(t.font.weight);
    put(t.size);
    put(t.color);
    put(t.highlights);
    put(t.clip);
    put(t.opacity);
  }
  void put(const ImagePrimitive& i) {
    put(i.bounds);
    put(i.corner_radii);
    put(i.image != nullptr);
    put(i.image ? i.image->id.value : 0);
    put(i.fit);
    put(i.clip);
    put(i.opacity);
  }
  void put(const SvgPrimitive& sv) {
    put(sv.bounds);
    put(sv.path.view());
    put(sv.color);
    put(sv.clip);
    put(sv.opacity);
  }
  void put(const PathPrimitive& pp) {
    put(pp.path);
    put(pp.color);
    put(pp.clip);
    put(pp.opacity);
  }

  std::pair<std::uint64_t, std::uint64_t> finish() const {
    return {mix(a_ ^ words_), mix(b_ + words_ * 0x9e3779b97f4a7c15ull)};
  }

 private:
  static std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
  // splitmix64's finaliser.
  static std::uint64_t mix(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
  }
  void word(std::uint64_t w) {
    a_ = rotl((a_ ^ w) * 0x9e3779b97f4a7c15ull, 27) * 0xff51afd7ed558ccdull;
    b_ = rotl(b_ + w * 0xc2b2ae3d27d4eb4full, 31) * 0x87c37b91114253d5ull;
    ++words_;
  }
  void put2(float a, float b) {
    std::uint32_t v[2];
    std::memcpy(v, &a, 4);
    std::memcpy(v + 1, &b, 4);
    word(v[0] | (std::uint64_t{v[1]} << 32));
  }
  void put4(float a, float b, float c, float d) {
    put2(a, b);
    put2(c, d);
  }
  std::uint64_t a_ = 0x243f6a8885a308d3ull, b_ = 0x13198a2e03707344ull, words_ = 0;
};

}  // namespace gui::qt
