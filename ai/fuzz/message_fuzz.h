// The body of both message fuzzers: arbitrary bytes arrive through a scripted stream in
// chunks of a size the first byte picks. Reading must stay in bounds and fail with a useful
// text, and every message it accepts must write back and read back equal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ai/bridge/messages.h"
#include "ai/tests/scripted_stream.h"

namespace photo_app::ai::fuzzing {

inline void check(bool ok) {
  if (!ok) __builtin_trap();
}

template <class Message>
int read_messages(const std::uint8_t* data, std::size_t size, std::size_t limit,
                  base::Result<Message, FrameError> (*read)(ByteStream&),
                  base::Result<void, FrameError> (*write)(ByteStream&, const Message&)) {
  if (size == 0) return 0;
  testing::ScriptedStream in;
  in.max_chunk = data[0] == 0 ? static_cast<std::size_t>(-1) : data[0] % 16 + 1;
  in.feed(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  while (true) {
    auto m = read(in);
    if (!m) {
      const FrameError& e = m.error();
      check(!e.message().empty());
      if (e.kind == FrameError::Kind::TooLarge) check(e.length > limit);
      return 0;  // the stream is out of step after any failure
    }
    testing::ScriptedStream out;
    auto w = write(out, *m);
    if (!w) {
      // Only a message read at the limit can grow past it when written again ("1e2" is
      // written "100.0").
      check(w.error().kind == FrameError::Kind::TooLarge && out.written.empty());
      continue;
    }
    out.feed(out.written);
    auto again = read(out);
    check(again.has_value() && *again == *m);
  }
}

}  // namespace photo_app::ai::fuzzing
