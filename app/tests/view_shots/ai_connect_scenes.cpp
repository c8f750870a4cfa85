// AI Connect in the main window: the approval dialog of a change with detail lines and 100
// preview items, and the AI Connect page's three blocks. Each is shown above the library
// view and closed again once its shot is checked, so that the next scene starts without it.
#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

#include "ai/session/approval.h"
#include "ai/session/page.h"
#include "app/tests/view_shots/scenes.h"
#include "gui/div.h"
#include "gui/widgets/root.h"

namespace photo_app::view_shots {
namespace {

// Where the scene's dialog is, to close it after the check.
struct Shown {
  // Async handle taken from the context in prepare, whose own reference can't be kept until the
  // check runs.
  gui::AsyncApp app;
  gui::AnyWindowHandle window;
};
// One slot shared by both scenes, built on first use. It can hold a single dialog, so a scene must
// empty it through close_shown before the next one fills it.
std::optional<Shown>& shown() {
  static std::optional<Shown> value;
  return value;
}
void close_shown() {
  if (!shown()) return;
  // Copied because the reset on the next line destroys the stored value. Emptying the slot before
  // the update means a second call does nothing, even if the update fails; the results of both
  // updates are ignored, so a window that has already gone isn't reported.
  const Shown s = *shown();
  shown().reset();
  (void)s.app.update([&](gui::App& a) {
    (void)s.window.update(a, [](gui::Window& w, gui::App& wa) {
      // The dialog may have been closed by other means since prepare, so closing depends on one
      // still being active.
      if (gui::widgets::has_active_dialog(w, wa)) gui::widgets::close_dialog(w, wa);
    });
  });
}

// Adds a failure if the button is missing or its fill is not the accent colour. The sample lies 3
// px in from the left edge at half height, away from the label and the corners. It returns early
// on a missing button because the position is read from it.
void expect_accent_button(const Shot& shot, const std::string& id,
                          std::vector<std::string>& failures) {
  const auto button = shot.find(id);
  if (!button) {
    failures.push_back("no " + id);
    return;
  }
  shot.expect_colour(button->origin.x + 3, button->origin.y + button->size.height / 2,
                     shot.palette.accent, id + "'s accent background", failures, 24);
}

// Prepare opens the dialog and fills the slot, wait_for names the elements the shot needs, and
// check measures the shot and then empties the slot.
const SceneRegistration approval{Scene{
    .name = "ai-approval",
    .prepare =
        [](editor::Editor&, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary&) {
          shell::ai::ApprovalSummary summary;
          summary.title = "Rate, flag, label and keyword photos";
          summary.lines = {gui::SharedString("Photos: 100"), gui::SharedString("Rating: 4 stars"),
                           gui::SharedString("Keywords: beach, summer")};
          // Counts from 1 to 100 to match the "Photos: 100" line, giving beach-1.jpg to
          // beach-100.jpg, far more than the preview shows as rows.
          for (int i = 1; i <= 100; ++i) {
            summary.preview.emplace_back(fmt::format("beach-{}.jpg", i));
          }
          summary.document = gui::SharedString("Shots");
          summary.undoable = true;
          // Only the first half goes to the dialog. The pair ends with this function and nothing
          // here reads an answer, since the scene looks at the dialog without pressing its
          // buttons.
          auto channel = shell::ai::answer_channel();
          shell::ai::approval::open_approval_dialog(
              window, cx, std::move(summary), gui::SharedString("Claude"), channel.first, true);
          shown() = Shown{cx.to_async(), window.handle()};
        },
    .wait_for = {"ai-approval", "ai-approval-preview", "ai-approval-more", "ai-allow-once"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          const auto view = shot.find("ai-approval");
          if (!view) {
            // Widths from 380 to 480 px pass, both ends included.
            failures.push_back("no approval dialog");
          } else if (view->size.width > 480 || view->size.width < 380) {
            failures.push_back(fmt::format("the dialog's content is {} px wide", view->size.width));
          }
          const auto preview = shot.find("ai-approval-preview");
          // Half a pixel of slack allows for fractional layout: 180.4 passes and 181 fails.
          if (preview && preview->size.height > 180.5f) {
            failures.push_back("the preview box is taller than 180 px");
          }
          // Row ids count from 0, so the twelve allowed rows are 0 to 11 and an id of 12 would be
          // one too many.
          if (shot.find("ai-approval-item-12")) failures.push_back("a 13th preview row");
          expect_accent_button(shot, "ai-allow-once", failures);
          const auto deny = shot.find("ai-deny");
          const auto session = shot.find("ai-allow-session");
          const auto once = shot.find("ai-allow-once");
          // The missing-button tests come first so that no empty result is dereferenced. The order
          // is then judged by left edges, and two buttons starting at the same x fail too.
          if (!deny || !session || !once || !(deny->origin.x < session->origin.x) ||
              !(session->origin.x < once->origin.x)) {
            failures.push_back("the buttons are not Don't Allow, Allow for This Session, Once");
          }
          // Reached even when checks above fail, as they record failures without returning. An
          // early return added before it would leave the dialog open over the next scene.
          close_shown();
        }}};

const SceneRegistration page{Scene{
    .name = "ai-connect-page",
    .prepare =
        [](editor::Editor&, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary&) {
          // The blocks come from the page's own render function; the div around them exists to
          // stack them and to carry the id by which the check finds their common bounds.
          gui::widgets::open_dialog(
              window, cx, [](gui::widgets::Dialog dialog, gui::Window& w, gui::App& a) {
                return std::move(dialog)
                    .width(640)
                    .title("AI Connect")
                    .child(gui::div()
                               .id("ai-connect-page")
                               .flex()
                               .flex_col()
                               .gap(gui::px(16))
                               .children(shell::ai::page::render_ai_connect_page(w, a)));
              });
          shown() = Shown{cx.to_async(), window.handle()};
        },
    .wait_for = {"ai-connect-page", "ai-connect-session", "ai-connect-status", "ai-copy-settings"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          // Inside this lambda the name means the found element and hides the registration of the
          // same name.
          const auto page = shot.find("ai-connect-page");
          if (!page) {
            failures.push_back("no AI Connect page");
          } else {
            // The blocks are drawn on the theme's background inside their borders.
            shot.expect_colour(page->origin.x + 20, page->origin.y + page->size.height - 12,
                               shot.palette.background, "the last block's background", failures,
                               12);
          }
          if (!shot.find("ai-connect-status")) failures.push_back("no status line");
          close_shown();
        }}};

}  // namespace
}  // namespace photo_app::view_shots
