// Bridge mode's input: arbitrary bytes cut into lines (in reads whose size the first byte
// picks) and decided by the MCP session, every forwarded call answered at once. Whatever
// arrives, each answer is one line of JSON, an object or a batch's array, and nothing is
// decided after the handshake failed.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ai/bridge/mcp_session.h"
#include "base/json/parse.h"

namespace {

using namespace photo_app::ai;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void check_answers(std::string& out) {
  std::string_view rest = out;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    check(end != std::string_view::npos);
    auto parsed = base::json::parse(rest.substr(0, end));
    check(parsed.has_value() && (parsed->is_object() || parsed->is_array()));
    rest.remove_prefix(end + 1);
  }
  out.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = data[0] == 0 ? size : data[0];
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  McpSession session({"zorv-photo", "Zorv Vantorra", "org.zorv.photo", "1.2.1"});
  LineReader reader;
  std::vector<LineReader::Line> lines;
  std::vector<StartedCall> calls;
  std::vector<std::shared_ptr<BridgeJob>> expired;
  std::string out;
  Clock::time_point now{};
  while (!input.empty() && !session.failed()) {
    reader.feed(input.substr(0, chunk), lines);
    input.remove_prefix(std::min(chunk, input.size()));
    for (const LineReader::Line& line : lines) {
      check(line.overlong ? line.text.empty() : line.text.size() <= kMaxMcpLineBytes);
      const bool was_failed = session.failed();
      session.on_line(line, now, out, calls);
      if (was_failed) check(out.empty() && calls.empty());
      // Half the calls answer, the other half expire.
      for (std::size_t i = 0; i < calls.size(); ++i) {
        if (i % 2 == 0)
          session.job_done(calls[i].key, ToolOutput{"ok", std::nullopt, std::nullopt}, out);
      }
      calls.clear();
      now += kCallDeadline;
      session.on_clock(now, out, expired);
      check(session.waiting_calls() == 0);
      check_answers(out);
    }
    lines.clear();
  }
  return 0;
}
