// libFuzzer target for our own Radiance HDR decoder (see own_decoder_fuzz.h).
#include "imageio/fuzz/own_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return imageio::fuzzing::run_own_decoder(data, size, imageio::detail::hdr_decoder::read_header,
                                           imageio::detail::hdr_decoder::decode);
}
