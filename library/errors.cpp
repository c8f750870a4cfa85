/*
 * Reads a photo's bytes from disk, decodes them and hands the pixels on, and words failures met in
 * library work. Both public loaders go through load_file, whose error they pass on unchanged; they
 * differ in the size bound and in whether the EXIF block is kept. The decoded picture is moved
 * into shared pixels as the last step.
 */
#include "library/errors.h"

#include <memory>
#include <optional>
#include <utility>

#include "imageio/load_image.h"
#include "imageio/picture_file.h"
#include "render/colour/icc_colour_profiles.h"

namespace photo_app::library {

// Only Foreign uses the path. The return after the switch covers a kind outside the enumerators.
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

namespace {

base::Result<imageio::LoadedImage, imageio::ImageLoadError> load_file(
    const std::filesystem::path& path, std::optional<std::uint32_t> bound) {
  auto bytes = imageio::read_image_bytes(path);
  if (!bytes) return base::fail(std::move(bytes.error()));
  auto loaded = imageio::load_image(*bytes, imageio::lowercase_extension(path), bound,
                                    render::colour::icc_colour_profiles());
  if (!loaded) return base::fail(std::move(loaded.error()));
  return std::move(*loaded);
}

}  // namespace

base::Result<render::SourcePixels, imageio::ImageLoadError> load_image_file(
    const std::filesystem::path& path, bool reduce, std::uint32_t max_long_edge) {
  // max_long_edge counts only with reduce: true and 2048 give a bound of 2048, false gives none
  // whatever the number.
  const std::optional<std::uint32_t> bound =
      reduce ? std::optional<std::uint32_t>(max_long_edge) : std::nullopt;
  // The file's bytes are gone once load_file returns; the picture itself moves, uncopied.
  auto loaded = load_file(path, bound);
  if (!loaded) return base::fail(std::move(loaded.error()));
  return imageio::into_shared_pixels(std::move(*loaded));
}

base::Result<PictureWithExif, imageio::ImageLoadError> load_full_image_with_exif(
    const std::filesystem::path& path) {
  auto loaded = load_file(path, std::nullopt);
  if (!loaded) return base::fail(std::move(loaded.error()));
  // Taken out first, because the return below moves the whole loaded picture away and its metadata
  // would then be read from a moved-from object.
  std::optional<imageio::Bytes> exif = std::move(loaded->metadata.exif);
  return PictureWithExif{imageio::into_shared_pixels(std::move(*loaded)), std::move(exif)};
}

}  // namespace photo_app::library
