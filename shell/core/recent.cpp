/*
 * Updates the caller's list of recent paths and writes such a list out as JSON; the two functions
 * share no state, so saving after a change is up to the caller.
 */
#include "shell/core/recent.h"

#include <algorithm>
#include <string>

#include "base/atomic_file.h"
#include "base/json/write.h"
#include "base/utf8.h"
#include "shell/core/app.h"

namespace shell {

void add_recent_path(std::vector<std::filesystem::path>& list, const std::filesystem::path& path,
                     std::uint64_t limit) {
  std::error_code ec;
  std::filesystem::path resolved = std::filesystem::canonical(path, ec);
  if (ec) resolved = path;
  // Erasing before inserting moves a known path instead of duplicating it: with [a, b, c] and
  // limit 2, adding b gives [b, a].
  std::erase(list, resolved);
  list.insert(list.begin(), std::move(resolved));
  // The minimum is taken in 64 bits before narrowing, so a huge limit cannot wrap to a small size.
  const std::size_t keep = static_cast<std::size_t>(std::min<std::uint64_t>(limit, kRecentMax));
  if (list.size() > keep) list.resize(keep);
}

base::Result<void, base::IoError> save_recent_files(const std::vector<std::filesystem::path>& paths,
                                                    const std::filesystem::path& folder) {
  const std::filesystem::path target = folder / "recent.json";
  if (!target.has_parent_path())
    return std::unexpected(base::IoError::of(base::IoErrorKind::NoParentDirectory));
  std::string text;
  base::json::Writer out(text, base::json::Layout::Pretty);
  out.begin_object();
  out.key("paths");
  out.begin_array();
  for (const auto& path : paths) {
    const std::string& bytes = path.native();
    // One bad path ends the save before the folder or file is touched.
    if (!base::is_valid_utf8(bytes)) {
      return std::unexpected(base::IoError::other("path contains invalid UTF-8 characters"));
    }
    out.string(bytes);
  }
  out.end_array();
  out.end_object();
  if (auto made = create_private_folder(target.parent_path()); !made) return made;
  return base::write_document_atomically(target, text, base::ParentFolder::MustExist);
}

}  // namespace shell
