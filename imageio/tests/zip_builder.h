// Test support: zip archives built byte by byte (stored, deflate and zstd entries, ZIP64 end
// records and extra fields) with any field falsified: sizes, CRC-32, flags, methods, disks.
#pragma once

#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace imageio::testing::zip {

using Bytes = std::vector<std::uint8_t>;

// Takes 32 bits so that callers can pass sizes directly, but keeps the low 16: 0x12345 is written
// as 45 23.
inline void le16(Bytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
inline void le32(Bytes& b, std::uint32_t v) {
  // Lowest byte first: 0x04034b50 becomes 50 4B 03 04, the "PK" signature.
  for (int s = 0; s < 32; s += 8) b.push_back(std::uint8_t(v >> s));
}
inline void le64(Bytes& b, std::uint64_t v) {
  le32(b, std::uint32_t(v));
  le32(b, std::uint32_t(v >> 32));
}

inline Bytes raw_deflate(const Bytes& in) {
  z_stream z{};
  // Negative window bits make zlib leave out its own header and checksum, since zip entries hold
  // bare deflate data.
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound needs the initialised stream. A buffer of that size lets the single Z_FINISH call
  // below write everything.
  Bytes out(deflateBound(&z, uLong(in.size())) + 16);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = uInt(in.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline Bytes zstd_frame(const Bytes& in) {
  Bytes out(ZSTD_compressBound(in.size()));
  // The buffer starts at the worst-case size and is trimmed to the length ZSTD_compress returns.
  out.resize(ZSTD_compress(out.data(), out.size(), in.data(), in.size(), 19));
  return out;
}

inline std::uint32_t crc_of(const Bytes& b) {
  // Empty content gives 0, also when data() is null.
  return std::uint32_t(crc32_z(0, b.data(), b.size()));
}

// The tests fill this with braces by position, so the order of the fields matters.
struct Entry {
  std::string name;
  Bytes content;
  std::uint16_t method = 0;  // 0, 8 and 93 are compressed here; any other stores `content` as is
  std::uint16_t flags = 0;
  // Replaces the packed bytes alone: size and CRC-32 still follow `content`, and the compressed
  // size follows these bytes.
  std::optional<Bytes> data;          // the bytes written in place of the compressed content
  std::optional<std::uint64_t> size;  // declared sizes and CRC in place of the true ones
  std::optional<std::uint64_t> compressed;
  std::optional<std::uint32_t> crc;
  bool zip64 = false;  // sizes and offset through a ZIP64 extra field
  std::uint16_t disk = 0;
};

struct Archive {
  std::vector<Entry> entries;
  std::string comment;
  bool zip64_end = false;  // ZIP64 end records (always when there are more than 65535 entries)
  std::optional<std::uint64_t> declared_entries;
  std::uint16_t disk = 0;
  // Written just when build() adds ZIP64 end records, so it needs zip64_end or a large count to
  // have an effect.
  std::uint32_t zip64_disks = 1;

  Bytes build() const {
    Bytes out;
    Bytes directory;
    for (const Entry& e : entries) {
      Bytes data;
      if (e.data) {
        data = *e.data;
      } else if (e.method == 8) {
        data = raw_deflate(e.content);
      } else if (e.method == 93) {
        data = zstd_frame(e.content);
      } else {
        data = e.content;
      }
      const std::uint64_t size = e.size.value_or(e.content.size());
      const std::uint64_t compressed = e.compressed.value_or(data.size());
      const std::uint32_t crc = e.crc.value_or(crc_of(e.content));
      // Taken before the local header is appended, so it points at the header's signature.
      const std::uint64_t offset = out.size();
      Bytes extra;
      // Field id 1 with 24 bytes, three 64-bit values in the order the format fixes. It goes into
      // the directory entry, whose matching 32-bit fields are saturated to send the reader here.
      if (e.zip64) {
        le16(extra, 1);
        le16(extra, 24);
        le64(extra, size);
        le64(extra, compressed);
        le64(extra, offset);
      }
      le32(out, 0x04034b50);
      le16(out, e.zip64 ? 45 : 20);
      le16(out, e.flags);
      le16(out, e.method);
      le32(out, 0);  // time and date
      le32(out, crc);
      le32(out, e.zip64 ? 0xFFFFFFFF : std::uint32_t(compressed));
      le32(out, e.zip64 ? 0xFFFFFFFF : std::uint32_t(size));
      le16(out, std::uint32_t(e.name.size()));
      // No extra field is declared here, so the data starts 30 bytes plus the name's length after
      // the signature. Tests that compute positions rely on this.
      le16(out, 0);
      out.insert(out.end(), e.name.begin(), e.name.end());
      out.insert(out.end(), data.begin(), data.end());

      le32(directory, 0x02014b50);
      le16(directory, 45);
      le16(directory, e.zip64 ? 45 : 20);
      le16(directory, e.flags);
      le16(directory, e.method);
      le32(directory, 0);
      le32(directory, crc);
      le32(directory, e.zip64 ? 0xFFFFFFFF : std::uint32_t(compressed));
      le32(directory, e.zip64 ? 0xFFFFFFFF : std::uint32_t(size));
      le16(directory, std::uint32_t(e.name.size()));
      le16(directory, std::uint32_t(extra.size()));
      le16(directory, 0);  // comment
      le16(directory, e.disk);
      le16(directory, 0);
      le32(directory, 0);
      le32(directory, e.zip64 ? 0xFFFFFFFF : std::uint32_t(offset));
      directory.insert(directory.end(), e.name.begin(), e.name.end());
      directory.insert(directory.end(), extra.begin(), extra.end());
    }
    // Must be read before the directory is appended, as it is the directory's own start.
    const std::uint64_t cd_offset = out.size();
    out.insert(out.end(), directory.begin(), directory.end());
    const std::uint64_t count = declared_entries.value_or(entries.size());
    // The declared count decides, not the number of entries held, so a falsified 70000 also brings
    // in the ZIP64 records.
    const bool big = zip64_end || count > 0xFFFF;
    if (big) {
      const std::uint64_t record = out.size();
      le32(out, 0x06064b50);
      // Counts the bytes after this field: 2 + 2 + 4 + 4 + 4 × 8 = 44.
      le64(out, 44);
      le16(out, 45);
      le16(out, 45);
      le32(out, disk);
      le32(out, disk);
      le64(out, count);
      le64(out, count);
      le64(out, directory.size());
      le64(out, cd_offset);
      // The locator, which leads a reader coming from the end of the archive back to the record's
      // position.
      le32(out, 0x07064b50);
      le32(out, 0);
      le64(out, record);
      le32(out, zip64_disks);
    }
    le32(out, 0x06054b50);
    le16(out, disk);
    le16(out, disk);
    // Entries on this disk, then in total; both saturated when the ZIP64 record carries the true
    // numbers.
    le16(out, big ? 0xFFFF : std::uint32_t(count));
    le16(out, big ? 0xFFFF : std::uint32_t(count));
    le32(out, big ? 0xFFFFFFFF : std::uint32_t(directory.size()));
    le32(out, big ? 0xFFFFFFFF : std::uint32_t(cd_offset));
    le16(out, std::uint32_t(comment.size()));
    out.insert(out.end(), comment.begin(), comment.end());
    return out;
  }
};

inline Bytes bytes_of(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

}  // namespace imageio::testing::zip
