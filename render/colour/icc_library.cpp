#include "render/colour/icc_library.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace render::colour::icc {

namespace {

// The D65 white of both built-in profiles, as XYZ.
constexpr cmsCIEXYZ kD65 = {0.95015, 1.0, 1.08826};

// The sRGB curve as an ICC parametric curve of type 4:
// Y = (aX + b)^g for X >= d, else cX.
constexpr std::array<cmsFloat64Number, 5> kSrgbCurve = {2.4, 0.947867, 0.0521327, 0.0773994,
                                                        0.04045};

[[noreturn]] void library_failed(const char* what) {
  // Building a fixed profile fails only when memory is gone.
  std::fprintf(stderr, "render::colour: %s\n", what);
  std::abort();
}

void set_text(cmsHPROFILE profile, cmsTagSignature tag, const char* text) {
  cmsMLU* mlu = cmsMLUalloc(context(), 1);
  if (mlu == nullptr || !cmsMLUsetASCII(mlu, "en", "US", text) || !cmsWriteTag(profile, tag, mlu))
    library_failed("could not write a profile text");
  cmsMLUfree(mlu);
}

cmsHPROFILE build_display_rgb(const cmsCIExyYTRIPLE& primaries, const char* description) {
  cmsCIExyY white;
  cmsXYZ2xyY(&white, &kD65);
  cmsToneCurve* curve = cmsBuildParametricToneCurve(context(), 4, kSrgbCurve.data());
  if (curve == nullptr) library_failed("could not build the sRGB curve");
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfileTHR(context(), &white, &primaries, curves);
  cmsFreeToneCurve(curve);
  if (profile == nullptr) library_failed("could not build an RGB profile");
  cmsSetProfileVersion(profile, 4.4);
  set_text(profile, cmsSigProfileDescriptionTag, description);
  set_text(profile, cmsSigCopyrightTag, "Public Domain");
  return profile;
}

}  // namespace

cmsContext context() {
  // A context of our own keeps the library's error reports and plug-ins apart from any other
  // user of Little CMS in the process. Its errors come back as null results; the default
  // handler prints nothing.
  static const cmsContext value = [] {
    cmsContext c = cmsCreateContext(nullptr, nullptr);
    if (c == nullptr) library_failed("could not create the colour library context");
    return c;
  }();
  return value;
}

std::mutex& library_mutex() {
  static std::mutex mutex;
  return mutex;
}

cmsHPROFILE build_srgb() {
  // IEC 61966-2-1.
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  return build_display_rgb(primaries, "sRGB IEC61966-2.1");
}

cmsHPROFILE build_display_p3() {
  const cmsCIExyYTRIPLE primaries = {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
  return build_display_rgb(primaries, "Display P3");
}

cmsHPROFILE build_xyz_connection() {
  cmsHPROFILE profile = build_srgb();
  const cmsCIEXYZ columns[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                   cmsSigBlueColorantTag};
  cmsToneCurve* linear = cmsBuildGamma(context(), 1.0);
  if (linear == nullptr) library_failed("could not build a linear curve");
  const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  for (int i = 0; i < 3; ++i) {
    if (!cmsWriteTag(profile, tags[i], &columns[i]) || !cmsWriteTag(profile, curves[i], linear))
      library_failed("could not build the connection profile");
  }
  cmsFreeToneCurve(linear);
  return profile;
}

cmsHPROFILE connection_profile() {
  static const cmsHPROFILE profile = build_xyz_connection();
  return profile;
}

}  // namespace render::colour::icc
