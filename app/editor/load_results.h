// Editor updates that take background results for the library views, the map and the looks
// panel: the large previews of the library cells (at most 12 kept, oldest out first), the map
// picture, and the look previews of the loaded photo. Each stores what came and redraws; none
// starts new work. UI thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/entity.h"
#include "gui/image.h"
#include "imageio/decode_image_bytes.h"

namespace photo_app::editor {

class Editor;

// The most large previews the Editor keeps.
inline constexpr std::size_t kPreviewCacheLimit = 12;

// A large preview, ready for the painter, with the key it was made for (the requester's own,
// compared for equality only).
struct KeyedPicture {
  std::string key;
  std::shared_ptr<const gui::RenderImage> picture;
};

// The last map render with what it was made for: the map view's record (the requester's own,
// compared for equality only), the picture size, the scale and the centre; the picture is
// ready for display (straight-alpha BGRA).
struct MapPicture {
  std::string view;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double scale = 1;
  std::shared_ptr<const gui::RenderImage> picture;
  std::array<double, 2> centre{0.5, 0.5};
};

// A large preview's load for `id` under `key`: no longer pending; a picture enters the cache
// at the back of the eviction order (a photo already there moves to the back) and clears an
// earlier failure, evicting the oldest beyond the limit; none records the key as failed.
void cache_preview_picture(Editor& editor, gui::Context<Editor>& cx, std::string key,
                           std::int64_t id, std::shared_ptr<const gui::RenderImage> picture);

// A map render: no longer pending; with a picture it replaces the last one with what it was
// made for.
void store_map_picture(Editor& editor, gui::Context<Editor>& cx, MapPicture made);

// The look previews of (photo id, settings hash): dropped unless that photo is still loaded;
// otherwise they replace the photo's look previews (a later picture of a name wins).
void store_look_previews(
    Editor& editor, gui::Context<Editor>& cx,
    std::vector<std::pair<std::string, std::shared_ptr<const imageio::Rgba8Picture>>> previews,
    std::pair<std::int64_t, std::uint64_t> key);

}  // namespace photo_app::editor
