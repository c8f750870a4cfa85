/*
 * Decides JSON-RPC messages one line at a time and keeps the forwarded tool calls that still await
 * a result. on_line parses a line and passes it to message, which splits notifications from
 * requests; a request is answered at once or, for a known tool, put into waiting_ under a fresh
 * key. That entry leaves the table through job_done, on_clock or a cancel notification, whichever
 * comes first, so a call is answered at most once. Batch elements collect their answers in a
 * shared Batch. Tools can be used only after initialize and then notifications/initialized have
 * moved state_ to Ready.
 */
#include "ai/bridge/mcp_session.h"

#include <algorithm>
#include <array>
#include <utility>

#include "ai/bridge/mcp_handler.h"
#include "ai/tools/tool_table.h"
#include "base/json/parse.h"
#include "base/json/write.h"

namespace photo_app::ai {

namespace json = base::json;

namespace {

// The position matters: negotiate_version falls back to index 3, so an entry inserted before that
// place would change the fallback.
constexpr std::array<std::string_view, 5> kKnownVersions = {
    "2024-11-05", "2025-03-26", "2025-06-18", "2025-11-25", kNewestProtocolVersion};
// The one version whose clients must be able to receive batches.
constexpr std::string_view kBatchVersion = "2025-03-26";
// Where a request names its own protocol version.
constexpr std::string_view kMetaVersionKey = "io.modelcontextprotocol/protocolVersion";

constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;

// A request of this version or later gets "resultType" and the newer ping rule.
bool newest_protocol(std::string_view version) {
  // Versions are dates written year first, so text order is date order. The length check keeps out
  // an empty or longer string, for which that order means nothing.
  return version.size() == kNewestProtocolVersion.size() && version >= kNewestProtocolVersion;
}

// key goes into the text unescaped, so it must be a plain literal such as "result"; id and body
// pass through the JSON writer.
std::string answer_text(const json::Value& id, std::string_view key, const json::Value& body) {
  std::string text = R"({"jsonrpc":"2.0","id":)";
  json::append_compact(text, id);
  text += ",\"";
  text += key;
  text += "\":";
  json::append_compact(text, body);
  text += '}';
  return text;
}

std::string result_text(const json::Value& id, json::Object result) {
  return answer_text(id, "result", json::Value(std::move(result)));
}

std::string error_text(const json::Value& id, int code, std::string_view message) {
  json::Object error;
  error.insert("code", code);
  error.insert("message", message);
  return answer_text(id, "error", json::Value(std::move(error)));
}

// A null or non-object parent gives null, so lookups can be chained: string_member(member(params,
// "_meta"), key) needs no check in between.
const json::Value* member(const json::Value* object, std::string_view key) {
  if (object == nullptr || !object->is_object()) return nullptr;
  return object->as_object().find(key);
}

const std::string* string_member(const json::Value* object, std::string_view key) {
  const json::Value* v = member(object, key);
  return v != nullptr ? v->if_string() : nullptr;
}

// An explicit null id is not usable either; a message becomes a notification only by having no id
// member.
bool usable_id(const json::Value& id) {
  return id.is_string() || id.is_number();
}

}  // namespace

std::string_view negotiate_version(std::string_view asked) {
  for (std::string_view known : kKnownVersions) {
    // The newest version is listed but not granted here: asking for it, or for an unknown one,
    // gets "2025-11-25". A client selects it per request through _meta instead.
    if (asked == known && known < kNewestProtocolVersion) return known;
  }
  return kKnownVersions[3];
}

// Input may be split anywhere: feeding "ab" and then "c\nd" yields the line "abc" and keeps "d" in
// partial_ for the next call.
void LineReader::feed(std::string_view bytes, std::vector<Line>& out) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (!skipping_) {
      // Checked before appending, so partial_ never holds more than 1 MiB; a line of exactly
      // 1048576 bytes still passes. Once over, the rest of the line is ignored up to its newline.
      if (partial_.size() + piece.size() > kMaxMcpLineBytes) {
        skipping_ = true;
        partial_.clear();
        partial_.shrink_to_fit();
      } else {
        partial_.append(piece);
      }
    }
    if (end == std::string_view::npos) return;
    // std::exchange leaves partial_ empty for the next line, which a plain move would not promise.
    out.push_back(skipping_ ? Line{{}, true} : Line{std::exchange(partial_, {}), false});
    skipping_ = false;
    bytes.remove_prefix(end + 1);
  }
}

// Owned jointly by the on_line call that reads the batch and the waiting entries of its calls, so
// it outlives on_line while calls are open. Answers stand in order of completion, not of request;
// the client matches them by id.
struct McpSession::Batch {
  std::vector<std::string> answers;
  std::size_t open = 0;     // forwarded calls of the batch still waiting
  bool dispatched = false;  // every element has been decided
  void write_if_complete(std::string& out) {
    // dispatched holds the array back while elements are still being read: in [call 1, cancel 1,
    // ping] the cancel brings open to 0 before the ping is answered. A batch of notifications
    // alone has no answers and writes nothing, not even [].
    if (!dispatched || open != 0 || answers.empty()) return;
    out += '[';
    for (std::size_t i = 0; i < answers.size(); ++i) {
      if (i != 0) out += ',';
      out += answers[i];
    }
    out += "]\n";
    answers.clear();
  }
};

McpSession::McpSession(AppIdentity identity, std::chrono::milliseconds call_deadline)
    : identity_(std::move(identity)), call_deadline_(call_deadline) {}

McpSession::~McpSession() = default;

void McpSession::emit(const Sink& sink, std::string text) {
  if (sink.batch) {
    sink.batch->answers.push_back(std::move(text));
    return;
  }
  *sink.out += text;
  *sink.out += '\n';
}

void McpSession::on_line(const LineReader::Line& line, Clock::time_point now, std::string& out,
                         std::vector<StartedCall>& calls) {
  if (failed_) return;
  const Sink sink{&out, nullptr};
  if (line.overlong) {
    emit(sink, error_text(nullptr, kParseError, "Parse error: the line is longer than 1 MiB"));
    return;
  }
  // A blank line, also the lone "\r" left by a CRLF ending, is skipped without a parse error.
  if (line.text.find_first_not_of(" \t\r") == std::string::npos) return;
  auto parsed = json::parse(line.text);
  if (!parsed) {
    emit(sink, error_text(nullptr, kParseError, "Parse error: " + parsed.error().message()));
    return;
  }
  if (!parsed->is_array()) {
    message(*parsed, now, sink, calls);
    return;
  }
  const json::Array& elements = parsed->as_array();
  // A batch cannot carry the handshake, so one sent before Ready fails the session, while the two
  // faults checked below only get an error answer.
  if (state_ != State::Ready) {
    emit(sink, error_text(nullptr, kInvalidRequest, "Invalid request: initialize first"));
    failed_ = true;
    return;
  }
  if (version_ != kBatchVersion) {
    emit(sink, error_text(nullptr, kInvalidRequest,
                          "Invalid request: batches are not part of this protocol version"));
    return;
  }
  if (elements.empty()) {
    emit(sink, error_text(nullptr, kInvalidRequest, "Invalid request: an empty batch"));
    return;
  }
  auto batch = std::make_shared<Batch>();
  const Sink in_batch{&out, batch};
  for (const json::Value& element : elements) message(element, now, in_batch, calls);
  // Set even if calls are open: the array goes out now when none is, otherwise from finish_waiting
  // or a cancel.
  batch->dispatched = true;
  batch->write_if_complete(out);
}

void McpSession::message(const json::Value& message, Clock::time_point now, const Sink& sink,
                         std::vector<StartedCall>& calls) {
  if (!message.is_object()) {
    emit(sink, error_text(nullptr, kInvalidRequest, "Invalid request: not an object"));
    return;
  }
  const json::Object& fields = message.as_object();
  const json::Value* id = fields.find("id");
  const json::Value* method = fields.find("method");
  const json::Value* params = fields.find("params");
  if (method == nullptr && (fields.contains("result") || fields.contains("error"))) {
    return;  // an answer to a request this server never sends
  }
  const std::string* version = string_member(&message, "jsonrpc");
  // A malformed request is answered under its own id if that is usable, else under null.
  const json::Value answer_id = id != nullptr && usable_id(*id) ? *id : json::Value();
  if (version == nullptr || *version != "2.0" || method == nullptr || !method->is_string() ||
      (id != nullptr && !usable_id(*id))) {
    emit(sink, error_text(answer_id, kInvalidRequest, "Invalid request"));
    return;
  }
  // Without an id nothing is answered, even for initialize. The output is still passed on, since a
  // cancel can complete a batch begun on an earlier line.
  if (id == nullptr) {
    notification(method->as_string(), params, *sink.out);
    return;
  }
  request(*id, method->as_string(), params, now, sink, calls);
}

void McpSession::notification(const std::string& method, const json::Value* params,
                              std::string& out) {
  if (method == "notifications/initialized") {
    // Counts only after initialize was answered; sent earlier or repeated, it changes nothing.
    if (state_ == State::Answered) state_ = State::Ready;
    return;
  }
  if (method != "notifications/cancelled") return;
  const json::Value* target = member(params, "requestId");
  if (target == nullptr) return;
  // The table is keyed by the session's own numbers, so the client's id has to be searched for.
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if (it->second.id == *target) {
      // The forwarded call is not withdrawn: its job runs on and its result is dropped.
      std::shared_ptr<Batch> batch = std::move(it->second.batch);
      waiting_.erase(it);
      if (batch) --batch->open;
      // A batch whose last waiting call this was sends the answers it has now.
      if (batch) batch->write_if_complete(out);
      return;
    }
  }
}

void McpSession::request(const json::Value& id, const std::string& method,
                         const json::Value* params, Clock::time_point now, const Sink& sink,
                         std::vector<StartedCall>& calls) {
  if (method == "initialize") {
    const std::string* asked = string_member(params, "protocolVersion");
    if (asked == nullptr || (params != nullptr && !params->is_object())) {
      emit(sink, error_text(id, kInvalidParams, "invalid parameters for initialize"));
      if (state_ == State::Fresh) failed_ = true;
      return;
    }
    const std::string_view chosen = negotiate_version(*asked);
    // The first initialize settles version, client and state; a repeated one is answered but
    // leaves them as they are.
    if (state_ == State::Fresh) {
      version_ = std::string(chosen);
      if (const json::Value* info = member(params, "clientInfo")) {
        client_info_ = *info;
        has_client_info_ = true;
      }
      state_ = State::Answered;
    }
    // Relies on server_info supplying a protocolVersion member, whose value is then replaced.
    json::Object answer = server_info(identity_);
    *answer.find("protocolVersion") = json::Value(chosen);
    emit(sink, result_text(id, std::move(answer)));
    return;
  }
  const std::string* meta = string_member(member(params, "_meta"), kMetaVersionKey);
  const bool newest = newest_protocol(meta != nullptr ? std::string_view(*meta) : version_);
  // Ping is handled ahead of the state check, so one sent during the handshake does not fail the
  // session. Once Ready, a ping under the newest version falls through to method not found.
  if (method == "ping" && (state_ != State::Ready || !newest)) {
    emit(sink, result_text(id, {}));
    return;
  }
  if (state_ != State::Ready) {
    emit(sink, error_text(id, kInvalidRequest, "Invalid request: initialize first"));
    failed_ = true;
    return;
  }
  if (method == "tools/list") {
    json::Object answer = list_tools();
    if (newest) answer.insert("resultType", "complete");
    emit(sink, result_text(id, std::move(answer)));
  } else if (method == "tools/call") {
    call_tool(id, params, newest, now, sink, calls);
  } else if (method == "server/discover") {
    json::Object info = server_info(identity_);
    json::Array versions;
    for (std::string_view v : kKnownVersions) versions.emplace_back(v);
    json::Object answer;
    answer.insert("supportedVersions", std::move(versions));
    // info is a local object, so its members can be moved out; server_info has to supply all
    // three.
    for (std::string_view key : {"capabilities", "serverInfo", "instructions"}) {
      answer.insert(std::string(key), std::move(*info.find(key)));
    }
    emit(sink, result_text(id, std::move(answer)));
  } else {
    // ping and subscriptions/listen under the newest version too: nothing is ever published.
    emit(sink, error_text(id, kMethodNotFound, method));
  }
}

void McpSession::call_tool(const json::Value& id, const json::Value* params, bool result_type,
                           Clock::time_point now, const Sink& sink,
                           std::vector<StartedCall>& calls) {
  if (params == nullptr || !params->is_object()) {
    emit(sink, error_text(id, kInvalidParams, "missing params object for tools/call"));
    return;
  }
  const json::Value* name = member(params, "name");
  const json::Value* arguments = member(params, "arguments");
  if (name == nullptr || !name->is_string() ||
      (arguments != nullptr && !arguments->is_object() && !arguments->is_null())) {
    emit(sink, error_text(id, kInvalidParams, "invalid parameters for tools/call"));
    return;
  }
  const Tool* tool = find_tool(name->as_string());
  if (tool == nullptr) {
    // An unknown tool is reported as a tool result, not as a JSON-RPC error, and nothing is
    // forwarded.
    json::Object answer = to_call_tool_result(
        std::unexpected(ToolError{ToolErrorCode::UnknownTool, "There is no tool of that name."}));
    if (result_type) answer.insert("resultType", "complete");
    emit(sink, result_text(id, std::move(answer)));
    return;
  }
  StartedCall call;
  call.key = next_key_++;
  call.label = client_label(has_client_info_ ? &client_info_ : nullptr);
  call.tool = std::string(tool->name);
  // Missing or null arguments become an empty object, so the forwarded call carries an object in
  // either case.
  call.args =
      arguments != nullptr && arguments->is_object() ? *arguments : json::Value(json::Object{});
  call.job = std::make_shared<BridgeJob>();
  if (sink.batch) ++sink.batch->open;
  // Must come before the move of call below, whose key and job it reads. The job is shared so that
  // on_clock can hand it out at the deadline.
  waiting_.emplace(call.key, Waiting{id, now + call_deadline_, call.job, result_type, sink.batch});
  calls.push_back(std::move(call));
}

// The entry must already be out of waiting_. In a batch the answer is stored and open lowered
// before the completeness test, so the last call to finish writes the array.
void McpSession::finish_waiting(Waiting waiting, const ToolResult& result, std::string& out) {
  json::Object answer = to_call_tool_result(result);
  if (waiting.result_type) answer.insert("resultType", "complete");
  std::string text = result_text(waiting.id, std::move(answer));
  if (!waiting.batch) {
    out += text;
    out += '\n';
    return;
  }
  waiting.batch->answers.push_back(std::move(text));
  --waiting.batch->open;
  waiting.batch->write_if_complete(out);
}

void McpSession::job_done(std::uint64_t key, ToolResult result, std::string& out) {
  auto it = waiting_.find(key);
  if (it == waiting_.end()) return;
  Waiting waiting = std::move(it->second);
  waiting_.erase(it);
  finish_waiting(std::move(waiting), result, out);
}

void McpSession::on_clock(Clock::time_point now, std::string& out,
                          std::vector<std::shared_ptr<BridgeJob>>& expired) {
  // Keys are collected first, because erasing entries during the walk would invalidate its
  // iterator.
  std::vector<std::pair<Clock::time_point, std::uint64_t>> due;
  for (const auto& [key, waiting] : waiting_) {
    if (waiting.deadline <= now) due.emplace_back(waiting.deadline, key);
  }
  // Orders by deadline, then by key, as the table itself has no order: key 3 at 5 s, key 2 at 5 s
  // and key 7 at 4 s are answered as 7, 2, 3.
  std::sort(due.begin(), due.end());
  const ToolResult late = std::unexpected(ToolError{
      ToolErrorCode::Expired, "The app did not answer in time. Ask the user to check the app."});
  for (const auto& [deadline, key] : due) {
    // The lookup cannot miss: the keys came from this table and finish_waiting does not touch it.
    auto it = waiting_.find(key);
    Waiting waiting = std::move(it->second);
    waiting_.erase(it);
    expired.push_back(waiting.job);
    finish_waiting(std::move(waiting), late, out);
  }
}

// Empty when no call is waiting, so the caller has no deadline to wake for.
std::optional<Clock::time_point> McpSession::next_deadline() const {
  std::optional<Clock::time_point> first;
  for (const auto& [key, waiting] : waiting_) {
    if (!first || waiting.deadline < *first) first = waiting.deadline;
  }
  return first;
}

}  // namespace photo_app::ai
