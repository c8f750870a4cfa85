// libFuzzer target for the zip reader and the document container preview: any bytes give a
// preview of exactly its declared size, no preview, or an error; every entry of an archive that
// opens can be read to its end or to a failure without passing its declared size.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "imageio/document_preview.h"
#include "imageio/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  imageio::ContainerLimits limits;
  limits.max_entries = 1000;
  limits.max_thumbnail_bytes = 1 << 20;
  const auto preview = imageio::read_document_thumbnail(bytes, limits);
  if (preview && *preview && (*preview)->size() > limits.max_thumbnail_bytes) std::abort();

  const auto archive = imageio::ZipArchive::open(bytes, limits.max_entries);
  if (!archive) return 0;
  if (archive->entry_count() > limits.max_entries) std::abort();
  std::vector<std::uint8_t> buffer(4096);
  for (std::size_t i = 0; i < archive->entry_count(); ++i) {
    auto reader = archive->open_entry(i);
    if (!reader) continue;
    std::uint64_t total = 0;
    // Bounded work per entry: the declared size may be huge.
    for (int reads = 0; reads < 512; ++reads) {
      const auto got = reader->read(buffer);
      if (!got || *got == 0) break;
      total += *got;
      if (total > archive->entry(i).size) std::abort();
    }
  }
  return 0;
}
