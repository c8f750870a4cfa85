// Bounds-checked big-endian reading of font data. Every read goes through `fits` first; the
// unchecked getters are only called on ranges already checked, so a parser never leaves its
// bytes whatever the file says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace text::detail {

class Bytes {
 public:
  Bytes() = default;
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit Bytes(std::span<const std::uint8_t> s) : data_(s.data()), size_(s.size()) {}

  std::size_t size() const { return size_; }
  const std::uint8_t* data() const { return data_; }
  bool empty() const { return size_ == 0; }

  // Whether [offset, offset + length) lies inside, without overflow.
  bool fits(std::size_t offset, std::size_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  // The bytes from `offset` for `length`, cut to what exists (empty when offset is past the end).
  Bytes sub(std::size_t offset, std::size_t length) const {
    if (offset > size_) return {};
    if (length > size_ - offset) length = size_ - offset;
    return {data_ + offset, length};
  }
  Bytes from(std::size_t offset) const { return sub(offset, size_); }

  // Unchecked reads: callers check `fits` first.
  std::uint8_t u8(std::size_t o) const { return data_[o]; }
  std::int8_t i8(std::size_t o) const { return static_cast<std::int8_t>(data_[o]); }
  std::uint16_t u16(std::size_t o) const {
    return static_cast<std::uint16_t>((data_[o] << 8) | data_[o + 1]);
  }
  std::int16_t i16(std::size_t o) const { return static_cast<std::int16_t>(u16(o)); }
  std::uint32_t u24(std::size_t o) const {
    return (std::uint32_t{data_[o]} << 16) | (std::uint32_t{data_[o + 1]} << 8) | data_[o + 2];
  }
  std::uint32_t u32(std::size_t o) const {
    return (std::uint32_t{data_[o]} << 24) | (std::uint32_t{data_[o + 1]} << 16) |
           (std::uint32_t{data_[o + 2]} << 8) | data_[o + 3];
  }
  std::int32_t i32(std::size_t o) const { return static_cast<std::int32_t>(u32(o)); }
  // A big-endian unsigned number of 1 to 4 bytes.
  std::uint32_t uint_n(std::size_t o, unsigned n) const {
    std::uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i) v = (v << 8) | data_[o + i];
    return v;
  }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace text::detail
