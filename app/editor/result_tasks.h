// The tasks that carry the library views', the map's and the looks panel's background work to
// the Editor: each awaits its work on the background executor and hands the value to its
// update of load_results.h by the Editor update form (dropped when the Editor is gone). The
// views that start them give the work.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/load_results.h"
#include "app/editor/preview.h"
#include "app/editor/tasks.h"
#include "canvas/pool_activity.h"

namespace photo_app::editor {

using LookPreviews =
    std::vector<std::pair<std::string, std::shared_ptr<const imageio::Rgba8Picture>>>;

// `load` gives the photo's preview picture with its key (a null picture when it could not be
// loaded); cache_preview_picture takes it.
template <class Load>
gui::Task<void> library_grid_task(const gui::WeakEntity<Editor>& editor, gui::App& app,
                                  std::int64_t photo, Load load) {
  return spawn_background_to_editor(
      editor, app, std::move(load),
      [photo](Editor& e, KeyedPicture loaded, gui::Context<Editor>& cx) {
        cache_preview_picture(e, cx, std::move(loaded.key), photo, std::move(loaded.picture));
      });
}

// `render` gives the map picture with what it was made for; store_map_picture takes it.
template <class Render>
gui::Task<void> map_positions_task(const gui::WeakEntity<Editor>& editor, gui::App& app,
                                   Render render) {
  return spawn_background_to_editor(editor, app, std::move(render),
                                    [](Editor& e, MapPicture made, gui::Context<Editor>& cx) {
                                      store_map_picture(e, cx, std::move(made));
                                    });
}

// `render` gives the look previews of (photo id, settings hash); store_look_previews takes them.
// They are rendered once the photo's own render is on the canvas, its tiles are rendered (for
// at most half a second) and the frame that draws the last of them is done: started beside
// them, they would take the processors while the user waits for the photo.
template <class Render>
gui::Task<void> history_preview_task(const gui::WeakEntity<Editor>& editor, gui::App& app,
                                     std::pair<std::int64_t, std::uint64_t> key, Render render) {
  return app.spawn([editor, key,
                    render = std::move(render)](gui::AsyncApp cx) mutable -> gui::Task<void> {
    std::optional<gui::OneshotReceiver<bool>> turn;
    const auto asked = entity_update(
        editor, cx, [&](Editor& e, gui::Context<Editor>&) { turn = wait_for_render(e); });
    if (!asked) co_return;
    if (turn) {
      const std::optional<bool> answered = co_await *turn;
      if (!answered) co_return;  // the Editor went first
    }
    auto tiles = [] { (void)canvas::pool::wait_until_tiles_idle(std::chrono::milliseconds(500)); };
    co_await cx.background_executor().spawn(std::move(tiles));
    std::optional<gui::OneshotReceiver<bool>> drawn;
    const auto looked = editor_window_update(
        editor, cx, [&](Editor& e, gui::Window& window, gui::Context<Editor>& ecx) {
          drawn = wait_for_tile_frame(e, window, ecx);
        });
    if (!looked) co_return;
    if (drawn) {
      const std::optional<bool> answered = co_await *drawn;
      if (!answered) co_return;  // the window went first
    }
    // Named, not a temporary of the awaited expression: the move-only capture must be
    // destroyed once.
    auto work = [render = std::move(render)]() mutable { return render(); };
    LookPreviews previews = co_await cx.background_executor().spawn(std::move(work));
    (void)entity_update(editor, cx, [&](Editor& e, gui::Context<Editor>& ecx) {
      store_look_previews(e, ecx, std::move(previews), key);
    });
  });
}

}  // namespace photo_app::editor
