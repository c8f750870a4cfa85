// XMP sidecars after changes: with the sidecars preference on, every change through the edit
// template rewrites the sidecar of each photo it targeted, so that other programs see the same
// marks, texts, keywords and develop settings. A sidecar another program wrote (one without
// our namespace, or too large to check) is never replaced. Failures are per photo: logged,
// counted, and summed up in one sticky toast per change; the catalogue change stands.
#pragma once

#include <cstdint>
#include <span>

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

// The values a photo's sidecar carries.
catalog::XmpValues sidecar_values(const catalog::Photo& photo);

// Writes one photo's sidecar beside its file. A virtual copy writes none.
base::Result<void, SidecarError> write_photo_sidecar(const catalog::Photo& photo);

// Writes the sidecar of a photo just read and counts it; a failure is logged at warn under
// kSidecarLogTarget, a virtual copy counts neither way.
void write_sidecar_counted(LibraryHost& host, const catalog::Photo& photo, SidecarCounts& counts);

// Writes the sidecars of these photos in order; virtual copies count neither way. Each
// failure is logged at warn under kSidecarLogTarget.
SidecarCounts write_sidecars(EditorState& editor, LibraryHost& host,
                             std::span<const std::int64_t> ids);

// The sticky failure toast when `failed` is not 0.
void report_sidecar_failures(LibraryHost& host, std::uint64_t failed);

}  // namespace photo_app::library
