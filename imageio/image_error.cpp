/*
 * Turns picture errors into English sentences and sorts the failure kinds of codec libraries into
 * ImageError, where the codec's text becomes the detail that message() puts after the colon.
 */
#include "imageio/image_error.h"

#include <fmt/format.h>

namespace imageio {

std::string ImageError::message() const {
  switch (kind) {
    case Kind::Unsupported:
      return "this kind of image is not supported";
    case Kind::Damaged:
      return fmt::format("the image is damaged: {}", detail);
    case Kind::TooLarge:
      return fmt::format("the image is too large: {}", detail);
    case Kind::WriteFailed:
      return fmt::format("the image could not be written: {}", detail);
    case Kind::NoCodec:
      return fmt::format("this computer cannot read or write {} images", detail);
  }
  // Reached only by a value outside the enum; with no default label, compilers can warn about a
  // new kind that lacks its case.
  return "this kind of image is not supported";
}

ImageError image_error_from_codec(const CodecFailure& failure) {
  switch (failure.kind) {
    case CodecFailure::Kind::Limits:
      return ImageError::too_large("decoder limits");
    case CodecFailure::Kind::Unsupported:
      return ImageError::unsupported();
    case CodecFailure::Kind::Encoding:
      return ImageError::write_failed(failure.text);
    case CodecFailure::Kind::Decoding:
    case CodecFailure::Kind::Parameter:
    case CodecFailure::Kind::Io:
      break;
  }
  return ImageError::damaged(failure.text);
}

}  // namespace imageio
