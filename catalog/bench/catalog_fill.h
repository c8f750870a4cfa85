// Catalogues of any size for benchmarks and tests: photos spread over folders with keywords,
// capture data, ratings, flags and labels drawn from a fixed seed, plus albums and smart albums.
// One fill serves catalog/bench, library/bench and the library's test harness, so that every
// figure is taken on the same kind of data. Writes through the catalogue's own functions.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "catalog/catalog.h"
#include "catalog/error.h"
#include "catalog/photos.h"

namespace photo_app::catalog::fill {

// 2024-03-05 14:07:09 UTC: capture times lie in the fifteen years before it.
inline constexpr std::int64_t kClockSeconds = 1'709'647'629;

struct FillRecipe {
  int photos = 100'000;
  int folders = 50;             // photo i lies in folder i % folders
  int keywords = 500;           // the vocabulary; each photo draws keywords_per_photo of it
  int keywords_per_photo = 10;  // duplicates drawn count once
  int albums = 30;              // collections in all ...
  int smart_albums = 10;        // ... of which this many are smart
  int batch_size = 500;         // photos per transaction, as an import writes them
  std::uint32_t seed = 7;
  std::string root = "/pictures";
};

struct FilledCatalog {
  std::vector<std::int64_t> albums;        // plain albums, in the order made
  std::vector<std::int64_t> smart_albums;  // smart albums, in the order made
};

// The name of keyword k of the vocabulary: one of 40 subjects ("beach", "sunset", ...), then
// the same subjects numbered ("beach 1", ...).
std::string keyword_name(int k);

// The folder path of folder f: root / year / "roll-NN".
std::string folder_path(const FillRecipe& recipe, int f);

// Photo i of the fill; `random` advances as the fill draws it.
NewPhoto photo_number(const FillRecipe& recipe, int i, std::mt19937& random);

// Every photo of the fill, in order, drawn from one generator seeded with recipe.seed.
std::vector<NewPhoto> make_photos(const FillRecipe& recipe);

// The import's write: the photos in batches of batch_size (at least 1), one batch write each.
// Returns the new ids in order; fails with the first catalogue error, keeping earlier batches.
base::Result<std::vector<std::int64_t>, CatalogError> insert_photos(
    Catalog& catalog, std::span<const NewPhoto> photos, int batch_size);

// A fresh folder under $TMPDIR (else /tmp), removed with its content at the end.
class TempLibrary {
 public:
  TempLibrary();
  ~TempLibrary();
  TempLibrary(const TempLibrary&) = delete;
  TempLibrary& operator=(const TempLibrary&) = delete;
  const std::filesystem::path& folder() const { return folder_; }
  // Leaves the folder behind, for a look with the sqlite3 tool.
  void keep() { keep_ = true; }

 private:
  std::filesystem::path folder_;
  bool keep_ = false;
};

// Options whose clock stands at kClockSeconds, so that day rules match the same photos.
CatalogOptions fixed_clock_options();

// Inserts make_photos(recipe) through insert_photos (ids 1 .. photos on an empty catalogue), then
// the albums: plain
// album a holds every photo i with i % 97 == a, smart album s has rules that vary with s.
// Fails with the first catalogue error.
base::Result<FilledCatalog, CatalogError> fill_catalog(Catalog& catalog, const FillRecipe& recipe);

}  // namespace photo_app::catalog::fill
