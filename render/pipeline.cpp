#include "render/pipeline.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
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
#include "render/passes/tone_table.h"
#include "render/resample.h"
#include "settings/sanitize.h"

namespace render {

namespace {

using Clock = std::chrono::steady_clock;

struct RenderState {
  RenderContext context;
  RenderedImage image;
};

// Runs one pass of the develop order on the render's image, planned from the render's values,
// or tells that the pass's settings are neutral and it did not run (false).
using ApplyPass = base::Result<bool, RenderError> (*)(RenderState&, CancelCheck);

struct Step {
  std::string_view name;  // empty for a cancel check
  ApplyPass apply = nullptr;
};

// The output image, sampled from the working source. The working source is not needed after
// it: a private reduction or retouch of the caller's image is freed here, so that it does not
// stand beside the passes' planes for the rest of the render.
base::Result<bool, RenderError> resample(RenderState& s, CancelCheck) {
  auto image = passes::resample_geometry(passes::geometry_inputs(s.context));
  if (!image) return base::fail(image.error());
  s.image = std::move(*image);
  s.context.source.reset();
  return true;
}

base::Result<bool, RenderError> colour_matrix(RenderState& s, CancelCheck) {
  const std::optional<passes::ColourMatrix> m = passes::colour_matrix(s.context.settings);
  if (!m) return false;
  passes::apply_color_matrix(s.image, *m);
  return true;
}

base::Result<bool, RenderError> dehaze(RenderState& s, CancelCheck) {
  const RenderContext& c = s.context;
  if (c.settings.dehaze == 0) return false;
  passes::dehaze(s.image, c.settings.dehaze, c.output_diagonal, c.tables);
  return true;
}

base::Result<bool, RenderError> shadows_highlights(RenderState& s, CancelCheck) {
  const RenderContext& c = s.context;
  if (c.settings.highlights == 0 && c.settings.shadows == 0) return false;
  passes::shadows_highlights(s.image, c.settings.shadows, c.settings.highlights, c.output_diagonal,
                             c.tables);
  return true;
}

// Always called; it returns at once when both sliders are 0.
base::Result<bool, RenderError> texture_clarity(RenderState& s, CancelCheck) {
  const RenderContext& c = s.context;
  passes::texture_clarity(s.image, c.settings.texture, c.settings.clarity, c.output_diagonal,
                          c.tables);
  return c.settings.texture != 0 || c.settings.clarity != 0;
}

// Runs in every render: the range compression acts whatever the tables.
base::Result<bool, RenderError> curves(RenderState& s, CancelCheck) {
  const RenderContext& c = s.context;
  const passes::ToneTable master = passes::build_tone_table(c.settings);
  const std::optional<passes::ToneTable> red = passes::build_channel_table(c.settings.curve.red);
  const std::optional<passes::ToneTable> green =
      passes::build_channel_table(c.settings.curve.green);
  const std::optional<passes::ToneTable> blue = passes::build_channel_table(c.settings.curve.blue);
  passes::apply_curves(s.image, master, red ? &*red : nullptr, green ? &*green : nullptr,
                       blue ? &*blue : nullptr, c.tables);
  return true;
}

base::Result<bool, RenderError> colour(RenderState& s, CancelCheck) {
  const passes::ColourInputs in = passes::colour_inputs(s.context.settings);
  if (!in.active) return false;
  passes::apply_colour(s.image, s.context.tables, in);
  return true;
}

// The mask stage, which asks the cancel check after each mask's blend.
base::Result<bool, RenderError> local_masks(RenderState& s, CancelCheck cancel) {
  const RenderContext& c = s.context;
  passes::LocalMaskInputs in;
  in.geometry = c.geometry;
  in.full_width = c.geometry.source_width;
  in.full_height = c.geometry.source_height;
  in.render_scale = c.render_scale;
  in.output_diagonal = c.output_diagonal;
  in.tables = &c.tables;
  return passes::apply_local_masks(s.image, c.settings, in, cancel);
}

base::Result<bool, RenderError> noise_reduction(RenderState& s, CancelCheck) {
  const RenderContext& c = s.context;
  const settings::Detail& d = c.settings.detail;
  if (!(d.noise > 0) && !(d.color_noise > 0)) return false;
  passes::apply_noise_reduction(s.image, d.noise, d.color_noise, c.render_scale, c.tables);
  return true;
}

// The radius follows the output scale, but never below 0.35 of a full-size radius.
base::Result<bool, RenderError> sharpening(RenderState& s, CancelCheck) {
  const RenderContext& c = s.context;
  const settings::Detail& d = c.settings.detail;
  if (!(d.sharpen > 0)) return false;
  passes::apply_sharpening(s.image, d.sharpen, std::max(c.render_scale, 0.35f) * d.radius,
                           d.masking, c.tables);
  return true;
}

// Reads only the two sliders, not the lateral colour switch.
base::Result<bool, RenderError> defringe(RenderState& s, CancelCheck) {
  const RenderContext& c = s.context;
  const settings::Lens& lens = c.settings.lens;
  if (!(lens.purple > 0) && !(lens.green > 0)) return false;
  passes::apply_defringe(s.image, lens.purple, lens.green, c.tables);
  return true;
}

base::Result<bool, RenderError> effects(RenderState& s, CancelCheck) {
  const passes::EffectsInputs in = passes::effects_inputs(s.context);
  if (in.vignette == 0 && !(in.grain > 0)) return false;
  passes::apply_effects(s.image, in, s.context.tables);
  return true;
}

constexpr Step kCancelCheck{};

// The develop order. Every pass finishes on the whole image before the next begins. The cancel
// checks stand where a stale render may stop without cutting a pass short: after the geometry,
// after the tone passes (colour matrix to texture and clarity), after the colour passes (curves
// and colour); the mask stage checks after each mask's blend through the check it is handed.
constexpr Step kPasses[] = {
    {"resample_geometry", resample},
    kCancelCheck,  // after the geometry
    {"apply_color_matrix", colour_matrix},
    {"dehaze", dehaze},
    {"shadows_highlights", shadows_highlights},
    {"texture_clarity", texture_clarity},
    kCancelCheck,  // after the tone passes
    {"apply_curves", curves},
    {"apply_colour", colour},
    kCancelCheck,  // after the colour passes
    {"apply_local_masks", local_masks},
    {"apply_noise_reduction", noise_reduction},
    {"apply_sharpening", sharpening},
    {"apply_defringe", defringe},
    {"apply_effects", effects},
};

// When a spot changes anything, the working source becomes a retouched private copy of it; the
// caller's image is never written.
bool retouch_spots(RenderContext& c) {
  const FloatPicture& source = *c.source;
  if (!passes::spots_change_image(c.settings.spots, source.width(), source.height())) return false;
  RenderedImage working = make_image(source.width(), source.height());
  parallel_copy(source, working);
  passes::apply_spots(working, c.settings.spots);
  c.source = std::make_shared<const FloatPicture>(into_picture(std::move(working)));
  return true;
}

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

namespace {

// The geometry a render of (sanitized) `settings` works in.
settings::Geometry render_geometry(const settings::Settings& sanitized, const SourcePixels& source,
                                   const RenderRequest& request) {
  return settings::transform_geometry(
      sanitized, source.width, source.height,
      request.ignore_crop ? settings::CropFrame::Full : settings::CropFrame::Settings);
}

std::shared_ptr<const FloatPicture> reduce_picture(const FloatPicture& picture,
                                                   std::uint32_t factor) {
  return std::make_shared<const FloatPicture>(into_picture(downsample(picture, factor)));
}

}  // namespace

SourceReductions::SourceReductions(SourcePixels source) : source_(std::move(source)) {}

SourcePixels SourceReductions::source_for(const settings::Settings& settings,
                                          const RenderRequest& request) {
  if (source_.image == nullptr || !well_formed(*source_.image)) return source_;
  settings::Settings sanitized = settings;
  settings::sanitize_settings(sanitized);
  const RenderSize size = choose_render_size(render_geometry(sanitized, source_, request), request);
  const std::uint32_t factor = source_reduction(source_.image->width(), source_.width, size);
  if (factor <= 1) return source_;
  for (const auto& [made_factor, made] : made_) {
    if (made_factor == factor) return made;
  }
  SourcePixels reduced{reduce_picture(*source_.image, factor), source_.width, source_.height};
  made_.emplace_back(factor, reduced);
  return reduced;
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
  c.geometry = render_geometry(c.settings, source, request);
  c.size = choose_render_size(c.geometry, request);

  // A source much larger than the output is shrunk first, so that a preview of a large photo
  // samples a small image. A factor of 1 would only copy it: the caller's image serves as it is.
  const std::uint32_t factor = source_reduction(source.image->width(), source.width, c.size);
  if (factor > 1) {
    const Clock::time_point start = Clock::now();
    c.source = reduce_picture(*source.image, factor);
    report(observer, "downsample", start);
  } else {
    c.source = source.image;
  }
  c.source_scale = static_cast<double>(c.source->width()) /
                   static_cast<double>(std::max<std::uint32_t>(source.width, 1));
  if (const Clock::time_point start = Clock::now(); retouch_spots(c)) {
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
