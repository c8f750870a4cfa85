// The process-wide log sink of one module: records go to standard error until the
// application installs its log. A module keeps one channel and wraps it in its own
// set_log_sink and log_… functions. Safe to use from any thread.
#pragma once

#include <functional>
#include <mutex>
#include <string_view>

namespace base {

using LogSink = std::function<void(std::string_view target, std::string_view message)>;

class LogChannel {
 public:
  // `level` is the word standard error shows before the target ("WARN", "ERROR").
  constexpr LogChannel(std::string_view target, std::string_view level)
      : target_(target), level_(level) {}
  LogChannel(const LogChannel&) = delete;
  LogChannel& operator=(const LogChannel&) = delete;

  // Replaces the sink (an empty one restores standard error); returns the previous one.
  LogSink set_sink(LogSink sink);
  // Hands the message to the current sink, outside the lock.
  void write(std::string_view message);

 private:
  std::string_view target_;
  std::string_view level_;
  std::mutex mutex_;
  // Never destroyed, so that records written while the process exits still find it.
  LogSink* sink_ = nullptr;
};

}  // namespace base
