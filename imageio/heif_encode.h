// Writing HEIC files through libheif and its HEVC encoder (x265), and the two process-wide
// answers about HEIF on this computer: whether it can write HEIC at all (a real 16 × 16
// encode), and what it has for reading HEIC (the HEVC decoder check).
//
// Each answer is computed at most once per process, on a short-lived thread of its own that the
// first caller starts and waits for; callers that arrive meanwhile wait for that same result,
// and once known it never changes (an encoder or decoder installed while the program runs is
// seen at its next start). Safe to call from any thread; warm_up_heif_checks is meant for a
// detached background thread at start-up, so that the answers are known before anyone asks.
#pragma once

#include <cstdint>

#include "base/result.h"
#include "imageio/image_error.h"
#include "imageio/metadata.h"
#include "imageio/pixel_buffer.h"

namespace imageio {

// The tag values are stored; keep them.
enum class HeifSupport : std::uint8_t {
  Missing = 0,  // no HEIF reader at all
  NoHevc = 1,   // HEIF files can be opened, but no HEVC decoder is there for their pictures
  Ready = 2,    // HEIF and HEVC both there
};

// The HEIC file of a grey or RGB picture (any sample kind; alpha kept) in the encoder's own
// default settings, as 8-bit samples (v × 255 + 0.5, clamped, truncated); grey is written as
// RGB with equal samples. No ICC profile, EXIF or other metadata of ours is written. Fails with
// WriteFailed "convert the image to RGB first" for CMYK and Lab pictures (grey is accepted in
// spite of the wording), NoCodec "HEIF" for every failure of the library or its encoder.
// Runs on the calling thread.
base::Result<Bytes, ImageError> encode_heif(const PixelBuffer& pixels);

// Whether a black 16 × 16 RGB picture encodes; the bytes are thrown away.
bool heif_encoding_available();

// Missing when libheif cannot be used, NoHevc when it has no HEVC decoder, else Ready.
HeifSupport heif_decoding_support();

// heif_decoding_support, then heif_encoding_available; each skipped when already known.
void warm_up_heif_checks();

namespace detail {
// How many encoding probes this process has started (for tests: never more than one).
std::uint32_t heif_encoding_probes_started();
}  // namespace detail

}  // namespace imageio
