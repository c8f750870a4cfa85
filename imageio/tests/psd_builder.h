// Test support: PSD and PSB files built byte by byte, for the structures and damage that no
// tool writes on purpose: header fields, resources, layer records with masks and tagged blocks,
// and merged image data raw, PackBits, zlib or zlib with prediction.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace imageio::testing::psd {

using Bytes = std::vector<std::uint8_t>;

inline void be16(Bytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v >> 8));
  b.push_back(std::uint8_t(v));
}
inline void be32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}
inline void be64(Bytes& b, std::uint64_t v) {
  be32(b, std::uint32_t(v >> 32));
  be32(b, std::uint32_t(v));
}
inline void text(Bytes& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
}
inline void append(Bytes& b, const Bytes& more) {
  b.insert(b.end(), more.begin(), more.end());
}
inline void length(Bytes& b, std::uint64_t v, bool psb) {
  psb ? be64(b, v) : be32(b, std::uint32_t(v));
}

// A Pascal string padded so that its whole length is a multiple of pad.
inline void pascal(Bytes& b, const std::string& s, std::size_t pad) {
  b.push_back(std::uint8_t(s.size()));
  text(b, s);
  for (std::size_t n = 1 + s.size(); n % pad != 0; ++n) b.push_back(0);
}

// One image resource: signature, id, name, size, data and its pad byte.
inline Bytes resource(std::uint16_t id, const Bytes& data, const std::string& signature = "8BIM",
                      const std::string& name = "") {
  Bytes b;
  text(b, signature);
  be16(b, id);
  pascal(b, name, 2);
  be32(b, std::uint32_t(data.size()));
  append(b, data);
  if (data.size() % 2) b.push_back(0);
  return b;
}

// A tagged block of the layer section; the length is a u64 when `long_length`.
inline Bytes block(const std::string& key, const Bytes& data, bool long_length = false,
                   const std::string& signature = "8BIM") {
  Bytes b;
  text(b, signature);
  text(b, key);
  length(b, data.size(), long_length);
  append(b, data);
  return b;
}

// UTF-16 units as a unicode string: count, then the big-endian units.
inline Bytes unicode(const std::vector<std::uint16_t>& units) {
  Bytes b;
  be32(b, std::uint32_t(units.size()));
  for (auto u : units) be16(b, u);
  return b;
}

struct Rect {
  std::int32_t top = 0, left = 0, bottom = 0, right = 0;
};

struct Layer {
  Rect rect;
  std::vector<std::pair<std::int16_t, Bytes>> channels;  // id and channel data
  std::string blend_signature = "8BIM";
  std::string name = "Layer";
  std::optional<Bytes> mask;                  // the mask data after its length
  std::vector<Bytes> blocks;                  // whole tagged blocks (see block)
  std::optional<std::uint32_t> extra_length;  // a false extra data length
};

inline void rect(Bytes& b, const Rect& r) {
  be32(b, std::uint32_t(r.top));
  be32(b, std::uint32_t(r.left));
  be32(b, std::uint32_t(r.bottom));
  be32(b, std::uint32_t(r.right));
}

// Layer information (without its own length): count, records, then the channel data.
inline Bytes layer_info(std::int16_t count, const std::vector<Layer>& layers, bool psb = false) {
  Bytes b;
  be16(b, std::uint16_t(count));
  for (const Layer& l : layers) {
    rect(b, l.rect);
    be16(b, std::uint16_t(l.channels.size()));
    for (const auto& [id, data] : l.channels) {
      be16(b, std::uint16_t(id));
      length(b, data.size(), psb);
    }
    text(b, l.blend_signature);
    text(b, "norm");
    b.insert(b.end(), {255, 0, 0, 0});  // opacity, clipping, flags, filler
    Bytes extra;
    be32(extra, l.mask ? std::uint32_t(l.mask->size()) : 0);
    if (l.mask) append(extra, *l.mask);
    be32(extra, 0);  // blending ranges
    pascal(extra, l.name, 4);
    for (const Bytes& blk : l.blocks) append(extra, blk);
    be32(b, l.extra_length ? *l.extra_length : std::uint32_t(extra.size()));
    append(b, extra);
  }
  for (const Layer& l : layers)
    for (const auto& [id, data] : l.channels) append(b, data);
  return b;
}

// The layer and mask section (without its own length): layer information, a global mask and
// global tagged blocks.
inline Bytes layer_section(const Bytes& info, bool psb = false, const Bytes& global_blocks = {},
                           std::optional<Bytes> global_mask = Bytes{}) {
  Bytes b;
  length(b, info.size(), psb);
  append(b, info);
  if (global_mask) {
    be32(b, std::uint32_t(global_mask->size()));
    append(b, *global_mask);
  }
  append(b, global_blocks);
  return b;
}

// Mask data: the rectangle, default colour, flags and (for `real`) the real flags, background
// and rectangle, padded as writers do.
inline Bytes mask_data(const Rect& r, std::uint8_t flags = 0,
                       std::optional<Rect> real = std::nullopt,
                       std::optional<std::uint8_t> parameters = std::nullopt) {
  Bytes b;
  rect(b, r);
  b.push_back(0);
  b.push_back(flags);
  if (parameters) {
    b.push_back(*parameters);
    for (int bit = 0; bit < 4; ++bit)
      if (*parameters & (1 << bit)) b.insert(b.end(), bit % 2 ? 8 : 1, 0);
  }
  if (real) {
    b.push_back(0);
    b.push_back(255);
    rect(b, *real);
  }
  while (b.size() < 20) b.push_back(0);
  return b;
}

struct Document {
  std::uint16_t version = 1;
  std::uint16_t channels = 3;
  std::uint32_t height = 2;
  std::uint32_t width = 3;
  std::uint16_t depth = 8;
  std::uint16_t mode = 3;
  Bytes mode_data;
  Bytes resources;              // the resource section's content
  std::optional<Bytes> layers;  // the layer and mask section's content; none: length 0
  Bytes merged;                 // from the compression word on
  std::string signature = "8BPS";

  bool psb() const { return version == 2; }

  Bytes build() const {
    Bytes b;
    text(b, signature);
    be16(b, version);
    b.insert(b.end(), 6, 0);
    be16(b, channels);
    be32(b, height);
    be32(b, width);
    be16(b, depth);
    be16(b, mode);
    be32(b, std::uint32_t(mode_data.size()));
    append(b, mode_data);
    be32(b, std::uint32_t(resources.size()));
    append(b, resources);
    length(b, layers ? layers->size() : 0, psb());
    if (layers) append(b, *layers);
    append(b, merged);
    return b;
  }
};

// Planes: one per file channel, height × width samples of depth/8 big-endian bytes each.
using Planes = std::vector<Bytes>;

inline Bytes merged_raw(const Planes& planes) {
  Bytes b;
  be16(b, 0);
  for (const Bytes& p : planes) append(b, p);
  return b;
}

// PackBits: runs of three or more equal bytes as repeats, the rest as literals.
inline Bytes packbits(const std::uint8_t* row, std::size_t n) {
  Bytes out;
  std::size_t i = 0;
  while (i < n) {
    std::size_t run = 1;
    while (i + run < n && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 3) {
      out.push_back(std::uint8_t(1 - int(run)));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    std::size_t lit = 0;
    while (i + lit < n && lit < 128) {
      if (i + lit + 2 < n && row[i + lit] == row[i + lit + 1] && row[i + lit] == row[i + lit + 2])
        break;
      ++lit;
    }
    out.push_back(std::uint8_t(lit - 1));
    out.insert(out.end(), row + i, row + i + lit);
    i += lit;
  }
  return out;
}

// RLE merged data: the row count table of every plane, then the packed rows.
inline Bytes merged_rle(const Planes& planes, std::uint32_t height, bool psb) {
  const std::size_t row = planes.empty() ? 0 : planes[0].size() / height;
  std::vector<Bytes> rows;
  for (const Bytes& p : planes)
    for (std::uint32_t r = 0; r < height; ++r) rows.push_back(packbits(p.data() + r * row, row));
  Bytes b;
  be16(b, 1);
  for (const Bytes& r : rows)
    psb ? be32(b, std::uint32_t(r.size())) : be16(b, std::uint32_t(r.size()));
  for (const Bytes& r : rows) append(b, r);
  return b;
}

inline Bytes deflate(const Bytes& raw) {
  uLongf size = compressBound(uLong(raw.size()));
  Bytes out(size);
  compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
  out.resize(size);
  return out;
}

// Zip merged data, the rows of every plane in one zlib stream; with prediction each row holds
// differences (8 and 16 bit per sample, 32 bit per byte of the sample planes of the row).
inline Bytes merged_zip(const Planes& planes, std::uint32_t height, std::uint32_t width,
                        std::uint16_t depth, bool predicted) {
  const std::size_t bps = depth / 8;
  const std::size_t row = std::size_t{width} * bps;
  Bytes raw;
  for (const Bytes& p : planes) {
    for (std::uint32_t r = 0; r < height; ++r) {
      Bytes line(p.begin() + r * row, p.begin() + (r + 1) * row);
      if (predicted && bps == 1) {
        for (std::size_t i = row; i-- > 1;) line[i] = std::uint8_t(line[i] - line[i - 1]);
      } else if (predicted && bps == 2) {
        for (std::size_t i = width; i-- > 1;) {
          const std::uint16_t v = std::uint16_t((line[2 * i] << 8 | line[2 * i + 1]) -
                                                (line[2 * i - 2] << 8 | line[2 * i - 1]));
          line[2 * i] = std::uint8_t(v >> 8);
          line[2 * i + 1] = std::uint8_t(v);
        }
      } else if (predicted && bps == 4) {
        Bytes split(row);
        for (std::size_t x = 0; x < width; ++x)
          for (std::size_t k = 0; k < 4; ++k) split[k * width + x] = line[x * 4 + k];
        for (std::size_t i = row; i-- > 1;) split[i] = std::uint8_t(split[i] - split[i - 1]);
        line = split;
      }
      append(raw, line);
    }
  }
  Bytes b;
  be16(b, predicted ? 3 : 2);
  append(b, deflate(raw));
  return b;
}

// A plane of 8-bit samples from a function of (x, y).
template <class F>
Bytes plane8(std::uint32_t width, std::uint32_t height, F f) {
  Bytes p;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) p.push_back(std::uint8_t(f(x, y)));
  return p;
}

template <class F>
Bytes plane16(std::uint32_t width, std::uint32_t height, F f) {
  Bytes p;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) be16(p, std::uint16_t(f(x, y)));
  return p;
}

template <class F>
Bytes plane32(std::uint32_t width, std::uint32_t height, F f) {
  Bytes p;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const float v = f(x, y);
      std::uint32_t bits;
      std::memcpy(&bits, &v, 4);
      be32(p, bits);
    }
  return p;
}

}  // namespace imageio::testing::psd
