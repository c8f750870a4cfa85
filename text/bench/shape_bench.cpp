// shape_run on a 10,000-character Latin paragraph against plain hb_shape on the same text and
// font (the floor), and glyph_outlines of a 200-glyph caption, all in DejaVu Sans.
#include <benchmark/benchmark.h>
#include <hb.h>

#include <string>

#include "text/outlines.h"
#include "text/shape_run.h"

namespace {

// The two shaping benchmarks and the outline one load this same file, so a gap between the shaping
// timings comes from the code path and not from the font.
const char* const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Repeats the sample and cuts it to `length` bytes. The sample is plain ASCII, so the cut can't
// split a character and bytes equal characters. A length of 200 ends inside the first repetition,
// before the capitals, digits and quotes near its end.
std::string paragraph(std::size_t length) {
  static const std::string words =
      "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
      "incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud "
      "exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat. Duis aute irure "
      "dolor in reprehenderit in voluptate velit esse cillum dolore eu fugiat nulla pariatur; "
      "AVATAR Wave To office flow (1998) \"quoted\" fine-tuned. ";
  std::string s;
  while (s.size() < length) s += words;
  s.resize(length);
  return s;
}

// Maps the file and builds a new instance at each call, so the benchmarks call it before their
// timed loops.
text::FontInstanceRef dejavu_instance() {
  const auto bytes = text::FontBytes::map_file(dejavu);
  return text::build_font_instance(text::load_face(bytes, 0), {}, bytes->blob_id(), 0,
                                   "DejaVu Sans", false, std::nullopt);
}

void BM_ShapeRun_Paragraph(benchmark::State& state) {
  const std::string text = paragraph(10000);
  const auto font = dejavu_instance();
  text::TextSpan span;
  span.size = 11;
  text::TextItem item;
  // The item spans the whole text, and its Latin script matches the one set on the plain HarfBuzz
  // buffer below, which keeps the two benchmarks comparable.
  item.end = text.size();
  item.font = font;
  item.script = text::tag("Latn");
  const text::SmallCapsSupport support;
  for (auto _ : state) {
    auto run = text::shape_run(text, 0, text.size(), font, span, item, support);
    benchmark::DoNotOptimize(run.glyphs.data());
  }
  // Items are bytes of text, 10,000 per iteration, counted the same way in the HarfBuzz benchmark
  // so that the two rates can be set side by side.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ShapeRun_Paragraph)->Unit(benchmark::kMicrosecond);

void BM_HbShape_Paragraph(benchmark::State& state) {
  const std::string text = paragraph(10000);
  const auto font = dejavu_instance();
  hb_buffer_t* buf = hb_buffer_create();
  for (auto _ : state) {
    // Clearing also drops the direction and script, so both are set again in each iteration. The
    // buffer object itself is reused, which keeps its creation out of the floor.
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), 0,
                       static_cast<int>(text.size()));
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, HB_SCRIPT_LATIN);
    hb_shape(font->face->hb_font(), buf, nullptr, 0);
    unsigned n = 0;
    benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buf, &n));
  }
  hb_buffer_destroy(buf);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_HbShape_Paragraph)->Unit(benchmark::kMicrosecond);

// Shaping and placing happen once, before the loop; only glyph_outlines is timed.
void BM_GlyphOutlines_Caption(benchmark::State& state) {
  const std::string caption = paragraph(200);
  const auto font = dejavu_instance();
  text::TextSpan span;
  span.size = 9;
  text::TextItem item;
  item.end = caption.size();
  item.font = font;
  item.script = text::tag("Latn");
  const auto shaped = text::shape_run(caption, 0, caption.size(), font, span, item, {});
  text::LayoutLine line;
  text::GlyphRun run;
  run.font = font;
  run.size = shaped.size;
  // x is the pen: advances of 5 and 6 put three glyphs at 0, 5 and 11, each shifted by its own
  // offset, on a baseline at y = 20.
  float x = 0;
  for (const auto& g : shaped.glyphs) {
    run.glyphs.push_back({g.text_position, g.glyph_id, x + g.x_offset, 20 + g.y_offset, g.advance});
    x += g.advance;
  }
  line.runs.push_back(run);
  const text::LayoutLine lines[] = {line};
  for (auto _ : state) {
    auto out = text::glyph_outlines(lines);
    benchmark::DoNotOptimize(out.data());
  }
  // Items here are glyphs, not bytes, so this rate doesn't compare with the shaping ones. `run` is
  // still whole because the line took a copy.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(run.glyphs.size()));
  state.counters["glyphs"] = static_cast<double>(run.glyphs.size());
}
BENCHMARK(BM_GlyphOutlines_Caption)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
