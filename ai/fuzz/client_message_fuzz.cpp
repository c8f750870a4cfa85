// read_client_message over arbitrary bytes (the application's strict reader).
#include "ai/fuzz/message_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace photo_app::ai;
  return fuzzing::read_messages<ClientMessage>(data, size, TO_APP_FRAME_LIMIT, &read_client_message,
                                               &write_client_message);
}
