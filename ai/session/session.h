// The AI Connect session: one entity per process, reachable through an application global,
// saying whether AI Connect is on and which assistants are connected. It is made off; turning
// it on starts the endpoint (its socket, secret and accept thread) and the loop that receives
// the endpoint's events on the UI thread; turning it off stops both and answers what waits.
// Calls are queued here and handled one at a time (approval.h). UI thread only; the endpoint's
// threads reach the session only through the event channel. Logs under "shell::ai".
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "ai/bridge/assistant_config.h"
#include "ai/bridge/endpoint.h"
#include "ai/bridge/pipe_server.h"
#include "ai/bridge/tool_result.h"
#include "ai/tools/tool_table.h"
#include "base/json/value.h"
#include "gui/app.h"
#include "gui/channel.h"
#include "gui/entity.h"
#include "gui/executor.h"
#include "gui/function.h"
#include "gui/shared_string.h"
#include "library/tool_reply.h"

namespace ui::texts {
struct AiConnectTexts;
}  // namespace ui::texts

namespace shell::ai {

using photo_app::ai::AppIdentity;
using photo_app::ai::BridgeEvent;
using photo_app::ai::CallRequest;
using photo_app::ai::Tool;
using photo_app::ai::ToolError;
using photo_app::ai::ToolErrorCode;
using photo_app::ai::ToolKind;
using photo_app::ai::ToolOutput;
using photo_app::ai::ToolResult;

inline constexpr std::string_view kLogTarget = "shell::ai";

// The answers sent to assistants, fixed English sentences.
inline constexpr std::string_view kOffMessage =
    "AI Connect was turned off in the app. Ask the user to turn it on again.";
inline constexpr std::string_view kUnknownToolMessage = "There is no tool of that name.";
inline constexpr std::string_view kBusyMessage =
    "The app is waiting for the user in another window. Ask them to finish or close it, then "
    "try again.";
inline constexpr std::string_view kNoWindowMessage =
    "The app has no window open to ask the user in.";
inline constexpr std::string_view kDeniedMessage = "The user did not allow this.";
inline constexpr std::string_view kExpiredMessage =
    "Nobody answered in the app in time, so nothing was changed.";
inline constexpr std::string_view kCancelledMessage = "The user closed it without finishing.";

// An assistant whose bridge has finished its greeting.
struct ConnectedClient {
  std::uint64_t connection_id = 0;
  std::string name;
  friend bool operator==(const ConnectedClient&, const ConnectedClient&) = default;
};

// --- the application's side of a call ------------------------------------------------------

// Starts the approved change and later answers through the reply (a reply dropped unanswered
// answers "cancelled").
using Continuation = gui::Function<void(photo_app::library::SharedToolReply, gui::App&)>;

struct ToolRunBox;

// What the application's run gives for one call.
struct ToolRun {
  // The call is finished.
  struct Ready {
    ToolResult result;
  };
  // The user must approve before `apply` may run.
  struct Ask {
    std::string title;
    std::vector<std::string> lines;
    std::vector<std::string> preview;
    std::optional<std::string> document;
    bool undoable = false;
    Continuation apply;
  };
  // Run `apply` now, without asking.
  struct Apply {
    Continuation apply;
  };
  // The next run arrives later through this one-value slot (a sender gone without a value
  // answers "cancelled").
  struct Wait {
    gui::OneshotReceiver<std::shared_ptr<ToolRunBox>> next;
  };
  using Value = std::variant<Ready, Ask, Apply, Wait>;
  template <typename Kind>
  ToolRun(Kind kind) : value(std::move(kind)) {}  // NOLINT: each kind is a run
  Value value;
};
struct ToolRunBox {
  ToolRun run;
};

// The application's assistant-tool interface. UI thread only.
class AiHost {
 public:
  virtual ~AiHost() = default;
  // The static tool table.
  virtual std::span<const Tool> tool_list() = 0;
  // Whether the application's main window is waiting for the user in a way the dialog layer
  // does not show (the layer's own dialogs are checked by the flow).
  virtual bool main_window_busy(gui::App& app) = 0;
  // Starts one call.
  virtual ToolRun run(const base::json::Value& args, const std::string& client, const Tool& tool,
                      gui::App& app) = 0;
  // The window the approval dialog opens in; none when there is no main window.
  virtual std::optional<gui::AnyWindowHandle> main_window(gui::App& app) = 0;
};

// --- approval --------------------------------------------------------------------------------

enum class ApprovalAnswer : std::uint8_t {
  AllowOnce = 0,
  AllowSession = 1,
  Deny = 2,
  TimedOut = 3
};

namespace detail {
struct AnswerSlotState {
  std::mutex mutex;
  bool taken = false;
};
}  // namespace detail

// A sending end of one dialog's answer channel: one slot, so the first accepted answer is the
// answer and every later one is refused. Copies share the channel; any thread.
class AnswerSender {
 public:
  AnswerSender(std::shared_ptr<detail::AnswerSlotState> slot, gui::Sender<ApprovalAnswer> tx)
      : slot_(std::move(slot)), tx_(std::move(tx)) {}
  // True when this answer was accepted: the slot was empty and the receiver still waits.
  bool send(ApprovalAnswer answer) const;

 private:
  std::shared_ptr<detail::AnswerSlotState> slot_;
  mutable gui::Sender<ApprovalAnswer> tx_;
};

// A new answer channel; the flow keeps the receiver. Every sender gone without an answer
// closes it.
std::pair<AnswerSender, gui::Receiver<ApprovalAnswer>> answer_channel();

// What the dialog shows of one call.
struct ApprovalSummary {
  std::vector<gui::SharedString> lines;
  std::vector<gui::SharedString> preview;
  gui::SharedString title;
  std::optional<gui::SharedString> document;
  bool undoable = false;
};

namespace approval {
struct ApprovalView;
}

// The dialog being shown, while it is.
struct PendingApproval {
  gui::AnyWindowHandle window;
  AnswerSender answer;
  gui::WeakEntity<approval::ApprovalView> view;
};

// --- queued calls ------------------------------------------------------------------------------

struct PendingCall {
  std::string tool;
  base::json::Value args;
  std::string client;
  // Answers the assistant; dropped uncalled, the connection answers "cancelled".
  gui::Function<void(ToolResult)> answer;
};

// --- the settings page's state -------------------------------------------------------------

struct AssistantStatus {
  std::uint8_t index = 0;  // 0 Claude Desktop, 1 Codex
  photo_app::ai::SetupStatus status;
  friend bool operator==(const AssistantStatus&, const AssistantStatus&) = default;
};

struct StatusCache {
  gui::Instant stamp{};
  std::optional<std::vector<AssistantStatus>> list;
  // Whether this program ran from the temporary folder when the list was read.
  bool temporary_place = false;
};

// The page's texts in one language, the application's name filled in where they name it; made
// again only when the language or the name changes, as the page draws them at every frame.
struct PageTexts {
  const ui::texts::AiConnectTexts* language = nullptr;  // the record they were made from
  std::string app;
  gui::SharedString intro, on_title, on_note, off, waiting, could_not_start, allowed_note,
      ask_again, assistants_heading, setup_note, temporary_place, not_found, not_set_up, set_up,
      set_up_elsewhere, unreadable, set_up_button, remove_button, update_button, other_assistants,
      copy_note, copy_button;
  gui::SharedString assistant_names[2];
};

// --- the session -------------------------------------------------------------------------------

// What the session shares with the endpoint while AI Connect is on.
struct EndpointState {
  photo_app::ai::Endpoint location;
  std::shared_ptr<photo_app::ai::PipeServer> server;
};

struct Session {
  // In order of arrival.
  std::vector<ConnectedClient> clients;
  // Calls waiting to be handled, oldest first.
  std::deque<PendingCall> pending;
  StatusCache status_cache;
  PageTexts page_texts;
  std::optional<std::string> page_message;
  // The running event loop; dropping it ends the loop.
  std::optional<gui::Task<void>> event_loop;
  // The title of the tool whose call is being handled; the photo window's chip shows it.
  std::optional<gui::SharedString> activity;
  std::shared_ptr<AiHost> host;
  // Present exactly while AI Connect is on.
  std::shared_ptr<const EndpointState> endpoint;
  std::optional<PendingApproval> approval;
  bool allow_for_session = false;
  bool busy = false;
  bool last_start_failed = false;

  bool on() const { return endpoint != nullptr; }
};

// The application global through which everything reaches the session.
struct SessionGlobal {
  gui::Entity<Session> session;
};

// Makes the session, off, with the application's host, and installs its global (replacing an
// earlier one).
gui::Entity<Session> create_session(gui::App& app, std::shared_ptr<AiHost> host = nullptr);
// The session, when its global exists and its entity is still alive.
std::optional<gui::Entity<Session>> session(const gui::App& app);
// Whether a session exists (global present, entity alive).
bool has_session(const gui::App& app);
// Whether AI Connect is on; false without a session.
bool read_session(const gui::App& app);

// Turns AI Connect on or off in an update of the session; nothing without a session.
void set_ai_connect(bool on, gui::App& app);
// On: starts the endpoint unless it runs. Off: turn_off_bridge.
void start_bridge(Session& session, bool on, gui::Context<Session>& cx);
// Stops the endpoint, forgets the assistants and the allowance, answers the queue "off" and
// denies the dialog being shown; notifies.
void turn_off_bridge(Session& session, gui::Context<Session>& cx);
// One event of the endpoint, in an update of the session.
void handle_bridge_event(Session& session, BridgeEvent event, gui::Context<Session>& cx);
// Receives the endpoint's events until the channel closes or the session is gone.
gui::Task<void> bridge_event_loop(std::shared_ptr<gui::Receiver<BridgeEvent>> events,
                                  gui::WeakEntity<Session> session, gui::AsyncApp app);

}  // namespace shell::ai
