// The gallery's start content with pictures on its sample cards: every answer is the made-up
// application's (home_content.h), but the samples carry JPEG previews drawn here, in seven
// hues, the third without any picture (it shows the package tile).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "imageio/export_encoder.h"
#include "shell/ui/tests/home_content.h"

namespace shell_gallery {

// A 640 × 400 JPEG: a diagonal gradient from `hue`'s light tint to its dark shade.
inline std::vector<std::uint8_t> sample_preview(float hue) {
  constexpr std::uint32_t w = 640, h = 400;
  // Three bytes a pixel with no padding between rows: 640 × 400 × 3 = 768,000 bytes.
  std::vector<std::uint8_t> rgb(std::size_t{w} * h * 3);
  const gui::Rgba light = gui::Hsla{hue, 0.7f, 0.7f, 1}.to_rgba();
  const gui::Rgba dark = gui::Hsla{hue, 0.8f, 0.3f, 1}.to_rgba();
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      // The mean of the two relative positions: 0 at the top left, 0.5 at (320, 200), and just
      // under 1 at the bottom right, since `x` and `y` stop one short of the size. Pixels with an
      // equal mean form the diagonal bands.
      const float t = (static_cast<float>(x) / w + static_cast<float>(y) / h) / 2;
      // Row by row: pixel x = 1, y = 2 starts at byte (2 × 640 + 1) × 3 = 3843.
      std::uint8_t* px = &rgb[(std::size_t{y} * w + x) * 3];
      // Blends from light to dark and cuts off the fraction: 0.9 to 0.5 at t = 0.5 gives 0.7, or
      // 178 of 255.
      px[0] = static_cast<std::uint8_t>((light.r + (dark.r - light.r) * t) * 255);
      px[1] = static_cast<std::uint8_t>((light.g + (dark.g - light.g) * t) * 255);
      px[2] = static_cast<std::uint8_t>((light.b + (dark.b - light.b) * t) * 255);
    }
  }
  imageio::PixelBuffer pixels{imageio::Samples(std::move(rgb)), w, h, false,
                              imageio::ColourModel::Rgb};
  imageio::EncodeOptions options;
  options.quality = 85;
  auto jpeg = imageio::encode_image(pixels, imageio::ImageFormat::Jpeg, options);
  // A failed encoding gives an empty vector, not an error, so callers get a preview without bytes.
  return jpeg ? std::vector<std::uint8_t>(jpeg->begin(), jpeg->end()) : std::vector<std::uint8_t>{};
}

// Wraps a `HomeContent` and changes only `samples`; the other overrides pass the call on. A
// question added to `StartContent` with a default answer needs its own forward here, or the
// default would answer instead of `base`.
struct SampleShowcase final : shell::StartContent {
  explicit SampleShowcase(std::shared_ptr<shell::home::testing::HomeContent> base_)
      : base(std::move(base_)) {
    // Hues 0, 1/7 and so on to 6/7. Hue 1 would be red again, the same as 0, so the steps stop
    // before it. Drawing and encoding happen once, here, not at each call of `samples`.
    for (std::size_t i = 0; i < 7; ++i) previews.push_back(sample_preview(i / 7.0f));
  }

  // The pointer doesn't pass constness on, so the const methods here can still call methods of
  // `base` that change it.
  std::shared_ptr<shell::home::testing::HomeContent> base;
  // `samples` hands out spans into these vectors, so they must not be changed after construction,
  // and this object has to outlive the previews it gave away.
  std::vector<std::vector<std::uint8_t>> previews;

  std::vector<shell::SampleInfo> samples() const override {
    std::vector<shell::SampleInfo> out = base->samples();
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i].title = fmt::format("Sample {}", i + 1);
      out[i].caption = "A small photo to try the tools on.";
      out[i].size_text = i % 2 == 0 ? "2048 \u00d7 1365 px" : "";
      // Starts over after the seventh picture: the ninth sample, i = 8, gets picture 1.
      out[i].file = {"Sample.jpg", previews[i % previews.size()]};
      // The third sample still gets a file above; only its preview is left as `base` set it.
      if (i != 2) out[i].preview = std::span<const std::uint8_t>(previews[i % previews.size()]);
    }
    return out;
  }

  // Everything else as the made-up application answers it.
  std::string icon() const override { return base->icon(); }
  gui::Hsla accent_color() const override { return base->accent_color(); }
  std::string craft_name() const override { return base->craft_name(); }
  std::vector<shell::StartItem> tasks() const override { return base->tasks(); }
  std::vector<shell::StartItem> new_document_sizes() const override {
    return base->new_document_sizes();
  }
  std::optional<shell::StartAction> custom_size_action() const override {
    return base->custom_size_action();
  }
  std::optional<std::string> custom_size_label() const override {
    return base->custom_size_label();
  }
  std::vector<shell::StartItem> templates() const override { return base->templates(); }
  shell::learn::GuideList guides() const override { return base->guides(); }
  std::optional<gui::AnyElement> guide_extra(std::string_view id, gui::Window& w,
                                             gui::App& a) const override {
    return base->guide_extra(id, w, a);
  }
  std::vector<std::filesystem::path> recent_files(const gui::App& a) const override {
    return base->recent_files(a);
  }
  void remove_recent(const std::filesystem::path& p, gui::App& a) const override {
    base->remove_recent(p, a);
  }
  void open_paths(std::vector<std::filesystem::path> paths, gui::Window& w, gui::App& a) override {
    base->open_paths(std::move(paths), w, a);
  }
  shell::ThumbnailReader thumbnail_reader() const override { return base->thumbnail_reader(); }
  std::optional<shell::FilePicture> file_picture(const std::filesystem::path& p) const override {
    return base->file_picture(p);
  }
  bool can_open_path(const std::filesystem::path& p) const override {
    return base->can_open_path(p);
  }
  bool wants_welcome() const override { return base->wants_welcome(); }
  std::optional<std::string> start_subtitle() const override { return base->start_subtitle(); }
  bool shows_brand_logo() const override { return base->shows_brand_logo(); }
  std::vector<shell::ToolGroup> tool_groups() const override { return base->tool_groups(); }
  bool offers_guides() const override { return base->offers_guides(); }
};

}  // namespace shell_gallery
