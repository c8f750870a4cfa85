/*
 * Turns the Store into a JSON document and saves it as one file. store_document writes the parts
 * in a fixed order and puts null where a path is not valid UTF-8, noting the place in dropped;
 * save_store logs those places and writes the text. The replacements are made in copies, so the
 * Store in memory keeps its paths.
 */
#include "library/store.h"

#include <span>
#include <utility>

#include <fmt/format.h>

#include "base/atomic_file.h"
#include "base/json/write.h"
#include "base/utf8.h"
#include "library/host.h"
#include "settings/sanitize.h"

namespace photo_app::library {

namespace {

namespace fs = std::filesystem;

// JSON text has to be UTF-8, while a path on this platform may hold other bytes.
bool writable(const fs::path& path) {
  return base::is_valid_utf8(path.native());
}

void write_path(const std::optional<fs::path>& path, std::string_view key, base::json::Writer& w,
                std::vector<std::string>* dropped) {
  // Once the key is out, exactly one value must follow, so both ways through write one. An absent
  // path gives null without a note; an unwritable one gives null and is noted if the caller passed
  // a list.
  w.key(key);
  if (path && writable(*path)) {
    w.string(path->native());
    return;
  }
  if (path && dropped) dropped->emplace_back(key);
  w.null();
}

// The options with a folder that cannot be written taken out (noted under `place`).
const settings::Options& writable_options(const settings::Options& options, std::string place,
                                          settings::Options& scratch,
                                          std::vector<std::string>* dropped) {
  // The result refers either to the caller's options or to scratch, so both must outlive its use.
  // The copy is made only when a folder has to go.
  if (!options.folder || writable(*options.folder)) return options;
  if (dropped) dropped->push_back(std::move(place) + ".folder");
  scratch = options;
  scratch.folder.reset();
  return scratch;
}

}  // namespace

std::string store_document(const Store& store, std::vector<std::string>* dropped) {
  std::string text;
  base::json::Writer w(text, base::json::Layout::Pretty);
  w.begin_object();
  write_path(store.library, "library", w, dropped);

  settings::Options scratch;
  w.key("export");
  // Cannot fail: the only failure, a folder that is not UTF-8, was taken out above.
  (void)settings::write_export_options(
      writable_options(store.export_options, "export", scratch, dropped), w);

  w.key("export_presets");
  std::vector<settings::Preset> cleaned;
  // A view of the store's own list, turned to the cleaned copy only if one was made.
  std::span<const settings::Preset> presets = store.export_presets;
  for (std::size_t i = 0; i < store.export_presets.size(); ++i) {
    const auto& folder = store.export_presets[i].options.folder;
    if (!folder || writable(*folder)) continue;
    // Empty means not copied yet; this line is reached only with at least one preset, so the copy
    // is never empty. If the second of three presets has a bad folder, all three are copied, index
    // 1 loses its folder and "export_presets[1].folder" is noted.
    if (cleaned.empty()) cleaned = store.export_presets;
    cleaned[i].options.folder.reset();
    if (dropped) dropped->push_back(fmt::format("export_presets[{}].folder", i));
  }
  if (!cleaned.empty()) presets = cleaned;
  (void)settings::write_presets(presets, w);

  w.key("looks");
  std::vector<settings::UserLook> looks;
  looks.reserve(store.looks.size());
  for (const auto& look : store.looks) {
    looks.push_back({look.name, settings::sanitized_copy(look.settings), look.groups});
  }
  settings::write_user_looks(looks, w);

  write_path(store.import_folder, "import_folder", w, dropped);

  if (store.copied) {
    settings::write_copied_settings(
        settings::CopiedSettings{settings::sanitized_copy(store.copied->settings),
                                 store.copied->groups},
        w);
  } else {
    settings::write_copied_settings(std::nullopt, w);
  }
  settings::write_print_settings(store.print, w);
  w.end_object();
  return text;
}

void save_store(const Store& store, LibraryHost& host) {
  const std::optional<fs::path> data = host.data_folder();
  // Without a data folder nothing is written and nothing is logged.
  if (!data) return;
  std::vector<std::string> dropped;
  const std::string text = store_document(store, &dropped);
  for (const auto& place : dropped) {
    host.log(LogLevel::Warn, kStoreLogTarget,
             fmt::format("{} in photo.json written as null: its path is not valid UTF-8", place));
  }
  const fs::path target = *data / kStoreFileName;
  // A failed write is only logged, so callers such as start_print carry on without knowing.
  if (auto written = base::write_document_atomically(target, text, base::ParentFolder::Create);
      !written) {
    host.log(LogLevel::Warn, kStoreLogTarget,
             fmt::format("could not save photo.json: {}", written.error().message()));
  }
}

}  // namespace photo_app::library
