#include "app/editor/mask_model_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "base/log_sink.h"
#include "base/result.h"
#include "doc/models/files.h"
#include "doc/models/session.h"
#include "render/output_pixels.h"
#include "render/pass.h"
#include "render/resample.h"
#include "shell/core/ml/models.h"

namespace photo_app::editor {

namespace models = doc::models;
namespace fs = std::filesystem;

namespace {

// The reduced picture's longer side at most: the models never need more.
constexpr std::uint32_t kMaxModelSide = 1024;

const models::Model* listed(std::span<const models::Model> list, std::string_view id) {
  const auto found =
      std::find_if(list.begin(), list.end(), [id](const models::Model& m) { return m.id == id; });
  return found == list.end() ? nullptr : &*found;
}

// What a run needs to open its session: the model file and the runtime library, if any.
struct ModelPaths {
  std::vector<fs::path> model;
  std::optional<fs::path> runtime;
};

base::Result<std::vector<fs::path>, models::ModelError> checked_paths(const fs::path& folder,
                                                                      const models::Model& model) {
  // A damaged file is removed here, so the next click offers the download again.
  return shell::ml::report_model_failure(models::verified_model_paths(folder, model), model, folder,
                                         model.id);
}

base::Result<ModelPaths, models::ModelError> find_model_paths(const MaskModelPlace& place,
                                                              std::string_view id) {
  if (!place.folder) return base::fail(models::ModelError::unavailable("no data folder"));
  const models::Model* model = listed(place.models, id);
  if (model == nullptr) return base::fail(models::ModelError::not_installed(std::string(id)));
  auto paths = checked_paths(*place.folder, *model);
  if (!paths) return base::fail(paths.error());
  ModelPaths out{std::move(*paths), std::nullopt};
  // A needed model that is not listed gives no runtime: the runtime already loaded is used.
  if (model->needs) {
    if (const models::Model* needed = listed(place.models, *model->needs)) {
      auto runtime = checked_paths(*place.folder, *needed);
      if (!runtime) return base::fail(runtime.error());
      if (!runtime->empty()) out.runtime = runtime->front();
    }
  }
  return out;
}

std::uint32_t reduction_factor(std::uint32_t width, std::uint32_t height) {
  const std::uint32_t m = std::max(width, height);
  return std::max<std::uint32_t>(m / kMaxModelSide + (m % kMaxModelSide != 0 ? 1 : 0), 1);
}

bool found_something(const std::vector<std::uint8_t>& grid) {
  if (grid.empty()) return false;
  const std::uint64_t sum = std::accumulate(grid.begin(), grid.end(), std::uint64_t{0});
  return static_cast<double>(sum) / (static_cast<double>(grid.size()) * 255.0) >= kMinFoundCoverage;
}

// Where a relative position (x, 0 to 1, cell centres at (i + 0.5) / size) falls on an axis of
// `size` cells: the two cells around it and the weight of the second.
struct AxisTap {
  std::uint32_t i0 = 0, i1 = 0;
  float f = 0;
};

AxisTap axis_tap(float v, std::uint32_t size) {
  // NaN fails both comparisons of the clamp's order and is taken as 0 here.
  float p = v * static_cast<float>(size) - 0.5f;
  p = p > 0 ? std::min(p, static_cast<float>(size - 1)) : 0.0f;
  AxisTap t;
  t.i0 = static_cast<std::uint32_t>(p);
  t.i1 = std::min(t.i0 + 1, size - 1);
  t.f = p - static_cast<float>(t.i0);
  return t;
}

// Each byte's coverage, b / 255 as a float, worked out once.
const std::array<float, 256>& byte_units() {
  static const std::array<float, 256> units = [] {
    std::array<float, 256> u{};
    for (int b = 0; b < 256; ++b) u[b] = static_cast<float>(b) / 255.0f;
    return u;
  }();
  return units;
}

float bilinear(std::span<const std::uint8_t> grid, std::uint32_t width, const AxisTap& x,
               const AxisTap& y) {
  const std::array<float, 256>& unit = byte_units();
  const auto g = [&](std::uint32_t i, std::uint32_t j) {
    return unit[grid[static_cast<std::size_t>(j) * width + i]];
  };
  return (g(x.i0, y.i0) * (1 - x.f) + g(x.i1, y.i0) * x.f) * (1 - y.f) +
         (g(x.i0, y.i1) * (1 - x.f) + g(x.i1, y.i1) * x.f) * y.f;
}

// The w x h answer grid resampled to at most kMaxKeptCoverageSide cells on its longer side:
// each cell the grid's bilinear value at the cell's centre, as sample_grid_bilinear gives it.
models::MaskPlane kept_coverage(const models::MaskPlane& grid) {
  const double t =
      std::max(1.0, static_cast<double>(std::max(grid.width, grid.height)) / kMaxKeptCoverageSide);
  const auto side = [t](std::uint32_t s) {
    return static_cast<std::uint32_t>(std::max(1.0, std::round(static_cast<double>(s) / t)));
  };
  models::MaskPlane out{side(grid.width), side(grid.height), {}};
  out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
  if (grid.width == 0 || grid.height == 0 || grid.coverage.size() / grid.width < grid.height) {
    std::fill(out.coverage.begin(), out.coverage.end(), std::uint8_t{0});
    return out;
  }
  // The taps of every column once, not once a cell.
  std::vector<AxisTap> columns(out.width);
  for (std::uint32_t x = 0; x < out.width; ++x) {
    columns[x] =
        axis_tap((static_cast<float>(x) + 0.5f) / static_cast<float>(out.width), grid.width);
  }
  // Rows are independent: each is worked on the pool, the same bits at any thread count.
  render::run_chunks(out.height, out.width, [&](std::size_t begin, std::size_t end) {
    for (std::size_t y = begin; y < end; ++y) {
      const AxisTap row =
          axis_tap((static_cast<float>(y) + 0.5f) / static_cast<float>(out.height), grid.height);
      std::uint8_t* line = &out.coverage[y * out.width];
      for (std::uint32_t x = 0; x < out.width; ++x) {
        const float v = bilinear(grid.coverage, grid.width, columns[x], row);
        line[x] = static_cast<std::uint8_t>(std::clamp(std::round(v * 255.0f), 0.0f, 255.0f));
      }
    }
  });
  return out;
}

}  // namespace

float sample_grid_bilinear(std::span<const std::uint8_t> grid, std::uint32_t width,
                           std::uint32_t height, float x, float y) {
  if (width == 0 || height == 0 || grid.size() / width < height) return 0;
  return bilinear(grid, width, axis_tap(x, width), axis_tap(y, height));
}

std::optional<models::MaskPlane> run_mask_model(const render::SourcePixels& picture,
                                                settings::DetectedKind kind,
                                                const MaskModelPlace& place) {
  const bool people = kind == settings::DetectedKind::People;
  const std::string_view id = people ? "people" : "subject";
  const models::MaskModelSpec& mask_spec =
      people ? models::kPeopleMaskSpec : models::kSubjectMaskSpec;
  if (!picture.image || picture.image->empty()) {
    base::log_warning(kMaskRunLogTarget,
                      fmt::format("the {} model failed: the photo is not decoded", id));
    return std::nullopt;
  }

  // Every per-pixel step after this one works on at most 1024 pixels a side.
  render::DisplayPixels rgba;
  std::uint32_t w = 0, h = 0;
  {
    const render::RenderedImage reduced = render::downsample(
        *picture.image, reduction_factor(picture.image->width(), picture.image->height()));
    w = reduced.width;
    h = reduced.height;
    rgba = render::to_display_pixels(reduced);
  }

  auto paths = find_model_paths(place, id);
  if (!paths) {
    base::log_info(kMaskRunLogTarget, fmt::format("no {} model: {}", id, paths.error().message()));
    return std::nullopt;
  }
  if (paths->model.empty()) return std::nullopt;
  auto session = models::load_model_session(paths->model.front(), paths->runtime, mask_spec);
  if (!session) {
    base::log_warning(kMaskRunLogTarget, fmt::format("the {} model could not open: {}", id,
                                                     session.error().message()));
    return std::nullopt;
  }
  auto grid =
      models::run_mask_model(*session, models::MaskPicture{w, h, {rgba.data(), rgba.size()}});
  if (!grid) {
    base::log_warning(kMaskRunLogTarget,
                      fmt::format("the {} model failed: {}", id, grid.error().message()));
    return std::nullopt;
  }
  rgba = {};
  if (!found_something(grid->coverage)) return std::nullopt;
  return kept_coverage(*grid);
}

}  // namespace photo_app::editor
