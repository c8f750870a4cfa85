// The Store: the choices that outlive a library (the library opened last, export options and
// presets, the user's looks, the import destination, copied edits, print settings), held by the
// Editor and written whole to "photo.json" in the data folder after every change. The reader
// at start is the window's; this is the value and its writer. UI thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/documents/export_options.h"
#include "settings/documents/looks.h"
#include "settings/documents/print_settings.h"

namespace photo_app::library {

class LibraryHost;

inline constexpr std::string_view kStoreFileName = "photo.json";
inline constexpr std::string_view kStoreLogTarget = "photo_app::store";

// Fields in the order the document writes them.
struct Store {
  std::optional<std::filesystem::path> library;
  settings::Options export_options;  // "export"
  std::vector<settings::Preset> export_presets;
  std::vector<settings::UserLook> looks;
  std::optional<std::filesystem::path> import_folder;
  std::optional<settings::CopiedSettings> copied;
  settings::PrintSettings print;
  friend bool operator==(const Store&, const Store&) = default;
};

// The document: one object with "library", "export", "export_presets", "looks",
// "import_folder", "copied" and "print" in that order, indented two spaces per level, with no
// final line break. Looks and copied settings are written sanitized, so that no NaN becomes a
// null the reader refuses. A path whose bytes are not UTF-8 has no faithful JSON form (a lossy
// one would reopen another folder), so it is written as null and its place ("library",
// "import_folder", "export.folder", "export_presets[2].folder") added to `dropped`.
std::string store_document(const Store& store, std::vector<std::string>* dropped = nullptr);

// Writes the document to data folder/photo.json through photo.json.tmp (created with its
// folder, flushed, renamed over the old file). Without a data folder nothing happens; a failure
// is logged at warn under photo_app::store and leaves the previous photo.json as it was.
void save_store(const Store& store, LibraryHost& host);

}  // namespace photo_app::library
