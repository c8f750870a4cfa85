// Test fixtures of library operations: an Editor with a FakeHost and an open library in a
// fresh folder, photos written at test time as small picture files with their catalogue rows,
// and catalogues of any size through the fill the benchmarks use.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/tests/temp_folder.h"
#include "catalog/bench/catalog_fill.h"
#include "catalog/catalog.h"
#include "catalog/lists.h"
#include "catalog/photos.h"
#include "imageio/export_encoder.h"
#include "library/editor_state.h"
#include "library/host.h"
#include "library/navigation.h"
#include "library/photo_list.h"
#include "library/testing/fake_host.h"

namespace photo_app::library::testing {

namespace fs = std::filesystem;

// A width × height picture of a smooth ramp (so every pixel differs a little), written to
// `path`: a PNG unless another format is asked for, with an EXIF block when one is given.
inline void write_picture(const fs::path& path, std::uint32_t width, std::uint32_t height,
                          imageio::ImageFormat format = imageio::ImageFormat::Png,
                          std::optional<imageio::Bytes> exif = std::nullopt) {
  std::vector<std::uint8_t> rgb(std::size_t{width} * height * 3);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = &rgb[(std::size_t{y} * width + x) * 3];
      p[0] = static_cast<std::uint8_t>(x * 255 / std::max<std::uint32_t>(width - 1, 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / std::max<std::uint32_t>(height - 1, 1));
      p[2] = 128;
    }
  }
  imageio::PixelBuffer pixels{imageio::Samples(std::move(rgb)), width, height, false,
                              imageio::ColourModel::Rgb};
  imageio::EncodeOptions options;
  options.exif = std::move(exif);
  auto bytes = imageio::encode_image(pixels, format, options);
  ASSERT_TRUE(bytes) << bytes.error().message();
  fs::create_directories(path.parent_path());
  base::testing::write_text(path, std::string(bytes->begin(), bytes->end()));
}

// One photo of a fixture library.
struct TestPhoto {
  std::string name = "photo.png";
  std::uint32_t width = 8;
  std::uint32_t height = 6;
  std::string taken;  // "%Y-%m-%dT%H:%M:%S", or empty
  std::uint8_t rating = 0;
  Flag flag = Flag::None;
  catalog::ColorLabel label = catalog::ColorLabel::None;
  std::vector<std::string> keywords;
  std::string title;
  std::string folder = "photos";  // below the fixture's folder
  bool write_file = true;         // false: the row only, its file missing
  std::int64_t batch = 0;
};

// An Editor with an open, empty library (folder "Test.tarnu") and its FakeHost.
class LibraryFixture {
 public:
  LibraryFixture() {
    auto opened = catalog::open_or_create_catalog(library_folder(), catalog_options(host));
    EXPECT_TRUE(opened) << (opened ? "" : opened.error().message());
    if (opened) editor.library.emplace(fresh_library(std::move(*opened), host.prefs.sort));
  }

  base::testing::TempFolder folder;
  EditorState editor;
  FakeHost host{editor};

  fs::path library_folder() const { return folder.path() / "Test.tarnu"; }
  Library& library() { return *editor.library; }
  catalog::Catalog& catalog() { return editor.library->catalog; }

  // Writes the photo's file (unless asked not to) and inserts its row; returns its id.
  std::int64_t add_photo(const TestPhoto& photo) {
    const fs::path path = folder.path() / photo.folder / photo.name;
    if (photo.write_file) write_picture(path, photo.width, photo.height);
    catalog::NewPhoto row;
    row.path = path;
    row.width = photo.width;
    row.height = photo.height;
    row.format = "png";
    row.hash = path.string();
    row.capture.taken = photo.taken;
    row.rating = photo.rating;
    row.flag = photo.flag;
    row.label = photo.label;
    row.keywords = photo.keywords;
    row.title = photo.title;
    row.batch = photo.batch;
    auto id = catalog::insert_photo(catalog(), row);
    EXPECT_TRUE(id) << (id ? "" : id.error().message());
    return id ? *id : 0;
  }

  // `n` photos named "p01.png" ..., taken a minute apart (so that "newest first" lists them
  // in reverse); returns their ids in insertion order.
  std::vector<std::int64_t> add_photos(int n) {
    std::vector<std::int64_t> ids;
    for (int i = 1; i <= n; ++i) {
      TestPhoto p;
      p.name = fmt::format("p{:02}.png", i);
      p.taken = fmt::format("2024-01-01T10:{:02}:00", i);
      ids.push_back(add_photo(p));
    }
    return ids;
  }

  // A catalogue of any size, filled as the benchmarks fill theirs.
  catalog::fill::FilledCatalog fill(const catalog::fill::FillRecipe& recipe) {
    auto filled = catalog::fill::fill_catalog(catalog(), recipe);
    EXPECT_TRUE(filled) << (filled ? "" : filled.error().message());
    return filled ? std::move(*filled) : catalog::fill::FilledCatalog{};
  }

  void reload() { reload_sources(library(), host); }

  // The ids of the photo list, in list order.
  std::vector<std::int64_t> listed() const {
    std::vector<std::int64_t> ids;
    for (const auto& row : editor.library->photos) ids.push_back(row.id);
    return ids;
  }

  // The photo becomes the only selected and the current one, opened in the editor (its file is
  // left unread: the background read waits in the host).
  void open_in_editor(std::int64_t id) {
    library().selection = {id};
    library().current = id;
    library().anchor = id;
    set_mode(editor, host, Mode::Edit);
    ASSERT_TRUE(editor.loaded_photo);
  }

  // The photo's stored record; a failure fails the test.
  catalog::PhotoEdits stored(std::int64_t id) {
    auto edits = catalog::load_photo(catalog(), id);
    EXPECT_TRUE(edits) << (edits ? "" : edits.error().message());
    return edits ? std::move(*edits) : catalog::PhotoEdits{};
  }

  // The photo's history rows, oldest first.
  std::vector<catalog::HistoryEntry> history_rows(std::int64_t photo) {
    std::vector<catalog::HistoryEntry> rows;
    auto query = catalog().connection().prepare(catalog::history_query);
    EXPECT_TRUE(query);
    if (!query) return rows;
    query->bind(1, photo);
    while (true) {
      auto row = catalog::next_settings_entry_row<catalog::HistoryEntry>(*query);
      EXPECT_TRUE(row);
      if (!row || !*row) break;
      rows.push_back(std::move(**row));
    }
    return rows;
  }

  // Runs test-made SQL (triggers that refuse a write, raw rows) on the library's connection.
  void exec(const std::string& sql) {
    char* error = nullptr;
    const int rc =
        sqlite3_exec(catalog().connection().handle(), sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }
};

// Counts the rows that statements on a connection insert, update or delete (sqlite3's update
// hook), for as long as it lives.
class WriteCounter {
 public:
  explicit WriteCounter(catalog::Catalog& catalog) : db_(catalog.connection().handle()) {
    sqlite3_update_hook(db_, &WriteCounter::on_write, this);
  }
  ~WriteCounter() { sqlite3_update_hook(db_, nullptr, nullptr); }
  WriteCounter(const WriteCounter&) = delete;
  WriteCounter& operator=(const WriteCounter&) = delete;
  int writes = 0;

 private:
  static void on_write(void* self, int, const char*, const char*, sqlite3_int64) {
    ++static_cast<WriteCounter*>(self)->writes;
  }
  sqlite3* db_;
};

}  // namespace photo_app::library::testing
