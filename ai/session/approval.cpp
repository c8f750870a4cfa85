/*
 * Serves an assistant's queued tool calls one at a time, asking the user in a dialog where a tool
 * wants approval. start_next_call takes a call off the queue and spawns serve_pending_call, which
 * gets a result from ai_request_approval, answers the caller and lets finish_call start the next
 * one. The coroutines hold the session weakly and read it anew after waits, since it may be gone
 * or switched off by then. Buttons, the closing of the dialog and the timeout share one answer
 * channel, on which the first answer decides.
 */
#include "ai/session/approval.h"

#include <fmt/format.h>

#include <memory>
#include <utility>

#include "ai/tools/runner.h"
#include "base/log.h"
#include "catalog/text.h"
#include "gui/div.h"
#include "gui/scene.h"
#include "gui/widgets/root.h"
#include "gui/widgets/theme.h"
#include "ui/component.h"
#include "ui/components/button.h"
#include "ui/texts/texts.h"

namespace shell::ai {

namespace pa = photo_app::ai;

// There is no default case, so a compiler can warn when a new code has no name here. The return
// after the switch covers a number outside the enumeration.
std::string_view log_name(ToolErrorCode code) noexcept {
  switch (code) {
    case ToolErrorCode::Denied:
      return "Denied";
    case ToolErrorCode::Expired:
      return "Expired";
    case ToolErrorCode::Busy:
      return "Busy";
    case ToolErrorCode::Off:
      return "Off";
    case ToolErrorCode::NoDocument:
      return "NoDocument";
    case ToolErrorCode::Restricted:
      return "Restricted";
    case ToolErrorCode::InvalidArguments:
      return "InvalidArguments";
    case ToolErrorCode::UnknownTool:
      return "UnknownTool";
    case ToolErrorCode::NotFound:
      return "NotFound";
    case ToolErrorCode::RateLimited:
      return "RateLimited";
    case ToolErrorCode::TooLarge:
      return "TooLarge";
    case ToolErrorCode::Cancelled:
      return "Cancelled";
    case ToolErrorCode::Failed:
      return "Failed";
  }
  return "Failed";
}

namespace approval {

namespace {

// Builds the error side of a ToolResult, so a refusal takes the same way back as a tool's own
// failure: through the log line to the caller's answer function.
ToolResult refusal(ToolErrorCode code, std::string_view message) {
  return base::fail(ToolError{code, std::string(message)});
}

// Whether a change must wait: the main window shows a dialog of the component library's layer,
// or the application says it waits for the user.
bool application_busy(AiHost& host, gui::App& app) {
  // A window that cannot be updated counts as showing no dialog, and the host's own answer decides
  // then.
  if (std::optional<gui::AnyWindowHandle> window = host.main_window(app)) {
    auto shown = window->update(
        app, [](gui::Window& w, gui::App& a) { return gui::widgets::has_active_dialog(w, a); });
    if (shown && *shown) return true;
  }
  return host.main_window_busy(app);
}

// The session's host and, for the checks, whether AI Connect is on.
struct SessionView {
  // Shared ownership keeps the host alive for a coroutine that outlives the session. The two flags
  // are copies from the moment of reading and must be read again after a wait.
  std::shared_ptr<AiHost> host;
  bool on = false;
  bool allow_for_session = false;
};

// Empty when the session is gone or the application can no longer be updated; callers treat both
// as AI Connect being off. The strong handle ends with this function, so no coroutine keeps the
// session alive across a wait.
std::optional<SessionView> read_view(const gui::WeakEntity<Session>& weak,
                                     const gui::AsyncApp& app) {
  std::optional<gui::Entity<Session>> entity = weak.upgrade();
  if (!entity) return std::nullopt;
  auto view = app.update([&](gui::App& a) {
    const Session& s = entity->read(a);
    return SessionView{s.host, s.on(), s.allow_for_session};
  });
  if (!view) return std::nullopt;
  return *view;
}

// Runs `f(Session&, Context&)` in an update of the session; false when it is gone.
template <class F>
bool update_session(const gui::WeakEntity<Session>& weak, const gui::AsyncApp& app, F f) {
  // Either update can fail, the application's or the session's. What f returns is dropped: true
  // says that it ran, not that it achieved something.
  auto done = app.update([&](gui::App& a) { return weak.update(a, f).has_value(); });
  return done && *done;
}

// The apply step: the continuation runs with a new reply, and its answer is the result.
gui::Task<ToolResult> apply_step(Continuation apply, bool changes, gui::WeakEntity<Session> session,
                                 gui::AsyncApp app) {
  // Read again here because the dialog may have been open for a while: if AI Connect was switched
  // off meanwhile, even an approved change is refused.
  std::optional<SessionView> view = read_view(session, app);
  if (!view || !view->on) co_return refusal(ToolErrorCode::Off, kOffMessage);
  // The application may have become busy since the first check. An open dialog counts as busy, the
  // approval's own included, so that one has to be closed before this step runs; a failed update
  // counts as busy too.
  if (changes && view->host) {
    auto busy = app.update([&](gui::App& a) { return application_busy(*view->host, a); });
    if (!busy || *busy) co_return refusal(ToolErrorCode::Busy, kBusyMessage);
  }
  // Turns the continuation's callback into something to await: the reply owns the sending end, and
  // whoever calls it, now or much later, wakes this coroutine.
  auto slot = gui::oneshot<ToolResult>();
  photo_app::library::SharedToolReply reply = pa::make_tool_reply(
      [tx = std::move(slot.first)](ToolResult result) mutable { tx.send(std::move(result)); });
  gui::OneshotReceiver<ToolResult> rx = std::move(slot.second);
  auto ran = app.update([&](gui::App& a) { apply(std::move(reply), a); });
  // If the update failed, the reply was not moved out and still holds the sender here. After this,
  // the continuation's side alone decides how long the sender lives.
  reply.reset();
  if (!ran) co_return refusal(ToolErrorCode::Off, kOffMessage);
  std::optional<ToolResult> result = co_await rx;
  // Nothing received means the reply was dropped unanswered. The caller still gets a result, so
  // the queue can move on.
  if (!result) co_return refusal(ToolErrorCode::Cancelled, kCancelledMessage);
  co_return std::move(*result);
}

// Moves the strings out of ask, which must not be read for them afterwards. The caller takes
// ask.apply separately.
ApprovalSummary summary_of(ToolRun::Ask& ask) {
  ApprovalSummary summary;
  summary.title = truncate_for_dialog(gui::SharedString(std::move(ask.title)));
  // Detail lines past the limit are left out, while every preview item is kept: the dialog draws
  // the first rows and needs the full number to say how many more there are.
  for (std::size_t i = 0; i < ask.lines.size() && i < kMaxDetailLines; ++i) {
    summary.lines.push_back(truncate_for_dialog(gui::SharedString(std::move(ask.lines[i]))));
  }
  for (std::string& item : ask.preview) {
    summary.preview.push_back(truncate_for_dialog(gui::SharedString(std::move(item))));
  }
  if (ask.document) summary.document = gui::SharedString(std::move(*ask.document));
  summary.undoable = ask.undoable;
  return summary;
}

// The approval step: true when the user approved; otherwise the refusal.
gui::Task<std::optional<ToolResult>> approval_step(ApprovalSummary summary, ToolKind kind,
                                                   std::string client,
                                                   gui::WeakEntity<Session> session,
                                                   gui::AsyncApp app) {
  std::optional<SessionView> view = read_view(session, app);
  if (!view || !view->host) co_return refusal(ToolErrorCode::Off, kOffMessage);
  // An empty optional means go ahead. An earlier yes for the whole session covers the Change kind
  // and no other, which is also the one kind whose dialog offers that button.
  if (kind == ToolKind::Change && view->allow_for_session) co_return std::nullopt;

  auto window = app.update([&](gui::App& a) { return view->host->main_window(a); });
  // The outer optional is empty when the application cannot be updated, the inner one when the
  // host has no main window. With nowhere to ask, the call is refused, not applied unasked.
  if (!window || !*window) co_return refusal(ToolErrorCode::Busy, kNoWindowMessage);
  const gui::AnyWindowHandle handle = **window;

  // Copies of the sender go to the dialog's buttons, its close handler and the timeout; the one
  // receiver stays in this coroutine.
  auto channel = answer_channel();
  AnswerSender answer = channel.first;
  gui::Receiver<ApprovalAnswer> answers = std::move(channel.second);
  auto opened = app.update([&](gui::App& a) {
    return handle.update(a, [&](gui::Window& w, gui::App& wa) {
      return open_approval_dialog(w, wa, std::move(summary), gui::SharedString(client), answer,
                                  kind == ToolKind::Change);
    });
  });
  // Two nested updates, so two ways to fail: the application's and the window's. Only past this
  // check may opened be dereferenced twice.
  if (!opened || !*opened) co_return refusal(ToolErrorCode::Busy, kNoWindowMessage);
  // Kept in the session while the question is open, so that code outside this coroutine can settle
  // it through answer_approval.
  PendingApproval pending{handle, answer, **opened};
  if (!update_session(session, app,
                      [&](Session& s, gui::Context<Session>&) { s.approval = pending; })) {
    co_return refusal(ToolErrorCode::Off, kOffMessage);
  }
  // Started after the dialog is open, so the user has the full time to answer. The task is held
  // here instead of being detached so that it can be dropped once an answer is in.
  std::optional<gui::Task<void>> timeout;
  (void)app.update([&](gui::App& a) {
    timeout.emplace(a.spawn([pending](gui::AsyncApp acx) mutable {
      return approval_timeout_task(std::move(pending), std::move(acx));
    }));
  });
  // Suspends until the first button press, close or timeout. Whatever the answer, the timeout is
  // dropped and the session's pending approval cleared before it is acted on, so neither outlives
  // its question.
  std::optional<ApprovalAnswer> got = co_await answers.recv();
  timeout.reset();
  (void)update_session(session, app,
                       [](Session& s, gui::Context<Session>&) { s.approval.reset(); });

  // A channel that ends without an answer counts as a no: nothing but an explicit Allow lets a
  // change through.
  const ApprovalAnswer given = got.value_or(ApprovalAnswer::Deny);
  switch (given) {
    case ApprovalAnswer::AllowOnce:
      co_return std::nullopt;
    // Later Change calls find the flag and skip the dialog. If the session is gone by now the flag
    // is lost and this call still passes here, but apply_step then refuses it as off.
    case ApprovalAnswer::AllowSession:
      (void)update_session(session, app, [](Session& s, gui::Context<Session>& cx) {
        s.allow_for_session = true;
        cx.notify();
      });
      co_return std::nullopt;
    case ApprovalAnswer::TimedOut:
      co_return refusal(ToolErrorCode::Expired, kExpiredMessage);
    case ApprovalAnswer::Deny:
      break;
  }
  co_return refusal(ToolErrorCode::Denied, kDeniedMessage);
}

}  // namespace

// Does nothing while a call is running or the queue is empty, so it can be called at any time,
// both after queueing a call and from finish_call.
void start_next_call(Session& session, gui::Context<Session>& cx) {
  if (session.busy || session.pending.empty()) return;
  PendingCall call = std::move(session.pending.front());
  session.pending.pop_front();
  // Set before the task is spawned, not inside it; otherwise a second start before the task's
  // first step would run two calls at once.
  session.busy = true;
  // The lambda is no coroutine itself: it passes the call on by value, so the coroutine's frame
  // owns it and does not depend on captures that die with the lambda. Detached, because nothing
  // waits for the task.
  cx.spawn([call = std::move(call)](gui::WeakEntity<Session> weak, gui::AsyncApp app) mutable {
      return serve_pending_call(std::move(call), std::move(weak), std::move(app));
    }).detach();
}

// Each outcome of the request, refusals included, arrives as a ToolResult, so one path logs it,
// answers and finishes. Leaving before finish_call would keep the session busy and stall the queue
// for good.
gui::Task<void> serve_pending_call(PendingCall call, gui::WeakEntity<Session> session,
                                   gui::AsyncApp app) {
  const std::string client = call.client;
  const std::string tool = call.tool;
  gui::Task<ToolResult> request =
      ai_request_approval(tool, std::move(call.args), client, session, app);
  ToolResult result = co_await std::move(request);
  if (result) {
    // The log gets the client, the tool and, on failure, the code's name, but neither the
    // arguments nor the error's message.
    base::log(base::LogLevel::Info, kLogTarget, fmt::format("AI Connect: {} ran {}", client, tool));
  } else {
    base::log(base::LogLevel::Info, kLogTarget,
              fmt::format("AI Connect: {} asked for {}: {}", client, tool,
                          log_name(result.error().code)));
  }
  // Comes after logging because the result is moved away here, and before finish_call so that this
  // caller has its answer before the next call starts.
  if (call.answer) call.answer(std::move(result));
  (void)update_session(session, app,
                       [](Session& s, gui::Context<Session>& cx) { finish_call(s, cx); });
}

// Looks the tool up, refuses early what cannot run, then follows the ToolRun through its states to
// a single result. Parameters are taken by value because the coroutine suspends and must own them.
gui::Task<ToolResult> ai_request_approval(std::string tool, base::json::Value args,
                                          std::string client, gui::WeakEntity<Session> session,
                                          gui::AsyncApp app) {
  std::optional<SessionView> view = read_view(session, app);
  if (!view || !view->host) co_return refusal(ToolErrorCode::Off, kOffMessage);
  // Points into the host's tool list and is used after the waits below, so that list has to stay
  // in place for the whole call.
  const Tool* found = nullptr;
  for (const Tool& entry : view->host->tool_list()) {
    if (entry.name == tool) {
      found = &entry;
      break;
    }
  }
  if (!found) co_return refusal(ToolErrorCode::UnknownTool, kUnknownToolMessage);
  // Everything but ReadOnly counts as a change, so a kind added later gets the busy checks without
  // an edit here.
  const bool changes = found->kind != ToolKind::ReadOnly;
  if (changes) {
    auto busy = app.update([&](gui::App& a) { return application_busy(*view->host, a); });
    if (!busy || *busy) co_return refusal(ToolErrorCode::Busy, kBusyMessage);
  }
  (void)update_session(session, app, [&](Session& s, gui::Context<Session>& cx) {
    // Set once the tool is known and not refused as busy, so those refusals show no activity.
    // finish_call clears it.
    s.activity = gui::SharedString(std::string(found->title));
    cx.notify();
  });
  auto first = app.update([&](gui::App& a) { return view->host->run(args, client, *found, a); });
  if (!first) co_return refusal(ToolErrorCode::Off, kOffMessage);
  ToolRun run = std::move(*first);
  // Ready and Apply end the call, Wait swaps in the next run and goes round again, and what is
  // left is Ask. A run that gives Wait, then Ask, takes two rounds, then the dialog, then
  // apply_step.
  for (;;) {
    if (auto* ready = std::get_if<ToolRun::Ready>(&run.value)) co_return std::move(ready->result);
    if (auto* wait = std::get_if<ToolRun::Wait>(&run.value)) {
      std::optional<std::shared_ptr<ToolRunBox>> next = co_await wait->next;
      // The wait can end with no box or with a null one; both mean that the tool gave up without a
      // result.
      if (!next || !*next) co_return refusal(ToolErrorCode::Cancelled, kCancelledMessage);
      ToolRun yielded = std::move((*next)->run);
      // Replaces the state that wait points into, so wait must not be used after this.
      run = std::move(yielded);
      continue;
    }
    // The tool wants no approval here, yet apply_step still checks that AI Connect is on and, for
    // a change, that the application is free.
    if (auto* apply = std::get_if<ToolRun::Apply>(&run.value)) {
      gui::Task<ToolResult> step = apply_step(std::move(apply->apply), changes, session, app);
      co_return co_await std::move(step);
    }
    // Ask is the one state expected here; std::get throws if the variant holds something else,
    // such as a state added without a branch above.
    auto& ask = std::get<ToolRun::Ask>(run.value);
    // Waits in this coroutine while the dialog is open. It runs after a yes and is destroyed
    // without running after a refusal.
    Continuation continuation = std::move(ask.apply);
    gui::Task<std::optional<ToolResult>> asking =
        approval_step(summary_of(ask), found->kind, client, session, app);
    std::optional<ToolResult> refused = co_await std::move(asking);
    if (refused) co_return std::move(*refused);
    gui::Task<ToolResult> step = apply_step(std::move(continuation), changes, session, app);
    co_return co_await std::move(step);
  }
}

// Frees the session and starts the next call, which closes the loop over the queue. busy has to be
// cleared first, or start_next_call would return at once.
void finish_call(Session& session, gui::Context<Session>& cx) {
  session.busy = false;
  session.activity.reset();
  cx.notify();
  start_next_call(session, cx);
}

gui::SharedString truncate_for_dialog(const gui::SharedString& text) {
  const std::string_view whole = text.view();
  std::string cut = photo_app::catalog::truncate_chars(whole, kMaxDialogChars);
  // Cutting can only shorten, so equal byte sizes mean that nothing was cut and the shared string
  // is returned as it is. Otherwise the ellipsis is added on top of the characters the limit
  // allows.
  if (cut.size() == whole.size()) return text;
  cut += "\u2026";
  return gui::SharedString(std::move(cut));
}

namespace {

// A button's handler: sends its answer and, when that was the first, closes the dialog.
ui::WindowAction answer_action(gui::WeakEntity<ApprovalView> view, ApprovalAnswer answer) {
  // Holds the view weakly, as the view's own elements carry this handler; a click that arrives
  // after the view is gone does nothing.
  return ui::window_action([view, answer](gui::Window& window, gui::App& app) {
    std::optional<gui::Entity<ApprovalView>> alive = view.upgrade();
    if (!alive) return;
    // The answer must go out before the dialog closes: the close handler sends Deny, which is
    // harmless only as a second answer. When send says no, another answer came first and the
    // dialog is not this handler's to close.
    if (!alive->read(app).answer.send(answer)) return;
    gui::widgets::close_dialog(window, app);
  });
}

// The text of a summary line, after its round 4 px dot: the text paints the dot 12 px before
// it and 7 px below its top, before itself. A dot of its own would be one layout node more,
// and a tool's summary lists a few lines.
class DottedText final : public gui::Element {
 public:
  DottedText(gui::SharedString text, gui::Hsla dot) : text_(std::move(text)), dot_(dot) {}

  // Only the text takes part in the layout. The dot lies outside the bounds reported here, so the
  // parent has to leave 12 px free on the left.
  gui::LayoutId request_layout(gui::Window& window, gui::App& app) override {
    return text_.request_layout(window, app);
  }
  void prepaint(gui::Bounds<gui::Pixels>, gui::Window& window, gui::App& app) override {
    text_.prepaint(window, app);
  }
  void paint(gui::Bounds<gui::Pixels> bounds, gui::Window& window, gui::App& app) override {
    // For text at x 100, y 50 the dot covers 88 to 92 across and 57 to 61 down. Its middle is 9 px
    // below the top, half of the 18 px line height that the dialog sets.
    const gui::Bounds<gui::Pixels> dot{{bounds.origin.x - 12, bounds.origin.y + 7}, {4, 4}};
    window.paint_quad(gui::PaintQuad{dot, {2, 2, 2, 2}, dot_, {}, gui::transparent_black()});
    text_.paint(window, app);
  }

 private:
  gui::AnyElement text_;
  gui::Hsla dot_;
};

// The dialog's element ids, made once: naming a dozen elements anew at every frame is a part
// worth saving of a frame this small.
struct DialogIds {
  gui::ElementId dialog{"ai-approval"}, title{"ai-approval-title"}, summary{"ai-approval-summary"},
      document{"ai-approval-document"}, lines{"ai-approval-lines"}, preview{"ai-approval-preview"},
      more{"ai-approval-more"}, undo{"ai-approval-undo"}, buttons{"ai-approval-buttons"},
      deny{"ai-deny"}, allow_session{"ai-allow-session"}, allow_once{"ai-allow-once"};
};
// Built on the first call and shared by every approval dialog from then on, so the ids are the
// same for each of them.
const DialogIds& dialog_ids() {
  static const DialogIds ids;
  return ids;
}

}  // namespace

// Builds the whole dialog anew at each frame, but takes the filled-in texts and the row ids from
// formatted, which is refreshed only when the language or the number of rows changes.
gui::AnyElement ApprovalView::render(gui::Window&, gui::Context<ApprovalView>& cx) {
  namespace button = ui::components::button;
  const ui::texts::AiConnectTexts& t = ui::texts::ai_connect_texts();
  const gui::widgets::Theme& theme = gui::widgets::Theme::global(cx);
  const gui::Hsla fg = theme.color("foreground");
  const gui::Hsla muted = theme.color("muted.foreground");
  const std::size_t shown = std::min(summary.preview.size(), kMaxPreviewRows);
  const DialogIds& ids = dialog_ids();
  // The address of the text table stands for the language. The summary and the client are not
  // compared, so they must stay as they were when the view was made, or the title, document and
  // count would go stale.
  if (formatted.language != &t) {
    formatted.language = &t;
    formatted.title = gui::SharedString(
        ui::texts::fill_placeholders(t.approval_title, {{"client", std::string(client.view())}}));
    if (summary.document) {
      formatted.document = gui::SharedString(ui::texts::fill_placeholders(
          t.approval_document, {{"name", std::string(summary.document->view())}}));
    }
    // The count is what the rows leave out: with a limit of 20, for instance, 23 items would give
    // 20 rows and a count of 3.
    if (summary.preview.size() > kMaxPreviewRows) {
      formatted.more = gui::SharedString(ui::texts::fill_placeholders(
          t.approval_more,
          {{"count", fmt::format("{}", summary.preview.size() - kMaxPreviewRows)}}));
    }
    formatted.undo_note = gui::SharedString(t.approval_undo_note);
    formatted.deny = gui::SharedString(t.dont_allow);
    formatted.allow_session = gui::SharedString(t.allow_session);
    formatted.allow_once = gui::SharedString(t.allow_once);
  }
  // Kept apart from the texts because ids depend on the number of rows, not on the language.
  if (formatted.item_ids.size() != shown) {
    formatted.item_ids.clear();
    for (std::size_t i = 0; i < shown; ++i) {
      formatted.item_ids.emplace_back(fmt::format("ai-approval-item-{}", i));
    }
  }

  // One column: the title, summary and document 4 px apart, each part after them 14 px below
  // the one before (its top margin), with no box around the first three.
  gui::Div content = gui::div()
                         .flex()
                         .flex_col()
                         .child(gui::div()
                                    .id(ids.title)
                                    .text_size(gui::px(15))
                                    .font_weight(600)
                                    .text_color(fg)
                                    .child(formatted.title))
                         .child(gui::div()
                                    .id(ids.summary)
                                    .mt(gui::px(4))
                                    .text_size(gui::px(13))
                                    .line_height(gui::px(18))
                                    .text_color(fg)
                                    .child(summary.title));
  // Builder calls consume the Div, so every part added later moves content out and assigns the
  // result back; without the assignment the part would be lost.
  if (summary.document) {
    content = std::move(content).child(gui::div()
                                           .id(ids.document)
                                           .mt(gui::px(4))
                                           .text_size(gui::px(12))
                                           .text_color(muted)
                                           .child(formatted.document));
  }

  if (!summary.lines.empty()) {
    // Each line is its dot and its text, the text in the style the column gives it.
    gui::Div lines = gui::div()
                         .id(ids.lines)
                         .flex()
                         .flex_col()
                         .mt(gui::px(14))
                         .pl(gui::px(48))
                         .gap(gui::px(6))
                         .text_size(gui::px(13))
                         .line_height(gui::px(18))
                         .text_color(fg);
    // The 12 px of padding on each row is the room in which DottedText paints its dot; the two
    // numbers have to change together.
    for (const gui::SharedString& line : summary.lines) {
      lines = std::move(lines).child(
          gui::div()
              .flex()
              .flex_row()
              .pl(gui::px(12))
              .child(gui::AnyElement(std::make_unique<DottedText>(line, muted))));
    }
    content = std::move(content).child(std::move(lines));
  }

  if (!summary.preview.empty()) {
    // With rows of one 16 px line and 4 px gaps, nine take 176 px and fit under the 180 px limit;
    // ten take 196 px and the box scrolls.
    gui::Div box = gui::div()
                       .id(ids.preview)
                       .flex()
                       .flex_col()
                       .mt(gui::px(14))
                       .ml(gui::px(48))
                       .max_h(gui::px(180))
                       .overflow_y_scroll()
                       .gap(gui::px(4));
    for (std::size_t i = 0; i < shown; ++i) {
      // Rows keep their height: the box scrolls rather than squeezing them.
      box = std::move(box).child(gui::div()
                                     .id(formatted.item_ids[i])
                                     .flex_shrink_0()
                                     .text_size(gui::px(12))
                                     .line_height(gui::px(16))
                                     .text_color(fg)
                                     .child(summary.preview[i]));
    }
    // The same condition as where formatted.more is filled, so the row never shows an empty text.
    // It sits inside the box and scrolls with the items.
    if (summary.preview.size() > kMaxPreviewRows) {
      box = std::move(box).child(gui::div()
                                     .id(ids.more)
                                     .flex_shrink_0()
                                     .text_size(gui::px(12))
                                     .text_color(muted)
                                     .child(formatted.more));
    }
    content = std::move(content).child(std::move(box));
  }

  if (summary.undoable) {
    content = std::move(content).child(gui::div()
                                           .id(ids.undo)
                                           .mt(gui::px(14))
                                           .pl(gui::px(48))
                                           .text_size(gui::px(12))
                                           .text_color(muted)
                                           .child(formatted.undo_note));
  }

  const gui::WeakEntity<ApprovalView> self = cx.weak_entity();
  gui::Div row =
      gui::div().id(ids.buttons).flex().flex_row().justify_end().gap(gui::px(8)).mt(gui::px(18));
  row = std::move(row).child(button::Button{.id = ids.deny,
                                            .label = formatted.deny,
                                            .variant = button::ButtonVariant::Ghost,
                                            .on_click = answer_action(self, ApprovalAnswer::Deny)});
  // Left out for the kinds that must be asked about every time; approval_step would not honour a
  // session-wide yes for them.
  if (offer_session) {
    row = std::move(row).child(
        button::Button{.id = ids.allow_session,
                       .label = formatted.allow_session,
                       .variant = button::ButtonVariant::Secondary,
                       .on_click = answer_action(self, ApprovalAnswer::AllowSession)});
  }
  row = std::move(row).child(
      button::Button{.id = ids.allow_once,
                     .label = formatted.allow_once,
                     .variant = button::ButtonVariant::Primary,
                     .on_click = answer_action(self, ApprovalAnswer::AllowOnce)});
  return std::move(content).id(ids.dialog).child(std::move(row));
}

// The dialog's builder owns the view and the caller gets a weak handle, which therefore tells
// whether the dialog still exists. The weak handle has to be taken before the view is moved into
// the builder.
gui::WeakEntity<ApprovalView> open_approval_dialog(gui::Window& window, gui::App& app,
                                                   ApprovalSummary summary,
                                                   gui::SharedString client, AnswerSender answer,
                                                   bool offer_session) {
  gui::Entity<ApprovalView> view = app.new_entity<ApprovalView>([&](gui::Context<ApprovalView>&) {
    return ApprovalView{std::move(summary), std::move(client), answer, offer_session, {}};
  });
  gui::WeakEntity<ApprovalView> weak = view.downgrade();
  gui::widgets::open_dialog(
      window, app,
      [view = std::move(view), answer](gui::widgets::Dialog dialog, gui::Window&, gui::App&) {
        // Leaves the buttons as the way to approve: there is no close button, a click on the
        // overlay does not close, and the ok handler sends no answer. Closing in some other way
        // sends Deny, which counts only if no answer came before.
        return std::move(dialog)
            .width(480)
            .close_button(false)
            .overlay_closable(false)
            .on_ok([](gui::Window&, gui::App&) { return false; })
            .on_close([answer](gui::Window&, gui::App&) { answer.send(ApprovalAnswer::Deny); })
            .child(view);
      });
  return weak;
}

// Settles an open approval from outside its buttons, as the timeout does. As in the button
// handler, the answer goes first and the closing second, so that the Deny sent on closing comes
// too late to count.
void answer_approval(const PendingApproval& pending, ApprovalAnswer answer, gui::App& app) {
  if (!pending.answer.send(answer)) return;
  // close_dialog is not told which dialog to close, so with this view gone it could take one that
  // has nothing to do with the approval.
  if (!pending.view.upgrade()) return;
  // A window gone meanwhile fails the update; only the answer counts then.
  (void)pending.window.update(
      app, [](gui::Window& window, gui::App& a) { gui::widgets::close_dialog(window, a); });
}

// Owns its copy of pending, as it sleeps long after its caller has moved on. The timer runs on the
// background executor, while the answer is given inside an application update; if the user was
// faster, answer_approval stops at the failed send.
gui::Task<void> approval_timeout_task(PendingApproval pending, gui::AsyncApp app) {
  gui::Task<void> wait = app.background_executor().timer(kApprovalTimeout);
  co_await std::move(wait);
  (void)app.update([&](gui::App& a) { answer_approval(pending, ApprovalAnswer::TimedOut, a); });
}

}  // namespace approval
}  // namespace shell::ai
