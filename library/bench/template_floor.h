// What the edit template's benchmarks share: a filled library open in an Editor, and the
// template's catalogue, settings and sidecar calls for one step of one photo, back to back
// without the template around them (the floor the template's steps are measured against).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "catalog/bench/catalog_fill.h"
#include "catalog/catalog.h"
#include "catalog/photos.h"
#include "catalog/xmp_write.h"
#include "library/editor_state.h"
#include "library/host.h"
#include "library/navigation.h"
#include "library/photo_list.h"
#include "library/sidecars.h"
#include "settings/sanitize.h"
#include "settings/settings.h"

namespace photo_app::library::bench {

// A library of `photos` filled as catalog/bench fills them, in `folder`, open in `editor` with
// its photo list loaded. False (with a message) when it cannot be made.
inline bool open_filled_library(const catalog::fill::TempLibrary& folder, EditorState& editor,
                                LibraryHost& host, int photos) {
  auto opened =
      catalog::open_or_create_catalog(folder.folder() / "Bench.tarnu", catalog_options(host));
  if (!opened) return false;
  catalog::fill::FillRecipe recipe{.photos = photos};
  recipe.root = (folder.folder() / "pictures").string();
  if (auto filled = catalog::fill::fill_catalog(*opened, recipe); !filled) {
    fmt::print(stderr, "filling the library failed: {}\n", filled.error().message());
    return false;
  }
  editor.library.emplace(fresh_library(std::move(*opened), SortOrder::TakenNewest));
  reload_sources(*editor.library, host);
  return true;
}

// `photo` alone, current and selected, open in Edit mode as a step finds it, with sidecars
// written or not. `Host` is the test host, whose preferences a bench sets.
template <class Host>
inline void open_in_edit_mode(EditorState& editor, Host& host, std::int64_t photo, bool sidecars) {
  host.prefs.sidecars = sidecars;
  editor.mode = Mode::Edit;
  editor.library->current = photo;
  editor.library->selection = {photo};
  editor.loaded_photo =
      open_loaded_photo(*catalog::read_photo(editor.library->catalog, photo), host);
}

// The settings the previous step saved, with their text, as the template keeps them.
struct LastSaved {
  std::string text;
  std::optional<settings::Settings> value;
  catalog::KnownSettings known() const {
    return value ? catalog::KnownSettings{.text = text, .value = &*value}
                 : catalog::KnownSettings{};
  }
};

// The template's catalogue, settings and sidecar calls for one step of `photo`, alone.
template <class Change>
inline void floor_step(catalog::Catalog& catalog, std::int64_t photo, bool sidecars,
                       LastSaved& last, Change change) {
  auto before = catalog::load_photo(catalog, photo, last.known());
  catalog::PhotoEdits after = *before;
  change(after.settings);
  settings::sanitize_settings(after.settings);
  benchmark::DoNotOptimize(after.settings == before->settings);
  auto text = catalog::save_photo_text(catalog, photo, after);
  // The row's refresh, whose read also gives the sidecar its values and the loaded photo its
  // settings, the ones just saved rather than the text parsed again.
  auto record = catalog::read_photo(catalog, photo, {.text = *text, .value = &after.settings});
  // The sidecar takes the text saved, as the template hands it over.
  const catalog::StoredDevelop develop{.value = &record->settings, .text = *text};
  if (sidecars)
    (void)catalog::store_sidecar(record->path, sidecar_values(*record, false), &develop);
  benchmark::DoNotOptimize(record);
  last.text = std::move(*text);
  last.value = settings::clone_settings(after.settings);
}

}  // namespace photo_app::library::bench
