// libFuzzer target for our own TGA decoder (see own_decoder_fuzz.h).
#include "imageio/fuzz/own_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return imageio::fuzzing::run_own_decoder(data, size, imageio::detail::tga_decoder::read_header,
                                           imageio::detail::tga_decoder::decode);
}
