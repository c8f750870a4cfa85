// The memory that picture loads may hold at once, shared by every load of the process, and one
// load's share of it. A load reserves its whole cost (decode buffers, the codec's own planes and
// the result's floats) before the first of them is allocated and gives it all back when it
// ends, so that concurrent loads on job threads together stay below the machine's memory
// instead of each being checked alone against the same free figure. Internal to imageio.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "base/result.h"
#include "imageio/image_error.h"

namespace imageio::detail {

class LoadBudget {
 public:
  // The process's budget: three quarters of physical memory.
  static LoadBudget& shared();

  std::uint64_t limit() const { return limit_.load(std::memory_order_relaxed); }
  std::uint64_t reserved() const { return reserved_.load(std::memory_order_relaxed); }

  // Takes `bytes` when the reservations stay within the limit, else takes nothing.
  bool take(std::uint64_t bytes);
  void give(std::uint64_t bytes);

  // Tests set a limit of their own for the whole process; none restores the machine's.
  void set_limit_for_testing(std::optional<std::uint64_t> bytes);

 private:
  LoadBudget();
  std::uint64_t machine_limit_ = 0;
  std::atomic<std::uint64_t> limit_{0};
  std::atomic<std::uint64_t> reserved_{0};
};

// What one load holds of the shared budget. Not shared between threads: the load's own thread
// reserves; everything goes back when the reservation is destroyed.
class LoadReservation {
 public:
  explicit LoadReservation(LoadBudget& budget = LoadBudget::shared()) : budget_(budget) {}
  ~LoadReservation() { budget_.give(held_); }
  LoadReservation(const LoadReservation&) = delete;
  LoadReservation& operator=(const LoadReservation&) = delete;

  // Reserves `bytes` more, ahead of the allocations they are for. Fails with TooLarge "decoded
  // pixels exceed the memory limit" when the budget or the machine cannot give them (nothing is
  // taken then).
  base::Result<void, ImageError> reserve(std::uint64_t bytes);
  // An allocation of `bytes`: drawn from what was reserved ahead, the rest reserved now.
  base::Result<void, ImageError> cover(std::uint64_t bytes);

  std::uint64_t held() const { return held_; }

 private:
  LoadBudget& budget_;
  std::uint64_t held_ = 0;     // reserved from the budget
  std::uint64_t covered_ = 0;  // of which allocations have drawn
};

}  // namespace imageio::detail
