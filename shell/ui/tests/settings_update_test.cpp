// The About page's update row with updates configured: the manual check from its button while
// the loopback server holds the answer back, and the automatic check's switch.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "base/base64.h"
#include "doc/tests/loopback_server.h"
#include "gui/widgets/init.h"
#include "shell/core/tests/update_fixture.h"
#include "shell/ui/actions.h"
#include "shell/ui/preferences.h"
#include "shell/ui/settings/settings.h"
#include "shell/ui/update/updates.h"
#include "ui/tests/kit_fixture.h"

namespace shell::update {
namespace {

using SettingsWindow = gui::TestWindow<gui::widgets::Root>;

class SettingsUpdateTest : public testing::UpdateHome {
 protected:
  SettingsUpdateTest() {
    testing::build_settings().source = "https://updates.zorv.example/u.json";
    testing::build_settings().keys =
        "main:" + base::encode_base64(testing::test_key().public_key());
    // The manual check answers in the window that asked.
    app().on_action<CheckForUpdates>([](const CheckForUpdates&, gui::App& a) {
      if (auto w = settings::settings_window(a))
        (void)gui::AnyWindowHandle(w->window_id()).update(a, [](gui::Window& win, gui::App& wa) {
          check_for_updates_handler(win, wa);
        });
    });
  }

  gui::App& app() { return kit_.cx.app(); }
  SettingsWindow open_about() {
    settings::open_settings_page({.kind = SettingsPage::Kind::About}, app());
    kit_.settle();
    SettingsWindow w(kit_.cx, *settings::settings_window(app()));
    w.window().set_recording(true);
    w.draw();
    return w;
  }
  void redraw(SettingsWindow& w) {
    kit_.settle();
    w.draw();
  }

  doc::testing::LoopbackServer server_;
  ui_test::Kit kit_;
};

TEST_F(SettingsUpdateTest, CheckNowRunsOneCheckAtATime) {
  ASSERT_TRUE(updates_configured());
  server_.route("/u.json", {.body = testing::signed_document(testing::manifest_json("1.2.1"))});
  gui::Entity<Updates> updates = arm_update_check(
      app(), [this] { return std::optional(testing::test_config(server_.base() + "/u.json")); });
  SettingsWindow w = open_about();
  ASSERT_TRUE(w.find("check-updates"));
  EXPECT_EQ(w.find("check-updates")->text, "Check Now");

  // A click runs one check, which answers and ends.
  ASSERT_TRUE(w.click("check-updates"));
  redraw(w);
  EXPECT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(w.find("check-updates")->text, "Check Now");

  // While a check runs the button says so and is disabled: a click asks for nothing. (The
  // state is set by hand: on the test clock a real check's fetch runs as soon as it settles.)
  const auto set_state = [&](UpdateState state) {
    updates.update(app(), [&](Updates& u, gui::Context<Updates>& cx) {
      u.state = state;
      cx.notify();
    });
    redraw(w);
  };
  set_state(UpdateState::checking());
  EXPECT_EQ(w.find("check-updates")->text, "Checking…");
  ASSERT_TRUE(w.click("check-updates"));
  redraw(w);
  EXPECT_EQ(server_.requests().size(), 1u);
  set_state(UpdateState::idle());
  EXPECT_EQ(w.find("check-updates")->text, "Check Now");

  ASSERT_TRUE(w.click("check-updates-auto"));
  redraw(w);
  EXPECT_FALSE(preferences(app())->shell_part().check_updates);
  EXPECT_EQ(w.find("check-updates-auto")->a11y.checked, std::optional<bool>(false));
}

}  // namespace
}  // namespace shell::update
