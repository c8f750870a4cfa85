// Shared helpers of the colour tests: ICC profiles made with Little CMS for the cases the
// built-in ones do not cover, and a capture of the colour warnings.
#pragma once

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "render/colour/cmyk_model.h"
#include "render/colour/colour_log.h"
#include "render/colour/icc_library.h"

namespace render::colour::fixture {

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Each value of `got` within `tolerance` of the one in `want`.
inline void expect_near(const std::vector<float>& got, const std::vector<float>& want,
                        float tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], want[i], tolerance) << "at " << i;
}

// The ICC data of a profile, which is closed.
inline std::vector<std::uint8_t> save_and_close(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  EXPECT_TRUE(cmsSaveProfileToMem(profile, nullptr, &size));
  std::vector<std::uint8_t> bytes(size);
  EXPECT_TRUE(cmsSaveProfileToMem(profile, bytes.data(), &size));
  bytes.resize(size);
  cmsCloseProfile(profile);
  return bytes;
}

// An sRGB-primaried RGB profile whose curves are linear with a raised black: device 0 gives
// Y = black, device 1 gives the white.
inline cmsHPROFILE raised_black_rgb(double black) {
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  cmsCIExyY d65;
  cmsWhitePointFromTemp(&d65, 6504);
  // Type 5: Y = (aX + b)^g + e for X >= d, else cX + f.
  const double params[7] = {1.0, 1.0 - black, 0.0, 1.0 - black, 0.0, black, black};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(icc::context(), 5, params);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfileTHR(icc::context(), &d65, &primaries, curves);
  cmsFreeToneCurve(curve);
  return profile;
}

inline void write_description(cmsHPROFILE profile,
                              const std::vector<std::pair<std::string, std::wstring>>& entries) {
  cmsMLU* mlu = cmsMLUalloc(icc::context(), static_cast<cmsUInt32Number>(entries.size()));
  for (const auto& [where, text] : entries) {
    // "de-DE" style: language and country.
    EXPECT_TRUE(
        cmsMLUsetWide(mlu, where.substr(0, 2).c_str(), where.substr(3, 2).c_str(), text.c_str()));
  }
  EXPECT_TRUE(cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu));
  cmsMLUfree(mlu);
}

namespace detail {

inline cmsInt32Number sample_ink_to_lab(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  const Lab lab =
      model_lab({in[0] / 65535.0f, in[1] / 65535.0f, in[2] / 65535.0f, in[3] / 65535.0f});
  const cmsCIELab value = {lab[0], lab[1], lab[2]};
  cmsFloat2LabEncoded(out, &value);
  return 1;
}

inline cmsInt32Number sample_lab_to_ink(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  cmsCIELab lab;
  cmsLabEncoded2Float(&lab, in);
  cmsCIEXYZ xyz;
  cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
  const float pcs[3] = {static_cast<float>(xyz.X), static_cast<float>(xyz.Y),
                        static_cast<float>(xyz.Z)};
  float inks[4];
  pcs_to_cmyk(pcs, inks);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<cmsUInt16Number>(inks[i] * 65535.0f + 0.5f);
  return 1;
}

// A grid of `grid` nodes per input axis filled by `sample`, written as tag `tag`. The library
// writes a version 4 table only in the form curves, grid, curves.
inline void write_sampled_table(cmsHPROFILE profile, cmsTagSignature tag, cmsUInt32Number in,
                                cmsUInt32Number out, cmsUInt32Number grid, cmsSAMPLER16 sample) {
  cmsContext ctx = icc::context();
  cmsPipeline* table = cmsPipelineAlloc(ctx, in, out);
  cmsStage* clut = cmsStageAllocCLut16bit(ctx, grid, in, out, nullptr);
  EXPECT_TRUE(cmsStageSampleCLut16bit(clut, sample, nullptr, 0));
  cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(ctx, in, nullptr));
  cmsPipelineInsertStage(table, cmsAT_END, clut);
  cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(ctx, out, nullptr));
  EXPECT_TRUE(cmsWriteTag(profile, tag, table));
  cmsPipelineFree(table);
}

}  // namespace detail

// A CMYK output profile (ICC v4, Lab connection) sampled from the generic CMYK model: the same
// printing condition as the built-in model, reached through the ICC library instead.
inline std::vector<std::uint8_t> model_cmyk_icc() {
  cmsContext ctx = icc::context();
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(ctx);
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  EXPECT_TRUE(cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ()));
  write_description(profile, {{"en-US", L"Model CMYK"}});

  detail::write_sampled_table(profile, cmsSigAToB0Tag, 4, 3, 9, detail::sample_ink_to_lab);
  detail::write_sampled_table(profile, cmsSigBToA0Tag, 3, 4, 33, detail::sample_lab_to_ink);
  return save_and_close(profile);
}

// Collects the colour warnings while it lives, and restores the default sink (the process log)
// after.
class WarningCapture {
 public:
  WarningCapture() {
    const std::lock_guard lock(mutex());
    store().clear();
    set_warning_sink([](std::string_view target, std::string_view message) {
      const std::lock_guard l(mutex());
      store().push_back(std::string(target) + ": " + std::string(message));
    });
  }
  ~WarningCapture() { set_warning_sink(nullptr); }
  WarningCapture(const WarningCapture&) = delete;
  WarningCapture& operator=(const WarningCapture&) = delete;

  std::vector<std::string> lines() const {
    const std::lock_guard lock(mutex());
    return store();
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::string>& store() {
    static std::vector<std::string> s;
    return s;
  }
};

}  // namespace render::colour::fixture
