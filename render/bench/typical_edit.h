// The typical edit the render benchmark measures and the develop-pass tests check for the same
// bits at any thread count: one definition so both keep using the same edit.
#pragma once

#include "settings/settings.h"

namespace render::bench {

// Exposure, contrast, highlights, shadows, clarity 30, dehaze 20, vibrance, a tone curve, a
// vignette and grain.
inline settings::Settings typical_edit() {
  settings::Settings s;
  s.exposure = 0.4f;
  s.contrast = 18;
  s.highlights = -45;
  s.shadows = 35;
  s.clarity = 30;
  s.dehaze = 20;
  s.vibrance = 25;
  s.curve.rgb = {{0, 0.02f}, {0.25f, 0.22f}, {0.75f, 0.8f}, {1, 0.98f}};
  s.effects.vignette = -25;
  s.effects.grain = 20;
  return s;
}

}  // namespace render::bench
