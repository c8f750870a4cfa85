// The window's side of the thumbnail cache and the look previews of the loaded photo: cached
// thumbnails made into the painter's pictures once each (and forgotten, by the painter too,
// when the cache lets them go), and the background render of one small picture per built-in
// look. The thumbnail read itself is the library's (library/thumbnails.h).
#pragma once

#include <memory>
#include <string>

#include "app/editor/editor.h"
#include "app/editor/result_tasks.h"
#include "gui/image.h"
#include "gui/window.h"
#include "imageio/decode_image_bytes.h"
#include "render/image.h"
#include "settings/settings.h"

namespace photo_app::editor {

// The long edge of a look preview.
inline constexpr std::uint32_t kLookPreviewLongEdge = 160;

// The painter's picture of a cached thumbnail, converted on its first use and kept by the
// Editor while the thumbnail lives; null for a null or unusable picture. Pictures gone without
// the cache saying so (a library closed with its cache) leave the Editor and `window`'s painter
// now and then. UI thread.
std::shared_ptr<const gui::RenderImage> thumbnail_image(
    Editor& editor, gui::Window& window,
    const std::shared_ptr<const imageio::Rgba8Picture>& picture);

// The thumbnail cache let `picture` go: its painter's picture leaves the Editor and, with a
// window, the window's painter.
void drop_thumbnail_image(Editor& editor, gui::Window* window,
                          const imageio::Rgba8Picture& picture);

// The painter's picture of the look preview `picture` of the look `look` (its pixels are in
// the painter's order already), made once per preview; the picture it replaces for that look
// leaves the window's painter. Null for a null or unusable picture. UI thread.
std::shared_ptr<const gui::RenderImage> look_preview_image(
    Editor& editor, gui::Window& window, const std::string& look,
    const std::shared_ptr<const imageio::Rgba8Picture>& picture);

// Any thread: each built-in look, in the looks table's order, applied at full strength to
// `current` and rendered from `source` at a long edge of at most 160 pixels (whole frame as
// the settings crop it, no cancel), as display pixels in B, G, R, A order. A look whose render
// fails is left out.
LookPreviews look_previews_task(const settings::Settings& current,
                                const render::SourcePixels& source);

}  // namespace photo_app::editor
