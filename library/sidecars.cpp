/*
 * Brings catalogue photos out to their XMP sidecars. write_sidecars reads each photo afresh and
 * passes it to write_sidecar_counted, which calls write_photo_sidecar and keeps the tally;
 * sidecar_values does the mapping to XMP. A failed photo does not stop the others, and the caller
 * can hand the failed count to report_sidecar_failures for a single toast.
 */
#include "library/sidecars.h"

#include <string>

#include <fmt/format.h>

#include "base/text.h"
#include "catalog/xmp_write.h"

namespace photo_app::library {

catalog::XmpValues sidecar_values(const catalog::Photo& photo, bool with_settings) {
  catalog::XmpValues values;
  values.title = photo.title;
  values.caption = photo.caption;
  values.keywords = photo.keywords;
  if (with_settings) values.settings = settings::clone_settings(photo.settings);
  values.rating = photo.rating;
  // Derived from the flag that is also written below, so the two cannot disagree.
  values.rejected = photo.flag == Flag::Rejected;
  values.flag = photo.flag;
  values.label = photo.label;
  return values;
}

base::Result<void, SidecarError> write_photo_sidecar(const catalog::Photo& photo,
                                                     std::optional<std::string_view> stored_text) {
  // Reported as an error of its own kind, which lets write_sidecar_counted tell it from a real
  // failure.
  if (photo.copy_of) return base::fail(SidecarError::virtual_copy());
  // store_sidecar writes only a new file or one carrying our namespace, atomically.
  const catalog::StoredDevelop develop{.value = &photo.settings,
                                       .text = stored_text.value_or(std::string_view{})};
  // The settings travel by one route only: inside the values when there is no stored text, or
  // through develop when there is. Without stored text the pointer is null, so the empty view
  // above is not passed on.
  auto stored = catalog::store_sidecar(photo.path, sidecar_values(photo, !stored_text),
                                       stored_text ? &develop : nullptr);
  if (stored) return {};
  if (stored.error().kind == catalog::SidecarWriteErrorKind::NotOurs) {
    return base::fail(SidecarError::foreign(catalog::sidecar_path(photo.path)));
  }
  return base::fail(SidecarError::io_error(stored.error().io));
}

void write_sidecar_counted(LibraryHost& host, const catalog::Photo& photo, SidecarCounts& counts,
                           std::optional<std::string_view> stored_text) {
  auto written = write_photo_sidecar(photo, stored_text);
  if (written) {
    ++counts.written;
  } else if (written.error().kind != SidecarError::Kind::VirtualCopy) {
    host.log(LogLevel::Warn, kSidecarLogTarget,
             fmt::format("could not write the sidecar of {}: {}", photo.path,
                         written.error().message()));
    ++counts.failed;
  }
}

SidecarCounts write_sidecars(EditorState& editor, LibraryHost& host,
                             std::span<const std::int64_t> ids) {
  SidecarCounts counts;
  if (!editor.library) return counts;
  for (const std::int64_t id : ids) {
    auto photo = catalog::read_photo(editor.library->catalog, id);
    // A photo that cannot be read counts as failed although no write was tried. For ids 1, 2, 3
    // with 2 unreadable and the others written, the result is 2 written and 1 failed.
    if (!photo) {
      host.log(
          LogLevel::Warn, kSidecarLogTarget,
          fmt::format("could not read photo {} for its sidecar: {}", id, photo.error().message()));
      ++counts.failed;
      continue;
    }
    write_sidecar_counted(host, *photo, counts);
  }
  return counts;
}

void report_sidecar_failures(LibraryHost& host, std::uint64_t failed) {
  if (failed == 0) return;
  host.show_toast(Toast{.message = base::fill_placeholders(host.texts().sidecars_failed,
                                                           {{"n", fmt::format("{}", failed)}}),
                        .sticky = true});
  host.notify();
}

}  // namespace photo_app::library
