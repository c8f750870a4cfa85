// The crop box and the straighten angle of the loaded photo: resetting the crop, choosing an
// aspect ratio, straightening by the slider, and levelling the photo from the direction of its
// lines. Each commit is the edit template on the loaded photo alone with its merge key, so a
// drag of the slider is one undo step. Straightening keeps the crop box inside the turned
// photo by shrinking it about its centre; the box never grows back. UI thread only, inside
// Editor updates; levelling renders and measures synchronously.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/editor_state.h"
#include "library/host.h"
#include "render/image.h"

namespace photo_app::library {

// The straighten angle's range, in degrees.
inline constexpr float kMaxStraighten = 45.0f;
// The long edge of the picture levelling measures.
inline constexpr std::uint32_t kLevelLongEdge = 320;

// The stored box becomes the whole frame and the angle 0 ("Crop", key "crop-reset").
void reset_crop(EditorState& editor, LibraryHost& host);

// The loaded photo's crop aspect becomes `ratio` (none: free, which only notifies). With a
// ratio (the box's pixel width over its height) the stored box becomes the largest box of that
// ratio inside the current one, about its centre and moved back into the frame ("Crop", key
// "crop-aspect"). A ratio that is not a finite number above 0 changes nothing.
void set_crop_aspect(EditorState& editor, LibraryHost& host, std::optional<float> ratio);

// An entry of the crop panel's aspect menu: its text and the ratio it passes.
struct CropAspectEntry {
  std::string label;
  std::optional<float> ratio;
};
// "Free", "As taken" (the photo's own ratio), "1:1", "4:5", "3:2", "16:9", "2:3".
std::vector<CropAspectEntry> crop_aspect_entries(const LoadedPhoto& photo, const Texts& texts);

// The stored settings become the working ones with the angle clamped to -45..45 and the crop
// box scaled about its centre until its corners lie on the turned photo, under `label` (key
// "straighten"). Reports the guide step "straighten" when a change was recorded. Leaves the
// applied look alone.
void commit_straighten(EditorState& editor, LibraryHost& host, float angle, std::string_view label);

// The straighten slider ("Straightened").
void straighten_photo(EditorState& editor, LibraryHost& host, float value);

// The bin (0..160, a quarter degree each, bin 80 level) of an edge of direction (gx, gy) for
// measure_tilt: how far the direction leans from the nearest horizontal or vertical, binned
// when within 20 degrees; none beyond that.
std::optional<std::size_t> tilt_bin(float gx, float gy);

// What measure_tilt decides by: the strength of the edges in each bin of tilt_bin, that of
// every edge, and how many edges there are. Rows are summed in blocks of 16 from the top, the
// blocks then added in order. None when the render is smaller than 16 pixels on a side.
inline constexpr std::size_t kTiltBins = 161;
struct TiltHistogram {
  std::array<float, kTiltBins> bins{};
  float total = 0;
  std::size_t edges = 0;
};
std::optional<TiltHistogram> tilt_histogram(const render::RenderedImage& image);

// The tilt of the lines of a render, in degrees (0.25 steps in -20..20): how far the strongest
// edges lean from the nearest horizontal or vertical. None when the render is smaller than 16
// pixels on a side or holds no clear lines.
std::optional<float> measure_tilt(const render::RenderedImage& image);

// "Level it": renders the whole frame of the decoded photo at a long edge of 320, measures
// its tilt and commits the angle that undoes it ("Levelled"); finding no lines shows a toast
// and changes nothing. Nothing happens before the photo's file has been read.
void level_photo(EditorState& editor, LibraryHost& host);

}  // namespace photo_app::library
