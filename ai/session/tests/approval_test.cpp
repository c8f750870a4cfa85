// The approval of assistant calls, driven as the user answers the dialog: clicks, keys and the
// virtual clock, with the application side faked.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <fmt/format.h>

#include "ai/session/approval.h"
#include "ai/session/tests/session_fixture.h"

namespace shell::ai::testing {
namespace {

using namespace std::chrono_literals;

// Each test makes a call and then follows it to its reply. `call` gives an index into `answers`:
// the slot stays empty while the call waits, then holds a ToolResult, which is either the tool's
// output or a ToolError. The tests therefore ask two things of a slot, whether there is an answer
// yet and whether that answer is a success.
class Approval : public SessionFixture {
 protected:
  Approval() {
    pretend_on();
    window();
  }
  bool shown(std::string_view id) { return window().find(id).has_value(); }
  // An element that is not drawn gives "(missing)" instead of an empty optional being
  // dereferenced, so a failed comparison names the cause.
  std::string text(std::string_view id) {
    auto e = window().find(id);
    return e ? e->text : std::string("(missing)");
  }
  // ASSERT_TRUE leaves only this helper, so after a missing button the calling test goes on with
  // its next line.
  void click(std::string_view id) {
    ASSERT_TRUE(window().click(id)) << id;
    draw();
  }
};

TEST_F(Approval, AllowOnceRunsTheChangeAndLogsIt) {
  const std::size_t first = call("tag_photos");
  ASSERT_TRUE(dialog_shown());
  EXPECT_EQ(text("ai-approval-title"), "Test Assistant wants to do this");
  EXPECT_TRUE(shown("ai-deny"));
  EXPECT_TRUE(shown("ai-allow-session"));
  EXPECT_TRUE(shown("ai-allow-once"));
  // The chip gets the tool's title, not its name, and has it already while the dialog waits for
  // the user.
  EXPECT_EQ(session.read(app()).activity,
            gui::SharedString("Rate, flag, label and keyword photos"));
  EXPECT_TRUE(host->applied.empty());

  click("ai-allow-once");
  EXPECT_FALSE(dialog_shown());
  EXPECT_EQ(host->applied, std::vector<std::string>{"tag_photos"});
  // The first test is for an answer, the second for success; the text may be read only when both
  // hold.
  ASSERT_TRUE(answers[first] && *answers[first]);
  EXPECT_EQ((*answers[first])->text, "done");
  EXPECT_TRUE(log.has("AI Connect: Test Assistant ran tag_photos"));
  // The session must be idle again after the call. The last check separates the two allowing
  // buttons: Allow Once leaves no allowance behind.
  const Session& s = session.read(app());
  EXPECT_FALSE(s.busy);
  EXPECT_FALSE(s.activity.has_value());
  EXPECT_FALSE(s.approval.has_value());
  EXPECT_FALSE(s.allow_for_session);
}

TEST_F(Approval, TheSessionAllowanceCoversChangesButNotExports) {
  call("tag_photos");
  click("ai-allow-session");
  EXPECT_TRUE(session.read(app()).allow_for_session);

  // A different tool from the one that was approved, so the allowance is seen to belong to the
  // session and not to a single tool.
  const std::size_t second = call("adjust");
  EXPECT_FALSE(dialog_shown());
  EXPECT_EQ(host->applied, (std::vector<std::string>{"tag_photos", "adjust"}));
  EXPECT_TRUE(answers[second] && *answers[second]);

  // An export asks in spite of the allowance, and its dialog has no session button, so an
  // allowance cannot be given from it either.
  const std::size_t exported = call("export_photos");
  ASSERT_TRUE(dialog_shown());
  EXPECT_TRUE(shown("ai-deny"));
  EXPECT_FALSE(shown("ai-allow-session"));
  EXPECT_TRUE(shown("ai-allow-once"));
  click("ai-deny");
  EXPECT_EQ(code(exported), ToolErrorCode::Denied);
  EXPECT_EQ(answers[exported]->error().message, "The user did not allow this.");
  EXPECT_TRUE(log.has("AI Connect: Test Assistant asked for export_photos: Denied"));
}

TEST_F(Approval, EscapeDeniesEnterDoesNothing) {
  const std::size_t first = call("tag_photos");
  // Enter must not count as consent: the dialog stays and the call is still unanswered.
  ASSERT_TRUE(window().keystrokes("enter"));
  draw();
  EXPECT_TRUE(dialog_shown());
  EXPECT_FALSE(answers[first].has_value());
  ASSERT_TRUE(window().keystrokes("escape"));
  draw();
  EXPECT_FALSE(dialog_shown());
  // Escape is a refusal by the user, so the assistant reads Denied and not Cancelled.
  EXPECT_EQ(code(first), ToolErrorCode::Denied);
  EXPECT_TRUE(host->applied.empty());
}

TEST_F(Approval, NoAnswerIn120SecondsExpiresAndALateClickChangesNothing) {
  const std::size_t first = call("tag_photos");
  // One second short of the limit. The single second added below makes exactly 120, at which the
  // dialog must already be gone.
  cx.advance_clock(119s);
  draw();
  EXPECT_TRUE(dialog_shown());
  EXPECT_FALSE(answers[first].has_value());
  // A late click: the button handler of a view that is about to go; the first answer wins.
  session.update(app(),
                 [](Session& s, gui::Context<Session>&) { ASSERT_TRUE(s.approval.has_value()); });
  // Copied while the dialog is up, because the session gives up its own record when the dialog
  // ends. The copied sender shares the channel with the dialog's, so sending through it equals a
  // click on the old button.
  const PendingApproval pending = *session.read(app()).approval;
  cx.advance_clock(1s);
  draw();
  EXPECT_FALSE(dialog_shown());
  EXPECT_EQ(code(first), ToolErrorCode::Expired);
  EXPECT_EQ(answers[first]->error().message,
            "Nobody answered in the app in time, so nothing was changed.");
  // send returns false once an answer was accepted or the receiver has stopped waiting, so this
  // consent cannot start the change.
  EXPECT_FALSE(pending.answer.send(ApprovalAnswer::AllowOnce));
  draw();
  EXPECT_TRUE(host->applied.empty());
}

TEST_F(Approval, TurningOffWhileShownDeniesTheCallAndAnswersTheQueueOff) {
  const std::size_t first = call("tag_photos");
  // Waits behind the first call, whose dialog is still open, and so never gets a dialog of its
  // own.
  const std::size_t queued = call("adjust");
  ASSERT_TRUE(dialog_shown());
  session.update(app(), [](Session& s, gui::Context<Session>& c) { turn_off_bridge(s, c); });
  draw();
  EXPECT_FALSE(dialog_shown());
  // The codes differ by how far each call had come: the one being shown is denied through its
  // dialog, the one still queued is answered Off.
  EXPECT_EQ(code(first), ToolErrorCode::Denied);
  EXPECT_EQ(code(queued), ToolErrorCode::Off);
  EXPECT_TRUE(host->applied.empty());
}

TEST_F(Approval, ADialogOfTheMainWindowRefusesChangesButNotReading) {
  // Uses the dialog layer itself and leaves `host->busy` alone, as the flow has to notice such
  // dialogs without the host's help.
  app().update([&](gui::App& a) {
    gui::widgets::open_dialog(*cx.window(window().handle().window_id()), a,
                              [](gui::widgets::Dialog d, gui::Window&, gui::App&) {
                                return std::move(d).child("Export");
                              });
  });
  // Refused at once with Busy, not kept in the queue until the other dialog closes.
  const std::size_t change = call("tag_photos");
  EXPECT_EQ(code(change), ToolErrorCode::Busy);
  EXPECT_EQ(answers[change]->error().message,
            "The app is waiting for the user in another window. Ask them to finish or close it, "
            "then try again.");
  EXPECT_FALSE(shown("ai-approval"));
  const std::size_t read = call("app_status");
  ASSERT_TRUE(answers[read] && *answers[read]);
  EXPECT_EQ((*answers[read])->text, "read");
}

TEST_F(Approval, RefusalsBeforeAnyDialog) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* tool;
    ToolErrorCode code;
    const char* message;
  };
  // "Tag_Photos" differs from the real name only in its capitals, so names have to match exactly.
  // The two Busy cases share a code and are told apart by their message.
  const Case cases[] = {
      {"unknown tool, letter case differs", [] {}, "Tag_Photos", ToolErrorCode::UnknownTool,
       "There is no tool of that name."},
      {"the application waits for the user", [this] { host->busy = true; }, "adjust",
       ToolErrorCode::Busy,
       "The app is waiting for the user in another window. Ask them to finish or close it, then "
       "try again."},
      {"no main window", [this] { host->window.reset(); }, "adjust", ToolErrorCode::Busy,
       "The app has no window open to ask the user in."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    const std::size_t i = call(c.tool);
    EXPECT_EQ(code(i), c.code);
    EXPECT_EQ(answers[i]->error().message, c.message);
    // Only the busy flag is put back. The removed window stays removed, so that case has to remain
    // the last in the table.
    host->busy = false;
  }
  EXPECT_TRUE(host->applied.empty());
}

TEST_F(Approval, WaitAndApplyRunsWithoutADialogAndADroppedReplyIsCancelled) {
  // Holds the sender of the latest Wait, where the test can reach it. Each run replaces it, and a
  // sender dropped without a value means "cancelled", so the first must have sent before the
  // second call runs.
  auto slot = std::make_shared<std::optional<gui::OneshotSender<std::shared_ptr<ToolRunBox>>>>();
  host->respond = [&](const Tool&) -> ToolRun {
    auto [tx, rx] = gui::oneshot<std::shared_ptr<ToolRunBox>>();
    slot->emplace(std::move(tx));
    return ToolRun::Wait{std::move(rx)};
  };
  const std::size_t waited = call("tag_photos");
  EXPECT_FALSE(answers[waited].has_value());
  const std::size_t queued = call("adjust");
  EXPECT_EQ(host->runs, 1) << "the second call waits for the first";
  (**slot).send(std::make_shared<ToolRunBox>(
      ToolRunBox{ToolRun::Apply{[this](photo_app::library::SharedToolReply reply, gui::App&) {
        host->applied.push_back("applied");
        reply->send(photo_app::library::ToolOutput{"applied at once"});
      }}}));
  draw();
  // Apply needs no consent: no allowance was given in this test, and still no dialog appears.
  EXPECT_FALSE(dialog_shown());
  ASSERT_TRUE(answers[waited] && *answers[waited]);
  EXPECT_EQ((*answers[waited])->text, "applied at once");

  // The second call's Wait: an Apply whose continuation drops its reply.
  EXPECT_EQ(host->runs, 2);
  (**slot).send(std::make_shared<ToolRunBox>(
      ToolRunBox{ToolRun::Apply{[](photo_app::library::SharedToolReply, gui::App&) {}}}));
  draw();
  EXPECT_EQ(code(queued), ToolErrorCode::Cancelled);
  EXPECT_EQ(answers[queued]->error().message, "The user closed it without finishing.");
}

TEST_F(Approval, AskEveryTimeBringsTheDialogBack) {
  call("tag_photos");
  click("ai-allow-session");
  call("adjust");
  EXPECT_FALSE(dialog_shown());
  // The allowance is looked at anew for each call: the same tool that just ran unasked now brings
  // up the dialog.
  session.update(app(), [](Session& s, gui::Context<Session>&) { s.allow_for_session = false; });
  call("adjust");
  EXPECT_TRUE(dialog_shown());
}

TEST_F(Approval, TheDialogShowsWhatItIsGiven) {
  struct Case {
    const char* name;
    std::size_t lines;
    std::size_t previews;
    std::size_t title_chars;
    bool document;
    std::size_t rows_shown;
    const char* more;  // nullptr: no "more" row
    std::size_t lines_shown;
  };
  // The limits are 8 lines, 12 previews and 200 title characters, each tried beyond its edge. Only
  // previews get a "more" row, which counts the rest: 100 - 12 gives "and 88 more", while the
  // ninth line is dropped without a word.
  const Case cases[] = {
      {"9 lines", 9, 0, 20, true, 0, nullptr, 8},
      {"12 previews", 0, 12, 200, false, 12, nullptr, 0},
      {"13 previews", 1, 13, 201, true, 12, "and 1 more", 1},
      {"100 previews", 0, 100, 20, false, 12, "and 88 more", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host->respond = [&](const Tool& tool) -> ToolRun {
      // Begins with the host's usual request and replaces only what the case varies, so the
      // document's name and the undo note come from there.
      ToolRun::Ask a = host->ask(std::string(tool.name));
      a.title = std::string(c.title_chars, 'x');
      a.lines.clear();
      for (std::size_t i = 0; i < c.lines; ++i) a.lines.push_back(fmt::format("line {}", i));
      a.preview.clear();
      for (std::size_t i = 0; i < c.previews; ++i) a.preview.push_back(fmt::format("p{}.jpg", i));
      if (!c.document) a.document.reset();
      return a;
    };
    call("tag_photos");
    ASSERT_TRUE(dialog_shown());
    const std::string title = text("ai-approval-summary");
    if (c.title_chars <= 200) {
      EXPECT_EQ(title, std::string(c.title_chars, 'x'));
    } else {
      // The ellipsis is added after the 200 kept characters and does not count towards them.
      EXPECT_EQ(title, std::string(200, 'x') + "\u2026");
    }
    EXPECT_EQ(shown("ai-approval-document"), c.document);
    if (c.document) {
      EXPECT_EQ(text("ai-approval-document"), "Document: Holiday");
    }
    EXPECT_EQ(shown("ai-approval-lines"), c.lines_shown > 0);
    if (c.lines_shown > 0) {
      const std::string lines = text("ai-approval-lines");
      EXPECT_NE(lines.find(fmt::format("line {}", c.lines_shown - 1)), std::string::npos);
      EXPECT_EQ(lines.find(fmt::format("line {}", c.lines_shown)), std::string::npos);
    }
    EXPECT_EQ(shown("ai-approval-preview"), c.previews > 0);
    // Goes up to index 12, the first row past the limit, so a thirteenth row would be noticed.
    for (std::size_t i = 0; i < 13; ++i) {
      EXPECT_EQ(shown(fmt::format("ai-approval-item-{}", i)), i < c.rows_shown) << i;
    }
    EXPECT_EQ(shown("ai-approval-more"), c.more != nullptr);
    if (c.more) {
      EXPECT_EQ(text("ai-approval-more"), c.more);
    }
    EXPECT_TRUE(shown("ai-approval-undo"));
    // Ends this case's call; with its dialog still open, the next case's call would only be
    // queued.
    click("ai-deny");
  }
}

TEST_F(Approval, ALanguageChangeShowsOnTheNextFrame) {
  call("tag_photos");
  EXPECT_EQ(text("ai-allow-once"), "Allow Once");
  ui::texts::set_current_language(1);
  // The open dialog is drawn again, not opened again, so its texts must be looked up while
  // drawing.
  window().update(
      [](gui::widgets::Root&, gui::Window& w, gui::Context<gui::widgets::Root>&) { w.refresh(); });
  draw();
  EXPECT_EQ(text("ai-allow-once"), "Einmal erlauben");
  EXPECT_EQ(text("ai-approval-title"), "Test Assistant möchte Folgendes tun");
  // The language is not part of the session or the app, so it would carry over into later tests.
  ui::texts::set_current_language(0);
  click("ai-deny");
}

TEST(ApprovalTexts, CutsAfter200Characters) {
  EXPECT_EQ(approval::truncate_for_dialog(gui::SharedString(std::string(200, 'a'))).view(),
            std::string(200, 'a'));
  // Each é takes two bytes in UTF-8, so this is 201 characters in 203 bytes. Counting characters
  // keeps 199 a's and one whole é; a cut at byte 200 would split that é in half.
  const std::string long_text = std::string(199, 'a') + "\u00e9\u00e9";  // 201 characters
  EXPECT_EQ(approval::truncate_for_dialog(gui::SharedString(long_text)).view(),
            std::string(199, 'a') + "\u00e9\u2026");
}

}  // namespace
}  // namespace shell::ai::testing
