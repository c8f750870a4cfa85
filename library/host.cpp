/*
 * Small helpers around the host: reporting guide steps, posting a job's update, giving the
 * catalogue its clock and choosing a sheet's dialog width.
 */
#include "library/host.h"

#include <memory>
#include <utility>

namespace photo_app::library {

void report_step(LibraryHost& host, std::string_view step) {
  if (auto guide = host.active_guide()) host.step_done(*guide, step);
}

void LibraryHost::after_job(JobReady ready, EditorUpdate update) {
  // The waker must be copyable; the update it posts runs once.
  auto shared = std::make_shared<EditorUpdate>(std::move(update));
  ready([this, shared] { post_update(std::move(*shared)); });
}

catalog::CatalogOptions catalog_options(LibraryHost& host) {
  catalog::CatalogOptions options;
  // The clock holds a reference to the host, so the options and copies of the clock must not be
  // used after the host is gone.
  options.clock = [&host] { return host.wall_now(); };
  return options;
}

}  // namespace photo_app::library

namespace photo_app::library {

std::optional<float> sheet_dialog_width(const Sheet& sheet) {
  if (std::holds_alternative<AlbumPickerSheet>(sheet)) return 400.0f;
  if (const auto* groups = std::get_if<GroupsSheet>(&sheet)) {
    // A SaveLook groups sheet falls through the remaining tests and ends with no width.
    if (groups->purpose != GroupsSheet::Purpose::SaveLook) return 480.0f;
  }
  if (std::holds_alternative<ShortcutsSheet>(sheet)) return 520.0f;
  if (std::holds_alternative<ExportSheet>(sheet)) return 620.0f;
  return std::nullopt;
}

}  // namespace photo_app::library
