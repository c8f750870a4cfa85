// Whole-file replacement: new bytes go to a temporary file beside the target, are flushed to the
// disk and renamed over it, and the folder is flushed, so that a reader or a power loss finds
// the previous file or the new one, never a part. All file calls go through base::file_ops().
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "base/file_ops.h"
#include "base/result.h"

namespace base {

// Replaces `target` with `bytes` through ".<name>.<pid>-<n>.part" in the target's folder ("."
// for a bare name), created exclusively; n comes from a process-wide counter, so any thread and
// any process may call it, and of two writers of one target the last rename wins. Fails with
// NoFreeTemporaryName when 1000 names in a row are taken, WriteZero, or the system's error; on
// failure the temporary file is gone and `target` is as it was.
Result<void, IoError> write_file_atomically(const std::filesystem::path& target,
                                            std::span<const std::uint8_t> bytes);
Result<void, IoError> write_file_atomically(const std::filesystem::path& target,
                                            std::string_view bytes);

// Whether write_document_atomically makes a missing folder (and its ancestors) first.
enum class ParentFolder { MustExist, Create };

// Replaces a small document (preferences.json, photo.json, ...) through the target with its
// extension replaced by "json.tmp" (photo.json.tmp), created or truncated. Writers in this
// process take turns, since they would share that name. Fails with NoParentDirectory when
// `target` has no parent (empty or a root) or, with MustExist, when its folder is missing;
// WriteZero, or the system's error. On failure the temporary file is gone and `target` is as
// it was.
Result<void, IoError> write_document_atomically(const std::filesystem::path& target,
                                                std::string_view text,
                                                ParentFolder parent = ParentFolder::MustExist);

// The last step for writers that fill a temporary file themselves (previews through ".part",
// downloads through ".partial"): flushes `file`, closes it, renames `temporary` over `target`
// (same folder) and flushes the folder. When the flush, close or rename fails, `temporary` is
// removed and the error returned; a failed folder flush is returned with `target` replaced.
Result<void, IoError> commit_temporary_file(UniqueFd file, const std::filesystem::path& temporary,
                                            const std::filesystem::path& target);

}  // namespace base
