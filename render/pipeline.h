// render_develop, the one entry of the develop pipeline: a decoded photo and its settings in,
// the developed float RGB image out. It owns nothing past the call and never writes the
// caller's settings or source image; several renders may run at once on different threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "render/context.h"
#include "render/image.h"
#include "render/render_error.h"
#include "settings/geometry.h"
#include "settings/settings.h"

namespace render {

// Asked on the calling thread between stages; true means the render is no longer wanted.
struct CancelCheck {
  void* context = nullptr;
  bool (*cancelled)(void* context) = nullptr;  // null: never cancelled

  bool operator()() const { return cancelled != nullptr && cancelled(context); }
};

// Told, on the calling thread, the name and duration of every stage a render runs (the source
// reduction and each pass). For measurements; a render runs the same with or without one.
struct PassObserver {
  void* context = nullptr;
  void (*on_pass)(void* context, std::string_view name, std::chrono::nanoseconds elapsed) = nullptr;
};

// Develops `source` with `settings` at the size the request asks for. Fails with Cancelled when
// `cancel` answered true at one of its checks (nothing is returned, everything built is freed),
// and with InvalidSource when the source image is empty or its samples do not match its size.
// A failed allocation ends the process.
base::Result<RenderedImage, RenderError> render_develop(
    const SourcePixels& source, const settings::Settings& settings, const RenderRequest& request,
    CancelCheck cancel = {}, const PassObserver* observer = nullptr) noexcept;

// One source for several renders: what each render takes in before its first pass (the source
// reduced as source_reduction says when that gives a factor above 1, else the source itself),
// each reduction made once. A render of what source_for gives, with the same settings and
// request, gives the same pixels as of the source (it reduces it no further), so the renders of
// one small size (a set of previews) share one reduction instead of each reading the whole
// source again.
class SourceReductions {
 public:
  explicit SourceReductions(SourcePixels source);
  SourcePixels source_for(const settings::Settings& settings, const RenderRequest& request);

 private:
  SourcePixels source_;
  std::vector<std::pair<std::uint32_t, SourcePixels>> made_;  // by factor
};

// The output size for a geometry: the crop's full-size long edge N, or for previews the
// requested long edge clamped to [1, cap] with cap = max(N, min(2N, the long edge at which the
// output reaches 1e8 pixels)); the other side follows the crop's aspect.
RenderSize choose_render_size(const settings::Geometry& geometry, const RenderRequest& request);

// The factor by which the source image is reduced before the geometry pass: 0 when at most two
// source pixels fall on an output pixel (the image is used as it is), else floor(q / 1.5) for q
// source pixels per output pixel (1 for q below 3, which changes nothing).
std::uint32_t source_reduction(std::uint32_t image_width, std::uint32_t full_width,
                               const RenderSize& size);

}  // namespace render
