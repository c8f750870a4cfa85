#include "shell/core/ml/folder.h"

#include <fstream>
#include <system_error>
#include <unordered_set>

#include "base/atomic_file.h"
#include "base/utf8.h"
#include "doc/models/download.h"
#include "doc/models/files.h"
#include "platform/folders.h"
#include "shell/core/app.h"

namespace shell::ml {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxCatalogueNameChars = 96;

// False when the age cannot be found (no metadata, or a time in the future).
bool older_than(const fs::path& path, std::chrono::seconds limit) {
  const auto age = doc::models::file_age(path);
  if (!age) return false;
  // Whole seconds: a file made exactly at the limit still counts as within it.
  return std::chrono::duration_cast<std::chrono::seconds>(*age) > limit;
}

// The catalogue's text when it is a readable file of at most kMaxCatalogueBytes of UTF-8.
std::optional<std::string> read_catalogue(const fs::directory_entry& entry) {
  std::error_code ec;
  const std::uintmax_t size = entry.file_size(ec);
  if (ec || size > kMaxCatalogueBytes) return std::nullopt;
  std::ifstream in(entry.path(), std::ios::binary);
  if (!in) return std::nullopt;
  // One byte more than the limit tells a file that grew since its size was read.
  std::string text(kMaxCatalogueBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return std::nullopt;
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxCatalogueBytes || !base::is_valid_utf8(text)) return std::nullopt;
  return text;
}

}  // namespace

std::string models_folder_name(std::string_view app_id) {
  const std::size_t dot = app_id.rfind('.');
  const std::string_view stem = dot == std::string_view::npos ? app_id : app_id.substr(0, dot);
  return std::string(stem) + ".models";
}

std::optional<fs::path> shared_models_folder() {
  return platform::data_folder(models_folder_name(app().app_id));
}

std::string catalogue_file_name(std::string_view app_id) {
  std::string name;
  std::size_t chars = 0;
  for (std::size_t pos = 0; pos < app_id.size() && chars < kMaxCatalogueNameChars; ++chars) {
    const char32_t c = base::decode_utf8(app_id, pos);
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.';
    name.push_back(kept ? static_cast<char>(c) : '_');
  }
  return name + ".txt";
}

std::string catalogue_text(const doc::models::ModelManifest& manifest) {
  std::string text;
  for (const doc::models::Model& model : manifest.model) {
    text += model.name;
    text += '/';
    text += model.version;
    text += '\n';
  }
  return text;
}

void clean_models_folder(const fs::path& folder, std::string_view app_id,
                         const doc::models::ModelManifest& manifest) {
  std::error_code ec;
  const std::string own = catalogue_text(manifest);
  const fs::path catalogues = folder / kCataloguesFolder;
  fs::create_directories(catalogues, ec);
  (void)base::write_file_atomically(catalogues / catalogue_file_name(app_id), own);

  std::unordered_set<std::string> keep;
  doc::models::collect_line_set(own, keep);
  for (fs::directory_iterator it(catalogues, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    if (older_than(entry.path(), kCatalogueLifetime)) {
      std::error_code removed;
      fs::remove(entry.path(), removed);
    } else if (const auto text = read_catalogue(entry)) {
      doc::models::collect_line_set(*text, keep);
    }
  }

  ec.clear();
  for (fs::directory_iterator it(folder / doc::models::kPartialFolder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (older_than(it->path(), kPartialLifetime)) {
      std::error_code removed;
      fs::remove_all(it->path(), removed);
    }
  }

  std::unordered_set<std::string> names;
  for (const doc::models::Model& model : manifest.model) names.insert(model.name);
  // Each version folder of each model name: a link (to a model folder or inside one) is never
  // followed, and a plain file stays where it is.
  doc::models::walk_model_folders(folder, [&](const fs::directory_entry& entry) {
    const std::string model_name = entry.path().parent_path().filename().string();
    const std::string version = entry.path().filename().string();
    if (!names.contains(model_name) || !base::is_valid_utf8(version)) return;
    if (keep.contains(model_name + "/" + version)) return;
    std::error_code status_ec;
    if (entry.symlink_status(status_ec).type() != fs::file_type::directory) return;
    std::error_code removed;
    fs::remove_all(entry.path(), removed);
  });
}

}  // namespace shell::ml
