// The preparation of the Editor for one of the seven guided tasks the start screen offers.
#pragma once

#include <cstdint>

#include "library/editor_state.h"
#include "library/host.h"

namespace photo_app::library {

// The tasks by number, in the order the start screen lists them.
enum class TaskTopic : std::uint8_t {
  Import = 0,
  Pop = 1,
  Dark = 2,
  Straighten = 3,
  BlackWhite = 4,
  Instagram = 5,
  Best = 6,
};
inline constexpr std::uint8_t kTaskTopicCount = 7;
// Instagram's portrait frame, width over height.
inline constexpr float kInstagramCropRatio = 4.0f / 5.0f;

// A library is made sure of (nothing without one); Import, or a library without photos, asks
// for photos to import and nothing else; Best goes back to the grid with no photo loaded; the
// others open the current photo in Edit, reporting the followed guide's "open" step;
// Straighten and Instagram open the crop tool, and Instagram fixes the crop to 4 by 5 (one
// "Crop" step). Without a current photo Edit falls back to the browser and nothing more
// happens.
void prepare_guided_task(EditorState& editor, LibraryHost& host, TaskTopic topic);

}  // namespace photo_app::library
