// The one-shot answer to an assistant's tool call that asked the library for work (an export):
// a text, or an error with a code. The assistant's side makes it with the sink that carries the
// answer back; whoever holds the last reference answers it or, dropping it unanswered, answers
// "cancelled". Any thread.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

namespace photo_app::library {

enum class ToolErrorCode : std::uint8_t { Failed, Cancelled };

struct ToolError {
  ToolErrorCode code = ToolErrorCode::Failed;
  std::string text;
  friend bool operator==(const ToolError&, const ToolError&) = default;
};

struct ToolOutput {
  std::string text;
  friend bool operator==(const ToolOutput&, const ToolOutput&) = default;
};

using ToolResult = std::variant<ToolOutput, ToolError>;

// What a reply dropped unanswered says.
inline constexpr std::string_view kToolReplyDropped = "The user closed it without finishing.";

class ToolReply {
 public:
  using Sink = std::move_only_function<void(ToolResult)>;
  explicit ToolReply(Sink sink) : sink_(std::move(sink)) {}
  ToolReply(const ToolReply&) = delete;
  ToolReply& operator=(const ToolReply&) = delete;
  ~ToolReply() { send(ToolError{ToolErrorCode::Cancelled, std::string(kToolReplyDropped)}); }

  // Answers once; later answers are ignored. Answering again from inside the sink, on the
  // thread that is answering, is a programming error and stops the program: the first answer
  // is still on its way, so the second could only be lost or overtake it.
  void send(ToolResult result) {
    Sink sink;
    {
      std::lock_guard lock(mutex_);
      if (answering_ == std::this_thread::get_id()) std::abort();
      if (!sink_) return;
      sink = std::move(sink_);
      sink_ = nullptr;
      answering_ = std::this_thread::get_id();
    }
    sink(std::move(result));
    std::lock_guard lock(mutex_);
    answering_ = std::thread::id();
  }

 private:
  std::mutex mutex_;
  Sink sink_;
  std::thread::id answering_;  // the thread inside the sink, if any
};

using SharedToolReply = std::shared_ptr<ToolReply>;

inline void send_tool_reply(ToolReply& reply, ToolResult result) {
  reply.send(std::move(result));
}

}  // namespace photo_app::library
