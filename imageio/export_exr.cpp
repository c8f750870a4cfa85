// OpenEXR output through the OpenEXR library: one part of 32-bit float channels "R", "G", "B"
// and, with alpha, "A", in the library's default lossless compression; grey widened to RGB.
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfOutputFile.h>

#include <climits>
#include <cstring>
#include <exception>
#include <new>

#include "imageio/detail/export_codecs.h"

namespace imageio::detail {

namespace {

class MemoryStream : public Imf::OStream {
 public:
  explicit MemoryStream(Bytes& out) : Imf::OStream("memory"), out_(out) {}

  void write(const char c[], int n) override {
    if (n <= 0) return;
    const std::uint64_t end = at_ + std::uint64_t(n);
    if (end > out_.size()) out_.resize(static_cast<std::size_t>(end));
    std::memcpy(out_.data() + at_, c, static_cast<std::size_t>(n));
    at_ = end;
  }
  std::uint64_t tellp() override { return at_; }
  void seekp(std::uint64_t pos) override { at_ = pos; }

 private:
  Bytes& out_;
  std::uint64_t at_ = 0;
};

}  // namespace

EncodeResult encode_exr(const PixelBuffer& pixels) {
  if (pixels.width == 0 || pixels.height == 0 || pixels.width > INT_MAX || pixels.height > INT_MAX)
    return base::fail(ImageError::write_failed("OpenEXR sides must be 1 to 2147483647 pixels"));
  const bool alpha = pixels.has_alpha;
  const std::size_t channels = alpha ? 4 : 3;
  // Float RGB pictures are handed over as they are; everything else is converted first.
  std::vector<float> converted;
  const float* floats = nullptr;
  if (pixels.colour == ColourModel::Rgb && pixels.samples.kind() == SampleKind::F32) {
    floats = pixels.samples.f32().data();
  } else {
    auto result = convert_to_floats(pixels);
    if (!result) return base::fail(result.error());
    converted = std::move(*result);
    floats = converted.data();
  }

  Bytes out = output_with_room(std::uint64_t{pixels.width} * pixels.height * channels * 4 + 65536);
  try {
    MemoryStream stream(out);
    Imf::Header header(static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    static constexpr const char* kNames[4] = {"R", "G", "B", "A"};
    Imf::FrameBuffer frame;
    const std::size_t x_stride = sizeof(float) * channels;
    const std::size_t y_stride = x_stride * pixels.width;
    for (std::size_t c = 0; c < channels; ++c) {
      header.channels().insert(kNames[c], Imf::Channel(Imf::FLOAT));
      // The library reads through the slices only.
      char* base = reinterpret_cast<char*>(const_cast<float*>(floats + c));
      frame.insert(kNames[c], Imf::Slice(Imf::FLOAT, base, x_stride, y_stride));
    }
    {
      Imf::OutputFile file(stream, header);
      file.setFrameBuffer(frame);
      file.writePixels(static_cast<int>(pixels.height));
    }  // the line offset table is written as the file closes
  } catch (const std::bad_alloc&) {
    return base::fail(image_error_from_codec({CodecFailure::Kind::Limits, "out of memory"}));
  } catch (const std::exception& e) {
    return base::fail(image_error_from_codec({CodecFailure::Kind::Encoding, e.what()}));
  }
  return out;
}

}  // namespace imageio::detail
