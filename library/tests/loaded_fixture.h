// A library with one photo open in the editor (the Edit mode, its file not read yet), and the
// few helpers the tests of its panels share: give the photo stored settings, read them back,
// count undo steps.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/photos.h"
#include "library/testing/fixtures.h"
#include "settings/sanitize.h"
#include "settings/settings.h"

namespace photo_app::library::testing {

struct LoadedFixture : LibraryFixture {
  LoadedFixture() {
    photo = add_photo(TestPhoto{.name = "loaded.png"});
    other = add_photo(TestPhoto{.name = "other.png"});
    reload();
    open_in_editor(photo);
  }

  // Stores `s` as the loaded photo's settings (as an earlier session left them) and shows them.
  void seed(settings::Settings s) {
    auto edits = catalog::load_photo(catalog(), photo);
    ASSERT_TRUE(edits);
    settings::sanitize_settings(s);
    edits->settings = s;
    ASSERT_TRUE(catalog::save_photo(catalog(), photo, *edits));
    editor.loaded_photo->settings = std::move(s);
  }

  settings::Settings settings() { return stored(photo).settings; }
  std::size_t steps() const { return editor.library->undo_stack.size(); }
  const ChangeGroup& top() const { return editor.library->undo_stack.back(); }
  void advance_ms(int ms) { host.advance(std::chrono::milliseconds(ms)); }

  // The toast texts shown so far, oldest first.
  std::vector<std::string> toast_texts() const {
    std::vector<std::string> texts;
    for (const Toast& t : host.toasts) texts.push_back(t.message);
    return texts;
  }

  std::int64_t photo = 0;
  std::int64_t other = 0;
};

// Masks with these ids (circles, named after their id).
inline settings::Settings with_masks(const std::vector<std::uint32_t>& ids) {
  settings::Settings s;
  for (const std::uint32_t id : ids) {
    settings::Mask m;
    m.id = id;
    m.name = "Mask " + std::to_string(id);
    s.masks.push_back(m);
  }
  return s;
}

}  // namespace photo_app::library::testing
