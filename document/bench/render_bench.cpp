// The map view's render: a document of three path nodes with 50,000 segments in all (a large
// filled land shape, filled islands and lakes, stroked borders one device pixel wide) drawn at
// 1920 × 1080, against the same fills and stroke made with plain Cairo calls. Both run on one
// thread; the document render includes turning Cairo's pixels into the RGBA pixmap.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "document/document.h"
#include "document/renderer/render_state.h"

namespace {

using document::Color;
using geometry::Affine;
using geometry::Path;
using geometry::Point;

constexpr int kWidth = 1920, kHeight = 1080;
// Map units: 360 × 202.5 across the view.
constexpr double kScale = kWidth / 360.0;
constexpr Color kSea{0.66f, 0.78f, 0.88f, 1.0f};
constexpr Color kLand{0.93f, 0.91f, 0.85f, 1.0f};
constexpr Color kLakes{0.55f, 0.7f, 0.85f, 1.0f};
constexpr Color kBorders{0.4f, 0.4f, 0.45f, 1.0f};

struct MapPaths {
  Path land, water, borders;
};

// A closed outline of n points about a centre, bays and capes at several scales with a little
// jitter from point to point, like coastline data drawn at a country's scale.
void blob(Path& p, std::mt19937& rng, Point centre, double radius, int n) {
  std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi), jitter(-0.05, 0.05);
  const double a = phase(rng), b = phase(rng), c = phase(rng), d = phase(rng);
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n;
    const double r = radius * (1 + 0.25 * std::sin(3 * t + a) + 0.12 * std::sin(7 * t + b) +
                               0.05 * std::sin(23 * t + c) + 0.02 * std::sin(97 * t + d)) +
                     jitter(rng);
    const Point q{centre.x + r * std::cos(t), centre.y + r * std::sin(t)};
    if (i == 0)
      p.move_to(q);
    else
      p.line_to(q);
  }
  p.close();
}

const MapPaths& map_paths() {
  static const MapPaths paths = [] {
    MapPaths m;
    std::mt19937 rng(11);
    blob(m.land, rng, {180, 100}, 85, 20000);
    std::uniform_real_distribution<double> x(20, 340), y(15, 185), r(2, 8);
    for (int i = 0; i < 50; ++i) blob(m.water, rng, {x(rng), y(rng)}, r(rng), 300);
    std::uniform_real_distribution<double> step(-0.6, 0.6);
    for (int i = 0; i < 100; ++i) {
      Point q{x(rng), y(rng)};
      m.borders.move_to(q);
      double heading = step(rng) * 5;
      for (int k = 0; k < 150; ++k) {
        heading += step(rng) * 0.5;
        q = {q.x + std::cos(heading) * 0.8, q.y + std::sin(heading) * 0.8};
        m.borders.line_to(q);
      }
    }
    return m;
  }();
  return paths;
}

document::Node path_node(const Path& p, document::Style style, std::uint64_t id) {
  document::Node n;
  n.id = id;
  n.kind = document::NodeKind::Path{p, {std::move(style)}, document::FillRule::NonZero};
  return n;
}

document::Document map_document() {
  const MapPaths& m = map_paths();
  document::Document d = document::default_document();
  for (const auto& [path, colour] : {std::pair{&m.land, kLand}, std::pair{&m.water, kLakes}}) {
    document::FillStyle f;
    f.paint = document::Paint::Solid{colour};
    document::add_node(d, path_node(*path, f, d.next_id++));
  }
  document::StrokeStyle s;
  s.paint = document::Paint::Solid{kBorders};
  s.width = 1.0 / kScale;
  s.miter_limit = 10.0;
  document::add_node(d, path_node(m.borders, s, d.next_id++));
  return d;
}

void BM_MapViewDocumentRender(benchmark::State& st) {
  const document::Document d = map_document();
  const Affine view{kScale, 0, 0, kScale, 0, 0};
  for (auto _ : st) {
    document::RenderOptions options;
    options.background = kSea;
    document::RenderState state = document::render_context(d, options, kWidth, kHeight, view);
    state.raster.set_transform(Affine::identity());
    state.raster.set_solid(kSea);
    state.raster.fill_rect(state.viewport);
    for (const document::NodeRef& layer : d.layers) document::render_node(state, *layer, view, 0);
    document::Pixmap p = document::finish_render(std::move(state));
    benchmark::DoNotOptimize(p.pixels.data());
  }
  st.counters["segments"] = static_cast<double>(map_paths().land.size() + map_paths().water.size() +
                                                map_paths().borders.size());
}
BENCHMARK(BM_MapViewDocumentRender)->Unit(benchmark::kMillisecond);

void append(cairo_t* cr, const Path& p) {
  for (const geometry::PathElement& e : p.elements()) {
    switch (e.kind) {
      case geometry::PathElement::Kind::MoveTo:
        cairo_move_to(cr, e.p[0].x, e.p[0].y);
        break;
      case geometry::PathElement::Kind::LineTo:
        cairo_line_to(cr, e.p[0].x, e.p[0].y);
        break;
      case geometry::PathElement::Kind::Close:
        cairo_close_path(cr);
        break;
      default:
        break;
    }
  }
}

const Path& node_path(const document::Document& d, std::size_t i) {
  const auto& children = *d.layers.front()->kind.children();
  return children[i]->kind.get_if<document::NodeKind::Path>()->elements;
}

void BM_MapViewPlainCairo(benchmark::State& st) {
  // The paths are read from the same document, so that both runs work on the same memory.
  const document::Document d = map_document();
  const MapPaths m{node_path(d, 0), node_path(d, 1), node_path(d, 2)};
  for (auto _ : st) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, kSea.r, kSea.g, kSea.b, kSea.a);
    cairo_rectangle(cr, 0, 0, kWidth, kHeight);
    cairo_fill(cr);
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_rgba(cr, kLand.r, kLand.g, kLand.b, kLand.a);
    append(cr, m.land);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, kLakes.r, kLakes.g, kLakes.b, kLakes.a);
    append(cr, m.water);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, kBorders.r, kBorders.g, kBorders.b, kBorders.a);
    cairo_set_line_width(cr, 1.0 / kScale);
    cairo_set_miter_limit(cr, 10.0);
    append(cr, m.borders);
    cairo_stroke(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
}
BENCHMARK(BM_MapViewPlainCairo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
