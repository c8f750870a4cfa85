// What reaches the library from outside and from the import buttons: paths handed over by the
// shell (a library folder opens, one sample photo opens in its album, anything else is imported
// in place), a sample photo's import, and the prompt and sheet of an import the user chooses.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "library/editor_state.h"
#include "library/host.h"

namespace photo_app::library {

// The file names of the sample photos, in a folder of the samples folder.
inline constexpr std::array<std::string_view, 7> kSamplePhotoNames = {
    "Lavender field.jpg",      "Field at sunset.jpg",     "Chateau at dusk.jpg",
    "Sailboat at sunset.jpg",  "Horse by the stable.jpg", "Old street at night.jpg",
    "Kayaks in the valley.jpg"};

// True for a file named as a sample photo whose folder's parent is the samples folder.
bool is_sample_photo(LibraryHost& host, const std::filesystem::path& path);

// Paths handed over in one request: the first existing ".tarnu" folder is opened (nothing
// else); one sample photo alone opens in its album; otherwise every path is imported in place
// into the open (or default) library.
void open_paths(EditorState& editor, LibraryHost& host,
                std::span<const std::filesystem::path> paths);

// Imports the sample photo's folder in place and, when that import ends, files the photo into
// the sample album, opens it for editing and runs `then`.
void open_sample_photo(EditorState& editor, LibraryHost& host, const std::filesystem::path& path,
                       std::function<void(EditorState&, LibraryHost&)> then = {});

// Asks for photos or folders and offers the import sheet for them.
void choose_and_import(EditorState& editor, LibraryHost& host);

// The import sheet for the chosen paths (or the notice that nothing there can be imported).
void show_import_sheet(EditorState& editor, LibraryHost& host,
                       std::span<const std::filesystem::path> paths);

// The sheet's confirmation: remembers the destination and the choice of copying, then imports.
void confirm_import(EditorState& editor, LibraryHost& host,
                    std::span<const std::filesystem::path> paths,
                    std::optional<std::filesystem::path> destination);

}  // namespace photo_app::library
