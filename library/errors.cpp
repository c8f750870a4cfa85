#include "library/errors.h"

#include <memory>
#include <optional>
#include <utility>

#include "imageio/load_image.h"
#include "imageio/picture_file.h"
#include "render/colour/icc_colour_profiles.h"

namespace photo_app::library {

std::string SidecarError::message() const {
  switch (kind) {
    case Kind::VirtualCopy:
      return "a virtual copy shares its original's file and writes no sidecar";
    case Kind::Foreign:
      return path.string() + " was written by another app and is left as it is";
    case Kind::Io:
      return io.message();
  }
  return io.message();
}

imageio::ImageLoadError catalog_error_text(catalog::CatalogError error) {
  return imageio::ImageLoadError::read_failed(base::IoError::other(error.message()));
}

base::Result<render::SourcePixels, imageio::ImageLoadError> load_image_file(
    const std::filesystem::path& path, bool reduce, std::uint32_t max_long_edge) {
  auto bytes = imageio::read_image_bytes(path);
  if (!bytes) return base::fail(std::move(bytes.error()));
  const std::optional<std::uint32_t> bound =
      reduce ? std::optional<std::uint32_t>(max_long_edge) : std::nullopt;
  auto loaded = imageio::load_image(*bytes, imageio::lowercase_extension(path), bound,
                                    render::colour::icc_colour_profiles());
  if (!loaded) return base::fail(std::move(loaded.error()));
  // The file's bytes go before the picture is handed on; the picture itself moves, uncopied.
  bytes->clear();
  bytes->shrink_to_fit();
  return imageio::into_shared_pixels(std::move(*loaded));
}

}  // namespace photo_app::library
