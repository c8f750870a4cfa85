// The import of 200 twelve-megapixel JPEGs in place, beside its floor: the same files' hash,
// load at 1,024, preview render and encode, and the batched insert with its previews, run back to
// back without the job around them. And the content hash of a 1 GiB sparse file beside reading
// the same two 64 KiB parts with pread and hashing them. Floor and candidate are registered
// alternately, so that on a shared machine both see the same load; take the best of each.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/hash.h"
#include "catalog/bench/catalog_fill.h"
#include "catalog/catalog.h"
#include "catalog/photos.h"
#include "doc/jobs.h"
#include "imageio/load_image.h"
#include "imageio/picture_file.h"
#include "imageio/tests/jpeg_builder.h"
#include "library/jobs/import_files.h"
#include "library/jobs/import_job.h"
#include "library/jobs/previews.h"
#include "render/colour/icc_colour_profiles.h"

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;

// ZV_IMPORT_BENCH_FILES lowers the count for a quick look.
std::size_t file_count() {
  const char* text = std::getenv("ZV_IMPORT_BENCH_FILES");
  // Parsed as decimal; text that does not begin with a number gives 0, and so an empty list of
  // files.
  return text ? std::strtoul(text, nullptr, 10) : 200;
}

// The inputs that every benchmark here reads. They are built once and left unchanged; what an
// iteration writes goes into a library of its own.
struct Shared {
  catalog::fill::TempLibrary folder;
  std::vector<fs::path> files;
  fs::path sparse;
  int library_number = 0;

  // Each call gives a new name, L1.tarnu and then L2.tarnu, so an import never meets the rows of
  // an earlier run. Opening the same folder twice would reopen its catalogue instead of creating
  // one.
  fs::path new_library() { return folder.folder() / fmt::format("L{}.tarnu", ++library_number); }
};

// One 4000 × 3000 JPEG written under 200 names, each with its number after the end marker, so
// that every file has its own content hash (decoders stop at the marker).
std::unique_ptr<Shared> make_shared_files() {
  auto s = std::make_unique<Shared>();
  imageio::testing::JpegRecipe recipe;
  recipe.width = 4000;
  recipe.height = 3000;
  recipe.quality = 88;
  const std::vector<std::uint8_t> jpeg = imageio::testing::make_textured_jpeg(recipe);
  const fs::path card = s->folder.folder() / "card";
  fs::create_directories(card);
  for (std::size_t i = 0; i < file_count(); ++i) {
    fs::path path = card / fmt::format("IMG_{:04}.jpg", i);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    // File 7 is IMG_0007.jpg and ends in 00000007. The tag lies in the file's last 64 KiB, one of
    // the two parts that are hashed.
    const std::string tag = fmt::format("{:08}", i);
    out.write(tag.data(), std::streamsize(tag.size()));
    s->files.push_back(std::move(path));
  }
  s->sparse = s->folder.folder() / "sparse.bin";
  {
    std::ofstream out(s->sparse, std::ios::binary);
    out << "head";
  }
  // Grows the four bytes to 1,073,741,824; the added range reads as zeros and takes hardly any
  // disk space where the file system supports holes.
  fs::resize_file(s->sparse, std::uint64_t{1} << 30);
  return s;
}

// Built on the first call. The benchmarks call it ahead of their timing loop, so the cost of
// writing the files is not measured.
Shared& shared() {
  static std::unique_ptr<Shared> s = make_shared_files();
  return *s;
}

catalog::Catalog fresh_catalog(Shared& s) {
  auto opened = catalog::open_or_create_catalog(s.new_library());
  if (!opened) std::abort();
  return std::move(*opened);
}

void BM_Import(benchmark::State& state) {
  Shared& s = shared();
  for (auto _ : state) {
    state.PauseTiming();
    // The catalogue is a temporary that closes at the end of this statement, still untimed. Only
    // the copied path remains, and the job is given the library by folder.
    const fs::path folder = fresh_catalog(s).folder();
    state.ResumeTiming();
    ImportInput input;
    input.library_folder = folder;
    // A copy, because the job consumes its input while later iterations and the count check below
    // still need the list.
    input.files = s.files;
    input.progress = std::make_shared<std::atomic<std::uint32_t>>(0);
    doc::jobs::Jobs jobs = doc::jobs::new_jobs();
    // The last callable runs the work at once on this thread, so the import is over before input
    // goes out of scope, and no thread start is timed.
    auto started = doc::jobs::start_job_with(
        jobs, "import",
        [&input](const std::shared_ptr<doc::jobs::Job>& job,
                 const doc::jobs::ChangeSender& changes) {
          return run_import(std::move(input), *job, changes);
        },
        [](const doc::jobs::Job&, std::move_only_function<void()> work) { work(); });
    auto result = started.result.wait();
    // Checks the wait, the job's own result and the count, so that a run that skipped files is not
    // reported as a fast one.
    if (!result || !*result || (*result)->imported.size() != s.files.size()) {
      state.SkipWithError("the import did not import every file");
      return;
    }
  }
  state.counters["files"] = static_cast<double>(s.files.size());
}

void BM_ImportFloor(benchmark::State& state) {
  Shared& s = shared();
  const auto& profiles = render::colour::icc_colour_profiles();
  for (auto _ : state) {
    state.PauseTiming();
    catalog::Catalog catalog = fresh_catalog(s);
    state.ResumeTiming();
    std::vector<catalog::NewPhoto> rows;
    std::vector<imageio::Bytes> previews;
    // Ids, rows and previews are matched by index, so rows and previews must grow and be cleared
    // together.
    const auto flush = [&] {
      auto ids = catalog::insert_photo_batch(catalog, rows);
      if (!ids) std::abort();
      for (std::size_t i = 0; i < ids->size(); ++i) {
        store_preview(catalog, (*ids)[i], settings_fingerprint(rows[i].settings), previews[i],
                      settings_json(rows[i].settings));
      }
      rows.clear();
      previews.clear();
    };
    for (const fs::path& path : s.files) {
      auto hash = hash_file(path);
      auto bytes = imageio::read_image_bytes(path);
      auto loaded = imageio::load_image(*bytes, "jpg", kPreviewSourceEdge, profiles);
      if (!hash || !loaded) std::abort();
      catalog::NewPhoto row;
      row.path = path;
      row.hash = *hash;
      // The size of the original, 4000 x 3000, not of the reduced pixels that were loaded. It has
      // to be read before loaded is moved into the encoder.
      row.width = loaded->source_width;
      row.height = loaded->source_height;
      row.format = "jpeg";
      auto jpeg = encode_preview(imageio::into_shared_pixels(std::move(*loaded)), row.settings);
      if (!jpeg) std::abort();
      // Moved only now, since the encoder above reads the row's settings.
      rows.push_back(std::move(row));
      previews.push_back(std::move(*jpeg));
      if (rows.size() == kImportBatch) flush();
    }
    // Stores the last, partly filled batch; when the count is an exact multiple of the batch size,
    // the lists are already empty here.
    flush();
  }
}

void BM_HashFile(benchmark::State& state) {
  const fs::path& path = shared().sparse;
  for (auto _ : state) {
    auto hash = hash_file(path);
    if (!hash) std::abort();
    benchmark::DoNotOptimize(hash);
  }
}

void BM_HashFileFloor(benchmark::State& state) {
  const fs::path& path = shared().sparse;
  // Allocated once outside the loop and reused for both parts.
  std::vector<std::uint8_t> buffer(65'536);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Seeking to the end yields the size. The moved file position does not matter, as pread takes
    // its own offset.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    base::Blake3 hasher;
    if (::pread(fd, buffer.data(), buffer.size(), 0) != 65'536) std::abort();
    hasher.update(buffer);
    // For the 1 GiB file the tail starts at 1,073,676,288. The file must hold at least 65,536
    // bytes, or the offset would be negative; a short read aborts.
    if (::pread(fd, buffer.data(), buffer.size(), size - 65'536) != 65'536) std::abort();
    hasher.update(buffer);
    ::close(fd);
    benchmark::DoNotOptimize(hasher.finish());
  }
}

// Alternate runs of each pair.
const bool registered = [] {
  // Runs during static initialisation, before main starts the registered benchmarks. Five rounds
  // give ten entries, floor first in each pair.
  for (int run = 0; run < 5; ++run) {
    benchmark::RegisterBenchmark("BM_HashFileFloor", BM_HashFileFloor)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_HashFile", BM_HashFile)->Unit(benchmark::kMicrosecond);
  }
  for (int run = 0; run < 3; ++run) {
    // One iteration imports the whole set, so the three rounds give three samples of each. Real
    // time also counts waiting on the disk and work done on other threads.
    benchmark::RegisterBenchmark("BM_ImportFloor", BM_ImportFloor)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_Import", BM_Import)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
  }
  // The value only gives the constant something to hold, so that the lambda runs.
  return true;
}();

}  // namespace
}  // namespace photo_app::library

BENCHMARK_MAIN();
