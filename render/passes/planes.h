// Luma and colour-difference planes of sRGB-encoded values, the form the detail passes (noise
// reduction, sharpening, fringe removal) work in. The split encodes each channel (values above 1
// with the exact curve, so they stay above 1) and forms Y = 0.2126 R' + 0.7152 G' + 0.0722 B',
// cb = B' − Y and cr = R' − Y, plain differences without the video scaling. The merge rebuilds
// R', G', B' from the planes and decodes them through the table, which limits every sample to
// 0..1: any pass that goes through the planes clamps the whole image, also where it changed
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "render/blur.h"
#include "render/image.h"
#include "render/transfer.h"

namespace render::passes {

struct LumaChromaPlanes {
  Plane luma;
  Plane cb;
  Plane cr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Three planes of width × height values, in the image's pixel order.
LumaChromaPlanes split_luma_chroma(ConstImageView image, const TransferTables& tables);

// Overwrites the samples of `image` with the linear RGB of the planes, for as many pixels as the
// image and all three planes hold. The planes may be changed copies of a split's.
void merge_luma_chroma(ImageView image, std::span<const float> luma, std::span<const float> cb,
                       std::span<const float> cr, const TransferTables& tables);

// The per-pixel steps of the split and the merge over n consecutive pixels, for passes that
// change the planes on the way into the merge without writing them back. `rgb` holds 3·n
// interleaved samples. No allocation; any n.
void split_pixels(const TransferTables& tables, const float* rgb, float* luma, float* cb, float* cr,
                  std::size_t n) noexcept;
void merge_pixels(const TransferTables& tables, const float* luma, const float* cb, const float* cr,
                  float* rgb, std::size_t n) noexcept;

// Pixels per block of the fused per-pixel loops of the detail passes: their stack buffers hold
// this many values per plane.
inline constexpr std::size_t kPlaneBlock = 256;

}  // namespace render::passes
