// The Editor's periodic update: the work driven by time rather than by a user action. The
// host runs reload_photos as an Editor update every 500 ms for as long as the window exists;
// one pass moves a playing slideshow on, writes the history of a change that has rested,
// refreshes the photo list while an import adds photos, starts a missing-file scan, renders a
// larger preview when the canvas needs one, and starts the thumbnail backfill once the last
// edit is more than 1.2 s old. A pass with nothing due only compares times.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include "library/editor_state.h"
#include "library/host.h"

namespace photo_app::library {

// The shortest slide a playing slideshow shows.
inline constexpr std::chrono::milliseconds kShortestSlide{500};
// The live refresh during an import runs at most this often.
inline constexpr std::chrono::milliseconds kListPollInterval{500};
// Without a change of the list, a missing-file scan starts at most this often.
inline constexpr std::chrono::seconds kScanInterval{60};
// The thumbnail backfill waits until the last edit is older than this.
inline constexpr std::chrono::milliseconds kThumbnailRest{1200};

// One pass of the periodic update.
void reload_photos(EditorState& editor, LibraryHost& host);

// A scan's result for the library in `library_folder`: the scan is over; when that library is
// still open and the set differs from the one it holds, the set and every row's mark are
// replaced and the views redrawn. Anything else draws no frame.
// Whether two folder paths name the same folder, element by element; a trailing separator does
// not count.
bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b);

void apply_missing_files(EditorState& editor, LibraryHost& host,
                         const std::filesystem::path& library_folder,
                         std::unordered_set<std::int64_t> missing);

}  // namespace photo_app::library
