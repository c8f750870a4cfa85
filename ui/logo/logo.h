// The brand logo as a crisp square picture of any size. The logo is an SVG document; small
// sizes are not the SVG drawn small: it is rendered once at 1024 x 1024 (the master), cut to
// its tile when that tile is opaque and fills the canvas, resampled with a Lanczos-3 filter to
// the exact device size and, at 32 px and below, sharpened. Above 1024 px it is rendered
// straight from the SVG. Every device size is made once per app and cached; failures are
// logged once per size (target "ui::logo") and show an empty box of the same size.
// UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.h"
#include "gui/element.h"
#include "gui/geometry.h"
#include "gui/image.h"
#include "imageio/float_picture.h"

namespace gui {
class App;
class Window;
}  // namespace gui

namespace ui::logo {

inline constexpr std::string_view log_target = "ui::logo";

// The built-in logo, used when the application installs none: a 1040 x 1040 document whose one
// image element holds an embedded 1040 x 1040 RGBA PNG.
extern const std::string_view DEFAULT_LOGO_SVG;

// Installs the application's logo SVG; the text must live as long as the process. Only the
// first call counts.
void set_logo_svg(std::string_view svg);
// What the logo is drawn from: the installed SVG, else DEFAULT_LOGO_SVG.
std::string_view logo_svg();

// A parsed SVG document and the size it reports, in its own units (both positive).
class SvgDocument {
 public:
  double width() const { return width_; }
  double height() const { return height_; }

  struct Handle;  // the library's document

 private:
  friend base::Result<SvgDocument, std::string> parse_logo_svg(std::string_view svg);
  friend struct Rasterizer;
  std::shared_ptr<Handle> handle_;
  double width_ = 0, height_ = 0;
};

// "logo.svg: <parser message>" or "logo.svg has no size".
base::Result<SvgDocument, std::string> parse_logo_svg(std::string_view svg);

// Premultiplied RGBA, 8 bits a channel, rows top to bottom.
struct Pixmap {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// The largest edge rendered; above it the pixels would be allocated before anything could be
// shown, so the size is refused.
inline constexpr std::uint32_t max_icon_size = 4096;

// `document` scaled to fit an n x n square and centred in it, over transparency.
// "icon size must not be zero" for 0, "icon size is too large" above max_icon_size.
base::Result<Pixmap, std::string> rasterize_svg_square(const SvgDocument& document,
                                                       std::uint32_t n);

// The 1024 x 1024 rendering every size up to 1024 is resampled from.
struct LogoMaster {
  static constexpr std::uint32_t edge = 1024;
  // Premultiplied byte values 0..255, four floats a pixel; filled on the pool, so not cleared
  // first.
  std::vector<float, imageio::UninitialisedAllocator<float>> rgba;
  // The smallest rectangle holding every pixel of alpha 128 or more.
  gui::Bounds<float> content;
};

// The master, or "the logo is empty" when no pixel reaches alpha 128.
base::Result<LogoMaster, std::string> build_logo_master(const SvgDocument& document);

struct Tap {
  std::uint32_t index;
  float weight;
};
// For each of `n` output pixels, the taps over a source line of 1024 samples that output pixel
// i takes: source coordinate = (i + 0.5 - offset) / scale. Normalised before taps outside the
// line or of weight 0 are dropped.
std::vector<std::vector<Tap>> lanczos3_weights(std::uint32_t n, double scale, double offset);

// A three-tap filter over an n x n RGBA float image, along (dx, dy): w0 at -1, w1 at 0, w2 at +1,
// with the edges repeated.
std::vector<float> shifted_blend_rgba(std::uint32_t n, std::array<float, 3> weights,
                                      const std::vector<float>& image, int dx, int dy);

// The device size made for `size` logical pixels at `scale`: rounded, at least 1.
std::uint32_t logo_pixel_size(float size, float scale);

// The app global behind the logo. The state sits behind a shared pointer so that filling it
// while a window renders is no change of the global (which would draw the window again).
struct BrandLogoCache {
  struct State {
    // The text parsed; chosen from logo_svg() when first needed.
    std::optional<std::string_view> source;
    std::optional<SvgDocument> document;
    std::variant<std::monostate, LogoMaster, std::string> master;
    // One entry per device size requested; null remembers a failure.
    std::unordered_map<std::uint32_t, std::shared_ptr<const gui::RenderImage>> images;
  };
  std::shared_ptr<State> state = std::make_shared<State>();
};

struct BrandLogo {
  float size = 16;  // the square's edge in logical pixels

  gui::AnyElement into_element() &&;
  gui::AnyElement render(gui::Window& window, gui::App& app) &&;

  // The picture at `size` x `size` logical pixels for a display of `scale`, or an empty box
  // of that size when it cannot be made.
  static gui::AnyElement render(float size, float scale, gui::App& app);
  // The cached picture behind render(): null when this device size failed.
  static std::shared_ptr<const gui::RenderImage> image(std::uint32_t n, gui::App& app);
};

}  // namespace ui::logo
