/*
 * Loads the Store from photo.json in three steps: the bytes are read under a size limit, parsed
 * strictly, and brought into range. The parser leaves values as written, so the limits have to run
 * after it. A file whose content is refused is renamed before the default Store is returned.
 */
#include "app/store_loader.h"

#include <array>
#include <utility>

#include "app/json_fields.h"
#include "app/small_documents.h"
#include "base/json/reader.h"
#include "catalog/export_helpers.h"
#include "settings/documents/looks.h"
#include "settings/documents/print_settings.h"
#include "settings/read_support.h"
#include "shell/core/app.h"

namespace photo_app {

namespace {

namespace fs = std::filesystem;
namespace rs = settings::read_support;
using base::json::Reader;
using base::json::Token;

// 200 looks of large settings stay far below this; a larger file is not one of ours.
constexpr std::size_t kMaxStoreBytes = std::size_t{64} << 20;

// A key's place here is the index read_field switches on, so the two orders must change together.
constexpr std::array<std::string_view, 7> kKeys{
    "library", "export", "export_presets", "looks", "import_folder", "copied", "print"};

// A null clears the path. It is only peeked at first, so it has to be consumed before returning,
// or the next field would start on it.
rs::Read<void> read_optional_path(Reader& r, std::optional<fs::path>& out) {
  auto p = r.peek();
  if (!p) return rs::propagate(std::move(p.error()));
  if (p->token == Token::Null) {
    (void)r.next();
    out.reset();
    return {};
  }
  auto s = rs::read_string(r);
  if (!s) return rs::propagate(std::move(s.error()));
  out = fs::path(std::move(*s));
  return {};
}

rs::Read<void> read_field(Reader& r, std::size_t i, library::Store& s) {
  switch (i) {
    case 0:
      return read_optional_path(r, s.library);
    case 1:
      return read_into(settings::read_export_options(r), s.export_options);
    case 2:
      return read_into(settings::read_presets(r), s.export_presets);
    case 3:
      return read_into(settings::read_user_looks(r), s.looks);
    case 4:
      return read_optional_path(r, s.import_folder);
    case 5:
      return read_into(settings::read_copied_settings(r), s.copied);
    // Index 6, print, lands here; a key added after it needs a case of its own.
    default:
      return read_into(settings::read_print_settings(r), s.print);
  }
}

}  // namespace

std::optional<library::Store> read_store(std::string_view text) {
  base::json::ReaderOptions options;
  options.max_depth = settings::document_max_depth;
  Reader reader(text, options);
  library::Store store;
  auto read = rs::read_record(reader, kKeys, "struct Store",
                              [&](std::size_t i) { return read_field(reader, i, store); });
  if (!read) return std::nullopt;
  if (!only_white_space_left(reader)) return std::nullopt;
  return store;
}

void apply_start_limits(library::Store& store) {
  settings::apply_store_limits(store.looks, store.export_presets);
  store.export_options = catalog::sanitize_export_options(std::move(store.export_options));
  store.print = settings::print_settings_in_range(store.print);
}

library::Store load_store_at_start() {
  return load_store_at_start(shell::data_dir());
}

library::Store load_store_at_start(const std::optional<fs::path>& data_folder) {
  if (!data_folder) return {};
  const fs::path file = *data_folder / library::kStoreFileName;
  DocumentBytes doc = read_small_document(file, kMaxStoreBytes);
  if (doc.status == DocumentStatus::Read) {
    if (auto store = read_store(doc.bytes)) {
      apply_start_limits(*store);
      // The move is needed because `*store` is an element of the optional, which a plain return
      // would copy.
      return std::move(*store);
    }
  }
  // Read gets this far just when the parser refused the text. Missing has nothing to rename, and a
  // Failed file stays in place because its bytes may be fine.
  if (doc.status == DocumentStatus::Read || doc.status == DocumentStatus::TooLarge) {
    (void)set_aside_broken(file);
  }
  return {};
}

}  // namespace photo_app
