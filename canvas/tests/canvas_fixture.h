// Tile canvases in headless windows for the canvas tests: a source that paints every tile in
// its key's colour and records what it was asked (optionally holding jobs at a gate), and a
// host view that runs the frame pass and shows the tiles the way the photo view will.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "canvas/tile_canvas.h"
#include "gui/platform/test/test_app_context.h"

namespace canvas_test {

using canvas::view::TileKey;

// The colour a tile of `key` is painted in: red tells the level, green the row, blue the
// column. Never the hosts' background.
inline gui::Rgba8 key_colour(const TileKey& key) {
  return {static_cast<std::uint8_t>(std::clamp(100 + 20 * key.level, 0, 250)),
          static_cast<std::uint8_t>((key.row * 67 + 30) & 0xff),
          static_cast<std::uint8_t>((key.column * 53 + 10) & 0xff), 255};
}

class RecordingSource final : public canvas::view::TileSource {
 public:
  enum class Answer { Tile, Nothing, WrongSize };

  std::optional<canvas::view::TileBuffer> render_tile(
      const canvas::view::TileRequest& request,
      const std::function<bool()>& cancelled) const override {
    std::unique_lock lock(mutex_);
    requests_.push_back(request);
    changed_.notify_all();
    // Cancels are set without a word to the source, so they are looked for every millisecond.
    while (!open_ && !cancelled()) changed_.wait_for(lock, std::chrono::milliseconds(1));
    if (answer_ == Answer::Nothing) return std::nullopt;
    const std::uint32_t side =
        answer_ == Answer::WrongSize ? request.tile_size / 2 : request.tile_size;
    const gui::Rgba8 c = key_colour(request.key);
    canvas::view::TileBuffer buffer{std::vector<std::uint8_t>(std::size_t{side} * side * 4), side,
                                    side};
    for (std::size_t i = 0; i < buffer.bytes.size(); i += 4) {
      buffer.bytes[i] = c.b, buffer.bytes[i + 1] = c.g, buffer.bytes[i + 2] = c.r;
      buffer.bytes[i + 3] = c.a;
    }
    return buffer;
  }

  // Jobs wait inside the source until the gate opens (or they are cancelled).
  void close_gate() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void open_gate() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void set_answer(Answer a) {
    std::lock_guard lock(mutex_);
    answer_ = a;
  }
  std::vector<canvas::view::TileRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::vector<TileKey> requested_keys() const {
    std::vector<TileKey> keys;
    for (const auto& r : requests()) keys.push_back(r.key);
    return keys;
  }
  void clear_requests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
  }
  // Waits (real time) until at least `n` requests have come in.
  bool wait_for_requests(std::size_t n) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return requests_.size() >= n; });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  mutable std::vector<canvas::view::TileRequest> requests_;
  bool open_ = true;
  Answer answer_ = Answer::Tile;
};

inline const gui::Hsla host_background = gui::rgb(0xff00ff);

// Renders the canvas the way the photo view does: the frame pass in render, then the tile
// element filling the window over a magenta background. With `show` off it renders an empty
// tree, so that tests run the pass themselves; with `leave_hidden` off the element draws the
// tiles the pass marked hidden too; `opacity` is the opacity of the whole.
struct CanvasHost {
  gui::Entity<canvas::view::TileCanvas> canvas;
  bool show = true;
  canvas::view::TilePaint last;
  int passes = 0;
  bool leave_hidden = true;
  float opacity = 1;

  gui::AnyElement render(gui::Window& window, gui::Context<CanvasHost>& cx) {
    if (!show || !canvas) return gui::div().size_full();
    ++passes;
    last = canvas.update(
        cx, [&](canvas::view::TileCanvas& c, gui::Context<canvas::view::TileCanvas>& ccx) {
          return c.prepaint_tiles(window, ccx);
        });
    return gui::div()
        .size_full()
        .opacity(opacity)
        .bg(host_background)
        .child(canvas::view::TileCanvasElement(last.element_bounds, last.tiles, nullptr,
                                               leave_hidden ? last.laid_out : std::nullopt)
                   .size_full());
  }
};

class CanvasFixture {
 public:
  // A canvas over `source` on `pool` (null: inline) in a window of `size` at `scale`.
  CanvasFixture(std::shared_ptr<RecordingSource> source, canvas::pool::TilePool* pool,
                gui::Size<> size = {512, 512}, float scale = 1, bool show = true,
                std::optional<gui::Bounds<gui::Pixels>> bounds = std::nullopt)
      : source_(std::move(source)),
        window_(cx.open_window<CanvasHost>(
            size,
            [&](gui::Window&, gui::App& app) {
              auto canvas = app.new_entity<canvas::view::TileCanvas>(
                  [&](gui::Context<canvas::view::TileCanvas>& ccx) {
                    canvas::view::TileCanvas c(ccx, source_, pool);
                    // As the element will have laid it out, so the first pass sees it too.
                    *c.element_bounds = bounds.value_or(gui::Bounds<gui::Pixels>{{0, 0}, size});
                    return c;
                  });
              return app.new_entity<CanvasHost>([&](gui::Context<CanvasHost>&) {
                return CanvasHost{std::move(canvas), show, {}, 0};
              });
            },
            scale)) {}

  gui::TestAppContext cx;

  gui::TestWindow<CanvasHost>& window() { return window_; }
  RecordingSource& source() { return *source_; }

  // Runs `f(TileCanvas&, Window&, Context<TileCanvas>&)` in an update of the canvas.
  template <class F>
  auto with_canvas(F&& f) {
    return *window_.update([&](CanvasHost& host, gui::Window& w, gui::Context<CanvasHost>& hcx) {
      return host.canvas.update(
          hcx, [&](canvas::view::TileCanvas& c, gui::Context<canvas::view::TileCanvas>& ccx) {
            return f(c, w, ccx);
          });
    });
  }
  // Runs one frame pass now, outside a frame.
  canvas::view::TilePaint pass() {
    return with_canvas(
        [](canvas::view::TileCanvas& c, gui::Window& w,
           gui::Context<canvas::view::TileCanvas>& ccx) { return c.prepaint_tiles(w, ccx); });
  }
  const CanvasHost& host() { return window_.root().read(cx.app()); }
  // Drops the host's handle, releasing the canvas.
  void release_canvas() {
    (void)window_.update([](CanvasHost& host, gui::Window&, gui::Context<CanvasHost>& hcx) {
      host.canvas = {};
      hcx.notify();
    });
    cx.run_until_parked();
  }

 private:
  std::shared_ptr<RecordingSource> source_;
  gui::TestWindow<CanvasHost> window_;
};

}  // namespace canvas_test
