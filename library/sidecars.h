// XMP sidecars after changes: with the sidecars preference on, every change through the edit
// template rewrites the sidecar of each photo it targeted, so that other programs see the same
// marks, texts, keywords and develop settings. A sidecar another program wrote (one without
// our namespace, or too large to check) is never replaced. Failures are per photo: logged,
// counted, and summed up in one sticky toast per change; the catalogue change stands.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/result.h"
#include "catalog/photos.h"
#include "catalog/xmp_read.h"
#include "library/editor_state.h"
#include "library/errors.h"
#include "library/host.h"

namespace photo_app::library {

// Sidecar failures are logged under the Editor's target.
inline constexpr std::string_view kSidecarLogTarget = "photo_app::editor";

struct SidecarCounts {
  std::uint64_t written = 0;
  std::uint64_t failed = 0;
  friend bool operator==(const SidecarCounts&, const SidecarCounts&) = default;
};

// The values a photo's sidecar carries; without the settings when `with_settings` is false.
catalog::XmpValues sidecar_values(const catalog::Photo& photo, bool with_settings = true);

// Writes one photo's sidecar beside its file. A virtual copy writes none. `stored_text`, when
// given, is the settings text the photo's row holds for `photo.settings` (a save's answer), which
// then goes into the packet without the settings being copied and written out again.
base::Result<void, SidecarError> write_photo_sidecar(
    const catalog::Photo& photo, std::optional<std::string_view> stored_text = std::nullopt);

// Writes the sidecar of a photo just read and counts it; a failure is logged at warn under
// kSidecarLogTarget, a virtual copy counts neither way.
void write_sidecar_counted(LibraryHost& host, const catalog::Photo& photo, SidecarCounts& counts,
                           std::optional<std::string_view> stored_text = std::nullopt);

// Writes the sidecars of these photos in order; virtual copies count neither way. Each
// failure is logged at warn under kSidecarLogTarget.
SidecarCounts write_sidecars(EditorState& editor, LibraryHost& host,
                             std::span<const std::int64_t> ids);

// The sticky failure toast when `failed` is not 0.
void report_sidecar_failures(LibraryHost& host, std::uint64_t failed);

}  // namespace photo_app::library
