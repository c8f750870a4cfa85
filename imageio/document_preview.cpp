/*
 * Opens the bytes as a zip archive, settles from its first entry whether they are a known
 * container, and only then looks up and unpacks the preview. read_thumbnail carries that sequence,
 * with read_up_to as the bounded read behind both entries; read_document_thumbnail wraps it and
 * turns allocation failures into errors. The declared preview size is checked before memory is
 * reserved for it, and compared with the unpacked length afterwards.
 */
#include "imageio/document_preview.h"

#include <fmt/format.h>

#include <new>
#include <stdexcept>
#include <string_view>

#include "base/utf8.h"
#include "imageio/zip_archive.h"

namespace imageio {

namespace {

constexpr std::string_view kMimetypeName = "mimetype";
constexpr std::string_view kThumbnailName = "thumbnail.png";
constexpr std::string_view kTypePrefix = "application/x-velko-";
constexpr std::string_view kTypeSuffix = "+zip";
constexpr std::uint64_t kMaxMimetype = 128;
// Previews up to this size are read whatever their packing.
constexpr std::uint64_t kRatioFree = 1 << 20;

using Bytes = std::vector<std::uint8_t>;
using PreviewResult = base::Result<std::optional<Bytes>, ContainerError>;

ContainerError not_a_document() {
  return {ContainerError::Kind::NotADocument, {}};
}
ContainerError unreadable(std::string text) {
  return {ContainerError::Kind::EntryUnreadable, std::move(text)};
}
ContainerError limit(std::string text) {
  return {ContainerError::Kind::LimitExceeded, std::move(text)};
}

// A malformed sequence is the only thing that decodes as a one-byte U+FFFD.
bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const base::Utf8Char d = base::decode_utf8_at(s, i);
    if (d.c == base::kReplacementCharacter && d.length == 1) return false;
    i += d.length;
  }
  return true;
}

// Reads until `limit` bytes are in `out` or the content ends.
ZipResult<void> read_up_to(ZipEntryReader& reader, Bytes& out, std::uint64_t limit) {
  std::uint8_t chunk[16384];
  while (out.size() < limit) {
    // Never zero, because the loop condition keeps out.size() below limit. With full reads, a
    // limit of 16385 takes 16384 bytes, then 1.
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, limit - out.size()));
    auto got = reader.read(std::span<std::uint8_t>(chunk, want));
    if (!got) return base::fail(got.error());
    // The end of the content is no error here, so a caller that needs an exact length has to
    // compare out.size() itself.
    if (*got == 0) break;
    out.insert(out.end(), chunk, chunk + *got);
  }
  return {};
}

// The 20-byte prefix holds no '+', so it cannot overlap the 4-byte suffix: the shortest text
// accepted is 24 bytes, with nothing between the two.
bool is_container_type(const Bytes& content) {
  const std::string_view text(reinterpret_cast<const char*>(content.data()), content.size());
  return valid_utf8(text) && text.size() >= kTypePrefix.size() && text.starts_with(kTypePrefix) &&
         text.ends_with(kTypeSuffix);
}

PreviewResult read_thumbnail(std::span<const std::uint8_t> bytes, const ContainerLimits& limits) {
  auto archive = ZipArchive::open(bytes, limits.max_entries);
  if (!archive) {
    if (archive.error().kind == ZipError::Kind::TooManyEntries)
      return base::fail(limit(archive.error().text));
    return base::fail(not_a_document());
  }
  // Entry 0 is taken unconditionally below, so an empty archive has to leave here.
  if (archive->entry_count() == 0) return base::fail(not_a_document());

  const ZipEntry& type = archive->entry(0);
  auto type_reader = archive->open_entry(0);
  if (!type_reader) return base::fail(not_a_document());
  if (type.name != kMimetypeName || type.method != kZipStored || type.size > kMaxMimetype)
    return base::fail(not_a_document());
  Bytes content;
  if (!read_up_to(*type_reader, content, kMaxMimetype + 1)) return base::fail(not_a_document());
  if (!is_container_type(content)) return base::fail(not_a_document());

  const auto index = archive->find(kThumbnailName);
  // A container without a preview is a success holding an empty optional, not an error.
  if (!index) return std::optional<Bytes>{};
  auto reader = archive->open_entry(*index);
  if (!reader) return base::fail(unreadable(reader.error().text));
  const ZipEntry& entry = archive->entry(*index);
  const std::uint64_t s = entry.size;
  // A stored size of 0 counts as 1, which keeps the divisions below defined.
  const std::uint64_t c = entry.compressed_size == 0 ? 1 : entry.compressed_size;
  if (s > limits.max_thumbnail_bytes)
    return base::fail(limit(fmt::format("{} unpacks to {} bytes", kThumbnailName, s)));
  // Whole-number division: at a limit of 1000, 2097152 bytes from 2096 give 1000 and pass, while
  // the same from 2000 give 1048 and fail.
  if (s > kRatioFree && s / c > limits.max_unpack_ratio)
    return base::fail(limit(fmt::format("{} is packed {} to 1", kThumbnailName, s / c)));

  Bytes preview;
  try {
    // Reserved after the limit checks, so a declared size cannot ask for more than
    // max_thumbnail_bytes. A failure is caught here to be reported as LimitExceeded; the outer
    // handler would make it NotADocument.
    preview.reserve(static_cast<std::size_t>(s));
  } catch (const std::bad_alloc&) {
    return base::fail(limit(fmt::format("{} does not fit in memory", kThumbnailName)));
  } catch (const std::length_error&) {
    return base::fail(limit(fmt::format("{} does not fit in memory", kThumbnailName)));
  }
  // One byte past the declared size, so that a longer content shows itself.
  const std::uint64_t cap = s == UINT64_MAX ? s : s + 1;
  if (auto ok = read_up_to(*reader, preview, cap); !ok)
    return base::fail(unreadable(fmt::format("{}: {}", kThumbnailName, ok.error().text)));
  // Catches both directions: for a declared 100 the cap is 101, so 150 bytes of content stop at
  // 101 and 80 end at 80.
  if (preview.size() != s)
    return base::fail(unreadable(fmt::format("{} is not the size it claims", kThumbnailName)));
  return std::optional<Bytes>(std::move(preview));
}

}  // namespace

std::string ContainerError::message() const {
  return kind == Kind::NotADocument ? std::string("not a document") : text;
}

PreviewResult read_document_thumbnail(std::span<const std::uint8_t> bytes,
                                      const ContainerLimits& limits) {
  // The index of a large archive is the one allocation that grows with the file.
  try {
    return read_thumbnail(bytes, limits);
  } catch (const std::bad_alloc&) {
    return base::fail(not_a_document());
  } catch (const std::length_error&) {
    return base::fail(not_a_document());
  }
}

}  // namespace imageio
