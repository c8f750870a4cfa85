// The background half of a people or subject mask: the decoded photo reduced to at most 1024
// pixels a side, shown to the kind's model, and the model's answer kept as a coverage bitmap of
// at most 512 cells a side. Failures reach only the log (target photo_app::editor::panels) and
// look to the caller like a photo in which nothing was found. Any thread; it never touches the
// Editor and never waits on anything but the model session's lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "doc/models/manifest.h"
#include "doc/models/mask.h"
#include "render/image.h"
#include "settings/settings.h"

namespace photo_app::editor {

// The log target of the runs' records.
inline constexpr std::string_view kMaskRunLogTarget = "photo_app::editor::panels";

// Where a run finds its model: the manifest's model list and the shared models folder (none
// when the data folder is unknown).
struct MaskModelPlace {
  std::span<const doc::models::Model> models;
  std::optional<std::filesystem::path> folder;
};

// A mean coverage below this share of full coverage counts as nothing found.
inline constexpr double kMinFoundCoverage = 0.002;
// The longer side of a kept coverage bitmap at most.
inline constexpr std::uint32_t kMaxKeptCoverageSide = 512;

// The bilinear value, 0 to 1, of a byte grid (`width` x `height` bytes, rows from the top) at
// the relative position (x, y), 0 to 1 across the grid, cell centres at (i + 0.5) / size. An
// empty grid, or one shorter than its size, reads 0.
float sample_grid_bilinear(std::span<const std::uint8_t> grid, std::uint32_t width,
                           std::uint32_t height, float x, float y);

// The coverage the kind's model finds in `picture` (the decoded photo, linear RGB), or none:
// nothing found (a mean coverage below kMinFoundCoverage, not logged), or a failure, logged as
// info "no {id} model: {error}" when the model's files are missing, damaged (then removed) or
// not listed, as warnings "the {id} model could not open: {error}" and "the {id} model failed:
// {error}" otherwise.
std::optional<doc::models::MaskPlane> run_mask_model(const render::SourcePixels& picture,
                                                     settings::DetectedKind kind,
                                                     const MaskModelPlace& place);

}  // namespace photo_app::editor
