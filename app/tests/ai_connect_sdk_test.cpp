// The official MCP client drives this test program's bridge mode against the real session,
// tools and approval dialog of the application running in the test: Allow Once changes the
// rating, Don't Allow answers the assistant with an error.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "ai/session/session.h"
#include "app/tests/window_fixture.h"
#include "base/json/parse.h"
#include "base/json/write.h"
#include "base/tests/run_tool.h"
#include "catalog/catalog.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/root.h"
#include "shell/ui/actions.h"

namespace photo_app {
namespace {

using namespace std::chrono_literals;
using testing::TempHome;
namespace fs = std::filesystem;
namespace json = base::json;

// An unset variable becomes an empty string, since std::string must not be built from null. The
// test takes empty as a reason to skip.
std::string sdk_folder() {
  const char* folder = std::getenv("ZV_MCP_SDK");
  return folder != nullptr ? folder : "";
}

// Trailing newlines are stripped so that a printed "4\n" compares equal to "4". A failed run
// returns a text that cannot equal a rating, so the caller's check fails visibly.
std::string sqlite3_cli(const fs::path& db, const std::string& sql) {
  std::optional<std::string> out = base::testing::run_tool({"sqlite3", db.string(), sql});
  if (!out) return "sqlite3 failed";
  while (!out->empty() && out->back() == '\n') out->pop_back();
  return *out;
}

// The first text of a tool result's content.
std::string result_text(const json::Object& result) {
  // A missing, empty or wrongly typed part gives "", so a malformed result fails the text
  // comparison instead of crashing.
  const json::Value* content = result.find("content");
  if (!content || !content->is_array() || content->as_array().empty()) return "";
  const json::Value& first = content->as_array().front();
  const json::Value* text = first.is_object() ? first.as_object().find("text") : nullptr;
  return text && text->is_string() ? text->as_string() : "";
}
// An absent or non-boolean flag counts as success.
bool is_error(const json::Object& result) {
  const json::Value* flag = result.find("isError");
  return flag && flag->is_bool() && flag->as_bool();
}

TEST(AiConnectSdk, AllowOnceChangesTheRatingAndDontAllowIsAnError) {
  if (sdk_folder().empty() || !base::testing::have_tool("node") ||
      !fs::exists(fs::path(sdk_folder()) / "node_modules" / "@modelcontextprotocol" / "sdk")) {
    GTEST_SKIP() << "the MCP SDK or node is not installed";
  }
  // Declared first, so it is destroyed after the library, the application context and the window
  // that are set up below.
  TempHome home;
  home.use_private_runtime_dir();
  const testing::HolidayLibrary lib = testing::make_holiday_library(home);
  gui::TestAppContext cx(app_asset_source());
  ASSERT_TRUE(testing::start_application(cx));
  auto w = testing::main_window(cx);
  w.dispatch_action(gui::BoxedAction(shell::ToggleAiConnect{}));
  ASSERT_TRUE(shell::ai::read_session(cx.app()));

  json::Object env;
  // The client gets these values as JSON on its command line. All four must be set by now, because
  // each getenv result goes straight into a std::string.
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
    env.insert(name, json::Value(std::string(std::getenv(name))));
  }
  std::string env_text;
  json::append_compact(env_text, json::Value(std::move(env)));
  using base::testing::shell_quote;
  // The executable link is resolved here because /proc/self/exe would name a different process
  // inside the child. Quoting keeps the JSON, with its own quotes and braces, a single shell
  // argument.
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY node " +
      shell_quote(std::string(ZV_SOURCE_DIR) + "/app/tests/ai_connect_sdk_client.cjs") + " " +
      shell_quote(sdk_folder()) + " " + shell_quote(fs::read_symlink("/proc/self/exe").string()) +
      " " + shell_quote(env_text) + " " + std::to_string(lib.ids[0]);
  // Shared with the client's thread, which a failing test leaves behind.
  struct Client {
    // Set after output is written, so whoever sees true may read output without a lock.
    std::atomic<bool> done = false;
    std::string output;
  };
  auto run = std::make_shared<Client>();
  // Captures by value, so the thread never refers to this function's locals and may outlive the
  // test.
  std::thread client([run, command] {
    run->output = base::testing::run_command(command).output;
    run->done = true;
  });
  // A failing ASSERT returns early, and destroying a std::thread that is still joinable would
  // terminate the program. After the normal join this does nothing.
  struct Detach {
    std::thread& t;
    ~Detach() {
      if (t.joinable()) t.detach();
    }
  } detach{client};
  auto session = shell::ai::session(cx.app());
  ASSERT_TRUE(session);
  // The view of the dialog being shown, if any.
  auto shown_view = [&]() -> std::optional<gui::EntityId> {
    const auto& approval = session->read(cx.app()).approval;
    if (!approval) return std::nullopt;
    return approval->view.id();
  };

  // The user answers each dialog as it comes: Allow Once, then Don't Allow.
  std::optional<gui::EntityId> answered;
  // On the first pass answered is empty, so any dialog qualifies. On the second the view id must
  // differ, so the dialog already answered is not taken for the next one. A finished client also
  // ends the wait, which avoids sitting out the 60 seconds.
  for (const char* button : {"ai-allow-once", "ai-deny"}) {
    ASSERT_TRUE(cx.run_until(
        [&] {
          w.draw();
          const auto view = shown_view();
          return (view && view != answered && w.find(button).has_value()) || run->done.load();
        },
        60s));
    // Without the button, the wait can only have ended because the client finished, so its output
    // is complete and explains the failure.
    ASSERT_TRUE(w.find(button)) << run->output;
    EXPECT_EQ(w.find("ai-approval-title")->text, "SDK Assistant wants to do this");
    // Recorded before the click, since answering may take the dialog away and leave no id to read.
    answered = shown_view();
    ASSERT_TRUE(w.click(button));
    cx.run_until_parked();
  }
  // Waiting this way keeps the application running while the client finishes. Joining first would
  // block this thread while the client may still need replies from it.
  ASSERT_TRUE(cx.run_until([&] { return run->done.load(); }, 60s));
  client.join();
  const std::string output = run->output;

  auto parsed = json::parse(output);
  ASSERT_TRUE(parsed && parsed->is_object()) << output;
  const json::Object& out = parsed->as_object();
  ASSERT_EQ(out.find("failure"), nullptr) << output;
  const json::Value* allowed = out.find("allowed");
  const json::Value* denied = out.find("denied");
  ASSERT_TRUE(allowed && allowed->is_object() && denied && denied->is_object()) << output;
  EXPECT_FALSE(is_error(allowed->as_object())) << output;
  EXPECT_TRUE(is_error(denied->as_object())) << output;
  EXPECT_EQ(result_text(denied->as_object()), "The user did not allow this.");
  // Reads the catalog through a separate process, so the allowed rating must have reached the
  // database and not just the application's memory.
  EXPECT_EQ(sqlite3_cli(lib.folder / catalog::catalog_file_name,
                        "SELECT rating FROM photos WHERE id = " + std::to_string(lib.ids[0])),
            "4");
}

}  // namespace
}  // namespace photo_app
