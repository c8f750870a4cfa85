#include "app/editor/thumbnail_tasks.h"

#include <utility>
#include <vector>

#include "app/editor/photo_canvas.h"
#include "app/editor/preview_job.h"
#include "render/looks.h"
#include "render/output_pixels.h"
#include "render/pipeline.h"

namespace photo_app::editor {

namespace {

// Entries whose picture is gone without the cache saying so (a library closed with its
// cache) are swept once the map has grown by this many since the last sweep.
constexpr std::size_t kSweepEvery = 256;

}  // namespace

std::shared_ptr<const gui::RenderImage> thumbnail_image(
    Editor& editor, gui::Window& window,
    const std::shared_ptr<const imageio::Rgba8Picture>& picture) {
  if (!picture) return nullptr;
  auto& images = editor.thumbnail_images;
  // The address is the key, so an entry counts only while its picture is the same one.
  if (auto found = images.find(picture.get());
      found != images.end() && found->second.from.lock() == picture) {
    return found->second.image;
  }
  if (images.size() >= editor.thumbnail_images_swept + kSweepEvery) {
    std::erase_if(images, [&](const auto& entry) {
      if (!entry.second.from.expired()) return false;
      if (entry.second.image) window.drop_image(entry.second.image->id);
      return true;
    });
    editor.thumbnail_images_swept = images.size();
  }
  auto image = to_render_image(*picture);
  images[picture.get()] = ThumbnailImage{picture, image};
  return image;
}

void drop_thumbnail_image(Editor& editor, gui::Window* window,
                          const imageio::Rgba8Picture& picture) {
  const auto found = editor.thumbnail_images.find(&picture);
  if (found == editor.thumbnail_images.end()) return;
  if (window && found->second.image) window->drop_image(found->second.image->id);
  editor.thumbnail_images.erase(found);
}

std::shared_ptr<const gui::RenderImage> look_preview_image(
    Editor& editor, gui::Window& window, const std::string& look,
    const std::shared_ptr<const imageio::Rgba8Picture>& picture) {
  if (!picture) return nullptr;
  ThumbnailImage& held = editor.look_preview_images[look];
  if (held.from.lock() == picture) return held.image;
  if (held.image) window.drop_image(held.image->id);
  held = ThumbnailImage{picture, nullptr};
  const std::size_t bytes = std::size_t{picture->width} * picture->height * 4;
  if (bytes == 0 || picture->pixels.size() != bytes ||
      picture->width > gui::RenderImage::max_side || picture->height > gui::RenderImage::max_side)
    return nullptr;
  held.image = std::make_shared<const gui::RenderImage>(
      static_cast<int>(picture->width), static_cast<int>(picture->height),
      std::vector<std::uint8_t>(picture->pixels.begin(), picture->pixels.end()));
  return held.image;
}

LookPreviews look_previews_task(const settings::Settings& current,
                                const render::SourcePixels& source) {
  LookPreviews previews;
  const render::RenderRequest request{.preview = true, .long_edge = kLookPreviewLongEdge};
  // Every look renders at the same small size: the photo is reduced once for all of them, not
  // read whole again for each.
  render::SourceReductions reductions(source);
  for (const render::BuiltinLook& look : render::builtin_looks()) {
    const settings::Settings blended = render::blend_look(look, current, 1.0f);
    auto rendered =
        render::render_develop(reductions.source_for(blended, request), blended, request);
    if (!rendered) continue;
    render::DisplayPixels pixels = render::to_display_pixels(*rendered);
    to_screen_order(pixels, false);
    auto picture = std::make_shared<imageio::Rgba8Picture>();
    picture->pixels.assign(pixels.begin(), pixels.end());
    picture->width = rendered->width;
    picture->height = rendered->height;
    previews.emplace_back(look.id, std::move(picture));
  }
  return previews;
}

}  // namespace photo_app::editor
