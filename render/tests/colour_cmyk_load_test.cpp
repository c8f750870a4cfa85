// CMYK JPEG, TIFF and PSD files load through the same colour management: the embedded profile
// when there is one, else the generic model. The same ink comes out the same from each format,
// and as Little CMS converts it through that profile.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <tiffio.h>

#include <array>
#include <cmath>
#include <vector>

#include "base/tests/temp_folder.h"
#include "imageio/load_image.h"
#include "imageio/tests/jpeg_builder.h"
#include "imageio/tests/psd_builder.h"
#include "render/colour/icc_colour_profiles.h"
#include "render/colour/icc_library.h"
#include "render/tests/colour_fixtures.h"

namespace render::colour {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Ink = std::array<float, 4>;

// Patches of 8 × 8 pixels side by side (whole JPEG blocks, so that none bleeds into another).
constexpr std::uint32_t kPatch = 8;
const Ink kInks[] = {
    {0, 1, 0, 0},     // magenta
    {1, 0, 1, 0},     // cyan and yellow: green
    {0, 0, 0, 0.5f},  // half black
    {0.2f, 0.5f, 0.8f, 0.1f},
    {0, 0, 0, 0},  // paper
};
constexpr std::uint32_t kWidth = kPatch * std::size(kInks);

std::uint8_t ink_byte(std::uint32_t x, int k) {
  return static_cast<std::uint8_t>(std::lround(kInks[x / kPatch][std::size_t(k)] * 255.0f));
}

Bytes cmyk_jpeg(const Bytes& icc) {
  imageio::testing::JpegRecipe recipe;
  recipe.width = kWidth;
  recipe.height = kPatch;
  recipe.components = 4;
  recipe.quality = 100;
  recipe.icc = icc.empty() ? nullptr : &icc;
  // libjpeg writes the Adobe marker for CMYK: the file then holds the complement of the ink.
  return imageio::testing::make_jpeg(recipe, [](std::uint32_t x, std::uint32_t, int k) {
    return static_cast<std::uint8_t>(255 - ink_byte(x, k));
  });
}

Bytes cmyk_tiff(const base::testing::TempFolder& dir, const Bytes& icc) {
  const auto path = dir / "cmyk.tif";
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  EXPECT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kPatch);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
  TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  if (!icc.empty())
    TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(icc.size()), icc.data());
  std::vector<std::uint8_t> row(kWidth * 4);
  for (std::uint32_t y = 0; y < kPatch; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x)
      for (int k = 0; k < 4; ++k) row[x * 4 + std::uint32_t(k)] = ink_byte(x, k);  // ink itself
    EXPECT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
  }
  TIFFClose(tif);
  return fixture::read_bytes(path);
}

Bytes cmyk_psd(const Bytes& icc) {
  namespace psd = imageio::testing::psd;
  psd::Document d;
  d.mode = 4;
  d.channels = 4;
  d.width = kWidth;
  d.height = kPatch;
  if (!icc.empty()) d.resources = psd::resource(1039, icc);
  psd::Planes planes(4);
  for (int k = 0; k < 4; ++k) {
    for (std::uint32_t y = 0; y < kPatch; ++y)
      for (std::uint32_t x = 0; x < kWidth; ++x)
        planes[std::size_t(k)].push_back(std::uint8_t(255 - ink_byte(x, k)));  // the complement
  }
  d.merged = psd::merged_raw(planes);
  return d.build();
}

float srgb_decode(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// The linear sRGB of each ink as Little CMS converts it through the profile (relative
// colorimetric, as the program's transforms).
std::vector<std::array<float, 3>> reference(const Bytes& icc) {
  cmsHPROFILE cmyk = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM t =
      cmsCreateTransform(cmyk, TYPE_CMYK_8, srgb, TYPE_RGB_FLT, INTENT_RELATIVE_COLORIMETRIC, 0);
  std::vector<std::array<float, 3>> out;
  for (std::uint32_t p = 0; p < std::size(kInks); ++p) {
    const std::uint8_t in[4] = {ink_byte(p * kPatch, 0), ink_byte(p * kPatch, 1),
                                ink_byte(p * kPatch, 2), ink_byte(p * kPatch, 3)};
    float rgb[3];
    cmsDoTransform(t, in, rgb, 1);
    out.push_back({srgb_decode(rgb[0]), srgb_decode(rgb[1]), srgb_decode(rgb[2])});
  }
  cmsDeleteTransform(t);
  cmsCloseProfile(srgb);
  cmsCloseProfile(cmyk);
  return out;
}

// The linear mean of each patch of a loaded picture.
std::vector<std::array<float, 3>> patch_means(const Bytes& bytes, const char* extension) {
  auto loaded = imageio::load_image(bytes, extension, std::nullopt, icc_colour_profiles());
  EXPECT_TRUE(loaded) << loaded.error().message();
  if (!loaded) return {};
  EXPECT_EQ(loaded->pixels.width(), kWidth);
  std::vector<std::array<float, 3>> means(std::size(kInks));
  const auto s = loaded->pixels.samples();
  for (std::uint32_t y = 0; y < kPatch; ++y)
    for (std::uint32_t x = 0; x < kWidth; ++x)
      for (int k = 0; k < 3; ++k)
        means[x / kPatch][std::size_t(k)] += s[(std::size_t{y} * kWidth + x) * 3 + std::size_t(k)];
  for (auto& m : means)
    for (float& v : m) v /= float(kPatch * kPatch);
  return means;
}

void expect_close(const std::vector<std::array<float, 3>>& got,
                  const std::vector<std::array<float, 3>>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t p = 0; p < got.size(); ++p)
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_NEAR(got[p][k], want[p][k], 0.02f) << what << ": patch " << p << " channel " << k;
}

TEST(CmykPictures, JpegTiffAndPsdWithAProfileMatchLittleCmsAndEachOther) {
  const base::testing::TempFolder dir;
  const Bytes icc = fixture::model_cmyk_icc();
  const auto want = reference(icc);
  const auto jpeg = patch_means(cmyk_jpeg(icc), "jpg");
  const auto tiff = patch_means(cmyk_tiff(dir, icc), "tif");
  const auto psd = patch_means(cmyk_psd(icc), "psd");
  expect_close(jpeg, want, "JPEG against Little CMS");
  expect_close(tiff, want, "TIFF against Little CMS");
  expect_close(psd, want, "PSD against Little CMS");
  expect_close(jpeg, psd, "JPEG against PSD");
  expect_close(tiff, psd, "TIFF against PSD");
  // Magenta ink has no blue in it: the plain ink product gave full blue.
  EXPECT_LT(jpeg[0][1], 0.2f);
  EXPECT_GT(jpeg[0][2], jpeg[0][1]);
}

TEST(CmykPictures, WithoutAProfileTheGenericModelServesEveryFormat) {
  const base::testing::TempFolder dir;
  const Bytes none;
  const auto jpeg = patch_means(cmyk_jpeg(none), "jpg");
  const auto tiff = patch_means(cmyk_tiff(dir, none), "tif");
  const auto psd = patch_means(cmyk_psd(none), "psd");
  expect_close(jpeg, psd, "JPEG against PSD");
  expect_close(tiff, psd, "TIFF against PSD");
}

}  // namespace
}  // namespace render::colour
