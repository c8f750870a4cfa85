/*
 * Turns the bridge on and off and carries its events into the Session. The pipe server's threads
 * send events into a channel; a task on the UI side receives them one by one and applies each in
 * an update of the Session. Connections change the client list, while calls join the pending queue
 * that the approval code works through. Turning off undoes all of this and answers whatever is
 * still waiting. The endpoint is the sign of being on, so it is set before the event loop starts
 * and cleared before anything else is torn down.
 */
#include "ai/session/session.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "ai/session/approval.h"
#include "base/log.h"
#include "gui/app.h"
#include "shell/core/app.h"

namespace shell::ai {

namespace pa = photo_app::ai;

// The lock covers both the check and the send, so of several threads answering through the same
// slot only one gets true. The slot is marked taken only after the send succeeded; a failed send
// leaves it open.
bool AnswerSender::send(ApprovalAnswer answer) const {
  std::lock_guard lock(slot_->mutex);
  if (slot_->taken) return false;
  if (!tx_.send(answer)) return false;
  slot_->taken = true;
  return true;
}

std::pair<AnswerSender, gui::Receiver<ApprovalAnswer>> answer_channel() {
  auto [tx, rx] = gui::channel<ApprovalAnswer>();
  return {AnswerSender(std::make_shared<detail::AnswerSlotState>(), std::move(tx)), std::move(rx)};
}

gui::Entity<Session> create_session(gui::App& app, std::shared_ptr<AiHost> host) {
  gui::Entity<Session> entity =
      app.new_entity<Session>([host = std::move(host)](gui::Context<Session>&) mutable {
        Session s;
        s.host = std::move(host);
        return s;
      });
  app.set_global(SessionGlobal{entity});
  return entity;
}

// Returns a strong handle of its own, or none when no Session was set or it is gone, so callers
// can hold it through an update.
std::optional<gui::Entity<Session>> session(const gui::App& app) {
  const SessionGlobal* global = app.try_global<SessionGlobal>();
  if (!global || !global->session) return std::nullopt;
  return global->session.downgrade().upgrade();
}

bool has_session(const gui::App& app) {
  return session(app).has_value();
}

// False both when AI Connect is off and when there is no Session.
bool read_session(const gui::App& app) {
  auto entity = session(app);
  return entity && entity->read(app).on();
}

void set_ai_connect(bool on, gui::App& app) {
  std::optional<gui::Entity<Session>> entity = session(app);
  if (!entity) return;
  entity->update(app, [on](Session& s, gui::Context<Session>& cx) { start_bridge(s, on, cx); });
}

namespace {

// The endpoint is left unset, so the next attempt is not stopped by the check in start_bridge.
void start_failed(Session& session, std::string_view error, gui::Context<Session>& cx) {
  base::log(base::LogLevel::Warn, kLogTarget, fmt::format("AI Connect could not start: {}", error));
  session.last_start_failed = true;
  cx.notify();
}

// Turning on, in order; the first failing step ends the attempt with its error.
void turn_on_bridge(Session& session, gui::Context<Session>& cx) {
  const AppIdentity identity = pa::app_info();
  std::optional<pa::Endpoint> endpoint = pa::locate_endpoint(identity.app_id);
  if (!endpoint) return start_failed(session, "no data folder", cx);
  base::Result<pa::PeerRule, base::IoError> program = pa::own_peer_rule();
  if (!program) {
    return start_failed(
        session, fmt::format("this program's path cannot be found ({})", program.error().message()),
        cx);
  }
  // The channel is made before the server because the server's threads need the sender from the
  // moment they start.
  auto [tx, rx] = gui::channel<BridgeEvent>();
  pa::ServerOptions options;
  options.endpoint = *endpoint;
  options.identity = identity;
  options.peer_rule = std::move(*program);
  if (session.host) {
    // The tool names are read once per start. Without a host the server starts with no tools.
    for (const Tool& tool : session.host->tool_list()) options.tools.emplace_back(tool.name);
  }
  // The endpoint's threads share one sender; a send fails once the loop's receiver is gone.
  options.events = [tx = std::make_shared<gui::Sender<BridgeEvent>>(std::move(tx))](
                       BridgeEvent event) { return tx->send(std::move(event)); };
  base::Result<std::shared_ptr<pa::PipeServer>, std::string> server =
      pa::start_pipe_server(std::move(options));
  if (!server) return start_failed(session, server.error(), cx);

  // Set before the loop is spawned: handle_bridge_event takes a missing endpoint as off and would
  // answer early calls with the Off error.
  session.endpoint =
      std::make_shared<const EndpointState>(EndpointState{*endpoint, std::move(*server)});
  session.last_start_failed = false;
  session.event_loop.reset();
  session.event_loop.emplace(
      cx.spawn([events = std::make_shared<gui::Receiver<BridgeEvent>>(std::move(rx))](
                   gui::WeakEntity<Session> weak, gui::AsyncApp app) mutable {
        return bridge_event_loop(std::move(events), std::move(weak), std::move(app));
      }));
  base::log(base::LogLevel::Info, kLogTarget, "AI Connect: on");
  cx.notify();
}

ToolResult off_error() {
  return base::fail(ToolError{ToolErrorCode::Off, std::string(kOffMessage)});
}

}  // namespace

// Turning on twice keeps the running server. Turning off runs in full even when already off, which
// is harmless as each step copes with nothing to do.
void start_bridge(Session& session, bool on, gui::Context<Session>& cx) {
  if (!on) return turn_off_bridge(session, cx);
  if (session.endpoint) return;
  turn_on_bridge(session, cx);
}

void turn_off_bridge(Session& session, gui::Context<Session>& cx) {
  // The endpoint is taken out before the server is stopped, so an event handled from here on finds
  // the Session off.
  if (std::shared_ptr<const EndpointState> endpoint = std::exchange(session.endpoint, nullptr)) {
    if (endpoint->server) pa::stop_pipe_server(*endpoint->server);
    base::log(base::LogLevel::Info, kLogTarget, "AI Connect: off");
  }
  session.event_loop.reset();
  session.clients.clear();
  session.allow_for_session = false;
  // The queue is emptied before the answers go out, so an answer that reaches back into the
  // Session cannot disturb this loop.
  std::deque<PendingCall> pending = std::exchange(session.pending, {});
  for (PendingCall& call : pending) {
    if (call.answer) call.answer(off_error());
  }
  // An open question counts as denied. The Session forgets it first; answer_approval then closes
  // the dialog if this is the first answer.
  if (std::optional<PendingApproval> shown = std::exchange(session.approval, std::nullopt)) {
    approval::answer_approval(*shown, ApprovalAnswer::Deny, cx);
  }
  cx.notify();
}

void handle_bridge_event(Session& session, BridgeEvent event, gui::Context<Session>& cx) {
  // Events can still arrive after turning off. A call is answered because its sender waits for a
  // result; the others are dropped.
  if (!session.endpoint) {
    if (auto* call = std::get_if<BridgeEvent::Call>(&event.value)) {
      pa::send_call_result(std::move(call->request), off_error());
    }
    return;
  }
  std::visit(
      [&](auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, BridgeEvent::Connected>) {
          base::log(base::LogLevel::Info, kLogTarget,
                    fmt::format("AI Connect: {} connected", e.client_name));
          session.clients.push_back({e.connection_id, std::move(e.client_name)});
        } else if constexpr (std::is_same_v<E, BridgeEvent::Disconnected>) {
          // Matched by connection, not by name: if one client holds connections 3 and 5, losing 3
          // keeps it listed through 5.
          std::erase_if(session.clients, [&](const ConnectedClient& c) {
            return c.connection_id == e.connection_id;
          });
        } else if constexpr (std::is_same_v<E, BridgeEvent::ConnectionRefused>) {
          base::log(base::LogLevel::Warn, kLogTarget,
                    fmt::format("AI Connect refused a connection: {}", e.text));
        } else {
          // Tool, arguments and client are copied first, because the request is then moved into
          // the answer. The answer moves it on again when called, so it must be called only once.
          PendingCall call;
          call.tool = e.request.tool;
          call.args = e.request.args;
          call.client = e.request.client_name;
          call.answer = [request = std::make_shared<CallRequest>(std::move(e.request))](
                            ToolResult result) mutable {
            pa::send_call_result(std::move(*request), std::move(result));
          };
          session.pending.push_back(std::move(call));
          // If another call is in hand this one just stays queued, and finish_call starts it
          // later.
          approval::start_next_call(session, cx);
        }
      },
      event.value);
  cx.notify();
}

// The parameters are taken by value because the coroutine outlives the call that starts it.
gui::Task<void> bridge_event_loop(std::shared_ptr<gui::Receiver<BridgeEvent>> events,
                                  gui::WeakEntity<Session> session, gui::AsyncApp app) {
  for (;;) {
    std::optional<BridgeEvent> event = co_await events->recv();
    if (!event) co_return;
    // The strong handle lasts for one event only, so a loop waiting for the next one does not keep
    // the Session alive.
    std::optional<gui::Entity<Session>> alive = session.upgrade();
    if (!alive) co_return;
    auto handled = app.update([&](gui::App& a) {
      alive->update(a, [&](Session& s, gui::Context<Session>& cx) {
        handle_bridge_event(s, std::move(*event), cx);
      });
    });
    if (!handled) co_return;
  }
}

}  // namespace shell::ai
