// Warnings of colour management, for the cases where a conversion falls back to a lesser
// result instead of failing. A stand-in until the program has its logging: one replaceable
// sink, stderr by default, every message under the target "render::colour".
#pragma once

#include <string_view>

namespace render::colour {

inline constexpr std::string_view kLogTarget = "render::colour";

// Receives each warning with its target. Called from any thread, also from pool workers, so it
// must be thread-safe and must not block for long.
using WarningSink = void (*)(std::string_view target, std::string_view message);

// Replaces the sink; nullptr restores the stderr sink.
void set_warning_sink(WarningSink sink);

// Hands one warning to the sink.
void warn(std::string_view message);

}  // namespace render::colour
