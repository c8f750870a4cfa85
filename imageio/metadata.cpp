/*
 * Bounds the raw metadata a decoded picture carries, dropping an oversized block whole rather than
 * cutting it short.
 */
#include "imageio/metadata.h"

namespace imageio {

ImageMetadata keep_metadata_within(ImageMetadata metadata, const DecodeLimits& limits) {
  for (std::optional<Bytes>* block :
       {&metadata.icc_profile, &metadata.exif, &metadata.xmp, &metadata.iptc}) {
    if (*block && (*block)->size() > limits.max_metadata_bytes) block->reset();
  }
  return metadata;
}

}  // namespace imageio
