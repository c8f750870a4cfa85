/*
 * Turns interleaved linear RGB into encoded luma and colour-difference planes and back. The
 * whole-image functions cut the pixels into chunks, and each chunk goes through the per-pixel
 * functions, which cut it again into blocks small enough for stack buffers. A block is handled one
 * channel at a time around the table lookups. Passes that change planes on the fly can enter at
 * the per-pixel level and skip the whole-image merge.
 */
#include "render/passes/planes.h"

#include <algorithm>

#include "render/pass.h"
#include "render/passes/encoded_values.h"

namespace render::passes {

namespace {

// Channels go through the tables a block at a time, one channel after another, so that the
// table reads run four lanes at once.
void split_block(const TransferTables& tables, const float* rgb, float* luma, float* cb, float* cr,
                 std::size_t n) noexcept {
  // n must not exceed kPlaneBlock, the size of these buffers; split_pixels keeps to that.
  float r[kPlaneBlock];
  float g[kPlaneBlock];
  float b[kPlaneBlock];
  for (std::size_t i = 0; i < n; ++i) {
    r[i] = rgb[i * 3];
    g[i] = rgb[i * 3 + 1];
    b[i] = rgb[i * 3 + 2];
  }
  encode_values(tables, r, r, n);
  encode_values(tables, g, g, n);
  encode_values(tables, b, b, n);
  for (std::size_t i = 0; i < n; ++i) {
    const float y = 0.0722f * b[i] + (0.7152f * g[i] + 0.2126f * r[i]);
    luma[i] = y;
    cb[i] = b[i] - y;
    cr[i] = r[i] - y;
  }
}

void merge_block(const TransferTables& tables, const float* luma, const float* cb, const float* cr,
                 float* rgb, std::size_t n) noexcept {
  float r[kPlaneBlock];
  float g[kPlaneBlock];
  float b[kPlaneBlock];
  for (std::size_t i = 0; i < n; ++i) {
    const float y = luma[i];
    const float re = cr[i] + y;
    const float be = cb[i] + y;
    // Green from the unclamped red and blue: the decode clamps each channel on its own.
    r[i] = re;
    b[i] = be;
    // Solves the split's luma sum for green. With y = 0.5, cb = 0.1 and cr = 0.2, red is 0.7 and
    // blue 0.6, so green is (0.5 − 0.1488 − 0.0433) / 0.7152, about 0.43.
    g[i] = ((be * -0.0722f) + ((re * -0.2126f) + y)) / 0.7152f;
  }
  table_values(tables.decode, r, r, n);
  table_values(tables.decode, g, g, n);
  table_values(tables.decode, b, b, n);
  for (std::size_t i = 0; i < n; ++i) {
    rgb[i * 3] = r[i];
    rgb[i * 3 + 1] = g[i];
    rgb[i * 3 + 2] = b[i];
  }
}

}  // namespace

void split_pixels(const TransferTables& tables, const float* rgb, float* luma, float* cb, float* cr,
                  std::size_t n) noexcept {
  for (std::size_t at = 0; at < n; at += kPlaneBlock) {
    // The last block may be short: 600 pixels go as 256, 256 and 88.
    const std::size_t m = std::min(kPlaneBlock, n - at);
    split_block(tables, rgb + at * 3, luma + at, cb + at, cr + at, m);
  }
}

void merge_pixels(const TransferTables& tables, const float* luma, const float* cb, const float* cr,
                  float* rgb, std::size_t n) noexcept {
  for (std::size_t at = 0; at < n; at += kPlaneBlock) {
    const std::size_t m = std::min(kPlaneBlock, n - at);
    merge_block(tables, luma + at, cb + at, cr + at, rgb + at * 3, m);
  }
}

LumaChromaPlanes split_luma_chroma(ConstImageView image, const TransferTables& tables) {
  LumaChromaPlanes p;
  p.width = image.width;
  p.height = image.height;
  const std::size_t n = std::size_t{image.width} * image.height;
  // Sized before the chunks run, because they write through raw pointers into their own ranges.
  p.luma.resize(n);
  p.cb.resize(n);
  p.cr.resize(n);
  run_chunks(n, 3, [&](std::size_t begin, std::size_t end) {
    split_pixels(tables, image.samples + begin * 3, p.luma.data() + begin, p.cb.data() + begin,
                 p.cr.data() + begin, end - begin);
  });
  return p;
}

void merge_luma_chroma(ImageView image, std::span<const float> luma, std::span<const float> cb,
                       std::span<const float> cr, const TransferTables& tables) {
  // The smallest count wins, so a short plane is not read past its end and pixels beyond it keep
  // their samples.
  const std::size_t n =
      std::min({std::size_t{image.width} * image.height, luma.size(), cb.size(), cr.size()});
  run_chunks(n, 3, [&](std::size_t begin, std::size_t end) {
    merge_pixels(tables, luma.data() + begin, cb.data() + begin, cr.data() + begin,
                 image.samples + begin * 3, end - begin);
  });
}

}  // namespace render::passes
