/*
 * Keeps one process-wide pointer to the ColourProfiles in use, which starts at an object that
 * recognises no profile and makes no transform.
 */
#include "imageio/colour_profiles.h"

#include <atomic>

namespace imageio {

namespace {

class NoColourProfiles final : public ColourProfiles {
 public:
  std::optional<ProfileSpace> profile_space(std::span<const std::uint8_t>) const override {
    return std::nullopt;
  }
  bool has_system_cmyk() const override { return false; }
  std::unique_ptr<ColourTransform> make_srgb_transform(SourceProfile, std::span<const std::uint8_t>,
                                                       std::uint32_t) const override {
    return nullptr;
  }
};

const NoColourProfiles kNoProfiles;
std::atomic<const ColourProfiles*> installed{&kNoProfiles};

}  // namespace

const ColourProfiles& colour_profiles() {
  return *installed.load(std::memory_order_acquire);
}

// Only the address is kept, so the object must outlive every use. Release pairs with the acquire
// above, so readers see it fully built.
void install_colour_profiles(const ColourProfiles& profiles) {
  installed.store(&profiles, std::memory_order_release);
}

}  // namespace imageio
