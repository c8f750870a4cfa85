// The one error enum of the develop pipeline. A render fails only when it is cancelled or when
// its source image does not hold the pixels it claims to.
#pragma once

#include <cstdint>
#include <string_view>

namespace render {

enum class RenderError : std::uint8_t {
  Cancelled,      // "render cancelled"
  InvalidSource,  // "source image is empty or does not match its size"
};

std::string_view message(RenderError error);

}  // namespace render
