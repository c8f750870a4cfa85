/*
 * Turns a render error into fixed text; the views point at literals, so they never dangle.
 */
#include "render/render_error.h"

namespace render {

std::string_view message(RenderError error) {
  switch (error) {
    case RenderError::Cancelled:
      return "render cancelled";
    case RenderError::InvalidSource:
      return "source image is empty or does not match its size";
  }
  // Only a value cast from outside the enumerators gets here.
  return "render cancelled";
}

}  // namespace render
