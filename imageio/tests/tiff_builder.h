// Builds EXIF blocks (TIFF structures) by hand for the tests: directories of entries in either
// byte order, pointers between directories, and the place of every value in the result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace imageio::testing {

class TiffBuilder {
 public:
  struct Entry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::vector<std::uint8_t> value;  // already in the block's byte order
    std::optional<int> points_to;     // a directory index: the value becomes its offset (LONG)
  };

  struct Built {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> ifd_offset;                 // per directory
    std::vector<std::vector<std::uint32_t>> value_offset;  // per directory, per entry
  };

  explicit TiffBuilder(bool big_endian) : big_(big_endian) { ifds_.emplace_back(); }

  bool big_endian() const { return big_; }

  // Adds a directory (laid out after the earlier ones) and returns its index; 0 is the main one.
  int add_ifd() {
    ifds_.emplace_back();
    return static_cast<int>(ifds_.size()) - 1;
  }

  TiffBuilder& raw(int ifd, std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                   std::vector<std::uint8_t> value) {
    ifds_[ifd].push_back({tag, type, count, std::move(value), std::nullopt});
    return *this;
  }
  TiffBuilder& byte(int ifd, std::uint16_t tag, std::uint8_t v, std::uint16_t type = 1) {
    return raw(ifd, tag, type, 1, {v});
  }
  TiffBuilder& short_(int ifd, std::uint16_t tag, std::uint16_t v) {
    return raw(ifd, tag, 3, 1, u16(v));
  }
  TiffBuilder& long_(int ifd, std::uint16_t tag, std::uint32_t v) {
    return raw(ifd, tag, 4, 1, u32(v));
  }
  TiffBuilder& ascii(int ifd, std::uint16_t tag, const std::string& text) {
    std::vector<std::uint8_t> v(text.begin(), text.end());
    v.push_back(0);
    const auto n = static_cast<std::uint32_t>(v.size());
    return raw(ifd, tag, 2, n, std::move(v));
  }
  // Pairs of numerator and denominator; type 5 (RATIONAL) or 10 (SRATIONAL).
  TiffBuilder& rationals(int ifd, std::uint16_t tag,
                         const std::vector<std::pair<std::uint32_t, std::uint32_t>>& values,
                         std::uint16_t type = 5) {
    std::vector<std::uint8_t> v;
    for (auto [n, d] : values) {
      for (auto b : u32(n)) v.push_back(b);
      for (auto b : u32(d)) v.push_back(b);
    }
    return raw(ifd, tag, type, static_cast<std::uint32_t>(values.size()), std::move(v));
  }
  TiffBuilder& pointer(int ifd, std::uint16_t tag, int target) {
    ifds_[ifd].push_back({tag, 4, 1, u32(0), target});
    return *this;
  }
  // Makes the directory announce another entry count than it holds.
  TiffBuilder& announce(int ifd, std::uint16_t count) {
    announced_.resize(ifds_.size());
    announced_[ifd] = count;
    return *this;
  }

  std::vector<std::uint8_t> u16(std::uint16_t v) const {
    return big_ ? std::vector<std::uint8_t>{std::uint8_t(v >> 8), std::uint8_t(v)}
                : std::vector<std::uint8_t>{std::uint8_t(v), std::uint8_t(v >> 8)};
  }
  std::vector<std::uint8_t> u32(std::uint32_t v) const {
    auto hi = u16(std::uint16_t(v >> 16));
    auto lo = u16(std::uint16_t(v));
    return big_ ? std::vector<std::uint8_t>{hi[0], hi[1], lo[0], lo[1]}
                : std::vector<std::uint8_t>{lo[0], lo[1], hi[0], hi[1]};
  }

  Built build() const {
    Built out;
    // Layout: header, then each directory followed by its out-of-line values.
    std::uint32_t at = 8;
    std::vector<std::vector<std::uint32_t>> value_at(ifds_.size());
    for (std::size_t i = 0; i < ifds_.size(); ++i) {
      out.ifd_offset.push_back(at);
      const std::uint32_t entries_end = at + 2 + 12 * std::uint32_t(ifds_[i].size()) + 4;
      std::uint32_t values = entries_end;
      for (std::size_t k = 0; k < ifds_[i].size(); ++k) {
        const auto& e = ifds_[i][k];
        if (e.value.size() <= 4) {
          value_at[i].push_back(at + 2 + 12 * std::uint32_t(k) + 8);
        } else {
          value_at[i].push_back(values);
          values += std::uint32_t(e.value.size());
        }
      }
      at = values;
    }
    out.bytes.assign(at, 0);
    auto put = [&](std::uint32_t pos, const std::vector<std::uint8_t>& v) {
      std::copy(v.begin(), v.end(), out.bytes.begin() + pos);
    };
    put(0, big_ ? std::vector<std::uint8_t>{'M', 'M'} : std::vector<std::uint8_t>{'I', 'I'});
    put(2, u16(42));
    put(4, u32(out.ifd_offset[0]));
    for (std::size_t i = 0; i < ifds_.size(); ++i) {
      const std::uint32_t base = out.ifd_offset[i];
      std::uint16_t count = std::uint16_t(ifds_[i].size());
      if (i < announced_.size() && announced_[i]) count = *announced_[i];
      put(base, u16(count));
      for (std::size_t k = 0; k < ifds_[i].size(); ++k) {
        const auto& e = ifds_[i][k];
        const std::uint32_t entry = base + 2 + 12 * std::uint32_t(k);
        put(entry, u16(e.tag));
        put(entry + 2, u16(e.type));
        put(entry + 4, u32(e.count));
        if (e.points_to) {
          put(entry + 8, u32(out.ifd_offset[*e.points_to]));
        } else if (e.value.size() <= 4) {
          put(entry + 8, e.value);
        } else {
          put(entry + 8, u32(value_at[i][k]));
          put(value_at[i][k], e.value);
        }
      }
    }
    out.value_offset = std::move(value_at);
    return out;
  }

 private:
  bool big_;
  std::vector<std::vector<Entry>> ifds_;
  std::vector<std::optional<std::uint16_t>> announced_;
};

// "Exif" 00 00 followed by the block, as a JPEG APP1 segment carries it.
// A one-strip grey TIFF of 8 bits claiming width × height under a compression, whose strip
// (offset 8, `width` bytes long by its count) holds next to nothing.
inline std::vector<std::uint8_t> claiming_tiff(std::uint32_t width, std::uint32_t height,
                                               std::uint16_t compression = 1) {
  TiffBuilder t(false);
  t.long_(0, 256, width)
      .long_(0, 257, height)
      .short_(0, 258, 8)
      .short_(0, 259, compression)
      .short_(0, 262, 1)
      .long_(0, 273, 8)
      .short_(0, 277, 1)
      .long_(0, 278, height)
      .long_(0, 279, width);
  return t.build().bytes;
}

inline std::vector<std::uint8_t> with_exif_prefix(const std::vector<std::uint8_t>& tiff) {
  std::vector<std::uint8_t> out{'E', 'x', 'i', 'f', 0, 0};
  out.insert(out.end(), tiff.begin(), tiff.end());
  return out;
}

}  // namespace imageio::testing
