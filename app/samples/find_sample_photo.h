// A guide's practice on a built-in sample photo: the sample is copied into the samples folder
// (or an earlier identical copy is found there), imported into the open library and, when
// that import ends, the guide's follow-up step runs on the main window's Editor.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/editor/editor.h"
#include "app/samples/samples.h"
#include "shell/ui/learn.h"

namespace photo_app::samples {

// A guide's follow-up step, run inside an Editor update of the main window.
using SampleStep = void (*)(editor::Editor& editor, gui::Window& window,
                            gui::Context<editor::Editor>& cx);

// The first entry E of `folder` (in the order the system lists them) for which E / the file's
// name is a regular file with the file's exact bytes. A folder that cannot be listed and
// entries that cannot be read count as no copy.
std::optional<std::filesystem::path> find_identical_file(const std::filesystem::path& folder,
                                                         const SampleFile& file);

// Brings the sample `key` (exact bytes) into the library and runs `step` after its import:
// with no such sample, no samples folder, a failed copy or no main window nothing happens.
// The window is the main window; `step` may be null (the import alone).
void open_guide_sample(std::string_view key, SampleStep step, gui::Window& window, gui::App& app);

// The guide's "Show me": open_guide_sample with the key and the step, as a shared callable.
std::shared_ptr<const shell::learn::GuidePractice> find_sample_photo(std::string key,
                                                                     SampleStep step);

}  // namespace photo_app::samples
