// How the session carries each queued call to its answer, one at a time and oldest first: it
// finds the tool, refuses a change while the main window waits for the user, lets the
// application run the call, asks the user in the approval dialog when the application wants
// approval (120 s at most), runs the approved change, logs the outcome once and answers the
// assistant. Also the dialog itself. UI thread only; the dialog's answer channel is the only
// thing shared with other threads.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/session/session.h"
#include "gui/element.h"
#include "gui/shared_string.h"

namespace gui {
class Window;
}

namespace ui::texts {
struct AiConnectTexts;
}

namespace shell::ai {

// How long the dialog waits for the user.
inline constexpr std::chrono::seconds kApprovalTimeout{120};
// Detail lines the dialog keeps, preview items it lists, characters of a shown text.
inline constexpr std::size_t kMaxDetailLines = 8;
inline constexpr std::size_t kMaxPreviewRows = 12;
inline constexpr std::size_t kMaxDialogChars = 200;

// The name a code has in the log: "Off", "UnknownTool", "Denied", ...
std::string_view log_name(ToolErrorCode code) noexcept;

namespace approval {

// Starts the oldest queued call unless one is in hand. Inside an update of the session.
void start_next_call(Session& session, gui::Context<Session>& cx);
// Carries one call to its answer; a UI-thread task nobody awaits.
gui::Task<void> serve_pending_call(PendingCall call, gui::WeakEntity<Session> session,
                                   gui::AsyncApp app);
// The checks, the application's run, the approval and the apply step; yields the result.
gui::Task<ToolResult> ai_request_approval(std::string tool, base::json::Value args,
                                          std::string client, gui::WeakEntity<Session> session,
                                          gui::AsyncApp app);
// The end of a call: clears busy and activity, notifies and starts the next call.
void finish_call(Session& session, gui::Context<Session>& cx);

// The first 200 characters and "…" for a longer text; a shorter one unchanged.
gui::SharedString truncate_for_dialog(const gui::SharedString& text);

// The dialog's content.
struct ApprovalView {
  ApprovalSummary summary;
  gui::SharedString client;
  AnswerSender answer;
  bool offer_session = false;
  // What the view formats from the summary, kept from one frame to the next: the texts as the
  // language they were filled in gave them (again when it changes), the preview rows' ids.
  struct Formatted {
    const ui::texts::AiConnectTexts* language = nullptr;
    gui::SharedString title;
    gui::SharedString document;
    gui::SharedString more;
    gui::SharedString undo_note, deny, allow_session, allow_once;
    std::vector<gui::ElementId> item_ids;
  };
  Formatted formatted;

  gui::AnyElement render(gui::Window& window, gui::Context<ApprovalView>& cx);
};

// Opens the dialog in `window` (which must have the component library's root); the returned
// handle is the view's.
gui::WeakEntity<ApprovalView> open_approval_dialog(gui::Window& window, gui::App& app,
                                                   ApprovalSummary summary,
                                                   gui::SharedString client, AnswerSender answer,
                                                   bool offer_session);
// Sends `answer` for the dialog; when it is the first answer, closes the dialog when the view
// and its window still exist.
void answer_approval(const PendingApproval& pending, ApprovalAnswer answer, gui::App& app);
// 120 s on the framework's timer, then answers TimedOut.
gui::Task<void> approval_timeout_task(PendingApproval pending, gui::AsyncApp app);

}  // namespace approval
}  // namespace shell::ai
