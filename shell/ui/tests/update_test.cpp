// The update check in a running app on the virtual clock: a plain test window stands for the
// main window, a loopback server for the update source. When checks run, what the stamp says
// afterwards, and what a manual check answers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/log_sink.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "doc/tests/loopback_server.h"
#include "gui/div.h"
#include "shell/core/preferences.h"
#include "shell/core/tests/update_fixture.h"
#include "shell/core/update/stamp.h"
#include "shell/ui/preferences.h"
#include "shell/ui/update/updates.h"
#include "ui/components/toast.h"
#include "ui/tests/kit_fixture.h"

namespace shell::update {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using base::testing::read_text;
using base::testing::write_text;
using testing::manifest_json;
using testing::signed_document;
using Kind = UpdateState::Kind;

constexpr const char* kUpToDate = "Zorv Vantorra is up to date";
constexpr const char* kNewest = "Version 1.2.1 is the newest one.";
constexpr const char* kFailed = "Couldn’t check for updates";
constexpr const char* kFailedNote = "Check your internet connection and try again.";

struct Prompt {
  std::string message, detail;
  std::vector<std::string> answers;
  bool operator==(const Prompt&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Prompt& p) {
  return out << "[" << p.message << " | " << p.detail << " | " << p.answers.size() << "]";
}

class UpdatesTest : public testing::UpdateHome {
 protected:
  UpdatesTest() {
    window_.emplace(kit_.open({400, 300}, [](gui::Window&, gui::App&) {
      return gui::AnyElement(gui::div().size_full());
    }));
    previous_sink_ = base::set_log_sink([this](std::string_view target, std::string_view text) {
      std::lock_guard lock(log_mutex_);
      logs_.push_back(std::string(target) + ": " + std::string(text));
    });
    serve(manifest_json("1.2.1"));
  }
  ~UpdatesTest() override { base::set_log_sink(std::move(previous_sink_)); }

  gui::App& app() { return kit_.cx.app(); }
  void arm(bool configured = true) {
    ConfigProvider provider;
    if (configured) {
      provider = [this] { return std::optional(testing::test_config(server_.base() + "/u.json")); };
    } else {
      provider = [] { return std::optional<UpdateConfig>(); };
    }
    entity_ = arm_update_check(app(), std::move(provider));
    kit_.settle();
  }
  void serve(const std::string& manifest) {
    server_.route("/u.json", {.body = signed_document(manifest)});
  }
  std::size_t fetches() const { return server_.requests().size(); }
  // "Check for Updates…" as the shell's handler runs it in the main window; not yet run on.
  void request_manual_check() {
    (void)gui::AnyWindowHandle(window_->handle().window_id())
        .update(app(), [](gui::Window& w, gui::App& a) { check_for_updates_handler(w, a); });
  }
  void manual_check() {
    request_manual_check();
    kit_.settle();
  }
  std::int64_t now() {
    return std::chrono::floor<std::chrono::seconds>(app().wall_now().time_since_epoch()).count();
  }
  const UpdateState& state() { return entity_->read(app()).state; }
  std::vector<Prompt> prompts() {
    std::vector<Prompt> out;
    for (const auto& p : window_->state().prompts) {
      EXPECT_EQ(p.level, gui::PromptLevel::Info);
      out.push_back({p.message, p.detail, p.answers});
    }
    return out;
  }
  // Answers and removes the prompts shown so far.
  void dismiss_prompts() {
    auto& pending = window_->state().prompts;
    while (!pending.empty()) {
      pending.front().answer.send(0);
      pending.pop_front();
    }
    kit_.settle();
  }
  std::vector<std::string> logs() {
    std::lock_guard lock(log_mutex_);
    return logs_;
  }
  std::string stamp_text() { return fs::exists(stamp()) ? read_text(stamp()) : "(none)"; }
  std::string stamp_of(std::int64_t t) {
    return "{\n  \"last_check\": " + std::to_string(t) + "\n}";
  }
  // A stale download folder in the (private) temporary folder.
  fs::path make_leftover() {
    const fs::path folder = temp() / "zorv-photo-update-00000000deadbeef";
    fs::create_directory(folder);
    fs::last_write_time(folder, fs::file_time_type::clock::now() - 1h);
    return folder;
  }
  void set_check_updates(bool on) {
    ShellPreferences prefs;
    prefs.check_updates = on;
    install_preferences(app(), std::make_shared<ShellOnlyPreferences>(prefs));
  }

  doc::testing::LoopbackServer server_;
  ui_test::Kit kit_;
  std::optional<ui_test::Window> window_;
  std::optional<gui::Entity<Updates>> entity_;
  base::LogSink previous_sink_;
  std::mutex log_mutex_;
  std::vector<std::string> logs_;
};

TEST_F(UpdatesTest, FirstPassEightSecondsAfterStart) {
  const fs::path leftover = make_leftover();
  arm();
  EXPECT_FALSE(fs::exists(leftover)) << "arming sweeps the temporary folder";
  kit_.cx.advance_clock(7s);
  EXPECT_EQ(fetches(), 0u);
  EXPECT_EQ(stamp_text(), "(none)");
  kit_.cx.advance_clock(1s);
  EXPECT_EQ(fetches(), 1u);
  EXPECT_EQ(state().kind, Kind::Idle);
  EXPECT_EQ(stamp_text(), stamp_of(now()));
  EXPECT_EQ(base::testing::list_names(data()), std::set<std::string>{"update-check.json"});
  if (base::testing::check_tool("jq")) {
    EXPECT_EQ(base::testing::run_tool({"jq", ".last_check", stamp().string()}),
              std::to_string(now()) + "\n");
  }
  // An automatic check answers nobody.
  EXPECT_TRUE(prompts().empty());
  // Now a day must pass: none in the next hours.
  kit_.cx.advance_clock(3600s * 23);
  EXPECT_EQ(fetches(), 1u);
  kit_.cx.advance_clock(3600s);
  EXPECT_EQ(fetches(), 2u);
}

TEST_F(UpdatesTest, FreshStampWaitsUntilADayHasPassed) {
  write_stamp(stamp(), now() - 10);
  arm();
  kit_.cx.advance_clock(8s);
  EXPECT_EQ(fetches(), 0u);
  // Passes at 8 s + n hours; the stamp is due at 86390 s, so the 24th hour's pass checks.
  kit_.cx.advance_clock(3600s * 23);
  EXPECT_EQ(fetches(), 0u);
  kit_.cx.advance_clock(3600s);
  EXPECT_EQ(fetches(), 1u);
}

TEST_F(UpdatesTest, OddStampsAreDueAtOnce) {
  // Bad JSON, text after the object, no last_check, before 1970, far in the future.
  for (const std::string& text :
       {std::string("{\"last_check\": "), std::string("{\"last_check\": 5} x"), std::string("{}"),
        std::string("{\"last_check\": -5}"),
        "{\"last_check\": " + std::to_string(now() + 86400 * 30) + "}"}) {
    SCOPED_TRACE(text);
    UpdatesTest::entity_.reset();
    kit_.settle();
    const std::size_t before = fetches();
    fs::create_directories(data());
    write_text(stamp(), text);
    arm();
    kit_.cx.advance_clock(8s);
    EXPECT_EQ(fetches(), before + 1);
    EXPECT_EQ(stamp_text(), stamp_of(now()));
  }
}

TEST_F(UpdatesTest, SwitchedOffNoAutomaticCheckButManualOnesStillRun) {
  set_check_updates(false);
  arm();
  kit_.cx.advance_clock(8s + 3600s * 48);
  EXPECT_EQ(fetches(), 0u);
  manual_check();
  EXPECT_EQ(fetches(), 1u);
  EXPECT_EQ(prompts(), (std::vector<Prompt>{{kUpToDate, kNewest, {"OK"}}}));
  EXPECT_EQ(stamp_text(), stamp_of(now()));
  // Switched on again: the loop, still running, checks within the hour once a check is due.
  set_check_updates(true);
  kit_.cx.advance_clock(86400s + 3600s);
  EXPECT_EQ(fetches(), 2u);
}

TEST_F(UpdatesTest, ManualAnswers) {
  arm();
  manual_check();
  EXPECT_EQ(prompts(), (std::vector<Prompt>{{kUpToDate, kNewest, {"OK"}}}));
  dismiss_prompts();

  // A future stamp is rewritten by a manual check that succeeds.
  write_stamp(stamp(), now() + 5000);
  serve(manifest_json("1.3.0"));
  manual_check();
  EXPECT_EQ(prompts(),
            (std::vector<Prompt>{{"Zorv Vantorra 1.3.0 is available", "Faster", {"OK"}}}));
  ASSERT_EQ(state().kind, Kind::Available);
  EXPECT_EQ(state().offer->version, (Version{1, 3, 0}));
  EXPECT_EQ(stamp_text(), stamp_of(now()));
  dismiss_prompts();

  // While Available a manual request checks again.
  serve(manifest_json("1.2.1"));
  manual_check();
  EXPECT_EQ(state().kind, Kind::Idle);
  EXPECT_EQ(fetches(), 3u);
  EXPECT_EQ(prompts(), (std::vector<Prompt>{{kUpToDate, kNewest, {"OK"}}}));
}

// Every failure answers the same, leaves the stamp as it was and the state Idle, and is logged.
TEST_F(UpdatesTest, FailuresLeaveTheStampAlone) {
  arm();
  std::string wrong_product = manifest_json("1.3.0");
  wrong_product.replace(wrong_product.find("zorv-photo"), 10, "zorv-other");
  struct Case {
    doc::testing::Route route;
    std::string logged;
  };
  const Case cases[] = {
      {{.status = 404}, "update check failed: the server answered 404"},
      {{.status = 503, .body = signed_document(manifest_json("1.3.0"))},
       "update check failed: the server answered 503"},
      {{.body = signed_document(manifest_json("1.3.0"), testing::second_key())},
       "update check failed: the update information's signature does not match"},
      {{.body = signed_document(wrong_product)},
       "update check failed: the update information is for another product"},
      {{.body = std::string(65537, ' ')},
       "update check failed: the update information is not readable: too large"},
  };
  for (const std::optional<std::string>& before :
       {std::optional<std::string>(),
        std::optional<std::string>("{\"last_check\": 5, \"by\": 1}")}) {
    std::error_code ec;
    fs::remove(stamp(), ec);
    if (before) {
      fs::create_directories(data());
      write_text(stamp(), *before);
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(c.logged);
      server_.route("/u.json", c.route);
      logs_.clear();
      manual_check();
      EXPECT_EQ(state().kind, Kind::Idle);
      EXPECT_EQ(prompts(), (std::vector<Prompt>{{kFailed, kFailedNote, {"OK"}}}));
      dismiss_prompts();
      EXPECT_EQ(stamp_text(), before.value_or("(none)"));
      EXPECT_EQ(logs(), std::vector<std::string>{"shell::update: " + c.logged});
    }
  }
  // The failed automatic pass is tried again within the hour.
  server_.route("/u.json", {.status = 500});
  const std::size_t before = fetches();
  kit_.cx.advance_clock(8s);
  EXPECT_EQ(fetches(), before + 1);
  kit_.cx.advance_clock(3600s);
  EXPECT_EQ(fetches(), before + 2);
  EXPECT_TRUE(prompts().empty());
}

TEST_F(UpdatesTest, TwoManualRequestsMakeOneCheck) {
  arm();
  request_manual_check();
  EXPECT_EQ(state().kind, Kind::Checking);
  request_manual_check();
  kit_.settle();
  EXPECT_EQ(fetches(), 1u);
  EXPECT_EQ(prompts(), (std::vector<Prompt>{{kUpToDate, kNewest, {"OK"}}}));
}

// A due automatic pass while a manual check runs starts nothing: the manual one still answers.
TEST_F(UpdatesTest, DuePassDuringAManualCheck) {
  arm();
  kit_.cx.advance_clock(7s);
  request_manual_check();
  ASSERT_EQ(state().kind, Kind::Checking);
  // The loop's timer fires before the queued fetch runs.
  kit_.cx.platform().test_dispatcher().set_now(kit_.cx.now() + 1s);
  kit_.settle();
  EXPECT_EQ(fetches(), 1u);
  EXPECT_EQ(prompts(), (std::vector<Prompt>{{kUpToDate, kNewest, {"OK"}}}));
}

// A manual request during an automatic check is answered by that check.
TEST_F(UpdatesTest, ManualRequestDuringAnAutomaticCheck) {
  arm();
  // Woken right after the loop's first pass, before that pass's fetch has run.
  app()
      .spawn([this](gui::AsyncApp async) -> gui::Task<void> {
        co_await async.background_executor().timer(8s);
        EXPECT_EQ(state().kind, Kind::Checking);
        request_manual_check();
      })
      .detach();
  kit_.cx.advance_clock(8s);
  EXPECT_EQ(fetches(), 1u);
  EXPECT_EQ(prompts(), (std::vector<Prompt>{{kUpToDate, kNewest, {"OK"}}}));
}

TEST_F(UpdatesTest, AutomaticOfferIsToldOncePerVersion) {
  serve(manifest_json("1.3.0"));
  arm();
  kit_.cx.advance_clock(8s);
  ASSERT_EQ(state().kind, Kind::Available);
  EXPECT_TRUE(prompts().empty());
  using ui::components::toast::ToastState;
  ASSERT_TRUE(app().global<ToastState>().current);
  EXPECT_EQ(app().global<ToastState>().current->message.str(), "Zorv Vantorra 1.3.0 is available");
  const std::uint64_t shown = app().global<ToastState>().counter;
  // A day later the same offer again: no second toast.
  kit_.cx.advance_clock(86400s);
  EXPECT_EQ(fetches(), 2u);
  EXPECT_EQ(app().global<ToastState>().counter, shown);
  serve(manifest_json("1.4.0"));
  kit_.cx.advance_clock(86400s);
  EXPECT_EQ(fetches(), 3u);
  EXPECT_EQ(app().global<ToastState>().counter, shown + 1);
  ASSERT_TRUE(app().global<ToastState>().current);
  EXPECT_EQ(app().global<ToastState>().current->message.str(), "Zorv Vantorra 1.4.0 is available");
}

TEST_F(UpdatesTest, UnconfiguredBuildOnlySaysSo) {
  const fs::path leftover = make_leftover();
  arm(false);
  EXPECT_TRUE(fs::exists(leftover));
  kit_.cx.advance_clock(8s + 86400s);
  manual_check();
  EXPECT_EQ(prompts(),
            (std::vector<Prompt>{{"This version doesn’t check for updates.", "", {"OK"}}}));
  EXPECT_EQ(state().kind, Kind::Idle);
  EXPECT_EQ(fetches(), 0u);
  EXPECT_FALSE(fs::exists(data()));
  EXPECT_FALSE(entity_->read(app()).loop_task.valid());
}

TEST_F(UpdatesTest, NoEntityNoAnswer) {
  manual_check();
  EXPECT_TRUE(prompts().empty());
  arm();
  entity_.reset();
  kit_.settle();
  manual_check();
  EXPECT_TRUE(prompts().empty());
  kit_.cx.advance_clock(8s);
  EXPECT_EQ(fetches(), 0u);
}

}  // namespace
}  // namespace shell::update
