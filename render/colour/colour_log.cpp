/*
 * Keeps the sink in one atomic pointer that is never null, so warn calls it unchecked and sees
 * whatever the setter wrote before installing it.
 */
#include "render/colour/colour_log.h"

#include <atomic>

#include "base/log.h"

namespace render::colour {

namespace {

void process_log(std::string_view target, std::string_view message) {
  base::log(base::LogLevel::Warn, target, message);
}

std::atomic<WarningSink> current_sink{&process_log};

}  // namespace

void set_warning_sink(WarningSink sink) {
  current_sink.store(sink ? sink : &process_log, std::memory_order_release);
}

void warn(std::string_view message) {
  current_sink.load(std::memory_order_acquire)(kLogTarget, message);
}

}  // namespace render::colour
