#include "library/host.h"

namespace photo_app::library {

void report_step(LibraryHost& host, std::string_view step) {
  if (auto guide = host.active_guide()) host.step_done(*guide, step);
}

catalog::CatalogOptions catalog_options(LibraryHost& host) {
  catalog::CatalogOptions options;
  options.clock = [&host] { return host.wall_now(); };
  return options;
}

}  // namespace photo_app::library
