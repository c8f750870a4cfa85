/*
 * Turns paths, id lists and catalogue records into the forms that callers display or pass on,
 * reading photos lazily through PhotoSummaries.
 */
#include "library/utilities.h"

#include <utility>

#include "base/utf8.h"
#include "catalog/photos.h"

namespace photo_app::library {

std::string file_stem_string(const std::filesystem::path& path) {
  // The last named component: separators at the end and "." components name nothing.
  std::optional<std::string> name;
  // For "/a/photos.tarnu/" the elements are "a", "photos.tarnu" and an empty one, so name ends as
  // "photos.tarnu" and the result is "photos".
  for (const auto& element : path.relative_path()) {
    const std::string& text = element.native();
    if (text.empty() || text == ".") continue;
    name = text;
  }
  if (!name || *name == "..") return base::to_valid_utf8(path.native());
  const std::size_t dot = name->rfind('.');
  if (dot == std::string::npos || dot == 0) return base::to_valid_utf8(*name);
  return base::to_valid_utf8(std::string_view(*name).substr(0, dot));
}

// Keeps "no list" (null) apart from "an empty list" (an empty array).
base::json::Value ids_to_json(const std::optional<std::vector<std::int64_t>>& ids) {
  if (!ids) return base::json::Value();
  base::json::Array array;
  array.reserve(ids->size());
  for (std::int64_t id : *ids) array.emplace_back(id);
  return base::json::Value(std::move(array));
}

std::optional<PhotoSummary> PhotoSummaries::next() {
  while (at_ < ids_.size()) {
    // The position moves on before the read, so an unreadable id is not tried again.
    const std::int64_t id = ids_[at_++];
    auto record = catalog::read_photo(*catalog_, id);
    if (!record) continue;
    return PhotoSummary{std::move(record->path), id, std::move(record->settings)};
  }
  return std::nullopt;
}

// The ids are copied and need not outlive the call; the catalogue must outlive the result.
PhotoSummaries photo_summaries(std::span<const std::int64_t> ids, catalog::Catalog& catalog) {
  return PhotoSummaries(catalog, std::vector<std::int64_t>(ids.begin(), ids.end()));
}

}  // namespace photo_app::library
