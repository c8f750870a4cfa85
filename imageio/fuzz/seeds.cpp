// Seeds of the imageio fuzz targets, made by the program's own encoders from the tests' sample
// pictures and by the tests' byte builders: pictures of every format the decoders read (with
// EXIF and an ICC profile where the format carries them), PSD documents and their sections,
// EXIF blocks and document containers with a preview.
#include <cstdint>
#include <string>
#include <vector>

#include "base/fuzz/seed_writer.h"
#include "imageio/export_encoder.h"
#include "imageio/image_format.h"
#include "imageio/tests/export_fixtures.h"
#include "imageio/tests/picture_fixtures.h"
#include "imageio/tests/psd_builder.h"
#include "imageio/tests/tiff_builder.h"
#include "imageio/tests/zip_builder.h"

namespace {

using imageio::ColourModel;
using imageio::ImageFormat;
using imageio::SampleKind;
using Bytes = std::vector<std::uint8_t>;

struct Picture {
  ImageFormat format;
  SampleKind kind;
  ColourModel colour;
  bool alpha;
};

// Small pictures in each format the exporter writes, as the decoders meet them.
std::vector<std::pair<ImageFormat, Bytes>> encoded_pictures() {
  using F = ImageFormat;
  using K = SampleKind;
  using C = ColourModel;
  const Picture pictures[] = {
      {F::Png, K::U8, C::Rgb, false},    {F::Png, K::U16, C::Rgb, true},
      {F::Png, K::U8, C::Gray, true},    {F::Jpeg, K::U8, C::Rgb, false},
      {F::Jpeg, K::U8, C::Gray, false},  {F::Tiff, K::U8, C::Rgb, true},
      {F::Tiff, K::U16, C::Gray, false}, {F::Tiff, K::F32, C::Rgb, false},
      {F::WebP, K::U8, C::Rgb, false},   {F::WebP, K::U8, C::Rgb, true},
      {F::Gif, K::U8, C::Rgb, true},     {F::Bmp, K::U8, C::Rgb, false},
      {F::Bmp, K::U8, C::Rgb, true},     {F::Tga, K::U8, C::Rgb, false},
      {F::Tga, K::U8, C::Gray, false},   {F::Tga, K::U8, C::Rgb, true},
      {F::Exr, K::F32, C::Rgb, true},
  };
  imageio::EncodeOptions with_metadata;
  with_metadata.icc_profile = imageio::testing::icc_profile();
  with_metadata.exif = imageio::testing::exif_block(6);
  std::vector<std::pair<ImageFormat, Bytes>> out;
  for (std::size_t i = 0; i < std::size(pictures); ++i) {
    const Picture& p = pictures[i];
    const imageio::PixelBuffer pixels =
        imageio::testing::make_picture(p.kind, p.colour, p.alpha, 19, 11);
    // Every other picture carries metadata where its format can (an RGB profile: RGB only).
    const bool metadata = i % 2 == 0 && p.colour == ColourModel::Rgb;
    auto bytes = imageio::encode_image(pixels, p.format,
                                       metadata ? with_metadata : imageio::EncodeOptions{});
    if (!bytes) {
      std::fprintf(stderr, "picture %zu: %s\n", i, bytes.error().message().c_str());
      return {};
    }
    out.emplace_back(p.format, std::move(*bytes));
  }
  return out;
}

// Radiance files: flat scanlines, and run-length scanlines (each of width 8 or more).
std::vector<Bytes> radiance_files() {
  std::vector<Bytes> out;
  const auto header = [](std::uint32_t w, std::uint32_t h) {
    const std::string text = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\nEXPOSURE=1.0\n\n-Y " +
                             std::to_string(h) + " +X " + std::to_string(w) + "\n";
    return Bytes(text.begin(), text.end());
  };
  Bytes flat = header(3, 2);
  for (int i = 0; i < 6; ++i) flat.insert(flat.end(), {std::uint8_t(40 * i), 128, 200, 129});
  out.push_back(flat);
  Bytes rle = header(12, 2);
  for (int y = 0; y < 2; ++y) {
    rle.insert(rle.end(), {2, 2, 0, 12});
    for (int c = 0; c < 4; ++c) {
      // One run of six, then six literals.
      rle.insert(rle.end(), {128 + 6, std::uint8_t(c == 3 ? 130 : 90 + c)});
      rle.push_back(6);
      for (int x = 0; x < 6; ++x) rle.push_back(std::uint8_t(c == 3 ? 128 : 20 * x + c));
    }
  }
  out.push_back(rle);
  return out;
}

namespace psd = imageio::testing::psd;

// An RGB document of 3 × 2 with one layer, resources and the merged image in each compression.
std::vector<Bytes> psd_documents() {
  const auto plane = [](int c) {
    return psd::plane8(3, 2, [c](std::uint32_t x, std::uint32_t y) { return 40 * c + 20 * x + y; });
  };
  const psd::Planes planes = {plane(0), plane(1), plane(2)};
  psd::Layer layer;
  layer.rect = {0, 0, 2, 3};
  for (int c = 0; c < 3; ++c)
    layer.channels.push_back({std::int16_t(c), psd::merged_raw({plane(c)})});
  layer.channels.push_back(
      {-1, psd::merged_raw({psd::plane8(3, 2, [](auto x, auto) { return 80 * x; })})});
  layer.blocks.push_back(psd::block("luni", psd::unicode({'S', 'k', 'y'})));
  std::vector<Bytes> out;
  for (int compression = 0; compression < 3; ++compression) {
    psd::Document d;
    d.resources = psd::resource(1005, Bytes(16, 1));
    d.layers = psd::layer_section(psd::layer_info(1, {layer}));
    d.merged = compression == 0   ? psd::merged_raw(planes)
               : compression == 1 ? psd::merged_rle(planes, 2, false)
                                  : psd::merged_zip(planes, 2, 3, 8, true);
    out.push_back(d.build());
  }
  psd::Document big;
  big.version = 2;
  big.depth = 16;
  big.merged = psd::merged_raw({psd::plane16(3, 2, [](auto x, auto y) { return 9000 * x + y; }),
                                psd::plane16(3, 2, [](auto, auto) { return 1; }),
                                psd::plane16(3, 2, [](auto x, auto) { return 65535 - x; })});
  out.push_back(big.build());
  return out;
}

void decode_seeds(base::fuzz::Seeds& seeds) {
  // The first byte names the format (255: sniff it); the second asks for the bounded load when
  // its top bit is set, with the long-side bound in the others.
  bool bounded = false;
  for (const auto& [format, bytes] : encoded_pictures()) {
    const auto bound = static_cast<std::uint8_t>(bounded ? 0x80 | 5 : 0);
    seeds.add(bytes, {static_cast<std::uint8_t>(format), bound});
    bounded = !bounded;
  }
  for (const Bytes& file : radiance_files()) seeds.add(file, {255, 0x80 | 1});
  for (const Bytes& file : psd_documents()) seeds.add(file, {255, 0});
  // A PNG as the tests build it chunk by chunk: 4 × 3 grey, a filter byte per row.
  Bytes rows;
  for (std::uint8_t y = 0; y < 3; ++y) rows.insert(rows.end(), {1, 0x40, 0x10, 0x10, y});
  seeds.add(imageio::testing::make_png(4, 3, 8, 0, rows), {255, 0});
}

void own_decoder_seeds(base::fuzz::Seeds& seeds, ImageFormat format) {
  for (const auto& [f, bytes] : encoded_pictures()) {
    if (f == format) seeds.add(bytes);
  }
}

void tga_seeds(base::fuzz::Seeds& seeds) {
  own_decoder_seeds(seeds, ImageFormat::Tga);
}
void bmp_seeds(base::fuzz::Seeds& seeds) {
  own_decoder_seeds(seeds, ImageFormat::Bmp);
}
void hdr_seeds(base::fuzz::Seeds& seeds) {
  for (const Bytes& file : radiance_files()) seeds.add(file);
}

void psd_seeds(base::fuzz::Seeds& seeds) {
  // The first byte picks the part read: 0 the whole file, 1 layer information, 2 resources,
  // 3 tagged blocks, 4 merged data; 1 and 4 read a header from the next four bytes (version
  // and depth bits, a colour mode, a width and a height below 64).
  for (const Bytes& file : psd_documents()) seeds.add(file, {0});
  psd::Layer layer;
  layer.rect = {0, 0, 2, 3};
  layer.channels.push_back({0, psd::merged_raw({Bytes(6, 9)})});
  seeds.add(psd::layer_info(1, {layer}), {1, 0, 1, 2, 1});
  seeds.add(psd::layer_info(-1, {layer, layer}), {1, 0, 1, 2, 1});
  Bytes resources = psd::resource(1005, Bytes(16, 1));
  psd::append(resources, psd::resource(1039, imageio::testing::icc_profile()));
  seeds.add(resources, {2});
  Bytes blocks = psd::block("lsct", Bytes(4, 0));
  psd::append(blocks, psd::block("Lr16", Bytes(2, 0), true));
  seeds.add(blocks, {3});
  const psd::Planes planes = {Bytes(6, 10), Bytes(6, 20), Bytes(6, 30)};
  seeds.add(psd::merged_rle(planes, 2, false), {4, 0, 1, 2, 1});
  seeds.add(psd::merged_zip(planes, 2, 3, 8, false), {4, 0, 1, 2, 1});
}

void exif_seeds(base::fuzz::Seeds& seeds) {
  for (std::uint16_t orientation : {1, 6, 8}) {
    seeds.add(imageio::testing::exif_block(orientation));
    seeds.add(imageio::testing::prefixed_exif_block(orientation));
  }
  // Big-endian, with an EXIF directory and a GPS position.
  imageio::testing::TiffBuilder b(true);
  const int exif = b.add_ifd();
  const int gps = b.add_ifd();
  b.ascii(0, 0x010F, "Zorv").short_(0, 0x0112, 3);
  b.pointer(0, 0x8769, exif).pointer(0, 0x8825, gps);
  b.ascii(exif, 0x9003, "2024:03:05 14:07:09");
  b.ascii(gps, 0x0001, "N").rationals(gps, 0x0002, {{47, 1}, {30, 1}, {0, 1}});
  b.ascii(gps, 0x0003, "E").rationals(gps, 0x0004, {{19, 1}, {2, 1}, {30, 1}});
  seeds.add(b.build().bytes);
}

void document_preview_seeds(base::fuzz::Seeds& seeds) {
  namespace z = imageio::testing::zip;
  Bytes rows;
  for (std::uint8_t y = 0; y < 3; ++y) rows.insert(rows.end(), {0, 0x40, 0x50, 0x60, y});
  const Bytes png = imageio::testing::make_png(4, 3, 8, 0, rows);
  for (const std::uint16_t method : {0, 8, 93}) {
    z::Archive a;
    a.entries.push_back({"mimetype", z::bytes_of("application/x-velko-photo+zip"), 0});
    a.entries.push_back({"content.json", z::bytes_of("{}"), 8});
    a.entries.push_back({"thumbnail.png", png, method});
    a.comment = method == 93 ? "zstd" : "";
    seeds.add(a.build());
  }
  z::Archive wide;
  wide.zip64_end = true;
  wide.entries.push_back({"mimetype", z::bytes_of("application/x-velko-photo+zip"), 0});
  z::Entry preview{"thumbnail.png", png, 8};
  preview.zip64 = true;
  wide.entries.push_back(preview);
  seeds.add(wide.build());
}

}  // namespace

int main(int argc, char** argv) {
  return base::fuzz::seed_main(argc, argv,
                               {{"decode_fuzz", decode_seeds},
                                {"tga_fuzz", tga_seeds},
                                {"bmp_fuzz", bmp_seeds},
                                {"hdr_fuzz", hdr_seeds},
                                {"psd_fuzz", psd_seeds},
                                {"exif_fuzz", exif_seeds},
                                {"document_preview_fuzz", document_preview_seeds}});
}
