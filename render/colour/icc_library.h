// The Little CMS side of colour management, for the code of render/colour only: the one
// library context, the lock around the library calls that read shared profiles, and the
// profiles the program builds itself.
#pragma once

#include <lcms2.h>

#include <mutex>

namespace render::colour::icc {

// The context every profile and transform of the program belongs to.
cmsContext context();

// Held around transform creation and tag reads. Little CMS reads a profile's tags lazily into
// the profile itself, so two threads making transforms from one cached profile would race;
// running a finished transform needs no lock.
std::mutex& library_mutex();

// sRGB and Display P3 as this program ships them: ICC v4.4 display profiles with the D65 white
// adapted to D50, the sRGB curve on all channels, "Public Domain", an en-US description.
cmsHPROFILE build_srgb();
cmsHPROFILE build_display_p3();

// RGB whose device values are XYZ relative to D50: the built sRGB profile with the identity for
// its colorants and linear curves.
cmsHPROFILE build_xyz_connection();

// The connection profile of the run, built on first use; never closed.
cmsHPROFILE connection_profile();

struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};

}  // namespace render::colour::icc
