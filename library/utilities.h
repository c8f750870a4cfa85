// Small conversions of library data for the title bar and the assistant tools: the name a
// library (or any file) is shown under, photo ids as JSON, and the photos of an id list with
// their paths and develop settings, read one at a time. UI thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/json/value.h"
#include "catalog/catalog.h"
#include "settings/settings.h"

namespace photo_app::library {

// The last component's stem: the part before its last ".", or the whole name when its only
// dot is the first character or it has none ("photos.tarnu" gives "photos", ".hidden" stays,
// "a.b.c" gives "a.b"). A path without a last component (a root, one ending in "..") gives the
// path itself. Bytes that are not UTF-8 become U+FFFD.
std::string file_stem_string(const std::filesystem::path& path);

// null without a list; else an array of the ids in order, as signed integers.
base::json::Value ids_to_json(const std::optional<std::vector<std::int64_t>>& ids);

struct PhotoSummary {
  std::filesystem::path path;
  std::int64_t id = 0;
  settings::Settings settings;
};

// The photos of `ids` in order, each read from the catalogue only when asked for; an id whose
// record cannot be read is skipped without a message. Holds the catalogue by reference.
class PhotoSummaries {
 public:
  PhotoSummaries(catalog::Catalog& catalog, std::vector<std::int64_t> ids)
      : catalog_(&catalog), ids_(std::move(ids)) {}
  // The next readable photo, or none after the last id.
  std::optional<PhotoSummary> next();

 private:
  catalog::Catalog* catalog_;
  std::vector<std::int64_t> ids_;
  std::size_t at_ = 0;
};

PhotoSummaries photo_summaries(std::span<const std::int64_t> ids, catalog::Catalog& catalog);

}  // namespace photo_app::library
