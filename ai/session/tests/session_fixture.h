// Test support for the AI Connect session: an application with the component library and a
// window with the dialog layer, a fake application side that answers, asks or waits as a test
// says, calls queued as the endpoint queues them, and the log lines written meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ai/session/approval.h"
#include "ai/session/session.h"
#include "ai/tools/tool_table.h"
#include "base/log.h"
#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "gui/widgets/root.h"
#include "shell/core/app.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"

namespace shell::ai::testing {

inline const shell::AppInfo kTestApp{
    .short_key = "photo", .name = "Zorv Vantorra", .app_id = "org.zorv.vantorra"};

// Every line logged while it is installed, as "[LEVEL target] message".
class LogLines final : public base::Logger {
 public:
  LogLines() {
    previous_ = base::set_logger(this);
    base::set_max_log_level(base::LogLevelFilter::Info);
  }
  ~LogLines() override { base::set_logger(previous_); }
  bool enabled(base::LogLevel, std::string_view) const override { return true; }
  void log(const base::LogRecord& r) override {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::string(r.message));
  }
  void flush() override {}
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  bool has(std::string_view text) const {
    for (const std::string& line : lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  base::Logger* previous_ = nullptr;
};

struct Blank {
  gui::AnyElement render(gui::Window&, gui::Context<Blank>&) {
    return gui::div().id("content").size_full();
  }
};

// The application's side: changes and exports ask (with the summary below) and their
// continuation answers "done"; reading tools answer "read". `respond` replaces that.
class FakeHost final : public AiHost {
 public:
  std::span<const Tool> tool_list() override { return photo_app::ai::tool_list(); }
  bool main_window_busy(gui::App&) override { return busy; }
  ToolRun run(const base::json::Value&, const std::string&, const Tool& tool, gui::App&) override {
    ++runs;
    if (respond) return respond(tool);
    if (tool.kind == ToolKind::ReadOnly) return ToolRun::Ready{ToolOutput{"read", {}, {}}};
    return ask(std::string(tool.name));
  }
  std::optional<gui::AnyWindowHandle> main_window(gui::App&) override { return window; }

  // An Ask whose continuation records the tool and answers "done".
  ToolRun::Ask ask(std::string name) {
    ToolRun::Ask a;
    a.title = "Rate 3 photos";
    a.lines = {"Rating: 4 stars"};
    a.preview = {"beach.jpg", "dunes.jpg", "pier.jpg"};
    a.document = "Holiday";
    a.undoable = true;
    a.apply = [this, name](photo_app::library::SharedToolReply reply, gui::App&) {
      applied.push_back(name);
      reply->send(photo_app::library::ToolOutput{"done"});
    };
    return a;
  }

  std::optional<gui::AnyWindowHandle> window;
  bool busy = false;
  int runs = 0;
  std::vector<std::string> applied;
  std::function<ToolRun(const Tool&)> respond;
};

class SessionFixture : public ::testing::Test {
 protected:
  SessionFixture() : cx(std::make_unique<gui::widgets::IconAssets>()) {
    shell::set_app(kTestApp);
    ui::texts::set_current_language(0);
    gui::widgets::init(cx.app());
    ui::theme::install_brand_themes(cx.app());
    host = std::make_shared<FakeHost>();
    session = create_session(cx.app(), host);
  }
  ~SessionFixture() override {
    session.update(cx.app(), [](Session& s, gui::Context<Session>& c) { turn_off_bridge(s, c); });
    cx.run_until_parked();
  }

  gui::App& app() { return cx.app(); }
  void settle() { cx.run_until_parked(); }

  // The window the dialogs open in, 760 x 540.
  gui::TestWindow<gui::widgets::Root>& window() {
    if (!window_) {
      window_.emplace(
          cx.open_window<gui::widgets::Root>({760, 540}, [](gui::Window& w, gui::App& a) {
            auto blank = a.new_entity<Blank>([](gui::Context<Blank>&) { return Blank{}; });
            return gui::widgets::Root::create(gui::AnyView::from(blank), w, a);
          }));
      host->window = gui::AnyWindowHandle(window_->handle().window_id());
      window_->draw();
    }
    return *window_;
  }
  void draw() {
    settle();
    window().draw();
  }
  bool dialog_shown() {
    return gui::widgets::has_active_dialog(*cx.window(window().handle().window_id()), app());
  }

  // As if AI Connect were on, without an endpoint of its own.
  void pretend_on() {
    session.update(app(), [](Session& s, gui::Context<Session>&) {
      s.endpoint = std::make_shared<const EndpointState>();
    });
  }

  // Queues a call as the endpoint does; its answer lands in answers[returned index].
  std::size_t call(std::string tool) {
    const std::size_t index = answers.size();
    answers.emplace_back();
    session.update(app(), [&](Session& s, gui::Context<Session>& c) {
      s.pending.push_back(
          PendingCall{tool, base::json::Value(base::json::Object{}), "Test Assistant",
                      [this, index](ToolResult r) { answers[index] = std::move(r); }});
      approval::start_next_call(s, c);
    });
    draw();
    return index;
  }
  // The code of an answer, or nothing for an output.
  std::optional<ToolErrorCode> code(std::size_t index) {
    const std::optional<ToolResult>& a = answers.at(index);
    if (!a || *a) return std::nullopt;
    return a->error().code;
  }

  gui::TestAppContext cx;
  std::shared_ptr<FakeHost> host;
  gui::Entity<Session> session;
  LogLines log;
  std::vector<std::optional<ToolResult>> answers;
  std::optional<gui::TestWindow<gui::widgets::Root>> window_;
};

}  // namespace shell::ai::testing
