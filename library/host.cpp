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
  options.clock = [&host] { return host.wall_now(); };
  return options;
}

}  // namespace photo_app::library
