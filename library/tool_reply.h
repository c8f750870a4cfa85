// The one-shot answer to an assistant's tool call that asked the library for work (an export):
// a text, or an error with a code. The assistant's side makes it with the sink that carries the
// answer back; whoever holds the last reference answers it or, dropping it unanswered, answers
// "cancelled". Any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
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

  // Answers once; later answers are ignored.
  void send(ToolResult result) {
    Sink sink;
    {
      std::lock_guard lock(mutex_);
      if (!sink_) return;
      sink = std::move(sink_);
      sink_ = nullptr;
    }
    sink(std::move(result));
  }

 private:
  std::mutex mutex_;
  Sink sink_;
};

using SharedToolReply = std::shared_ptr<ToolReply>;

inline void send_tool_reply(ToolReply& reply, ToolResult result) {
  reply.send(std::move(result));
}

}  // namespace photo_app::library
