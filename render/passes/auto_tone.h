// Automatic tone: proposes exposure, contrast, highlights, shadows, whites and blacks from the
// photo itself. It renders a 320-pixel preview with the photo's development minus those six
// sliders, measures the luminance distribution of the preview and sets the sliders from its
// percentiles; vibrance becomes 12 when it was 0. Every other setting is kept and takes part in
// the measurement. Runs on the calling thread (the render inside uses the pool); keeps no state.
#pragma once

#include "render/image.h"
#include "settings/settings.h"

namespace render::passes {

// `current` with the six tone sliders replaced; `current` unchanged when the preview cannot be
// rendered (an empty source).
settings::Settings compute_auto_tone(const SourcePixels& source, const settings::Settings& current);

// The measurement step on its own: `current` with the sliders that bring `preview` (rendered
// without the six sliders) to the target.
settings::Settings auto_tone_from_preview(const RenderedImage& preview,
                                          const settings::Settings& current);

}  // namespace render::passes
