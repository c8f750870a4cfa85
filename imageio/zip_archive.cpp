/*
 * Finds a zip archive's directory from its end, lists the entries and decompresses them on demand.
 * ZipArchive::open takes the directory's place from read_end_records and walks it once, with
 * read_zip64_extra supplying values too large for 32 bits. open_entry then follows an entry's
 * offset to its local header and prepares a Decoder over the compressed bytes.
 * ZipEntryReader::read pulls from that Decoder, which tracks the input position, while read itself
 * keeps the running CRC-32 and the count of bytes delivered. Sizes, method and CRC-32 come from
 * the central directory, not from the local header.
 */
#include "imageio/zip_archive.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

namespace imageio {

namespace {

using ByteSpan = std::span<const std::uint8_t>;

// Fixed parts of the records only; names, extra fields and comments of variable length follow
// them.
constexpr std::size_t kEndRecord = 22;
constexpr std::size_t kZip64Locator = 20;
constexpr std::size_t kZip64EndRecord = 56;
constexpr std::size_t kCentralHeader = 46;
constexpr std::size_t kLocalHeader = 30;
constexpr std::size_t kMaxComment = 0xFFFF;
// zstd frames may ask for a window of up to 2 GiB; 32 MiB is plenty for anything a document
// keeps beside its content, and bounds what a hostile frame makes the decoder allocate.
constexpr int kZstdWindowLogMax = 25;
// zlib counts in 32-bit units.
constexpr std::size_t kFeed = std::size_t{1} << 30;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters. The caller
// makes sure that the bytes are there.
std::uint16_t le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
std::uint64_t le64(const std::uint8_t* p) {
  return std::uint64_t{le32(p)} | std::uint64_t{le32(p + 4)} << 32;
}

// Subtracts rather than adding to at, which comes from the file and could wrap near the top of 64
// bits. The signature is read only once four bytes are known to be there.
bool has_signature(ByteSpan bytes, std::uint64_t at, std::uint32_t signature) {
  return at <= bytes.size() && bytes.size() - at >= 4 && le32(bytes.data() + at) == signature;
}

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;

// Damaged condemns the whole archive and comes from open; Unreadable concerns a single entry, and
// the others can still be opened.
ZipError damaged(std::string text) {
  return {ZipError::Kind::Damaged, std::move(text)};
}
ZipError unreadable(std::string text) {
  return {ZipError::Kind::Unreadable, std::move(text)};
}

// Filled from either form of end record. Once read_end_records returns it, offset + size <= end
// holds, so open can cut the directory out without further checks.
struct Directory {
  std::uint64_t entries = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
  std::uint64_t end = 0;  // where the end records begin: the directory must lie before it
};

ZipResult<Directory> read_end_records(ByteSpan bytes) {
  if (bytes.size() < kEndRecord) return base::fail(damaged("no end of central directory record"));
  // The end record stands last, followed only by its comment; the nearest one to the end
  // whose comment fits is taken.
  const std::size_t last = bytes.size() - kEndRecord;
  // A comment has at most 65535 bytes, so the record cannot begin earlier than this; the scan
  // stays short even in a huge file.
  const std::size_t first = last > kMaxComment ? last - kMaxComment : 0;
  std::optional<std::size_t> found;
  // The test comes before the decrement: p runs from last down to first inclusive and cannot wrap
  // into the body when first is 0.
  for (std::size_t p = last + 1; p-- > first;) {
    if (le32(bytes.data() + p) != kEndSignature) continue;
    // The signature may also occur by chance within a comment. Such a match is dropped when the
    // comment length read from it would run past the end of the file.
    if (p + kEndRecord + le16(bytes.data() + p + 20) <= bytes.size()) {
      found = p;
      break;
    }
  }
  if (!found) return base::fail(damaged("no end of central directory record"));
  const std::uint8_t* e = bytes.data() + *found;
  Directory d;
  d.end = *found;

  // The ZIP64 locator stands directly before the end record. Its presence alone decides which
  // record is used, whatever the 16- and 32-bit fields hold.
  if (*found >= kZip64Locator &&
      has_signature(bytes, *found - kZip64Locator, kZip64LocatorSignature)) {
    const std::uint8_t* l = bytes.data() + *found - kZip64Locator;
    const std::uint32_t record_disk = le32(l + 4);
    const std::uint64_t record = le64(l + 8);
    const std::uint32_t disks = le32(l + 16);
    if (record_disk != 0 || disks > 1)
      return base::fail(damaged("the archive spans several disks"));
    const std::uint64_t locator_at = *found - kZip64Locator;
    // The first test keeps the subtraction in the second from wrapping. Together they leave 56
    // bytes between record and locator, which covers the reads up to z + 56 below.
    if (record > locator_at || locator_at - record < kZip64EndRecord ||
        !has_signature(bytes, record, kZip64EndSignature))
      return base::fail(damaged("the ZIP64 end of central directory record is missing"));
    const std::uint8_t* z = bytes.data() + record;
    const std::uint32_t disk = le32(z + 16);
    const std::uint32_t directory_disk = le32(z + 20);
    const std::uint64_t on_disk = le64(z + 24);
    d.entries = le64(z + 32);
    d.size = le64(z + 40);
    d.offset = le64(z + 48);
    d.end = record;
    if (disk != 0 || directory_disk != 0 || on_disk != d.entries)
      return base::fail(damaged("the archive spans several disks"));
  } else {
    const std::uint16_t disk = le16(e + 4);
    const std::uint16_t directory_disk = le16(e + 6);
    const std::uint16_t on_disk = le16(e + 8);
    d.entries = le16(e + 10);
    d.size = le32(e + 12);
    d.offset = le32(e + 16);
    if (disk != 0 || directory_disk != 0 || on_disk != d.entries)
      return base::fail(damaged("the archive spans several disks"));
  }
  // Once offset <= end is known, end - offset cannot wrap. Both values are then below the size of
  // the bytes in memory, so the later casts to size_t lose nothing.
  if (d.offset > d.end || d.size > d.end - d.offset)
    return base::fail(damaged("the central directory lies outside the archive"));
  // Dividing avoids the overflow that entries × 46 could have. For example, 4599 bytes hold at
  // most 99 entries, so a claim of 100 fails here, before open reserves memory for them.
  if (d.entries > d.size / kCentralHeader)
    return base::fail(damaged("the central directory is shorter than its entries"));
  return d;
}

// The ZIP64 values of an entry whose 32-bit fields are saturated, in their fixed order.
ZipResult<void> read_zip64_extra(ByteSpan extra, ZipEntry& entry, bool need_size,
                                 bool need_compressed, bool need_offset, bool need_disk,
                                 std::uint32_t& disk) {
  std::size_t p = 0;
  // The extra field is a row of blocks, each with a 2-byte id, a 2-byte length and its data. p
  // never passes the end, so the subtraction cannot wrap.
  while (extra.size() - p >= 4) {
    const std::uint16_t id = le16(extra.data() + p);
    const std::uint16_t length = le16(extra.data() + p + 2);
    p += 4;
    // A block longer than what remains ends the search, and the ZIP64 values count as missing.
    if (length > extra.size() - p) break;
    if (id == 0x0001) {
      const ByteSpan field = extra.subspan(p, length);
      std::size_t q = 0;
      // Takes the next value and advances only when it is complete. Only saturated fields have a
      // value here: when size and offset are needed but the compressed size is not, size is at
      // byte 0 and offset at byte 8. The short-circuit conditions below must therefore keep their
      // order.
      const auto next = [&](std::size_t width, std::uint64_t& out) {
        if (field.size() - q < width) return false;
        out = width == 8 ? le64(field.data() + q) : le32(field.data() + q);
        q += width;
        return true;
      };
      std::uint64_t disk64 = 0;
      if ((need_size && !next(8, entry.size)) ||
          (need_compressed && !next(8, entry.compressed_size)) ||
          (need_offset && !next(8, entry.local_offset)) || (need_disk && !next(4, disk64)))
        return base::fail(damaged("a ZIP64 extra field is cut short"));
      if (need_disk) disk = static_cast<std::uint32_t>(disk64);
      return {};
    }
    p += length;
  }
  // Reached when a field is saturated but no ZIP64 block was found: the placeholder must not pass
  // for a real size or offset.
  return base::fail(damaged("a ZIP64 extra field is missing"));
}

}  // namespace

ZipResult<ZipArchive> ZipArchive::open(std::span<const std::uint8_t> bytes,
                                       std::uint64_t max_entries) {
  auto directory = read_end_records(bytes);
  if (!directory) return base::fail(directory.error());
  const Directory& d = *directory;
  // Comes before the reserve, so the caller's limit also bounds the memory taken for the list.
  if (d.entries > max_entries)
    return base::fail(
        ZipError{ZipError::Kind::TooManyEntries, fmt::format("{} entries", d.entries)});

  ZipArchive archive;
  archive.bytes_ = bytes;
  // At most one entry per 46 bytes of the directory, which lies inside the file.
  archive.entries_.reserve(static_cast<std::size_t>(d.entries));
  const ByteSpan cd =
      bytes.subspan(static_cast<std::size_t>(d.offset), static_cast<std::size_t>(d.size));
  std::size_t p = 0;
  for (std::uint64_t i = 0; i < d.entries; ++i) {
    // p moves on only after the whole entry was found to fit, so it stays within cd and the
    // subtraction cannot wrap.
    if (cd.size() - p < kCentralHeader)
      return base::fail(damaged("a central directory entry is cut short"));
    const std::uint8_t* h = cd.data() + p;
    if (le32(h) != kCentralSignature)
      return base::fail(damaged("a central directory entry has a bad signature"));
    ZipEntry e;
    e.flags = le16(h + 8);
    e.method = le16(h + 10);
    e.crc32 = le32(h + 16);
    e.compressed_size = le32(h + 20);
    e.size = le32(h + 24);
    const std::size_t name_length = le16(h + 28);
    const std::size_t extra_length = le16(h + 30);
    const std::size_t comment_length = le16(h + 32);
    std::uint32_t disk = le16(h + 34);
    e.local_offset = le32(h + 42);
    // Three 16-bit lengths cannot overflow a size_t. This check covers the name, the extra field
    // and the step to the next entry.
    if (cd.size() - p - kCentralHeader < name_length + extra_length + comment_length)
      return base::fail(damaged("a central directory entry is cut short"));
    // A view into the archive, not a copy: the name is valid only as long as the caller's bytes.
    e.name = std::string_view(reinterpret_cast<const char*>(h + kCentralHeader), name_length);
    // All bits set means that the real value stands in the ZIP64 extra field. The flags are taken
    // before read_zip64_extra overwrites the fields in place.
    const bool need_size = e.size == 0xFFFFFFFF;
    const bool need_compressed = e.compressed_size == 0xFFFFFFFF;
    const bool need_offset = e.local_offset == 0xFFFFFFFF;
    const bool need_disk = disk == 0xFFFF;
    if (need_size || need_compressed || need_offset || need_disk) {
      const ByteSpan extra = cd.subspan(p + kCentralHeader + name_length, extra_length);
      if (auto ok =
              read_zip64_extra(extra, e, need_size, need_compressed, need_offset, need_disk, disk);
          !ok)
        return base::fail(ok.error());
    }
    // Tested only now because 0xFFFF is a placeholder until the ZIP64 value has replaced it.
    if (disk != 0) return base::fail(damaged("the archive spans several disks"));
    archive.entries_.push_back(e);
    p += kCentralHeader + name_length + extra_length + comment_length;
  }
  return archive;
}

// Compares byte for byte in a linear scan, so each lookup costs time in proportion to the number
// of entries.
std::optional<std::size_t> ZipArchive::find(std::string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return i;
  return std::nullopt;
}

// The decoding state of one entry. It lives on the heap so that it keeps its address when the
// reader moves: zlib's inner state points back to its z_stream, and a moved z_stream would be
// rejected.
struct ZipEntryReader::Decoder {
  std::uint16_t method = kZipStored;
  ByteSpan input;
  std::size_t position = 0;  // of input consumed (stored, zstd) or handed to zlib (deflate)
  std::uint64_t declared = 0;
  std::uint64_t produced = 0;
  std::uint32_t expected_crc = 0;
  std::uint32_t crc = 0;
  // Set when the decoder sees the end of its data, which may be one call after the last byte came
  // out.
  bool ended = false;
  std::optional<ZipError> failure;
  z_stream z{};
  // True only after inflateInit2 succeeded, so the destructor ends no stream that was never
  // started.
  bool inflating = false;
  ZSTD_DStream* zstd = nullptr;

  ~Decoder() {
    if (inflating) inflateEnd(&z);
    if (zstd) ZSTD_freeDStream(zstd);
  }

  // At least one byte into out (n ≥ 1), or none when the data has ended.
  ZipResult<std::size_t> produce(std::uint8_t* out, std::size_t n) {
    switch (method) {
      case kZipStored: {
        // Since n ≥ 1, a count of 0 can only mean that the input is used up. The call that copies
        // the last bytes leaves ended false.
        const std::size_t got = std::min(n, input.size() - position);
        std::memcpy(out, input.data() + position, got);
        position += got;
        if (got == 0) ended = true;
        return got;
      }
      case kZipDeflate: {
        z.next_out = out;
        z.avail_out = static_cast<uInt>(std::min(n, kFeed));
        for (;;) {
          // Refills only when zlib has used up the previous piece. Input beyond 1 GiB is handed
          // over in several pieces, as avail_in has 32 bits.
          if (z.avail_in == 0 && position < input.size()) {
            const std::size_t chunk = std::min(kFeed, input.size() - position);
            z.next_in = const_cast<Bytef*>(input.data() + position);
            z.avail_in = static_cast<uInt>(chunk);
            position += chunk;
          }
          const int status = inflate(&z, Z_NO_FLUSH);
          const std::size_t got = static_cast<std::size_t>(z.next_out - out);
          if (status == Z_STREAM_END) {
            ended = true;
            return got;
          }
          // Z_OK without output means that only input was consumed, such as a block header.
          // Returning 0 here would look like the end of the data, so the loop goes on.
          if (status == Z_OK) {
            if (got > 0) return got;
            continue;
          }
          // zlib reports Z_BUF_ERROR when it can make no progress; with no input left, the stream
          // was cut before its end marker.
          if (status == Z_BUF_ERROR && z.avail_in == 0 && position == input.size())
            return base::fail(unreadable("the compressed data ends early"));
          return base::fail(unreadable("the deflate data is damaged"));
        }
      }
      case kZipZstd: {
        ZSTD_inBuffer in{input.data(), input.size(), position};
        ZSTD_outBuffer o{out, n, 0};
        for (;;) {
          const std::size_t status = ZSTD_decompressStream(zstd, &o, &in);
          position = in.pos;
          if (ZSTD_isError(status)) return base::fail(unreadable("the zstd data is damaged"));
          // A status of 0 ends one frame only. Input left after it begins another frame, so the
          // entry ends when both conditions hold.
          if (status == 0 && in.pos == in.size) {
            ended = true;
            return o.pos;
          }
          if (o.pos > 0) return o.pos;
          // No output with room left and all input used: the frame is cut short.
          if (in.pos == in.size) return base::fail(unreadable("the compressed data ends early"));
        }
      }
      default:
        return base::fail(unreadable("unsupported compression method"));
    }
  }

  ZipResult<void> finish() {
    ended = true;
    if (crc != expected_crc) return base::fail(unreadable("the content does not match its CRC-32"));
    return {};
  }
};

// Defaulted here rather than in the header, because the unique_ptr needs the complete Decoder to
// destroy it.
ZipEntryReader::ZipEntryReader(ZipEntryReader&&) noexcept = default;
ZipEntryReader& ZipEntryReader::operator=(ZipEntryReader&&) noexcept = default;
ZipEntryReader::~ZipEntryReader() = default;

// Callers should read until they get 0. A stored entry of 5 bytes read into 8 gives 5 with the end
// not yet seen; only the next call, with nothing left, probes for the end, checks the CRC-32 and
// returns 0.
ZipResult<std::size_t> ZipEntryReader::read(std::span<std::uint8_t> out) {
  Decoder& d = *decoder_;
  if (d.failure) return base::fail(*d.failure);
  // Keeps the error so that later calls repeat it instead of going on with a broken decoder.
  const auto fail = [&](ZipError error) -> ZipResult<std::size_t> {
    d.failure = error;
    return base::fail(std::move(error));
  };
  // Ended means the CRC-32 was checked: a mismatch is a failure kept above.
  if (d.ended || out.empty()) return 0;
  const std::uint64_t left = d.declared - d.produced;
  if (left == 0) {
    // Everything declared is here: the data must end now, without one byte more.
    std::uint8_t probe = 0;
    // The probe byte stays out of the caller's buffer. An entry declared empty comes here on its
    // first read.
    while (!d.ended) {
      auto got = d.produce(&probe, 1);
      if (!got) return fail(got.error());
      if (*got > 0) return fail(unreadable("the entry holds more data than it declares"));
    }
    if (auto ok = d.finish(); !ok) return fail(ok.error());
    return 0;
  }
  // Capped at what is still declared, so produced cannot exceed declared and left cannot wrap.
  const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), left));
  auto got = d.produce(out.data(), room);
  if (!got) return fail(got.error());
  d.crc = static_cast<std::uint32_t>(crc32_z(d.crc, out.data(), *got));
  d.produced += *got;
  // When the end came along with these bytes, the CRC-32 is checked before their count is
  // returned, so a mismatch fails this very read.
  if (d.ended) {
    if (auto ok = d.finish(); !ok) return fail(ok.error());
  }
  return *got;
}

ZipResult<ZipEntryReader> ZipArchive::open_entry(std::size_t index) const {
  const ZipEntry& e = entries_[index];
  if (e.encrypted()) return base::fail(unreadable("the entry is encrypted"));
  if (e.method != kZipStored && e.method != kZipDeflate && e.method != kZipZstd)
    return base::fail(unreadable(fmt::format("compression method {} is not supported", e.method)));
  // has_signature proves that the offset lies inside the file, which makes the subtraction after
  // it valid.
  if (!has_signature(bytes_, e.local_offset, kLocalSignature) ||
      bytes_.size() - e.local_offset < kLocalHeader)
    return base::fail(unreadable("the entry's local header is missing"));
  const std::uint8_t* h = bytes_.data() + e.local_offset;
  // The local header has its own name and extra lengths, and its extra field may differ from the
  // central one. With an offset of 100, a name of 8 and an extra field of 4, the data starts at
  // 100 + 30 + 8 + 4 = 142.
  const std::uint64_t start = e.local_offset + kLocalHeader + le16(h + 26) + le16(h + 28);
  if (start > bytes_.size() || e.compressed_size > bytes_.size() - start)
    return base::fail(unreadable("the entry's data runs past the end of the archive"));

  ZipEntryReader reader;
  reader.decoder_ = std::make_unique<ZipEntryReader::Decoder>();
  ZipEntryReader::Decoder& d = *reader.decoder_;
  d.method = e.method;
  d.input =
      bytes_.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(e.compressed_size));
  d.declared = e.size;
  d.expected_crc = e.crc32;
  d.crc = static_cast<std::uint32_t>(crc32_z(0, nullptr, 0));
  if (e.method == kZipDeflate) {
    // A negative window size selects raw deflate, which is what zip stores; with a positive one
    // zlib would look for its own header and fail.
    if (inflateInit2(&d.z, -MAX_WBITS) != Z_OK)
      return base::fail(unreadable("the deflate decoder cannot start"));
    d.inflating = true;
  } else if (e.method == kZipZstd) {
    d.zstd = ZSTD_createDStream();
    if (!d.zstd ||
        ZSTD_isError(ZSTD_DCtx_setParameter(d.zstd, ZSTD_d_windowLogMax, kZstdWindowLogMax)))
      return base::fail(unreadable("the zstd decoder cannot start"));
  }
  return reader;
}

}  // namespace imageio
