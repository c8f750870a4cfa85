// The failure of reading or writing a picture, shared by every reader and writer in imageio/.
// Owns only its detail text; limit failures (TooLarge) and damage (Damaged) are always kept apart.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace imageio {

struct ImageError {
  enum class Kind : std::uint8_t {
    Unsupported,  // "this kind of image is not supported"
    Damaged,      // "the image is damaged: {detail}"
    TooLarge,     // "the image is too large: {detail}"
    WriteFailed,  // "the image could not be written: {detail}" (encoders only)
    NoCodec,      // "this computer cannot read or write {detail} images" (detail: format name)
  };

  Kind kind = Kind::Unsupported;
  std::string detail;  // the damage text, the fixed limit text or the format name

  static ImageError unsupported() { return {Kind::Unsupported, {}}; }
  static ImageError damaged(std::string text) { return {Kind::Damaged, std::move(text)}; }
  static ImageError too_large(std::string text) { return {Kind::TooLarge, std::move(text)}; }
  static ImageError write_failed(std::string text) { return {Kind::WriteFailed, std::move(text)}; }
  static ImageError no_codec(std::string format) { return {Kind::NoCodec, std::move(format)}; }

  // The English message with the detail in place of "{}".
  std::string message() const;

  friend bool operator==(const ImageError&, const ImageError&) = default;
};

// How an image codec library reported a failure. Each library's glue sorts its own failures
// into these kinds, so that every decoder and encoder maps them onto ImageError the same way.
struct CodecFailure {
  enum class Kind : std::uint8_t {
    Limits,       // the codec's own limits refused the picture
    Unsupported,  // a format or a feature of it that the codec cannot handle
    Decoding,
    Encoding,
    Parameter,  // for example a dimension mismatch
    Io,
  };
  Kind kind = Kind::Decoding;
  std::string text;  // the codec's own text
};

// Limits become TooLarge "decoder limits", unsupported input Unsupported, an encoding failure
// WriteFailed and every other failure Damaged, each with the codec's text.
ImageError image_error_from_codec(const CodecFailure& failure);

}  // namespace imageio
