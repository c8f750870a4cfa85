/*
 * Makes the shared profile handles that colour conversion works with, from ICC bytes, from
 * profiles the program builds, and from an optional system CMYK file. ICC bytes are opened, tried
 * out in a real transform, and read for white point and description before a handle takes
 * ownership of the library profile. The built-in handles and the system CMYK answer are settled on
 * first use and kept for the run, so the system path has to be set before anything asks for that
 * profile. Handles made by profile_from_icc are not cached here: equal bytes passed twice give two
 * handles with different ids.
 */
#include "render/colour/profile_cache.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "base/utf8.h"
#include "render/colour/cmyk_model.h"
#include "render/colour/icc_library.h"

namespace render::colour {

namespace {

// Serves as the white of the built-in RGB and Lab profiles and as the fallback when a file's white
// point is missing or implausible.
constexpr std::array<float, 3> kD50 = {0.9642f, 1.0f, 0.8249f};
constexpr std::size_t kMaxDescription = 256;  // characters

// Ids are never reused in a run; the first handle made gets 1.
std::atomic<std::uint64_t> next_id{1};

// Each byte is widened before its shift, since shifting a promoted int by 24 could reach the sign
// bit. Bytes 00 00 01 02 give 258.
std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// UTF-16 big-endian text up to its first NUL, surrogate pairs joined, a lone surrogate U+FFFD.
std::string utf16be_to_utf8(const std::uint8_t* p, std::size_t units) {
  std::string out;
  std::size_t chars = 0;
  // i counts UTF-16 units and chars counts characters, so a joined pair advances i by two but uses
  // up one character of the limit.
  for (std::size_t i = 0; i < units && chars < kMaxDescription; ++chars) {
    char32_t c = static_cast<char32_t>(p[2 * i] << 8 | p[2 * i + 1]);
    ++i;
    if (c == 0) break;
    // i already points at the next unit here, so i < units checks that a low half exists before it
    // is read.
    if (c >= 0xD800 && c <= 0xDBFF && i < units) {
      const char32_t low = static_cast<char32_t>(p[2 * i] << 8 | p[2 * i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    base::append_utf8(out, c);
  }
  return out;
}

// The description is read from the tag's own bytes: Little CMS 2.14 drops a whole description
// over one lone surrogate and pads joined surrogate pairs with unset characters.
std::string read_description(cmsHPROFILE profile) {
  const cmsUInt32Number size = cmsReadRawTag(profile, cmsSigProfileDescriptionTag, nullptr, 0);
  // The type, the reserved word and the count take 12 bytes, and both branches read the count at
  // offset 8.
  if (size < 12) return {};
  std::vector<std::uint8_t> tag(size);
  if (cmsReadRawTag(profile, cmsSigProfileDescriptionTag, tag.data(), size) != size) return {};
  const std::uint32_t type = be32(tag.data());
  if (type == cmsSigMultiLocalizedUnicodeType) {
    if (size < 16) return {};
    const std::uint32_t count = be32(tag.data() + 8);
    const std::uint32_t record = be32(tag.data() + 12);
    // The room is divided by the record size because count × record could overflow. A 40-byte tag
    // with 12-byte records has room for (40 - 16) / 12 = 2, so a count of 3 is refused. A record
    // under 12 bytes could not hold the length and offset read below.
    if (count == 0 || record < 12 || (size - 16) / record < count) return {};
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* r = tag.data() + 16 + i * record;
      // The first English record wins whatever its country; without one, record 0 is used.
      if (r[0] == 'e' && r[1] == 'n') {
        chosen = i;
        break;
      }
    }
    const std::uint8_t* r = tag.data() + 16 + chosen * record;
    const std::uint32_t length = be32(r + 4);
    const std::uint32_t offset = be32(r + 8);
    // The offset is measured from the start of the tag. Subtracting keeps the test from wrapping,
    // as offset + length could in 32 bits. An odd last byte is dropped by the halving below.
    if (offset > size || length > size - offset) return {};
    return utf16be_to_utf8(tag.data() + offset, length / 2);
  }
  if (type == cmsSigTextDescriptionType) {
    // Version 2: a counted ASCII text; other bytes are taken as Latin-1.
    const std::uint32_t count = be32(tag.data() + 8);
    if (count > size - 12) return {};
    std::string out;
    for (std::size_t i = 0; i < count && i < kMaxDescription; ++i) {
      const std::uint8_t c = tag[12 + i];
      if (c == 0) break;
      // Latin-1 byte values equal their Unicode code points, so 0xE9 goes in as U+00E9.
      base::append_utf8(out, c);
    }
    return out;
  }
  return {};
}

// The tag pointer belongs to the profile and dies with it, so the values are copied out.
std::array<float, 3> read_white(cmsHPROFILE profile) {
  const auto* wtpt = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigMediaWhitePointTag));
  if (wtpt == nullptr) return kD50;
  const std::array<float, 3> white = {static_cast<float>(wtpt->X), static_cast<float>(wtpt->Y),
                                      static_cast<float>(wtpt->Z)};
  // Written as a negated conjunction so that a NaN component also falls back to D50.
  if (!(white[0] > 0.0f && white[2] > 0.0f && white[1] >= 0.1f && white[1] <= 2.0f)) return kD50;
  return white;
}

// A space without a model here, Lab included, ends as UnsupportedProfile in profile_from_icc; the
// built-in Lab handle does not pass through this function.
std::optional<ColorModel> model_of_space(cmsColorSpaceSignature space) {
  switch (space) {
    case cmsSigGrayData:
      return ColorModel::Gray;
    case cmsSigRgbData:
      return ColorModel::Rgb;
    case cmsSigCmykData:
      return ColorModel::Cmyk;
    default:
      return std::nullopt;
  }
}

// Whether the profile can take device values into the connection space: a device-side profile
// (not a link, abstract or named-colour profile) from which the library makes the transform.
bool usable_as_source(cmsHPROFILE profile, ColorModel model) {
  switch (cmsGetDeviceClass(profile)) {
    case cmsSigLinkClass:
    case cmsSigAbstractClass:
    case cmsSigNamedColorClass:
      return false;
    default:
      break;
  }
  // The format must have as many channels as the profile's device side, otherwise the trial
  // transform would be refused for the wrong reason.
  const cmsUInt32Number format = model == ColorModel::Gray   ? TYPE_GRAY_FLT
                                 : model == ColorModel::Cmyk ? TYPE_CMYK_FLT
                                                             : TYPE_RGB_FLT;
  // The candidate still belongs to this call alone, but connection_profile() is one object used by
  // every such trial, and creating a transform can read tags into it.
  const std::lock_guard lock(icc::library_mutex());
  cmsHTRANSFORM t =
      cmsCreateTransformTHR(icc::context(), profile, format, icc::connection_profile(),
                            TYPE_RGB_FLT, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  if (t == nullptr) return false;
  cmsDeleteTransform(t);
  return true;
}

std::optional<std::vector<std::uint8_t>> read_bounded_file(const std::filesystem::path& path,
                                                           std::uint64_t max_bytes) {
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(path, error);
  // Refuses an oversized file before the buffer is allocated; the count after reading is what
  // finally enforces the limit.
  if (error || size > max_bytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // One byte beyond the limit is asked for, so a file that grew since its size was read is
  // refused instead of being read in part.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(max_bytes) + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file within the limit is shorter than the buffer, so the read ends at end of file with
  // failbit set. That is the normal case, and only badbit means an error. With a limit of 100, a
  // file of 80 bytes is returned whole and one that has grown to 101 is refused.
  if (in.bad()) return std::nullopt;
  const auto got = static_cast<std::uint64_t>(in.gcount());
  if (got > max_bytes) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

// Path and decided change under the same lock, so a path is either stored in time to be used or
// its setter is told false.
struct SystemCmykSetting {
  std::mutex lock;
  std::optional<std::filesystem::path> path;
  bool decided = false;
};

SystemCmykSetting& system_cmyk_setting() {
  static SystemCmykSetting setting;
  return setting;
}

// Cached handles live to the end of the process and are never destroyed, so that a worker
// still converting at exit never sees one go.
template <class Make>
const SharedProfile& keep_forever(Make make) {
  return *new SharedProfile(make());
}

}  // namespace

struct ProfileFactory {
  // Takes over library_profile, which the handle's destructor closes; it is null for sources that
  // have no ICC profile behind them.
  static SharedProfile make(ProfileSource source, std::string description,
                            std::shared_ptr<const std::vector<std::uint8_t>> icc_data,
                            std::array<float, 3> white, ColorModel model, void* library_profile) {
    std::shared_ptr<ProfileHandle> handle(new ProfileHandle());
    handle->source_ = source;
    handle->description_ = std::move(description);
    // Relaxed order is enough, because the ids need to be unique and order nothing else between
    // threads.
    handle->id_ = next_id.fetch_add(1, std::memory_order_relaxed);
    handle->icc_data_ = std::move(icc_data);
    handle->white_ = white;
    handle->model_ = model;
    handle->library_profile_ = library_profile;
    return handle;
  }

  // Keeps a profile the program built, with its ICC encoding.
  static SharedProfile from_builtin(cmsHPROFILE profile, std::string description) {
    cmsUInt32Number size = 0;
    // Called without a buffer, the library reports the size needed; the second call writes the
    // bytes, and the resize follows the size that call reports.
    if (!cmsSaveProfileToMem(profile, nullptr, &size) || size == 0) std::abort();
    auto data = std::make_shared<std::vector<std::uint8_t>>(size);
    if (!cmsSaveProfileToMem(profile, data->data(), &size)) std::abort();
    data->resize(size);
    const ColorModel model = cmsGetColorSpace(profile) == cmsSigGrayData   ? ColorModel::Gray
                             : cmsGetColorSpace(profile) == cmsSigCmykData ? ColorModel::Cmyk
                                                                           : ColorModel::Rgb;
    return make(ProfileSource::Icc, std::move(description), std::move(data), kD50, model, profile);
  }
};

ProfileHandle::~ProfileHandle() {
  if (library_profile_ != nullptr) cmsCloseProfile(library_profile_);
}

std::optional<float> ProfileHandle::cached_black_point_y() const {
  const std::lock_guard lock(black_lock_);
  return black_y_;
}

// The static is initialised once even if threads race to it, and callers get their own shared
// pointer to the same handle, so its id stays the same for the run.
SharedProfile srgb_profile() {
  static const SharedProfile& handle =
      keep_forever([] { return ProfileFactory::from_builtin(icc::build_srgb(), "sRGB"); });
  return handle;
}

SharedProfile display_p3_profile() {
  static const SharedProfile& handle = keep_forever(
      [] { return ProfileFactory::from_builtin(icc::build_display_p3(), "Display P3"); });
  return handle;
}

// Has neither ICC bytes nor a library profile, so users of the handle must go by its source before
// reaching for either.
SharedProfile lab_d50_profile() {
  static const SharedProfile& handle = keep_forever([] {
    return ProfileFactory::make(ProfileSource::Lab, "Lab D50", nullptr, kD50, ColorModel::Lab,
                                nullptr);
  });
  return handle;
}

// The white is the model's paper colour instead of D50.
SharedProfile generic_cmyk_profile() {
  static const SharedProfile& handle = keep_forever([] {
    const CmykModel& model = generic_cmyk_model();
    return ProfileFactory::make(ProfileSource::GenericCmyk, "Generic CMYK", nullptr, model.paper,
                                ColorModel::Cmyk, nullptr);
  });
  return handle;
}

// The two errors are told apart by callers: ProfileUnreadable means the bytes did not open,
// UnsupportedProfile that they opened but cannot serve as a source.
// IccColourProfiles::profile_space relies on the difference.
base::Result<SharedProfile, ColourError> profile_from_icc(std::span<const std::uint8_t> icc) {
  if (icc.empty() || icc.size() > UINT32_MAX) return base::fail(ColourError::ProfileUnreadable);
  cmsHPROFILE profile = cmsOpenProfileFromMemTHR(icc::context(), icc.data(),
                                                 static_cast<cmsUInt32Number>(icc.size()));
  if (profile == nullptr) return base::fail(ColourError::ProfileUnreadable);
  // Closes the profile on the early return below; release() at the end hands that duty to the new
  // handle.
  std::unique_ptr<void, icc::ProfileCloser> owner(profile);
  const std::optional<ColorModel> model = model_of_space(cmsGetColorSpace(profile));
  if (!model || !usable_as_source(profile, *model))
    return base::fail(ColourError::UnsupportedProfile);
  std::array<float, 3> white = read_white(profile);
  std::string description = read_description(profile);
  // The span is borrowed from the caller, so the handle keeps its own copy of the bytes.
  auto data = std::make_shared<const std::vector<std::uint8_t>>(icc.begin(), icc.end());
  return ProfileFactory::make(ProfileSource::Icc, std::move(description), std::move(data), white,
                              *model, owner.release());
}

// May be called repeatedly until the profile is first asked for, and the last path wins. After
// that it changes nothing and returns false.
bool set_system_cmyk_profile_path(std::filesystem::path path) {
  SystemCmykSetting& setting = system_cmyk_setting();
  const std::lock_guard lock(setting.lock);
  if (setting.decided) return false;
  setting.path = std::move(path);
  return true;
}

std::optional<SharedProfile> read_system_cmyk_profile(const std::filesystem::path& path) {
  std::optional<std::vector<std::uint8_t>> bytes = read_bounded_file(path, kMaxSystemCmykBytes);
  if (!bytes) return std::nullopt;
  base::Result<SharedProfile, ColourError> profile = profile_from_icc(*bytes);
  // It stands in for CMYK pictures without a profile, so only a CMYK profile will do.
  if (!profile || (*profile)->model() != ColorModel::Cmyk) return std::nullopt;
  return *profile;
}

std::optional<SharedProfile> system_cmyk_profile() {
  // A failure is remembered as well: if no path was set or the file was unusable on the first
  // call, the answer stays empty for the rest of the run.
  static const std::optional<SharedProfile>& decided = *new std::optional<SharedProfile>([] {
    SystemCmykSetting& setting = system_cmyk_setting();
    std::optional<std::filesystem::path> path;
    {
      // The lock covers just the flag and the copy of the path, so a concurrent setter does not
      // wait for the file to be read.
      const std::lock_guard lock(setting.lock);
      setting.decided = true;
      path = setting.path;
    }
    return path ? read_system_cmyk_profile(*path) : std::nullopt;
  }());
  return decided;
}

}  // namespace render::colour
