// Seeds of the XMP fuzz target: packets the sidecar writer makes of photos with and without
// develop settings (the tests' sample settings), titles, keywords, marks and labels, and one
// of them inside a JPEG, as the packet insertion leaves it.
#include <cstdint>
#include <string>
#include <vector>

#include "base/fuzz/seed_writer.h"
#include "catalog/xmp_write.h"
#include "settings/sanitize.h"
#include "settings/tests/sample_settings.h"

namespace {

namespace catalog = photo_app::catalog;

void xmp_seeds(base::fuzz::Seeds& seeds) {
  settings::testing::SampleMaker make(41, settings::testing::SampleMaker::Numbers::Finite);
  std::vector<catalog::XmpValues> photos;
  catalog::XmpValues plain;
  photos.push_back(plain);
  catalog::XmpValues marked;
  marked.title = "Hafen am Abend";
  marked.caption = "line one\nline two & <three>";
  marked.keywords = {"Sky", "sea",
                     "Stra\xc3\x9f"
                     "e"};
  marked.rating = 4;
  marked.flag = catalog::Flag::Picked;
  marked.label = catalog::ColorLabel::Purple;
  photos.push_back(marked);
  catalog::XmpValues rejected = marked;
  rejected.rating.reset();
  rejected.rejected = true;
  rejected.flag = catalog::Flag::Rejected;
  rejected.settings = settings::default_settings();
  photos.push_back(rejected);
  for (std::uint32_t i = 0; i < 3; ++i) {
    catalog::XmpValues developed = marked;
    developed.settings = settings::sanitized_copy(make.settings(i, i));
    photos.push_back(developed);
  }
  for (const catalog::XmpValues& p : photos) seeds.add(catalog::write_sidecar(p));

  const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
  if (auto embedded = catalog::embed_xmp_in_jpeg(jpeg, catalog::write_sidecar(marked))) {
    seeds.add(*embedded);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return base::fuzz::seed_main(argc, argv, {{"catalog_xmp_fuzz", xmp_seeds}});
}
