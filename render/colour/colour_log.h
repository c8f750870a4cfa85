// Warnings of colour management, for the cases where a conversion falls back to a lesser
// result instead of failing: one replaceable sink, every message under the target
// "render::colour"; by default the process's logger at WARN.
#pragma once

#include <string_view>

namespace render::colour {

inline constexpr std::string_view kLogTarget = "render::colour";

// Receives each warning with its target. Called from any thread, also from pool workers, so it
// must be thread-safe and must not block for long.
using WarningSink = void (*)(std::string_view target, std::string_view message);

// Replaces the sink; nullptr restores the process's logger.
void set_warning_sink(WarningSink sink);

// Hands one warning to the sink.
void warn(std::string_view message);

}  // namespace render::colour
