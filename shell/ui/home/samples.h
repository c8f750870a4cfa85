// The Samples page's body: one card per sample of the application, in a grid of 3 columns (2
// below a content width of 760). A card shows the sample's picture once it has been decoded
// on the background executor (the package tile until then, and for good when it cannot be
// made); activating a card copies the sample into the samples folder and opens the copy.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/element.h"
#include "gui/entity.h"
#include "gui/image.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/host.h"

namespace shell::home::view {

std::uint16_t samples_columns(float content_width);

// The picture a card shows for the sample, made from its preview, else from the thumbnail of
// the document container its file is; none when neither decodes. Any thread.
std::shared_ptr<const gui::RenderImage> make_sample_picture(const SampleInfo& sample);

// The card picture of `sample` as the screen has it: a key not seen before gets its entry and
// a decode on the background executor, whose answer the screen keeps for good.
std::shared_ptr<const gui::RenderImage> sample_picture(StartScreen& screen,
                                                       const SampleInfo& sample,
                                                       gui::Context<StartScreen>& cx);

// The body below the page's header: the grid of the cards ("sample-" + key).
gui::AnyElement samples_body(std::vector<SampleInfo> samples, float content_width, gui::Hsla accent,
                             StartScreen& screen, gui::Window& window,
                             gui::Context<StartScreen>& cx);

}  // namespace shell::home::view
