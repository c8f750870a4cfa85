// The export and print jobs beside their floors: a 24-megapixel JPEG exported at full size with
// screen sharpening and a 5 % watermark against its load, render and JPEG encode run alone; the
// watermark's rasteriser on a 6000 x 4000 picture against Cairo filling the same outlines
// (non-zero, antialiased) into an A8 surface of the watermark's box; and a print of 20 photos at
// 2 per page through the job body against the PDF writer called directly with the same reader.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/atomic_file.h"
#include "catalog/catalog.h"
#include "catalog/photos.h"
#include "doc/jobs.h"
#include "document/print/print_pdf.h"
#include "geometry/path.h"
#include "imageio/export_encoder.h"
#include "library/errors.h"
#include "library/jobs/export_photo.h"
#include "library/jobs/print_job.h"
#include "render/output_pixels.h"
#include "render/pipeline.h"
#include "text/font_registry.h"

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;

// A folder for the run's files, removed at exit.
const fs::path& bench_folder() {
  // Never destroyed, so that the exit handler still finds it.
  static const fs::path* folder = [] {
    auto* p =
        new fs::path(fs::temp_directory_path() / fmt::format("zv-export-bench-{}", ::getpid()));
    fs::create_directories(*p);
    std::atexit([] { fs::remove_all(bench_folder()); });
    return p;
  }();
  return *folder;
}

// A width x height JPEG of soft gradients with some texture, so that the encoder has work.
fs::path make_jpeg(const std::string& name, std::uint32_t width, std::uint32_t height) {
  const fs::path path = bench_folder() / name;
  if (fs::exists(path)) return path;
  std::vector<std::uint8_t> rgb(std::size_t{width} * height * 3);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = &rgb[(std::size_t{y} * width + x) * 3];
      p[0] = static_cast<std::uint8_t>(x * 255 / width);
      p[1] = static_cast<std::uint8_t>(y * 255 / height);
      p[2] = static_cast<std::uint8_t>(128 + 60 * std::sin(x * 0.05) * std::cos(y * 0.07));
    }
  }
  imageio::PixelBuffer pixels{imageio::Samples(std::move(rgb)), width, height, false,
                              imageio::ColourModel::Rgb};
  imageio::EncodeOptions options;
  options.quality = 90;
  auto bytes = imageio::encode_image(pixels, imageio::ImageFormat::Jpeg, options);
  if (!bytes || !base::write_file_atomically(path, *bytes)) std::abort();
  return path;
}

text::FontRegistry& fonts() {
  static auto* registry = new text::FontRegistry(text::load_system_fonts());
  return *registry;
}

settings::Options export_options() {
  settings::Options o;
  o.sharpen = settings::Sharpening::Screen;
  o.watermark =
      settings::Watermark{"© Zorv Vantorra 2026", settings::WatermarkCorner::BottomRight, 5, 70};
  o.keep_capture = false;
  o.write_info = false;
  return o;
}

void BM_ExportPhoto(benchmark::State& state) {
  catalog::Photo photo;
  photo.path = make_jpeg("24mp.jpg", 6000, 4000).string();
  photo.width = 6000, photo.height = 4000;
  const settings::Options options = export_options();
  const fs::path target = bench_folder() / "out.jpg";
  fonts();
  for (auto _ : state) {
    if (!export_photo(photo, options, target, fonts())) state.SkipWithError("export failed");
  }
}
BENCHMARK(BM_ExportPhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The floor: the same photo's load, full-size render and JPEG encode, and nothing else.
void BM_ExportFloor(benchmark::State& state) {
  const fs::path path = make_jpeg("24mp.jpg", 6000, 4000);
  const settings::Settings settings;
  for (auto _ : state) {
    auto picture = load_image_file(path, false, 0);
    if (!picture) state.SkipWithError("load failed");
    render::RenderRequest request;
    request.high_quality = true;
    auto rendered = render::render_develop(*picture, settings, request);
    picture = {};
    const imageio::PixelBuffer pixels = render::encode_output_pixels(
        *rendered, render::OutputSpace::Srgb, render::OutputBits::Eight);
    rendered = {};
    imageio::EncodeOptions encode;
    encode.quality = 88;
    auto bytes = imageio::encode_image(pixels, imageio::ImageFormat::Jpeg, encode);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ExportFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Export and floor in turn within each iteration, so that a busy machine weighs on both alike;
// `ratio` is the export's time over the floor's.
void BM_ExportAgainstFloorPaired(benchmark::State& state) {
  catalog::Photo photo;
  photo.path = make_jpeg("24mp.jpg", 6000, 4000).string();
  photo.width = 6000, photo.height = 4000;
  const settings::Options options = export_options();
  const fs::path target = bench_folder() / "out.jpg";
  const settings::Settings settings;
  fonts();
  using Clock = std::chrono::steady_clock;
  double export_s = 0, floor_s = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      auto picture = load_image_file(photo.path, false, 0);
      if (!picture) state.SkipWithError("load failed");
      render::RenderRequest request;
      request.high_quality = true;
      auto rendered = render::render_develop(*picture, settings, request);
      picture = {};
      const imageio::PixelBuffer pixels = render::encode_output_pixels(
          *rendered, render::OutputSpace::Srgb, render::OutputBits::Eight);
      rendered = {};
      imageio::EncodeOptions encode;
      encode.quality = 88;
      auto bytes = imageio::encode_image(pixels, imageio::ImageFormat::Jpeg, encode);
      benchmark::DoNotOptimize(bytes);
    }
    const auto t1 = Clock::now();
    if (!export_photo(photo, options, target, fonts())) state.SkipWithError("export failed");
    const auto t2 = Clock::now();
    floor_s += std::chrono::duration<double>(t1 - t0).count();
    export_s += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["export_ms"] = export_s * 1e3 / n;
  state.counters["floor_ms"] = floor_s * 1e3 / n;
  state.counters["ratio"] = export_s / floor_s;
}
BENCHMARK(BM_ExportAgainstFloorPaired)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// Sharpening alone on the 24-megapixel render's size, for the breakdown of the export.
void BM_ExportSharpen(benchmark::State& state) {
  render::RenderedImage image = render::make_image(6000, 4000);
  for (std::size_t i = 0; i < image.samples.size(); ++i) image.samples[i] = (i % 7) * 0.1f;
  for (auto _ : state) {
    sharpen_image(image, settings::Sharpening::Screen);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ExportSharpen)->Unit(benchmark::kMillisecond)->UseRealTime();

PlacedWatermark placed_mark() {
  auto placed = place_watermark(*export_options().watermark, 6000, 4000, fonts());
  if (!placed) std::abort();
  return *placed;
}

// One pass of the rasteriser: flattening and coverage of the watermark's box.
void BM_WatermarkRaster(benchmark::State& state) {
  const PlacedWatermark mark = placed_mark();
  for (auto _ : state) {
    const std::vector<Edge> edges = flatten_outlines(mark.outlines);
    Coverage c = rasterise_coverage(edges, mark.box, 0, 0, 6000, 4000);
    benchmark::DoNotOptimize(c.values.data());
  }
}
BENCHMARK(BM_WatermarkRaster)->Unit(benchmark::kMillisecond);

// The whole watermark on a 6000 x 4000 render: placement, both passes and their blending.
void BM_WatermarkDraw(benchmark::State& state) {
  render::RenderedImage image = render::make_image(6000, 4000);
  std::fill(image.samples.begin(), image.samples.end(), 0.5f);
  const settings::Watermark mark = *export_options().watermark;
  fonts();
  for (auto _ : state) {
    draw_watermark(image, mark, fonts());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WatermarkDraw)->Unit(benchmark::kMillisecond);

// The floor: Cairo fills the same outlines into an A8 surface of the box.
void BM_WatermarkCairo(benchmark::State& state) {
  const PlacedWatermark mark = placed_mark();
  const int x0 = static_cast<int>(std::floor(mark.box.x0));
  const int y0 = static_cast<int>(std::floor(mark.box.y0));
  const int w = static_cast<int>(std::ceil(mark.box.x1)) - x0;
  const int h = static_cast<int>(std::ceil(mark.box.y1)) - y0;
  for (auto _ : state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    cairo_translate(cr, -x0, -y0);
    geometry::Point current{};
    for (const geometry::PathElement& e : mark.outlines.elements()) {
      using Kind = geometry::PathElement::Kind;
      switch (e.kind) {
        case Kind::MoveTo:
          cairo_move_to(cr, e.p[0].x, e.p[0].y);
          current = e.p[0];
          break;
        case Kind::LineTo:
          cairo_line_to(cr, e.p[0].x, e.p[0].y);
          current = e.p[0];
          break;
        case Kind::QuadTo: {
          const geometry::Point c1{current.x + 2.0 / 3 * (e.p[0].x - current.x),
                                   current.y + 2.0 / 3 * (e.p[0].y - current.y)};
          const geometry::Point c2{e.p[1].x + 2.0 / 3 * (e.p[0].x - e.p[1].x),
                                   e.p[1].y + 2.0 / 3 * (e.p[0].y - e.p[1].y)};
          cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, e.p[1].x, e.p[1].y);
          current = e.p[1];
          break;
        }
        case Kind::CubicTo:
          cairo_curve_to(cr, e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y, e.p[2].x, e.p[2].y);
          current = e.p[2];
          break;
        case Kind::Close:
          cairo_close_path(cr);
          break;
      }
    }
    cairo_fill(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
}
BENCHMARK(BM_WatermarkCairo)->Unit(benchmark::kMillisecond);

constexpr int kPrintPhotos = 20;

// A library of 20 photos (copies of one 6-megapixel JPEG), made once.
struct PrintLibrary {
  fs::path folder;
  std::vector<std::int64_t> ids;
  std::vector<document::print::PrintPhoto> photos;
};

const PrintLibrary& print_library() {
  static const PrintLibrary library = [] {
    PrintLibrary l;
    l.folder = bench_folder() / "Print.tarnu";
    auto catalog = catalog::open_or_create_catalog(l.folder, {});
    if (!catalog) std::abort();
    const fs::path source = make_jpeg("6mp.jpg", 3000, 2000);
    for (int i = 0; i < kPrintPhotos; ++i) {
      const fs::path path = bench_folder() / fmt::format("print-{:02}.jpg", i);
      fs::copy_file(source, path, fs::copy_options::overwrite_existing);
      catalog::NewPhoto row;
      row.path = path;
      row.width = 3000, row.height = 2000;
      row.format = "jpeg";
      row.hash = path.string();
      auto id = catalog::insert_photo(*catalog, row);
      if (!id) std::abort();
      l.ids.push_back(*id);
      l.photos.push_back({path.string(), path.filename().string(), {}, {}});
    }
    return l;
  }();
  return library;
}

settings::PrintSettings two_per_page() {
  settings::PrintSettings s;
  s.per_page = 2;
  return s;
}

// One print of the library through the job body, as the app starts it.
bool run_print_job(const PrintLibrary& library, const doc::jobs::Jobs& jobs) {
  PrintInput input{bench_folder() / "print.pdf",
                   true,
                   two_per_page(),
                   std::make_shared<std::atomic<std::uint32_t>>(0),
                   library.folder,
                   {},
                   library.ids};
  auto started = doc::jobs::start_job_with(
      jobs, "print",
      [input = std::move(input)](const std::shared_ptr<doc::jobs::Job>& job,
                                 const doc::jobs::ChangeSender& changes) mutable {
        return run_print(std::move(input), *job, changes);
      },
      [](const doc::jobs::Job&, std::move_only_function<void()> work) { work(); });
  auto outcome = doc::jobs::job_result(started.result);
  doc::jobs::forget_finished_jobs(jobs);
  return outcome && outcome->kind == PrintOutcome::Kind::Success;
}

void BM_PrintJob(benchmark::State& state) {
  const PrintLibrary& library = print_library();
  const doc::jobs::Jobs jobs = doc::jobs::new_jobs();
  for (auto _ : state) {
    if (!run_print_job(library, jobs)) state.SkipWithError("print failed");
  }
}
BENCHMARK(BM_PrintJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The PDF writer on the same photos with the same reader, fonts loaded beforehand.
const document::print::PictureReader& print_reader() {
  static const document::print::PictureReader reader =
      [](const std::string& path) -> std::optional<render::SourcePixels> {
    auto picture = load_image_file(path, false, 0);
    if (!picture) return std::nullopt;
    return std::move(*picture);
  };
  return reader;
}

void write_print_floor(const PrintLibrary& library) {
  const document::print::CancelTest never = [] { return false; };
  std::atomic<std::uint32_t> done{0};
  document::print::PrintProgress progress{&done, {}};
  auto pdf = document::print::write_pdf(two_per_page(), library.photos, fonts(), print_reader(),
                                        never, progress);
  benchmark::DoNotOptimize(pdf);
}

// The floor alone.
void BM_PrintFloor(benchmark::State& state) {
  const PrintLibrary& library = print_library();
  fonts();
  for (auto _ : state) write_print_floor(library);
}
BENCHMARK(BM_PrintFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Print job and floor in turn within each iteration, as for the export; `ratio` is the job's
// time over the floor's.
void BM_PrintAgainstFloorPaired(benchmark::State& state) {
  const PrintLibrary& library = print_library();
  const doc::jobs::Jobs jobs = doc::jobs::new_jobs();
  fonts();
  using Clock = std::chrono::steady_clock;
  double job_s = 0, floor_s = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    write_print_floor(library);
    const auto t1 = Clock::now();
    if (!run_print_job(library, jobs)) state.SkipWithError("print failed");
    const auto t2 = Clock::now();
    floor_s += std::chrono::duration<double>(t1 - t0).count();
    job_s += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["job_ms"] = job_s * 1e3 / n;
  state.counters["floor_ms"] = floor_s * 1e3 / n;
  state.counters["ratio"] = job_s / floor_s;
}
BENCHMARK(BM_PrintAgainstFloorPaired)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

}  // namespace
}  // namespace photo_app::library

BENCHMARK_MAIN();
