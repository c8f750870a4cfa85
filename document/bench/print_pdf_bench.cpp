// Print to PDF of 20 photos at 2 per page with captions, against its floor: the same photos'
// develop, output pixels and JPEG encode alone, at the same sizes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "document/print/page_layout.h"
#include "document/print/print_pdf.h"
#include "imageio/export_encoder.h"
#include "render/output_pixels.h"
#include "render/pipeline.h"

namespace {

using namespace document::print;

// The picture is built on the first call and kept for the whole process, so later calls skip the
// fill. Both the PDF benchmark and its floor take their pixels from here, which keeps their input
// equal.
render::SourcePixels photo_pixels() {
  static const render::SourcePixels pixels = [] {
    render::RenderedImage image = render::make_image(3000, 2000);
    for (std::uint32_t y = 0; y < 2000; ++y) {
      for (std::uint32_t x = 0; x < 3000; ++x) {
        float* p = &image.samples[(std::size_t(y) * 3000 + x) * 3];
        // Red rises from left to right and green from top to bottom, with blue constant: the pixel
        // at x 1500, y 500 is 0.5, 0.25, 0.3.
        p[0] = float(x) / 3000.0f, p[1] = float(y) / 2000.0f, p[2] = 0.3f;
      }
    }
    return render::source_of(std::move(image));
  }();
  return pixels;
}

// Shared by all the benchmarks here, so that the floor and the caption use the same cells as the
// full print.
settings::PrintSettings two_per_page() {
  settings::PrintSettings s;
  s.per_page = 2;
  s.names = true;
  return s;
}

// The paths need not exist, since the reader in BM_WritePdf20Photos ignores its argument and
// returns the shared picture.
std::vector<PrintPhoto> twenty_photos() {
  std::vector<PrintPhoto> photos(20);
  for (std::size_t i = 0; i < photos.size(); ++i) {
    photos[i].path = "/photos/" + std::to_string(i) + ".jpg";
    photos[i].file_name = std::to_string(i) + ".jpg";
    photos[i].title = "Harbour at dusk, photo " + std::to_string(i);
  }
  return photos;
}

void BM_WritePdf20Photos(benchmark::State& state) {
  // Fonts are loaded before the loop, so finding them is not part of the measured time.
  text::FontRegistry fonts = text::load_system_fonts();
  const auto photos = twenty_photos();
  const PictureReader reader = [](const std::string&) { return photo_pixels(); };
  PrintProgress progress;
  for (auto _ : state) {
    auto out = write_pdf(two_per_page(), photos, fonts, reader, {}, progress);
    benchmark::DoNotOptimize(out);
  }
}
// Wall-clock time also counts work done on other threads, which the CPU time of the calling thread
// would miss.
BENCHMARK(BM_WritePdf20Photos)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Floor20PhotosRenderAndEncode(benchmark::State& state) {
  const auto cells = print_page_layout(two_per_page());
  const settings::Settings develop;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      render::RenderRequest request;
      request.preview = true;
      // Photos take the cells of the page in turn, so with two cells photo 7 gets the size of cell
      // 1.
      request.long_edge = print_render_edge(cells[i % cells.size()]);
      request.high_quality = true;
      auto rendered = render::render_develop(photo_pixels(), develop, request);
      const auto pixels = render::encode_output_pixels(*rendered, render::OutputSpace::Srgb,
                                                       render::OutputBits::Eight);
      // Released before the encode, as the writer does, so both hold the same memory.
      rendered = {};
      imageio::EncodeOptions options;
      options.quality = 92;
      auto jpeg = imageio::encode_image(pixels, imageio::ImageFormat::Jpeg, options);
      benchmark::DoNotOptimize(jpeg);
    }
  }
}
BENCHMARK(BM_Floor20PhotosRenderAndEncode)->Unit(benchmark::kMillisecond)->UseRealTime();

// One caption of the 20: its text, its layout through layout_text and its outline path.
void BM_CaptionPath(benchmark::State& state) {
  text::FontRegistry fonts = text::load_system_fonts();
  // The layout and the caption text are worked out once here; the timed loop repeats only
  // caption_path.
  const PrintCell cell = print_page_layout(two_per_page())[0];
  const std::string caption = caption_text("Harbour at dusk, photo 7", "7.jpg");
  benchmark::DoNotOptimize(caption_path(caption, cell, fonts));  // warms the caches
  for (auto _ : state) benchmark::DoNotOptimize(caption_path(caption, cell, fonts));
}
BENCHMARK(BM_CaptionPath)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
