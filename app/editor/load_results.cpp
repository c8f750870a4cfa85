/*
 * Stores finished background pictures in the Editor and asks for a redraw, clearing the matching
 * pending or loading mark so that it does not outlast the work.
 */
#include "app/editor/load_results.h"

#include <algorithm>

#include "app/editor/editor.h"

namespace photo_app::editor {

void cache_preview_picture(Editor& editor, gui::Context<Editor>& cx, std::string key,
                           std::int64_t id, std::shared_ptr<const gui::RenderImage> picture) {
  editor.previews_pending.erase(id);
  if (picture) {
    editor.previews_failed.erase(id);
    editor.preview_cache[id] = KeyedPicture{std::move(key), std::move(picture)};
    // Removing the id first keeps it in the order once; a second entry would later evict a picture
    // that had just been renewed.
    std::erase(editor.preview_order, id);
    editor.preview_order.push_back(id);
    while (editor.preview_order.size() > kPreviewCacheLimit) {
      editor.preview_cache.erase(editor.preview_order.front());
      editor.preview_order.pop_front();
    }
  } else {
    // A picture cached earlier for this id stays in place.
    editor.previews_failed[id] = std::move(key);
  }
  cx.notify();
}

void store_map_picture(Editor& editor, gui::Context<Editor>& cx, MapPicture made) {
  editor.map_render_pending = false;
  // A failed render leaves the last map picture standing.
  if (made.picture) editor.map_picture = std::move(made);
  cx.notify();
}

void store_look_previews(
    Editor& editor, gui::Context<Editor>& cx,
    std::vector<std::pair<std::string, std::shared_ptr<const imageio::Rgba8Picture>>> previews,
    std::pair<std::int64_t, std::uint64_t> key) {
  auto& photo = editor.state.loaded_photo;
  // Only the photo id is compared; the hash is just stored with the previews.
  if (!photo || photo->photo_id != key.first) return;
  photo->look_previews_loading = false;
  photo->look_previews_key = key;
  decltype(photo->look_previews) looks;
  for (auto& [name, picture] : previews) looks[name] = std::move(picture);
  photo->look_previews = std::move(looks);
  cx.notify();
}

}  // namespace photo_app::editor
