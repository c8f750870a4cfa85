#include "gui/error.h"

namespace gui {

std::string_view message(Error e) {
  switch (e) {
    case Error::EntityReleased:
      return "entity released";
    case Error::WindowNotFound:
      return "window not found";
    case Error::NoCurrentWindow:
      return "entity has no current window";
    case Error::AppReleased:
      return "app was released";
    case Error::AppQuitting:
      return "app is quitting";
    case Error::InvalidImage:
      return "image data does not match its size";
    case Error::InvalidPath:
      return "path is empty or not finite";
  }
  return "unknown error";
}

}  // namespace gui
