#include "render/colour/colour_log.h"

#include <atomic>
#include <cstdio>

namespace render::colour {

namespace {

void stderr_sink(std::string_view target, std::string_view message) {
  // One fprintf per line, so that lines from several threads do not interleave.
  std::fprintf(stderr, "WARN %.*s: %.*s\n", static_cast<int>(target.size()), target.data(),
               static_cast<int>(message.size()), message.data());
}

std::atomic<WarningSink> current_sink{&stderr_sink};

}  // namespace

void set_warning_sink(WarningSink sink) {
  current_sink.store(sink ? sink : &stderr_sink, std::memory_order_release);
}

void warn(std::string_view message) {
  current_sink.load(std::memory_order_acquire)(kLogTarget, message);
}

}  // namespace render::colour
