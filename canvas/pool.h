// The worker pool on which every tile canvas renders its tiles: one oneTBB arena for the
// process, apart from the render pipeline's, built by the first canvas and never rebuilt.
// Its threads run only tile jobs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/result.h"
#include "gui/function.h"

namespace canvas::pool {

// Records under the target "canvas::pool".
inline constexpr std::string_view log_target = "canvas::pool";

// The pool's size for `processors` as the system reports them (0 or less counts as 4):
// two fewer, but at least 2 and at most 65535.
std::uint32_t pool_threads(long processors);

class TilePool {
 public:
  // A pool whose arena runs at most `threads` jobs at once, no slot kept for the calling
  // thread. Fails with the library's text when the arena cannot be set up.
  static base::Result<std::unique_ptr<TilePool>, std::string> create(std::uint32_t threads);
  // Waits for the jobs already spawned.
  ~TilePool();
  TilePool(const TilePool&) = delete;
  TilePool& operator=(const TilePool&) = delete;

  std::uint32_t threads() const { return threads_; }
  // Runs `job` on one of the pool's threads; returns at once. Any thread.
  void spawn(gui::Function<void()> job);
  // Whether a spawned job is still waiting for a thread. Any thread; a hint that may be
  // out of date by the time it is read.
  bool jobs_waiting() const;

 private:
  struct Impl;
  TilePool(std::uint32_t threads, std::unique_ptr<Impl> impl);
  std::uint32_t threads_;
  std::unique_ptr<Impl> impl_;
};

using PoolBuilder = std::function<base::Result<std::unique_ptr<TilePool>, std::string>()>;

// A lazily built pool: the first get() builds it (concurrent first calls build once); a
// failure is logged as "no render pool: " and the error, and nothing is built ever after.
class PoolSlot {
 public:
  // The pool, or null when building it failed.
  TilePool* get(const PoolBuilder& build);

 private:
  std::once_flag once_;
  std::unique_ptr<TilePool> pool_;
};

// The process's tile pool, sized by the processors online; null when it could not be built.
TilePool* init_tile_pool();

}  // namespace canvas::pool
