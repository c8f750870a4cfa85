// The fixed key and seed that scramble the place of a failure in last-panic.txt. A support
// tool that reads notes must use the same values; changing them makes old notes unreadable.
#pragma once

#include <cstdint>

namespace shell {

inline constexpr std::uint8_t kPlaceKey = 0xa7;
inline constexpr std::uint64_t kPlaceSeed = 0x6d2b79f5c13a4e87ull;
// The published xorshift64* multiplier.
inline constexpr std::uint64_t kXorshiftMultiplier = 0x2545f4914f6cdd1dull;

}  // namespace shell
