#include "render/pipeline.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "render/lateral_estimate.h"
#include "render/pass.h"
#include "render/passes/colour.h"
#include "render/passes/colour_matrix.h"
#include "render/passes/curves.h"
#include "render/passes/defringe.h"
#include "render/passes/dehaze.h"
#include "render/passes/effects.h"
#include "render/passes/geometry.h"
#include "render/passes/local_adjustments.h"
#include "render/passes/noise_reduction.h"
#include "render/passes/shadows_highlights.h"
#include "render/passes/sharpen.h"
#include "render/passes/spots.h"
#include "render/passes/texture_clarity.h"
#include "render/resample.h"
#include "settings/sanitize.h"

namespace render {

namespace {

using Clock = std::chrono::steady_clock;

struct RenderState {
  RenderContext context;
  RenderedImage image;
};

// Plans one pass from the render's values and runs it over the whole image on the pool.
// Returns false when the pass's settings are neutral and it did not run.
using ApplyPass = base::Result<bool, RenderError> (*)(RenderState&, CancelCheck);

struct Step {
  std::string_view name;  // empty for a cancel check
  ApplyPass apply = nullptr;
};

base::Result<bool, RenderError> apply_geometry(RenderState& s, CancelCheck) {
  auto params = passes::plan_geometry(passes::geometry_inputs(s.context));
  if (!params) return base::fail(params.error());
  run_rows(*params, passes::run_geometry, s.image);
  return true;
}

// A pass that plans from the render's values and cannot fail: it says whether it ran.
template <bool (*Develop)(const RenderContext&, ImageView)>
base::Result<bool, RenderError> apply(RenderState& s, CancelCheck) {
  return Develop(s.context, s.image);
}

// The mask stage, which asks the cancel check after each mask's blend.
base::Result<bool, RenderError> apply_masks(RenderState& s, CancelCheck cancel) {
  return passes::develop_local_masks(s.context, s.image, cancel);
}

constexpr Step kCancelCheck{};

// The develop order. Every pass finishes on the whole image before the next begins. The cancel
// checks stand where a stale render may stop without cutting a pass short: after the geometry,
// after the tone passes (colour matrix to texture and clarity), after the colour passes (curves
// and colour); the mask stage checks after each mask's blend through the check it is handed.
constexpr Step kPasses[] = {
    {"resample_geometry", apply_geometry},
    kCancelCheck,  // after the geometry
    {"apply_color_matrix", apply<passes::develop_colour_matrix>},
    {"dehaze", apply<passes::develop_dehaze>},
    {"shadows_highlights", apply<passes::develop_shadows_highlights>},
    {"texture_clarity", apply<passes::develop_texture_clarity>},
    kCancelCheck,  // after the tone passes
    {"apply_curves", apply<passes::develop_curves>},
    {"apply_colour", apply<passes::develop_colour>},
    kCancelCheck,  // after the colour passes
    {"apply_local_masks", apply_masks},
    {"apply_noise_reduction", apply<passes::develop_noise_reduction>},
    {"apply_sharpening", apply<passes::develop_sharpening>},
    {"apply_defringe", apply<passes::develop_defringe>},
    {"apply_effects", apply<passes::develop_effects>},
};

void report(const PassObserver* observer, std::string_view name, Clock::time_point start) {
  if (observer == nullptr || observer->on_pass == nullptr) return;
  observer->on_pass(observer->context, name,
                    std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start));
}

std::uint32_t saturate_u32(double v) {
  if (!(v >= 0)) return 0;
  if (v >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(v);
}

}  // namespace

RenderSize choose_render_size(const settings::Geometry& geometry, const RenderRequest& request) {
  RenderSize size;
  const std::uint32_t n = settings::geometry_long_edge(geometry);
  size.natural_long_edge = n;
  std::uint32_t l = n;
  if (request.preview) {
    // The natural size's sides give the aspect; the cap keeps a long panorama's preview under
    // 1e8 pixels but never below the natural size.
    const settings::OutputSize natural = settings::geometry_output_size(geometry, n);
    const double longer = std::max(natural.width, natural.height);
    const double shorter = std::min(natural.width, natural.height);
    const double ratio = std::max(shorter / longer, 0.000001);
    const std::uint32_t limit = saturate_u32(std::floor(std::sqrt(100000000.0 / ratio)));
    const std::uint32_t twice =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{n} * 2, 4294967295u));
    const std::uint32_t cap = std::max(n, std::min(twice, limit));
    l = std::clamp<std::uint32_t>(request.long_edge, 1, cap);
  }
  size.long_edge = l;
  const settings::OutputSize out = settings::geometry_output_size(geometry, l);
  size.width = out.width;
  size.height = out.height;
  return size;
}

std::uint32_t source_reduction(std::uint32_t image_width, std::uint32_t full_width,
                               const RenderSize& size) {
  const double q =
      static_cast<double>(image_width) /
      static_cast<double>(std::max<std::uint32_t>(full_width, 1)) *
      (static_cast<double>(size.natural_long_edge) / static_cast<double>(size.long_edge));
  if (!(q > 2)) return 0;
  return std::max<std::uint32_t>(saturate_u32(std::floor(q / 1.5)), 1);
}

base::Result<RenderedImage, RenderError> render_develop(const SourcePixels& source,
                                                        const settings::Settings& settings,
                                                        const RenderRequest& request,
                                                        CancelCheck cancel,
                                                        const PassObserver* observer) noexcept {
  if (source.image == nullptr || !well_formed(*source.image)) {
    return base::fail(RenderError::InvalidSource);
  }
  RenderState state;
  RenderContext& c = state.context;
  c.settings = settings;
  settings::sanitize_settings(c.settings);
  c.request = request;
  c.geometry = settings::transform_geometry(
      c.settings, source.width, source.height,
      request.ignore_crop ? settings::CropFrame::Full : settings::CropFrame::Settings);
  c.size = choose_render_size(c.geometry, request);

  // A source much larger than the output is shrunk first, so that a preview of a large photo
  // samples a small image. A factor of 1 would only copy it: the caller's image serves as it is.
  const std::uint32_t factor = source_reduction(source.image->width(), source.width, c.size);
  if (factor > 1) {
    const Clock::time_point start = Clock::now();
    c.source =
        std::make_shared<const FloatPicture>(into_picture(downsample(*source.image, factor)));
    report(observer, "downsample", start);
  } else {
    c.source = source.image;
  }
  c.source_scale = static_cast<double>(c.source->width()) /
                   static_cast<double>(std::max<std::uint32_t>(source.width, 1));
  if (const Clock::time_point start = Clock::now(); passes::develop_spots(c)) {
    report(observer, "spots", start);  // retouched a private copy: the caller's image is unchanged
  }

  if (cancel()) return base::fail(RenderError::Cancelled);

  c.tables = build_transfer_tables();
  if (c.settings.lens.remove_fringes) {
    // Measured on the working source (after any retouching), which the geometry pass samples.
    const Clock::time_point start = Clock::now();
    const LateralColour lateral = estimate_lateral_colour(*c.source);
    c.fringe_red = lateral.red;
    c.fringe_blue = lateral.blue;
    report(observer, "estimate_lateral_colour", start);
  }
  const double n = c.size.natural_long_edge;
  const double l = c.size.long_edge;
  c.render_scale = static_cast<float>(1.0 / (n / l));
  c.output_diagonal = static_cast<float>(
      std::hypot(static_cast<double>(c.size.width), static_cast<double>(c.size.height)));

  state.image = make_image(c.size.width, c.size.height);
  for (const Step& step : kPasses) {
    if (step.apply == nullptr) {
      if (cancel()) return base::fail(RenderError::Cancelled);
      continue;
    }
    const Clock::time_point start = Clock::now();
    auto ran = step.apply(state, cancel);
    if (!ran) return base::fail(ran.error());
    if (*ran) report(observer, step.name, start);
  }
  return std::move(state.image);
}

}  // namespace render
