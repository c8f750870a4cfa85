#include "canvas/tile_canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

#include "gui/window.h"

namespace canvas::view {

struct TileFeed {
  // The keys a pass left to the pool and what their jobs are made of.
  struct Queue {
    std::vector<TileKey> keys;
    std::size_t next = 0;
    std::shared_ptr<const TileSource> source;
    ImageFactory image_factory;
    gui::Sender<TileResult> results;
    std::uint64_t generation = 0;
    std::uint32_t tile_size = 0;
  };

  std::mutex mutex;
  std::optional<Queue> queue;  // none: nothing to carry on
  // Jobs started from the queue that the canvas has not yet taken into `pending`.
  std::vector<std::pair<TileKey, PendingJob>> started;
  // The last job id given out, by the canvas or by the pool.
  std::atomic<std::uint64_t> last_job_id{0};

  // The next queued key's job, recorded as started; none when the queue is used up or gone.
  // Under `mutex`.
  std::optional<TileJob> claim() {
    if (!queue || queue->next >= queue->keys.size()) return std::nullopt;
    const TileKey key = queue->keys[queue->next++];
    const std::uint64_t job_id = last_job_id.fetch_add(1, std::memory_order_relaxed) + 1;
    auto token = std::make_shared<std::atomic<bool>>(false);
    started.push_back({key, PendingJob{token, job_id, queue->generation}});
    return TileJob{
        std::move(token),
        queue->source,
        queue->image_factory,
        queue->results,
        TileRequest{image_to_tile(key, queue->tile_size), key, queue->generation, queue->tile_size},
        job_id};
  }
};

namespace {

// One job on the pool and the ones it goes on with: before its result leaves, a job that was
// not cancelled takes the next queued key, so no more jobs are in flight than were started by
// the canvas, and a job whose result the canvas has taken has recorded its successor. The
// successor runs on this thread unless jobs of the pool wait for one: it then queues behind
// them, since those were started for keys nearer the front of the wanted list (the canvas
// starts twice as many as the pool has threads) and would otherwise wait until every queued
// key was done.
void run_tile_chain(TileJob job, std::shared_ptr<TileFeed> feed, pool::TilePool& pool) {
  for (;;) {
    TileResult result = render_tile_result(job);
    std::optional<TileJob> next;
    if (!job.token->load(std::memory_order_acquire)) {
      std::lock_guard lock(feed->mutex);
      next = feed->claim();
    }
    job.results.send(std::move(result));
    if (!next) return;
    if (pool.jobs_waiting()) {
      pool.spawn([next = std::move(*next), feed = std::move(feed), &pool]() mutable {
        run_tile_chain(std::move(next), std::move(feed), pool);
      });
      return;
    }
    job = std::move(*next);
  }
}

// Doubles as integers in IEEE total order (NaN after +infinity), for a sort that never
// meets an unordered pair.
std::int64_t total_order(double d) {
  auto i = std::bit_cast<std::int64_t>(d);
  return i < 0 ? i ^ std::numeric_limits<std::int64_t>::max() : i;
}

std::int32_t saturating_add(std::int32_t v, std::int32_t d) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{v} + d, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()));
}

bool overlaps_viewport(const TileRect& r, const Viewport& v) {
  return std::min(r.x1, v.width) - std::max(r.x0, 0.0) > 0 &&
         std::min(r.y1, v.height) - std::max(r.y0, 0.0) > 0;
}

gui::Task<void> receive_tiles(gui::WeakEntity<TileCanvas> weak, gui::AsyncApp app,
                              std::shared_ptr<gui::Receiver<TileResult>> results) {
  for (;;) {
    std::optional<TileResult> result = co_await results->recv();
    if (!result) co_return;
    auto applied = app.update([&](gui::App& a) {
      auto canvas = weak.upgrade();
      if (!canvas) return false;
      // The canvas is not a view of its own: it is updated in the window of its last pass.
      std::optional<gui::AnyWindowHandle> window = canvas->read(a).window();
      if (!window) return false;
      return window
          ->update(a,
                   [&](gui::Window& w, gui::App& a2) {
                     canvas->update(a2, [&](TileCanvas& c, gui::Context<TileCanvas>& cx) {
                       c.receive_batch(std::move(*result), w, cx);
                     });
                   })
          .has_value();
    });
    if (!applied || !*applied) co_return;
  }
}

// Ends a hold of arriving tiles (see `receive_batch`) that began at `since` once it has lasted
// `max_redraw_hold`, if it still goes on.
gui::Task<void> release_after_hold(gui::WeakEntity<TileCanvas> weak, gui::AsyncApp app,
                                   gui::Instant since) {
  co_await app.background_executor().timer(max_redraw_hold);
  (void)app.update([&](gui::App& a) {
    auto canvas = weak.upgrade();
    if (!canvas) return;
    std::optional<gui::AnyWindowHandle> window = canvas->read(a).window();
    if (!window) return;
    (void)window->update(a, [&](gui::Window& w, gui::App& a2) {
      canvas->update(
          a2, [&](TileCanvas& c, gui::Context<TileCanvas>& cx) { c.release_hold(since, w, cx); });
    });
  });
}

}  // namespace

TileCanvas::TileCanvas(gui::Context<TileCanvas>& cx, std::shared_ptr<const TileSource> source)
    : TileCanvas(cx, std::move(source), pool::init_tile_pool()) {}

TileCanvas::TileCanvas(gui::Context<TileCanvas>& cx, std::shared_ptr<const TileSource> source_in,
                       pool::TilePool* pool_in)
    : source(std::move(source_in)),
      results([] {
        auto [tx, rx] = gui::channel<TileResult>();
        return TileChannel{std::move(tx),
                           std::make_shared<gui::Receiver<TileResult>>(std::move(rx))};
      }()),
      max_in_flight(pool_in ? 2 * std::uint64_t{pool_in->threads()} : inline_max_in_flight),
      pool(pool_in) {
  receive_task =
      cx.spawn([rx = results.receiver](gui::WeakEntity<TileCanvas> weak, gui::AsyncApp app) {
        return receive_tiles(std::move(weak), std::move(app), rx);
      });
  // Kept for as long as the canvas lives.
  cx.observe(cx.entity(), [](TileCanvas& c, gui::Entity<TileCanvas>, gui::Context<TileCanvas>&) {
      c.check_submission();
    }).detach();
}

TileCanvas::Feed::Feed() : feed_(std::make_shared<TileFeed>()) {}

TileCanvas::Feed::~Feed() {
  if (!feed_) return;
  std::lock_guard lock(feed_->mutex);
  feed_->queue.reset();
}

std::optional<TileRange> visible_tile_range(const TileCanvas& canvas, std::int32_t level) {
  return visible_tile_range(canvas.view, canvas.image_bounds, level, canvas.tile_size);
}

std::shared_ptr<const gui::RenderImage> TileCanvas::lookup(const TileKey& key) {
  ++use_counter;
  auto it = cache.find(key);
  if (it == cache.end()) return nullptr;
  it->second.last_use = use_counter;
  return it->second.image;
}

void TileCanvas::start_tile_job(const TileKey& key) {
  // Ids come from one counter with the pool's, and never fall below `next_job_id`.
  std::atomic<std::uint64_t>& last = feed_.get()->last_job_id;
  std::uint64_t seen = last.load(std::memory_order_relaxed), job_id = 0;
  do {
    job_id = std::max(seen, next_job_id) + 1;
  } while (!last.compare_exchange_weak(seen, job_id, std::memory_order_relaxed));
  next_job_id = job_id;
  auto token = std::make_shared<std::atomic<bool>>(false);
  pending.insert_or_assign(key, PendingJob{token, job_id, generation});
  TileJob job{std::move(token),
              source,
              image_factory,
              results.sender,
              TileRequest{image_to_tile(key, tile_size), key, generation, tile_size},
              job_id};
  if (pool) {
    pool->spawn([job = std::move(job), feed = feed_.get(), pool = pool]() mutable {
      run_tile_chain(std::move(job), std::move(feed), *pool);
    });
  } else {
    render_tile_job(std::move(job));
  }
}

void TileCanvas::accept_tile(TileResult result) {
  if (auto p = pending.find(result.key); p != pending.end() && p->second.job_id == result.job_id) {
    pending.erase(p);
  }
  if (!result.image) return;
  auto it = cache.find(result.key);
  if (it != cache.end() && it->second.generation > result.generation) return;
  const std::uint64_t stamp = ++use_counter;
  if (it != cache.end()) {
    cache_bytes -= it->second.byte_size;
    released_images.push_back(std::move(it->second.image));
    cache.erase(it);
  }
  while (cache_bytes + result.byte_size > cache_budget && !cache.empty()) {
    auto oldest = std::min_element(cache.begin(), cache.end(), [](const auto& a, const auto& b) {
      return a.second.last_use < b.second.last_use;
    });
    cache_bytes -= oldest->second.byte_size;
    released_images.push_back(std::move(oldest->second.image));
    cache.erase(oldest);
  }
  cache.emplace(result.key,
                CacheEntry{std::move(result.image), result.generation, result.byte_size, stamp});
  cache_bytes += result.byte_size;
}

void TileCanvas::receive_batch(TileResult first, gui::Window& window,
                               gui::Context<TileCanvas>& cx) {
  // Only a tile that came with a picture changes what a frame draws. A batch of failed
  // tiles (no source yet, a source that cannot give the tile) asks for no frame: the frame
  // would ask for the same tiles again, and their failures for another frame, without end.
  bool drawn = false;
  bool shown = false;
  {
    // Each job of the pool takes the mutex to go on with the next key: only the drain and a
    // copy of the keys left to the pool are made under it.
    std::lock_guard lock(feed_.get()->mutex);
    drawn = take_results(std::move(first), &shown);
    queued_sorted_.clear();
    const TileFeed& feed = *feed_.get();
    if (feed.queue && feed.queue->generation == generation) {
      queued_sorted_.assign(
          feed.queue->keys.begin() + static_cast<std::ptrdiff_t>(feed.queue->next),
          feed.queue->keys.end());
    }
  }
  // Pictures held back earlier still ask for their frame when this batch has none.
  if (!drawn && !held_since_) return;
  const gui::Instant now = cx.now();
  if (hold_redraw(now)) {
    if (drawn && !held_since_) {
      held_since_ = now;
      hold_timer_ = cx.spawn([since = now](gui::WeakEntity<TileCanvas> weak, gui::AsyncApp app) {
        return release_after_hold(std::move(weak), std::move(app), since);
      });
    }
    return;
  }
  if (!shown && !held_since_ && pass_complete_) return;
  ask_for_frame(window, cx);
}

void TileCanvas::release_hold(gui::Instant since, gui::Window& window,
                              gui::Context<TileCanvas>& cx) {
  if (held_since_ == since) ask_for_frame(window, cx);
}

void TileCanvas::ask_for_frame(gui::Window& window, gui::Context<TileCanvas>& cx) {
  held_since_.reset();
  if (redraw_pending) return;
  redraw_pending = true;
  // The notification asks for the frame whose pass takes these tiles in; the next-frame
  // callback only reopens the gate. Our windows run those callbacks after presenting, so
  // notifying from inside one would draw a second frame for the same batch.
  cx.notify();
  window.on_next_frame([weak = cx.weak_entity()](gui::Window&, gui::App& app) {
    (void)weak.update(app,
                      [](TileCanvas& c, gui::Context<TileCanvas>&) { c.redraw_pending = false; });
  });
}

void TileCanvas::collect_wanted(std::int32_t level, const std::optional<TileRange>& range) {
  wanted_.clear();
  nearest_.clear();
  const std::uint64_t rot = rotation_bits(view.transform.rotation);
  if (range) {
    const double edge = std::ldexp(view.transform.zoom, -level) * tile_size;
    const double cx = view.viewport.width / 2, cy = view.viewport.height / 2;
    for (std::int32_t r = range->first_row; r <= range->last_row; ++r) {
      for (std::int32_t c = range->first_column; c <= range->last_column; ++c) {
        const double x = view.transform.offset_x + (c + 0.5) * edge;
        const double y = view.transform.offset_y + (r + 0.5) * edge;
        nearest_.push_back({total_order(std::hypot(x - cx, y - cy)), TileKey{level, rot, c, r}});
      }
    }
    std::stable_sort(nearest_.begin(), nearest_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& n : nearest_) wanted_.push_back(n.second);

    // One ring of tiles around the visible ones, kept to the image where it has bounds.
    TileRange ring{level, saturating_add(range->first_column, -1),
                   saturating_add(range->last_column, 1), saturating_add(range->first_row, -1),
                   saturating_add(range->last_row, 1)};
    if (image_bounds) {
      const TileRange b =
          bounds_tile_range(*image_bounds, view.transform.rotation, level, tile_size);
      ring.first_column = std::max(ring.first_column, b.first_column);
      ring.last_column = std::min(ring.last_column, b.last_column);
      ring.first_row = std::max(ring.first_row, b.first_row);
      ring.last_row = std::min(ring.last_row, b.last_row);
    }
    if (ring.columns() > 0 && ring.rows() > 0 && ring.count() <= max_range_tiles) {
      for (std::int32_t r = ring.first_row; r <= ring.last_row; ++r) {
        for (std::int32_t c = ring.first_column; c <= ring.last_column; ++c) {
          if (!range->contains(c, r)) wanted_.push_back(TileKey{level, rot, c, r});
        }
      }
    }
  }
  // The next coarser level is always asked for after the visible and ring tiles.
  if (level > min_level) {
    if (auto coarser = visible_tile_range(*this, level - 1)) {
      for (std::int32_t r = coarser->first_row; r <= coarser->last_row; ++r) {
        for (std::int32_t c = coarser->first_column; c <= coarser->last_column; ++c) {
          wanted_.push_back(TileKey{level - 1, rot, c, r});
        }
      }
    }
  }
}

void TileCanvas::cancel_unwanted() {
  if (pending.empty()) return;
  wanted_sorted_.assign(wanted_.begin(), wanted_.end());
  std::sort(wanted_sorted_.begin(), wanted_sorted_.end());
  std::erase_if(pending, [&](const auto& entry) {
    const auto& [key, job] = entry;
    if (job.generation == generation &&
        std::binary_search(wanted_sorted_.begin(), wanted_sorted_.end(), key)) {
      return false;
    }
    job.token->store(true, std::memory_order_release);
    return true;
  });
}

std::size_t TileCanvas::submit_wanted(std::size_t first) {
  for (std::size_t i = first; i < wanted_.size(); ++i) {
    const TileKey& key = wanted_[i];
    if (auto it = cache.find(key); it != cache.end() && it->second.generation == generation) {
      (void)lookup(key);
      continue;
    }
    if (pending.contains(key)) continue;
    if (pending.size() >= max_in_flight) return i;
    start_tile_job(key);
  }
  return wanted_.size();
}

bool TileCanvas::Submission::matches(const TileCanvas& c) const {
  return generation == c.generation && source.lock() == c.source &&
         image_bounds == c.image_bounds && transform == c.view.transform &&
         viewport == c.view.viewport && scale_factor == c.view.scale_factor &&
         tile_size == c.tile_size;
}

void TileCanvas::check_submission() {
  if (!submission_ || submission_->matches(*this)) return;
  submission_.reset();
  std::lock_guard lock(feed_.get()->mutex);
  feed_.get()->queue.reset();
}

bool TileCanvas::take_results(std::optional<TileResult> first, bool* shown) {
  batch_.clear();
  if (first) batch_.push_back(std::move(*first));
  while (std::optional<TileResult> r = results.receiver->try_recv())
    batch_.push_back(std::move(*r));
  // After the drain: a job among the started ones whose result came in is taken and cleared
  // again below; one whose result is still on its way stays pending until it comes. A job
  // that went on recorded its successor before sending, so pending is empty only when
  // nothing of this canvas runs.
  TileFeed& feed = *feed_.get();
  for (auto& [key, job] : feed.started) pending.insert_or_assign(key, std::move(job));
  feed.started.clear();
  next_job_id = std::max(next_job_id, feed.last_job_id.load(std::memory_order_relaxed));
  bool drawn = false;
  for (TileResult& r : batch_) {
    drawn = drawn || r.image != nullptr;
    if (shown && r.image && !*shown)
      *shown = std::binary_search(visible_sorted_.begin(), visible_sorted_.end(), r.key);
    accept_tile(std::move(r));
  }
  batch_.clear();
  return drawn;
}

bool TileCanvas::hold_redraw(gui::Instant now) {
  if (nearest_.empty() || (held_since_ && now - *held_since_ >= max_redraw_hold)) return false;
  // The keys the pool goes on with for the current generation: each job that finishes starts
  // the next before its result leaves, so they come while a job of the canvas runs.
  std::sort(queued_sorted_.begin(), queued_sorted_.end());
  bool running = false;
  for (const auto& [key, job] : pending) running = running || job.generation == generation;
  bool waiting = false;
  for (const auto& [distance, key] : nearest_) {
    const auto cached = cache.find(key);
    // A gap in the picture: each tile that fills it is worth a frame.
    if (cached == cache.end()) return false;
    if (cached->second.generation == generation) continue;
    const auto job = pending.find(key);
    const bool coming =
        job != pending.end()
            ? job->second.generation == generation
            : running && std::binary_search(queued_sorted_.begin(), queued_sorted_.end(), key);
    if (!coming) return false;
    waiting = true;
  }
  return waiting;
}

void TileCanvas::hand_over(std::size_t first) {
  std::vector<TileKey> keys;
  if (pool) {
    for (std::size_t i = first; i < wanted_.size(); ++i) {
      const TileKey& key = wanted_[i];
      if (auto it = cache.find(key); it != cache.end() && it->second.generation == generation) {
        continue;
      }
      if (!pending.contains(key)) keys.push_back(key);
    }
  }
  TileFeed& feed = *feed_.get();
  if (keys.empty()) {
    feed.queue.reset();
    submission_.reset();
    return;
  }
  feed.queue = TileFeed::Queue{std::move(keys), 0,          source,   image_factory,
                               results.sender,  generation, tile_size};
  submission_ = Submission{generation,        source,   image_bounds, view.transform, view.viewport,
                           view.scale_factor, tile_size};
}

void TileCanvas::collect_fallbacks(std::int32_t level, std::vector<TileEntry>& out) {
  const std::uint64_t rot = rotation_bits(view.transform.rotation);
  const std::size_t first = out.size();
  // Key order is level first (coarser first), so each level's entries come out in order.
  std::vector<std::pair<bool, TileEntry>> found;
  for (std::int32_t l = level - 6; l <= level + 6; ++l) {
    if (l == level) continue;
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    for (auto it = cache.lower_bound(TileKey{l, rot, lowest, lowest});
         it != cache.end() && it->first.level == l && it->first.rotation == rot; ++it) {
      const TileRect r = tile_rect(view.transform, view.scale_factor, l, it->first.column,
                                   it->first.row, tile_size);
      if (!overlaps_viewport(r, view.viewport)) continue;
      found.push_back({it->second.generation == generation,
                       TileEntry{r.x0, r.y0, r.x1, r.y1, it->second.image}});
    }
  }
  // Outdated tiles first, so that current ones of any level lie on top of them.
  std::stable_partition(found.begin(), found.end(), [](const auto& f) { return !f.first; });
  out.reserve(first + found.size());
  for (auto& f : found) out.push_back(std::move(f.second));
}

void TileCanvas::mark_hidden_fallbacks(const TileRange& range, std::size_t fallbacks,
                                       std::vector<TileEntry>& tiles) {
  // Columns and rows of the level in canvas coordinates: neighbours share their edges.
  column_spans_.clear();
  row_spans_.clear();
  for (std::int32_t c = range.first_column;; ++c) {
    const TileRect r =
        tile_rect(view.transform, view.scale_factor, range.level, c, range.first_row, tile_size);
    column_spans_.push_back({r.x0, r.x1});
    if (c == range.last_column) break;
  }
  for (std::int32_t row = range.first_row;; ++row) {
    const TileRect r = tile_rect(view.transform, view.scale_factor, range.level, range.first_column,
                                 row, tile_size);
    row_spans_.push_back({r.y0, r.y1});
    if (row == range.last_row) break;
  }
  // The spans from `first` on that cover [lo, hi] without a gap: [first, last), or none.
  const auto cover = [](const std::vector<std::pair<double, double>>& spans, double lo,
                        double hi) -> std::optional<std::pair<std::size_t, std::size_t>> {
    std::size_t i = 0;
    while (i < spans.size() && !(spans[i].second > lo)) ++i;
    if (i == spans.size() || !(spans[i].first <= lo)) return std::nullopt;
    std::size_t j = i;
    while (spans[j].second < hi) {
      if (j + 1 == spans.size() || spans[j + 1].first != spans[j].second) return std::nullopt;
      ++j;
    }
    return std::pair{i, j + 1};
  };
  for (std::size_t k = 0; k < fallbacks; ++k) {
    TileEntry& t = tiles[k];
    // Only the part inside the viewport can show.
    const double x0 = std::max(t.x0, 0.0), x1 = std::min(t.x1, view.viewport.width);
    const double y0 = std::max(t.y0, 0.0), y1 = std::min(t.y1, view.viewport.height);
    if (!(x0 < x1) || !(y0 < y1)) continue;
    const auto columns = cover(column_spans_, x0, x1);
    const auto rows = columns ? cover(row_spans_, y0, y1) : std::nullopt;
    if (!rows) continue;
    bool hidden = true;
    for (std::size_t r = rows->first; hidden && r < rows->second; ++r) {
      for (std::size_t c = columns->first; hidden && c < columns->second; ++c) {
        hidden = solid_[r * column_spans_.size() + c] != 0;
      }
    }
    t.hidden = hidden;
  }
}

TilePaint TileCanvas::prepaint_tiles(gui::Window& window, gui::App& app) {
  window_ = window.handle();
  std::optional<gui::Size<gui::Pixels>> laid_out;
  if (element_bounds && *element_bounds) laid_out = (*element_bounds)->size;
  update_viewport(view, laid_out, window.scale_factor());
  if (step_animation(view, app.now())) window.request_animation_frame();

  // The pool waits on the feed while the pass decides what it carries on with: every job it
  // started is in `pending` for the submission, and none starts until the new queue is set.
  std::unique_lock feed_lock(feed_.get()->mutex);
  (void)take_results(std::nullopt);
  held_since_.reset();

  const std::int32_t level = tile_level(view.transform.zoom * view.scale_factor);
  const std::optional<TileRange> range = visible_tile_range(*this, level);
  collect_wanted(level, range);

  bool complete = range.has_value();
  for (std::size_t i = 0; complete && i < nearest_.size(); ++i) {
    auto it = cache.find(nearest_[i].second);
    complete = it != cache.end() && it->second.generation == generation;
  }

  visible_sorted_.clear();
  for (const auto& n : nearest_) visible_sorted_.push_back(n.second);
  std::sort(visible_sorted_.begin(), visible_sorted_.end());
  pass_complete_ = complete;

  cancel_unwanted();
  hand_over(submit_wanted(0));
  feed_lock.unlock();

  TilePaint paint{{}, element_bounds, level, complete, laid_out};
  if (!complete) collect_fallbacks(level, paint.tiles);
  // Fallbacks wholly under opaque tiles of the level are marked for the element to leave out.
  const std::size_t fallbacks = paint.tiles.size();
  const bool mark = fallbacks > 0 && range && laid_out;
  if (mark) solid_.assign(static_cast<std::size_t>(range->count()), 0);
  for (const auto& [distance, key] : nearest_) {
    if (auto image = lookup(key)) {
      if (mark) {
        const std::int64_t cell = (std::int64_t{key.row} - range->first_row) * range->columns() +
                                  (std::int64_t{key.column} - range->first_column);
        solid_[static_cast<std::size_t>(cell)] = image->opaque && image->is_valid();
      }
      const TileRect r =
          tile_rect(view.transform, view.scale_factor, level, key.column, key.row, tile_size);
      paint.tiles.push_back(TileEntry{r.x0, r.y0, r.x1, r.y1, std::move(image)});
    }
  }
  if (mark) mark_hidden_fallbacks(*range, fallbacks, paint.tiles);

  for (const auto& image : released_images) {
    if (image) window.drop_image(image->id);
  }
  released_images.clear();
  return paint;
}

}  // namespace canvas::view
