/*
 * Fills a catalogue with invented photos and albums for benchmarks, drawing the varied values from
 * one generator seeded by the recipe. fill_catalog has make_photos build the whole list,
 * insert_photos store it in batches, and then spreads the returned ids over plain albums and gives
 * smart ones rules. Photos and rules draw on the same word and camera tables, so rules can match
 * what was inserted. Capture times count back from the instant that fixed_clock_options gives the
 * catalogue as its present.
 */
#include "catalog/bench/catalog_fill.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include <fmt/format.h>

#include "catalog/collections.h"
#include "catalog/sqlite.h"

namespace photo_app::catalog::fill {

namespace {

// Keywords and rules pick by position, so reordering changes the data a recipe produces. The size
// is written out: with fewer words than 40, the rest would be null pointers.
constexpr std::array<const char*, 40> kSubjects = {
    "beach", "sunset", "mountain", "forest", "city",   "street", "portrait", "family",
    "dog",   "cat",    "bird",     "flower", "tree",   "river",  "lake",     "sea",
    "snow",  "rain",   "night",    "bridge", "church", "market", "food",     "car",
    "train", "boat",   "harbour",  "garden", "park",   "museum", "concert",  "wedding",
    "party", "school", "office",   "island", "desert", "valley", "castle",   "sun"};
constexpr std::array<const char*, 8> kCameras = {"Canon EOS R5",  "Nikon Z 6II",    "Sony ILCE-7M3",
                                                 "FUJIFILM X-T4", "Canon EOS 5D",   "OLYMPUS E-M1",
                                                 "Panasonic S5",  "Apple iPhone 13"};
constexpr std::array<const char*, 6> kLenses = {"RF24-105mm F4 L", "NIKKOR Z 50mm f/1.8 S",
                                                "FE 85mm F1.8",    "XF16-80mmF4 R OIS WR",
                                                "EF50mm f/1.4",    ""};
constexpr std::int64_t kFifteenYears = 15LL * 365 * 86'400;

const char* subject(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> pick(0, kSubjects.size() - 1);
  return kSubjects[pick(random)];
}

// s is the album's index among all albums, and its remainder by 5 picks the kind of rule, so five
// smart albums in a row cover every kind. Album 10 takes case 0 with the keyword "bird".
Rules smart_rules(int s) {
  Rules rules;
  switch (s % 5) {
    case 0:
      rules.min_rating = 3;
      rules.keyword = kSubjects[static_cast<std::size_t>(s) % kSubjects.size()];
      rules.days = 5 * 365;
      break;
    case 1:
      rules.flag = Flag::Picked;
      break;
    case 2:
      rules.camera = kCameras[static_cast<std::size_t>(s) % kCameras.size()];
      rules.min_rating = 2;
      break;
    case 3:
      rules.label = static_cast<ColorLabel>(1 + s % 5);
      rules.edited = false;
      break;
    default:
      rules.keyword = kSubjects[static_cast<std::size_t>(s * 7) % kSubjects.size()];
      break;
  }
  return rules;
}

}  // namespace

// Numbers the words once they run out, which keeps names distinct: 3 is "forest", 43 is "forest
// 1", 83 is "forest 2". k must not be negative.
std::string keyword_name(int k) {
  const auto n = static_cast<int>(kSubjects.size());
  const char* s = kSubjects[static_cast<std::size_t>(k % n)];
  return k < n ? std::string(s) : fmt::format("{} {}", s, k / n);
}

// Folders 3 and 18 share the year 2013 but stay apart as roll-03 and roll-18.
std::string folder_path(const FillRecipe& recipe, int f) {
  return fmt::format("{}/{}/roll-{:02}", recipe.root, 2010 + f % 15, f);
}

// Path, size and hash follow from i and differ from photo to photo. The rest of the draws share
// one generator, so adding, removing or moving one changes the values that follow, in later photos
// too.
NewPhoto photo_number(const FillRecipe& recipe, int i, std::mt19937& random) {
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<std::int64_t> age(0, kFifteenYears);
  // The distribution needs an upper bound no lower than 0, even when the recipe has no keywords
  // and nothing is drawn.
  std::uniform_int_distribution<int> word(0, recipe.keywords > 0 ? recipe.keywords - 1 : 0);
  NewPhoto p;
  const int folder = recipe.folders > 0 ? i % recipe.folders : 0;
  p.path = fmt::format("{}/IMG_{:06}.jpg", folder_path(recipe, folder), i);
  p.size = 4'000'000 + i;
  p.modified = 1'600'000'000 + i;
  p.hash = "hash-" + std::to_string(i);
  p.width = 6000;
  p.height = 4000;
  p.format = "jpeg";
  p.capture.taken = format_local_timestamp(
      std::chrono::system_clock::time_point(std::chrono::seconds(kClockSeconds - age(random))));
  p.capture.camera = kCameras[static_cast<std::size_t>(i) % kCameras.size()];
  // The lens changes every third photo and the camera with each one, so their pairings vary.
  p.capture.lens = kLenses[static_cast<std::size_t>(i / 3) % kLenses.size()];
  p.capture.iso = 100u << (i % 6);
  p.capture.aperture = 2.8;
  // Numbered from 1 to agree with the slices insert_photos cuts at the same batch size: with 500,
  // photo 499 is in batch 1 and photo 500 in batch 2.
  p.batch = 1 + i / (recipe.batch_size > 0 ? recipe.batch_size : 1);
  p.rating = static_cast<std::uint8_t>(percent(random) % 6);
  p.flag = static_cast<Flag>(percent(random) % 3);
  p.label = static_cast<ColorLabel>(percent(random) % 6);
  if (percent(random) < 20) p.title = fmt::format("{} at the {}", subject(random), subject(random));
  if (percent(random) < 10) {
    p.caption = fmt::format("A day with the {} near the {}", subject(random), subject(random));
  }
  if (percent(random) < 25) p.settings.exposure = 0.5f;
  // Words are drawn independently, so one photo's list can hold the same keyword twice.
  for (int k = 0; k < recipe.keywords_per_photo && recipe.keywords > 0; ++k) {
    p.keywords.push_back(keyword_name(word(random)));
  }
  return p;
}

TempLibrary::TempLibrary() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zv-bench-XXXXXX";
  // mkdtemp replaces the X's inside the string itself. When it fails, folder_ is not set and the
  // destructor has nothing to remove.
  if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
}

TempLibrary::~TempLibrary() {
  std::error_code ec;
  if (!folder_.empty() && !keep_) std::filesystem::remove_all(folder_, ec);
}

CatalogOptions fixed_clock_options() {
  CatalogOptions options;
  options.clock = [] {
    return std::chrono::system_clock::time_point(std::chrono::seconds(kClockSeconds));
  };
  return options;
}

std::vector<NewPhoto> make_photos(const FillRecipe& recipe) {
  std::mt19937 random(recipe.seed);
  std::vector<NewPhoto> photos;
  // A negative count would turn into an enormous size in the cast.
  photos.reserve(static_cast<std::size_t>(std::max(recipe.photos, 0)));
  for (int i = 0; i < recipe.photos; ++i) photos.push_back(photo_number(recipe, i, random));
  return photos;
}

base::Result<std::vector<std::int64_t>, CatalogError> insert_photos(
    Catalog& catalog, std::span<const NewPhoto> photos, int batch_size) {
  // A step of 0 would never advance the loop below. With 1200 photos and a size of 500, the
  // batches hold 500, 500 and 200.
  const auto size = static_cast<std::size_t>(std::max(batch_size, 1));
  std::vector<std::int64_t> ids;
  ids.reserve(photos.size());
  for (std::size_t first = 0; first < photos.size(); first += size) {
    auto batch =
        insert_photo_batch(catalog, photos.subspan(first, std::min(size, photos.size() - first)));
    if (!batch) return base::fail(std::move(batch.error()));
    ids.insert(ids.end(), batch->begin(), batch->end());
  }
  return ids;
}

base::Result<FilledCatalog, CatalogError> fill_catalog(Catalog& catalog, const FillRecipe& recipe) {
  auto inserted = insert_photos(catalog, make_photos(recipe), recipe.batch_size);
  if (!inserted) return base::fail(std::move(inserted.error()));
  const std::vector<std::int64_t>& ids = *inserted;

  FilledCatalog filled;
  // Smart albums come last: with 20 albums, 5 of them smart, indexes 0 to 14 are plain.
  const int plain = recipe.albums - recipe.smart_albums;
  for (int a = 0; a < recipe.albums; ++a) {
    const bool smart = a >= plain;
    std::vector<std::int64_t> members;
    if (!smart) {
      // Album 3 takes photos 3, 100, 197 and so on, so up to 97 plain albums share no photo.
      for (std::size_t i = static_cast<std::size_t>(a); i < ids.size(); i += 97) {
        members.push_back(ids[i]);
      }
    }
    // One transaction spans the collection and its rules, so that a smart album is not committed
    // before its rules are set.
    auto made = sql::with_transaction(
        catalog.connection(), [&]() -> base::Result<std::int64_t, CatalogError> {
          auto id = create_collection(
              catalog, smart ? fmt::format("Smart {:02}", a) : fmt::format("Album {:02}", a), smart,
              members);
          if (!id) return id;
          if (smart) {
            if (auto ruled = set_collection_rules(catalog, *id, smart_rules(a)); !ruled) {
              return base::fail(std::move(ruled.error()));
            }
          }
          return id;
        });
    if (!made) return base::fail(std::move(made.error()));
    (smart ? filled.smart_albums : filled.albums).push_back(*made);
  }
  return filled;
}

}  // namespace photo_app::catalog::fill
