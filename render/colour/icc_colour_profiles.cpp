/*
 * Answers the picture loader's questions about ICC profiles and hands it transforms to sRGB. A
 * request first resolves the source to a shared profile, then compares its channel count with the
 * caller's, then builds a transform towards srgb_profile() and wraps it in the loader's own
 * interface. Failures travel as null, an empty optional or false, and the loader picks its
 * fallback from them. The wrapper's one piece of changing state is an atomic flag that limits its
 * warnings.
 */
#include "render/colour/icc_colour_profiles.h"

#include <atomic>
#include <string>

#include <lcms2.h>

#include "render/colour/colour_log.h"
#include "render/colour/colour_transform.h"
#include "render/colour/icc_library.h"
#include "render/colour/profile_cache.h"

namespace render::colour {

namespace {

class StagedSrgbTransform final : public imageio::ColourTransform {
 public:
  StagedSrgbTransform(render::colour::ColourTransform transform, std::string source)
      : transform_(std::move(transform)), source_(std::move(source)) {}

  // The exchange returns the flag's previous value, so when several threads fail at once just one
  // of them sees false and logs.
  bool apply(std::span<const float> source, std::span<float> target) const override {
    base::Result<void, ColourError> r = apply_colour_transform(transform_, source, target);
    if (r) return true;
    // The loader falls back for each row that fails; one warning per picture is enough.
    if (!warned_.exchange(true, std::memory_order_relaxed)) {
      warn("colour transform from " + source_ + " failed: " + std::string(message(r.error())) +
           "; the picture's fallback colours are used");
    }
    return false;
  }

 private:
  render::colour::ColourTransform transform_;
  std::string source_;
  mutable std::atomic<bool> warned_{false};
};

// Reads the header's colour space without asking whether a transform could be made, which lets it
// answer for profiles that profile_from_icc refuses.
std::optional<imageio::ProfileSpace> declared_space(std::span<const std::uint8_t> icc) {
  // The upper bound protects the 32-bit cast below: 4294967306 bytes would otherwise be passed on
  // as 10.
  if (icc.empty() || icc.size() > UINT32_MAX) return std::nullopt;
  cmsHPROFILE profile = cmsOpenProfileFromMemTHR(icc::context(), icc.data(),
                                                 static_cast<cmsUInt32Number>(icc.size()));
  if (profile == nullptr) return std::nullopt;
  const cmsColorSpaceSignature space = cmsGetColorSpace(profile);
  cmsCloseProfile(profile);
  return space == cmsSigLabData ? imageio::ProfileSpace::Lab : imageio::ProfileSpace::Other;
}

// A description comes from the file: control characters are replaced so that it cannot forge
// lines of the log.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass the < 0x20 test.
    // As unsigned, "é" survives while a newline (0x0A) becomes '?'.
    const auto u = static_cast<unsigned char>(c);
    out.push_back(u < 0x20 || u == 0x7F ? '?' : c);
  }
  out.push_back('"');
  return out;
}

imageio::ProfileSpace space_of(ColorModel model) {
  switch (model) {
    case ColorModel::Gray:
      return imageio::ProfileSpace::Gray;
    case ColorModel::Rgb:
      return imageio::ProfileSpace::Rgb;
    case ColorModel::Cmyk:
      return imageio::ProfileSpace::Cmyk;
    case ColorModel::Lab:
      return imageio::ProfileSpace::Lab;
  }
  return imageio::ProfileSpace::Other;
}

}  // namespace

std::optional<imageio::ProfileSpace> IccColourProfiles::profile_space(
    std::span<const std::uint8_t> icc) const {
  base::Result<SharedProfile, ColourError> profile = profile_from_icc(icc);
  if (profile) return space_of((*profile)->model());
  if (profile.error() == ColourError::ProfileUnreadable) return std::nullopt;
  // Refused: a Lab or other space is reported as such, so that the loader drops it; a grey,
  // RGB or CMYK profile that cannot be used reads as Other for the same reason.
  return declared_space(icc);
}

// Asking settles the matter for the run: system_cmyk_profile() marks the setting as decided, and
// later calls of set_system_cmyk_profile_path return false.
bool IccColourProfiles::has_system_cmyk() const {
  return system_cmyk_profile().has_value();
}

std::unique_ptr<imageio::ColourTransform> IccColourProfiles::make_srgb_transform(
    imageio::SourceProfile source, std::span<const std::uint8_t> embedded,
    std::uint32_t channels) const {
  SharedProfile from;
  switch (source) {
    case imageio::SourceProfile::Embedded: {
      base::Result<SharedProfile, ColourError> p = profile_from_icc(embedded);
      if (!p) return nullptr;
      from = std::move(*p);
      break;
    }
    case imageio::SourceProfile::LabD50:
      from = lab_d50_profile();
      break;
    case imageio::SourceProfile::SystemCmyk: {
      std::optional<SharedProfile> p = system_cmyk_profile();
      if (!p) return nullptr;
      from = std::move(*p);
      break;
    }
    case imageio::SourceProfile::GenericCmyk:
      from = generic_cmyk_profile();
      break;
  }
  // Rows are later handed over as flat float arrays, so a profile of another width would misread
  // them; an RGB profile requested with 4 channels gives null here.
  if (imageio::colour_channels(from->model()) != channels) return nullptr;
  base::Result<render::colour::ColourTransform, ColourError> t =
      make_picture_transform(*from, *srgb_profile());
  if (!t) return nullptr;
  const std::string name =
      from->description().empty() ? "an unnamed profile" : quoted(from->description());
  return std::make_unique<StagedSrgbTransform>(std::move(*t), name);
}

const IccColourProfiles& icc_colour_profiles() {
  static const IccColourProfiles instance;
  return instance;
}

}  // namespace render::colour
