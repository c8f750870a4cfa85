// Test support: a byte stream that hands out scripted chunks, ends and faults to readers and
// keeps what writers give it, counting what each side did. Used by tests, fuzzers and benches.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <string_view>

#include "ai/bridge/byte_stream.h"

namespace photo_app::ai::testing {

class ScriptedStream final : public ByteStream {
 public:
  // Bytes for readers; each read takes at most `max_chunk` of them and never crosses into the
  // next scripted step.
  ScriptedStream& feed(std::string_view bytes) {
    if (!bytes.empty()) steps_.push_back({Kind::Bytes, std::string(bytes), 0});
    return *this;
  }
  // A read that returns 0 bytes; once the script runs out every read does.
  ScriptedStream& feed_end() {
    steps_.push_back({Kind::End, {}, 0});
    return *this;
  }
  // A read that fails with `error` (an errno value).
  ScriptedStream& feed_fault(int error) {
    steps_.push_back({Kind::Fault, {}, error});
    return *this;
  }
  // Writes: the next write fails with `error`, or takes `taken` bytes at most (0: none).
  ScriptedStream& fail_next_write(int error) {
    writes_.push_back({Kind::Fault, {}, error});
    return *this;
  }
  ScriptedStream& cap_next_write(std::size_t taken) {
    writes_.push_back({Kind::Bytes, {}, static_cast<int>(taken)});
    return *this;
  }

  std::size_t max_chunk = static_cast<std::size_t>(-1);

  base::Result<std::size_t, int> read_some(std::span<char> out) override {
    ++reads;
    largest_offer = std::max(largest_offer, out.size());
    if (steps_.empty()) return 0;
    Step& s = steps_.front();
    if (s.kind == Kind::End) {
      steps_.pop_front();
      return 0;
    }
    if (s.kind == Kind::Fault) {
      const int e = s.error;
      steps_.pop_front();
      return base::fail(e);
    }
    const std::size_t n = std::min({out.size(), s.bytes.size() - s.at, max_chunk});
    std::copy_n(s.bytes.data() + s.at, n, out.data());
    s.at += n;
    bytes_read += n;
    if (s.at == s.bytes.size()) steps_.pop_front();
    return n;
  }

  base::Result<std::size_t, int> write_some(std::span<const char> in) override {
    ++writes;
    std::size_t n = in.size();
    if (!writes_.empty()) {
      const Step s = writes_.front();
      writes_.pop_front();
      if (s.kind == Kind::Fault) return base::fail(s.error);
      n = std::min(n, static_cast<std::size_t>(s.error));
    }
    written.append(in.data(), n);
    return n;
  }

  // Whether every scripted read step has been used.
  bool drained() const { return steps_.empty(); }

  std::string written;
  std::size_t reads = 0;
  std::size_t writes = 0;
  std::size_t bytes_read = 0;
  std::size_t largest_offer = 0;  // the largest buffer one read was offered

 private:
  enum class Kind { Bytes, End, Fault };
  struct Step {
    Kind kind;
    std::string bytes;
    int error;
    std::size_t at = 0;
  };
  std::deque<Step> steps_;
  std::deque<Step> writes_;
};

// The 4-byte big-endian length prefix of a body of `n` bytes.
inline std::string length_prefix(std::uint32_t n) {
  return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
          static_cast<char>(n)};
}

inline std::string framed(std::string_view body) {
  return length_prefix(static_cast<std::uint32_t>(body.size())) + std::string(body);
}

}  // namespace photo_app::ai::testing
