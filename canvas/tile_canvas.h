// The tile canvas: an entity that shows one image zoomed, panned and rotated, rendering it
// in square tiles of a resolution pyramid on the tile pool and keeping them in a cache
// bounded by bytes. Knows nothing of photos; everything but the jobs runs on the UI thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "canvas/pool.h"
#include "canvas/pyramid.h"
#include "canvas/tile_element.h"
#include "canvas/tiles.h"
#include "canvas/view.h"
#include "gui/app.h"

namespace canvas::view {

inline constexpr std::uint64_t default_cache_budget = std::uint64_t{512} << 20;
// Jobs in flight when there is no pool (they then run inline on the UI thread).
inline constexpr std::uint64_t inline_max_in_flight = 64;
// The longest a redraw for arriving tiles waits for the rest of the visible ones (see
// `receive_batch`): about one frame of a 60 Hz display.
inline constexpr gui::Duration max_redraw_hold = std::chrono::milliseconds(16);

struct CacheEntry {
  std::shared_ptr<const gui::RenderImage> image;
  std::uint64_t generation = 0;
  std::uint64_t byte_size = 0;
  std::uint64_t last_use = 0;  // unique stamp from use_counter
};

struct PendingJob {
  CancelToken token;
  std::uint64_t job_id = 0;
  std::uint64_t generation = 0;
};

// Both ends of the channel that carries finished tiles to the UI thread.
struct TileChannel {
  gui::Sender<TileResult> sender;
  std::shared_ptr<gui::Receiver<TileResult>> receiver;
};

// What one frame's pass hands the canvas element.
struct TilePaint {
  std::vector<TileEntry> tiles;  // in painting order, later ones on top
  SharedBounds element_bounds;
  std::int32_t level = 0;
  bool complete = false;  // every visible tile of `level` is cached at the current generation
  // The element's laid-out size the pass worked with, for which the tiles' hidden marks hold;
  // none before the element has been laid out.
  std::optional<gui::Size<gui::Pixels>> laid_out;
};

// The rest of a frame pass's submission as the pool carries it on (tile_canvas.cpp).
struct TileFeed;

class TileCanvas {
 public:
  // A canvas over `source` rendering on the process's tile pool (built on first use).
  TileCanvas(gui::Context<TileCanvas>& cx, std::shared_ptr<const TileSource> source);
  // The same on `pool`; null renders every tile inline on the UI thread.
  TileCanvas(gui::Context<TileCanvas>& cx, std::shared_ptr<const TileSource> source,
             pool::TilePool* pool);

  // Set by the application together, then the entity notified: a new generation makes
  // every cached tile outdated (still drawn until replaced).
  std::optional<ImageRect> image_bounds;
  std::vector<std::shared_ptr<const gui::RenderImage>> released_images;
  std::shared_ptr<const TileSource> source;

  std::map<TileKey, CacheEntry> cache;
  std::uint64_t cache_budget = default_cache_budget;
  std::uint64_t cache_bytes = 0;
  std::uint64_t use_counter = 0;
  std::map<TileKey, PendingJob> pending;
  ImageFactory image_factory = default_image_factory();
  TileChannel results;
  std::uint64_t generation = 1;
  std::uint64_t next_job_id = 0;
  std::uint64_t max_in_flight = inline_max_in_flight;
  pool::TilePool* pool = nullptr;
  std::uint32_t tile_size = default_tile_size;
  ViewState view;
  gui::Task<void> receive_task;
  SharedBounds element_bounds = std::make_shared<BoundsCell>();
  // Where the navigator overlay was last painted, in window pixels; empty before that.
  SharedBounds navigator_bounds = std::make_shared<BoundsCell>();
  bool redraw_pending = false;

  // The cached image of `key`, stamped as just used.
  std::shared_ptr<const gui::RenderImage> lookup(const TileKey& key);
  // Starts a job for `key` (on the pool, else at once on this thread) and records it pending.
  void start_tile_job(const TileKey& key);
  // Takes a finished tile: clears its pending entry and caches its image within the budget.
  void accept_tile(TileResult result);
  // The frame pass: view update, drain, level, wanted tiles, cancels, new jobs, the tiles
  // to draw and the release of images that left the cache.
  TilePaint prepaint_tiles(gui::Window& window, gui::App& app);
  // The receive task's update: `first` and every further result already waiting, then one
  // redraw at the window's next frame when any of them brought a picture. While every visible
  // tile still shows an outdated picture and the current ones not yet in are all on their way
  // (a new source over the same view), the redraw waits for the last of them, at most
  // `max_redraw_hold`: a frame drawn between would show the same picture with a few tiles
  // swapped, and hold back the frame that shows the new one whole. Tiles that the view does
  // not show (the ring, the coarser level) ask for no frame once the last pass found every
  // visible tile current: that frame would draw the same tiles again.
  void receive_batch(TileResult first, gui::Window& window, gui::Context<TileCanvas>& cx);
  // Asks for the frame that tiles held back since `since` wait for, if they still do.
  void release_hold(gui::Instant since, gui::Window& window, gui::Context<TileCanvas>& cx);
  // Ends the pool's run through the last pass's submission (see `prepaint_tiles`) when the
  // canvas is no longer as that pass saw it (generation, source, bounds, view). Runs on every
  // notification of the canvas, which follows each such change the application makes.
  void check_submission();
  // The window of the last frame pass, if any.
  std::optional<gui::AnyWindowHandle> window() const { return window_; }

 private:
  void collect_wanted(std::int32_t level, const std::optional<TileRange>& range);
  void cancel_unwanted();
  // Submits `wanted_` from index `first`; the index where it stopped (the list's size when it
  // went through).
  std::size_t submit_wanted(std::size_t first);
  // Leaves the wanted keys from `first` on that are neither cached nor pending to the pool:
  // each finished job of this canvas that was not cancelled starts the next of them itself,
  // so the pass's submission goes on at `max_in_flight` jobs without the UI thread.
  void hand_over(std::size_t first);
  // Drains the channel (after `first`, if any), takes the jobs the pool has started into
  // `pending`, then accepts the results; whether one brought a picture, and in `shown` whether
  // one brought a picture of a tile the last pass found visible. Under the feed's mutex.
  bool take_results(std::optional<TileResult> first, bool* shown = nullptr);
  // Whether arriving tiles wait for the rest of the visible ones before they ask for a frame
  // (see `receive_batch`), with `queued_sorted_` holding the keys the pool has yet to start
  // for the current generation.
  bool hold_redraw(gui::Instant now);
  // Asks for one redraw at the window's next frame, unless one is asked for already.
  void ask_for_frame(gui::Window& window, gui::Context<TileCanvas>& cx);
  void collect_fallbacks(std::int32_t level, std::vector<TileEntry>& out);
  // Marks the first `fallbacks` entries of `tiles` hidden where, inside the viewport, they lie
  // wholly under tiles of `range` that the pass draws opaque (`solid_`, by cell of the range).
  void mark_hidden_fallbacks(const TileRange& range, std::size_t fallbacks,
                             std::vector<TileEntry>& tiles);

  std::optional<gui::AnyWindowHandle> window_;
  // What the pool continues with; shared with the canvas's jobs, stopped when the canvas goes.
  class Feed {
   public:
    Feed();
    ~Feed();
    Feed(Feed&&) noexcept = default;
    Feed& operator=(Feed&&) noexcept = default;
    const std::shared_ptr<TileFeed>& get() const { return feed_; }

   private:
    std::shared_ptr<TileFeed> feed_;
  };
  Feed feed_;
  // The canvas as the last pass handed its submission to the pool for it.
  struct Submission {
    std::uint64_t generation = 0;
    std::weak_ptr<const TileSource> source;
    std::optional<ImageRect> image_bounds;
    ViewTransform transform;
    Viewport viewport;
    double scale_factor = 1;
    std::uint32_t tile_size = 0;
    bool matches(const TileCanvas& c) const;
  };
  std::optional<Submission> submission_;
  // Since when tiles that brought a picture have waited for the next frame (`hold_redraw`).
  std::optional<gui::Instant> held_since_;
  gui::Task<void> hold_timer_;  // asks for that frame when the hold has lasted long enough
  // Per-frame lists kept for their storage.
  std::vector<TileKey> wanted_;
  std::vector<TileResult> batch_;
  std::vector<TileKey> wanted_sorted_;
  std::vector<TileKey> queued_sorted_;
  // The last pass's visible tiles in key order, and whether it found them all current.
  std::vector<TileKey> visible_sorted_;
  bool pass_complete_ = false;
  std::vector<std::pair<std::int64_t, TileKey>> nearest_;
  std::vector<char> solid_;
  std::vector<std::pair<double, double>> column_spans_, row_spans_;
};

// The visible tiles of `level` for the canvas's view and image bounds.
std::optional<TileRange> visible_tile_range(const TileCanvas& canvas, std::int32_t level);

}  // namespace canvas::view
