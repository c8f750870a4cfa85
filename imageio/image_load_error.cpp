/*
 * Builds the English sentence for a failed load, ending it with the carried error's own message
 * where there is one.
 */
#include "imageio/image_load_error.h"

#include <fmt/format.h>

namespace imageio {

std::string ImageLoadError::message() const {
  switch (kind) {
    case Kind::NotFound:
      return "the file is not there";
    case Kind::FileTooLarge:
      return "the file is too large";
    case Kind::CameraRaw:
      return "camera raw files cannot be opened yet";
    case Kind::ReadFailed:
      return fmt::format("the file could not be read: {}", io.message());
    case Kind::DecodeFailed:
      // Sentences nest here: "the picture could not be read: the image is too large: decoder
      // limits".
      return fmt::format("the picture could not be read: {}", image.message());
    case Kind::ColourFailed:
      return "the picture's colours could not be read";
  }
  return "the file could not be read";
}

}  // namespace imageio
