// Colour profile handles: the five profiles the program keeps for the whole run (sRGB,
// Display P3, Lab D50, the generic CMYK model, the system CMYK profile), each built once on
// first use, and handles for the ICC profiles that pictures carry. Handles never change after
// creation, except for the black point they cache.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "imageio/pixel_buffer.h"
#include "render/colour/colour_error.h"

namespace render::colour {

// The colour model of a picture or of a profile's device side (0 grey, 1 RGB, 2 CMYK, 3 Lab).
using ColorModel = imageio::ColourModel;

// What a handle converts with.
enum class ProfileSource : std::uint8_t {
  Icc = 0,          // a parsed ICC profile owned by the handle
  Lab = 1,          // the built-in Lab D50 space
  GenericCmyk = 2,  // the built-in CMYK model
};

class ProfileHandle;
using SharedProfile = std::shared_ptr<const ProfileHandle>;

// One colour profile, shared read-only by any number of threads. The parsed ICC profile is
// reached only through the colour code of render/colour, under its own lock.
class ProfileHandle {
 public:
  ~ProfileHandle();
  ProfileHandle(const ProfileHandle&) = delete;
  ProfileHandle& operator=(const ProfileHandle&) = delete;

  ProfileSource source() const { return source_; }
  const std::string& description() const { return description_; }  // UTF-8
  std::uint64_t id() const { return id_; }  // unique in the run; the first handle has 1
  // The profile's ICC data; null for the Lab and generic CMYK handles.
  const std::shared_ptr<const std::vector<std::uint8_t>>& icc_data() const { return icc_data_; }
  const std::array<float, 3>& white() const { return white_; }  // XYZ
  ColorModel model() const { return model_; }

  // The black point's Y once black_point_y has found it.
  std::optional<float> cached_black_point_y() const;

  // The library's profile (a cmsHPROFILE), for the code of render/colour only.
  void* library_profile() const { return library_profile_; }

 private:
  friend struct ProfileFactory;
  ProfileHandle() = default;

  ProfileSource source_ = ProfileSource::Icc;
  std::string description_;
  std::uint64_t id_ = 0;
  std::shared_ptr<const std::vector<std::uint8_t>> icc_data_;
  std::array<float, 3> white_ = {0.9642f, 1.0f, 0.8249f};
  ColorModel model_ = ColorModel::Rgb;
  void* library_profile_ = nullptr;

  friend base::Result<float, ColourError> black_point_y(const ProfileHandle& profile);
  mutable std::mutex black_lock_;
  mutable std::optional<float> black_y_;
};

// The built-in sRGB profile (ICC v4.4, "sRGB"); built on the first call, then shared.
SharedProfile srgb_profile();
// The built-in Display P3 profile (ICC v4.4, "Display P3").
SharedProfile display_p3_profile();
// The Lab space with the D50 white ("Lab D50"); it has no ICC data.
SharedProfile lab_d50_profile();
// The generic CMYK model ("Generic CMYK"), white its paper; fits the model on the first call.
SharedProfile generic_cmyk_profile();

// Sets the file the system CMYK profile is read from; there is none until one is set, since
// Linux has no standard place for it. Only a call before the first system_cmyk_profile()
// counts; returns false when that decision is already taken.
bool set_system_cmyk_profile_path(std::filesystem::path path);

// The system CMYK profile, decided on the first call and kept for the run: none when no path is
// set or the file is missing, of 8 MiB or more, unreadable or not a usable profile.
std::optional<SharedProfile> system_cmyk_profile();

// Reads a system CMYK profile file the way system_cmyk_profile() does, without keeping it.
std::optional<SharedProfile> read_system_cmyk_profile(const std::filesystem::path& path);

// A handle for ICC data (an embedded or a system profile). Fails with ProfileUnreadable when the
// bytes do not parse, UnsupportedProfile when the profile is not grey, RGB or CMYK or cannot
// convert into the connection space.
base::Result<SharedProfile, ColourError> profile_from_icc(std::span<const std::uint8_t> icc);

// The largest system CMYK profile file that is read.
inline constexpr std::uint64_t kMaxSystemCmykBytes = 8'388'607;

}  // namespace render::colour
