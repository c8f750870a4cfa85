#include "imageio/detail/budget.h"

#include <unistd.h>

#include "imageio/detail/codec.h"

namespace imageio::detail {

namespace {

// Below physical memory, with room for the program, the renders that use the loaded pictures
// and everything else on the machine.
std::uint64_t machine_budget() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return UINT64_MAX;
  return saturating_mul(std::uint64_t(pages), std::uint64_t(page)) / 4 * 3;
}

}  // namespace

LoadBudget::LoadBudget() : machine_limit_(machine_budget()), limit_(machine_limit_) {}

LoadBudget& LoadBudget::shared() {
  static LoadBudget budget;
  return budget;
}

bool LoadBudget::take(std::uint64_t bytes) {
  std::uint64_t now = reserved_.load(std::memory_order_relaxed);
  for (;;) {
    const std::uint64_t limit = limit_.load(std::memory_order_relaxed);
    if (bytes > limit || now > limit - bytes) return false;
    if (reserved_.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed)) return true;
  }
}

void LoadBudget::give(std::uint64_t bytes) {
  reserved_.fetch_sub(bytes, std::memory_order_relaxed);
}

void LoadBudget::set_limit_for_testing(std::optional<std::uint64_t> bytes) {
  limit_.store(bytes.value_or(machine_limit_), std::memory_order_relaxed);
}

base::Result<void, ImageError> LoadReservation::reserve(std::uint64_t bytes) {
  // The machine may have less free than the budget allows (other programs use it too).
  if (auto ok = check_memory(bytes); !ok) return ok;
  if (!budget_.take(bytes))
    return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
  held_ += bytes;
  return {};
}

base::Result<void, ImageError> LoadReservation::cover(std::uint64_t bytes) {
  const std::uint64_t ahead = held_ - covered_;
  if (bytes > ahead) {
    if (auto ok = reserve(bytes - ahead); !ok) return ok;
  }
  covered_ += bytes;
  return {};
}

}  // namespace imageio::detail
