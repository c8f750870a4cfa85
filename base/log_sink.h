// Where modules report what they survive (a backup that could not be made, a logo that does
// not draw). Records go to standard error until the application installs its log. The
// process's log takes records of any target; a module that keeps a sink of its own holds a
// LogChannel. Safe to use from any thread.
#pragma once

#include <functional>
#include <mutex>
#include <string_view>
#include <utility>

namespace base {

using LogSink = std::function<void(std::string_view target, std::string_view message)>;

// One replaceable sink.
class LogSinkSlot {
 public:
  constexpr LogSinkSlot() = default;
  LogSinkSlot(const LogSinkSlot&) = delete;
  LogSinkSlot& operator=(const LogSinkSlot&) = delete;

  // Replaces the sink (an empty one restores standard error); returns the previous one.
  LogSink set(LogSink sink);
  // Hands the record to the current sink, outside the lock; without one, standard error reads
  // "LEVEL target: message". `level` is the word it shows ("WARN", "ERROR").
  void write(std::string_view level, std::string_view target, std::string_view message);

 private:
  std::mutex mutex_;
  // Never destroyed, so that records written while the process exits still find it.
  LogSink* sink_ = nullptr;
};

// A module's own sink, with its target and level fixed.
class LogChannel {
 public:
  constexpr LogChannel(std::string_view target, std::string_view level)
      : target_(target), level_(level) {}
  LogChannel(const LogChannel&) = delete;
  LogChannel& operator=(const LogChannel&) = delete;

  LogSink set_sink(LogSink sink) { return slot_.set(std::move(sink)); }
  void write(std::string_view message) { slot_.write(level_, target_, message); }

 private:
  std::string_view target_;
  std::string_view level_;
  LogSinkSlot slot_;
};

// The process's log. Set it before the modules that write to it run on other threads.
LogSink set_log_sink(LogSink sink);
void log_warning(std::string_view target, std::string_view message);
void log_error(std::string_view target, std::string_view message);

}  // namespace base
