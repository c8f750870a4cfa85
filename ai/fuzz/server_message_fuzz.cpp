// read_server_message over arbitrary bytes (the bridge's lenient reader).
#include "ai/fuzz/message_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace photo_app::ai;
  return fuzzing::read_messages<ServerMessage>(data, size, FROM_APP_FRAME_LIMIT,
                                               &read_server_message, &write_server_message);
}
