// AI Connect in the running photo application: an assistant's tag_photos call reaches the
// main window's approval dialog, and what the user answers is what the catalogue holds.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "ai/session/approval.h"
#include "ai/session/session.h"
#include "app/tests/window_fixture.h"
#include "base/json/value.h"
#include "base/tests/run_tool.h"
#include "catalog/catalog.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/root.h"
#include "shell/ui/actions.h"
#include "shell/ui/settings/ai_connect_hook.h"

namespace photo_app {
namespace {

using testing::TempHome;
namespace fs = std::filesystem;

// Asks a separate sqlite3 process, so an expectation sees what the catalogue file holds, not what
// the application has in memory. A failed run gives a text that equals no expected rating, so the
// comparison fails and shows it.
std::string sqlite3_cli(const fs::path& db, const std::string& sql) {
  std::optional<std::string> out = base::testing::run_tool({"sqlite3", db.string(), sql});
  if (!out) return "sqlite3 failed";
  while (!out->empty() && out->back() == '\n') out->pop_back();
  return *out;
}

// Queues `tool` as the endpoint queues a call; its answer lands in `answer`.
void call(gui::TestAppContext& cx, std::string tool, base::json::Value args,
          std::optional<shell::ai::ToolResult>& answer) {
  auto session = shell::ai::session(cx.app());
  // A failed ASSERT leaves only this helper. The test then goes on, and stops where it looks for
  // the approval dialog.
  ASSERT_TRUE(session);
  session->update(cx.app(), [&](shell::ai::Session& s, gui::Context<shell::ai::Session>& scx) {
    // The callback holds a reference to the caller's optional, so that optional must still exist
    // when the answer comes, which may be long after this function returns.
    s.pending.push_back(
        shell::ai::PendingCall{std::move(tool), std::move(args), "Claude",
                               [&answer](shell::ai::ToolResult r) { answer = std::move(r); }});
    shell::ai::approval::start_next_call(s, scx);
  });
  // On return `answer` is normally still empty: the call is waiting for a click in the dialog.
  cx.run_until_parked();
}

// Sends the same call twice, denied and then allowed, with a different rating each time, so the
// stored number tells which call wrote it: 2 must never appear, 4 must.
TEST(AiConnect, TagPhotosAsksInTheMainWindowAndTheAnswerDecides) {
  TempHome home;
  home.use_private_runtime_dir();
  const testing::HolidayLibrary lib = testing::make_holiday_library(home);
  gui::TestAppContext cx(app_asset_source());
  ASSERT_TRUE(testing::start_application(cx));
  auto w = testing::main_window(cx);
  // The menu's toggle turns AI Connect on.
  w.dispatch_action(gui::BoxedAction(shell::ToggleAiConnect{}));
  // call() needs this session, so the toggle has to come before the first call.
  ASSERT_TRUE(shell::ai::read_session(cx.app()));

  const fs::path db = lib.folder / catalog::catalog_file_name;
  const std::string rating_sql =
      "SELECT rating FROM photos WHERE id = " + std::to_string(lib.ids[0]);
  // The starting value matters: the "0" read after the denial proves something only if the rating
  // was 0 before.
  ASSERT_EQ(sqlite3_cli(db, rating_sql), "0");
  auto args_with = [&](int rating) {
    base::json::Object args;
    args.insert("ids", base::json::Value(base::json::Array{base::json::Value(lib.ids[0])}));
    args.insert("rating", base::json::Value(rating));
    return base::json::Value(std::move(args));
  };

  std::optional<shell::ai::ToolResult> denied;
  call(cx, "tag_photos", args_with(2), denied);
  w.draw();
  ASSERT_TRUE(w.find("ai-approval"));
  EXPECT_EQ(w.find("ai-approval-title")->text, "Claude wants to do this");
  ASSERT_TRUE(w.click("ai-deny"));
  cx.run_until_parked();
  // Two layers: the optional says that an answer came, the result inside it says that the answer
  // is an error.
  ASSERT_TRUE(denied && !*denied);
  EXPECT_EQ(denied->error().message, "The user did not allow this.");
  EXPECT_EQ(sqlite3_cli(db, rating_sql), "0");

  std::optional<shell::ai::ToolResult> allowed;
  call(cx, "tag_photos", args_with(4), allowed);
  w.draw();
  ASSERT_TRUE(w.find("ai-allow-once"));
  ASSERT_TRUE(w.click("ai-allow-once"));
  // Allowing starts real work, so this waits for the answer itself, up to 20 seconds, before the
  // catalogue is read.
  ASSERT_TRUE(cx.run_until([&] { return allowed.has_value(); }, std::chrono::seconds(20)));
  ASSERT_TRUE(*allowed) << allowed->error().message;
  EXPECT_EQ(sqlite3_cli(db, rating_sql), "4");
  w.draw();
  EXPECT_FALSE(w.find("ai-approval"));

  // The settings window's way in: the page's three blocks, the session, its changes.
  EXPECT_TRUE(shell::settings::ai_connect_has_session(cx.app()));
  int changes = 0;
  // Keep `observed` in scope until the last check: the subscription is held by it, and the
  // callback writes to the local counter.
  std::optional<gui::Subscription> observed =
      shell::settings::observe_ai_connect(cx.app(), [&](gui::App&) { ++changes; });
  ASSERT_TRUE(observed);
  (void)w.update([&](gui::widgets::Root&, gui::Window& window, gui::Context<gui::widgets::Root>&) {
    EXPECT_EQ(shell::settings::ai_connect_page_blocks(window, cx.app()).size(), 3u);
  });

  // The menu's toggle turns it off again.
  w.dispatch_action(gui::BoxedAction(shell::ToggleAiConnect{}));
  EXPECT_FALSE(shell::ai::read_session(cx.app()));
  cx.run_until_parked();
  // At least one notice is asked for, not an exact number, so several notices for one toggle also
  // pass.
  EXPECT_GE(changes, 1);
}

}  // namespace
}  // namespace photo_app
