// The ways into the Editor and the hand-back of background results: late input and late
// results dropped silently, effects applied once, the job runner, prompt answers, the reply
// guard and the loupe's wheel, on the real Editor in headless windows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/editor/access.h"
#include "app/editor/job_tasks.h"
#include "app/editor/listeners.h"
#include "app/editor/load_tasks.h"
#include "app/editor/tasks.h"
#include "app/tests/editor_fixture.h"
#include "base/log.h"
#include "doc/jobs.h"
#include "gui/div.h"
#include "library/edits.h"
#include "library/open.h"
#include "library/thumbnails.h"
#include "library/tool_reply.h"

namespace photo_app::editor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::EditorTest;
using testing::EditorWindow;

// A view that stands in for the views still to come: it owns an Editor made in its window,
// draws what it reads of it, and offers the elements whose listeners reach the Editor through
// its weak handle: the button "act" and the loupe photo "loupe" (400 × 300).
struct Stand {
  std::optional<gui::Entity<Editor>> editor;
  gui::WeakEntity<Editor> weak;
  std::shared_ptr<int> runs = std::make_shared<int>(0);

  gui::AnyElement render(gui::Window&, gui::Context<Stand>& cx) {
    if (editor) (void)editor->read(cx);
    auto act = [weak = weak, runs = runs](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
      with_editor_update(weak, a, w, [&](Editor&, gui::Window&, gui::Context<Editor>& ecx) {
        ++*runs;
        ecx.notify();
        ecx.notify();
      });
    };
    return gui::div()
        .size_full()
        .flex()
        .child(gui::div().id("act").w(gui::px(100)).h(gui::px(40)).on_click(std::move(act)))
        .child(on_loupe_scroll_wheel(gui::div().id("loupe").w(gui::px(400)).h(gui::px(300)), weak));
  }
};

using StandWindow = gui::TestWindow<Stand>;

// Every record logged while it is installed, at any level.
class RecordingLogger final : public base::Logger {
 public:
  RecordingLogger() : previous_(base::set_logger(this)), previous_level_(base::max_log_level()) {
    base::set_max_log_level(base::LogLevelFilter::Trace);
  }
  ~RecordingLogger() override {
    base::set_logger(previous_);
    base::set_max_log_level(previous_level_);
  }
  bool enabled(base::LogLevel, std::string_view) const override { return true; }
  void log(const base::LogRecord& record) override { messages.emplace_back(record.message); }
  void flush() override {}
  std::vector<std::string> messages;

 private:
  base::Logger* previous_;
  base::LogLevelFilter previous_level_;
};

class TasksTest : public EditorTest {
 protected:
  StandWindow open_stand() {
    StandWindow w =
        kit.cx.open_window<Stand>(gui::Size<>{800, 400}, [&](gui::Window& window, gui::App& app) {
          return app.new_entity<Stand>([&](gui::Context<Stand>& cx) {
            Stand s;
            s.editor = cx.new_entity<Editor>(
                [&](gui::Context<Editor>& ecx) { return Editor::create({}, window, ecx); });
            s.weak = s.editor->downgrade();
            return s;
          });
        });
    kit.settle();
    return w;
  }
  Stand& stand(StandWindow& w) {
    Stand* s = nullptr;
    (void)w.update([&](Stand& v, gui::Window&, gui::Context<Stand>&) { s = &v; });
    return *s;
  }
  void release_editor(StandWindow& w) {
    (void)w.update([](Stand& s, gui::Window&, gui::Context<Stand>& cx) {
      s.editor.reset();
      cx.notify();
    });
    kit.settle();
    ASSERT_FALSE(stand(w).weak.upgrade());
  }
};

TEST_F(TasksTest, InputAndResultsReachTheEditorOnceAndNothingOnceItIsReleased) {
  StandWindow w = open_stand();
  const gui::WeakEntity<Editor> weak = stand(w).weak;
  const std::shared_ptr<int> runs = stand(w).runs;

  // Two notifies inside one update draw one frame, after the handler has returned.
  const gui::Point<> act = w.find("act")->bounds.center();
  w.mouse_move(act);
  kit.settle();
  const std::uint64_t frames = w.frame_count();
  w.mouse_down(act);
  w.mouse_up(act);
  kit.settle();
  EXPECT_EQ(*runs, 1);
  EXPECT_EQ(w.frame_count(), frames + 1);

  // A background value reaches a live Editor by the Editor update form.
  int delivered = 0;
  spawn_background_to_editor(
      weak, app(), [] { return 7; }, [&](Editor&, int v, gui::Context<Editor>&) { delivered += v; })
      .detach();
  kit.settle();
  EXPECT_EQ(delivered, 7);

  // Once the Editor is released, a click, a value in flight and a start-screen event do
  // nothing, and say nothing.
  struct Poke {};
  std::optional<gui::Entity<Stand>> emitter = w.root();
  gui::Subscription sub = start_screen_subscription<Poke>(app(), *emitter, weak);
  auto emit_poke = [&] {
    (void)w.update([](Stand&, gui::Window&, gui::Context<Stand>& cx) { cx.emit(Poke{}); });
    kit.settle();
  };
  const std::uint64_t before_poke = w.frame_count();
  emit_poke();
  EXPECT_GT(w.frame_count(), before_poke);  // menus rebuilt and the Editor redrawn

  spawn_background_to_editor(
      weak, app(), [] { return 5; }, [&](Editor&, int v, gui::Context<Editor>&) { delivered += v; })
      .detach();
  release_editor(w);
  RecordingLogger logged;
  // The same press now draws nothing: the frame above was the handler's.
  const std::uint64_t released_frames = w.frame_count();
  w.mouse_down(act);
  w.mouse_up(act);
  kit.settle();
  emit_poke();
  EXPECT_EQ(*runs, 1);
  EXPECT_EQ(delivered, 7);
  EXPECT_EQ(w.frame_count(), released_frames);
  EXPECT_TRUE(logged.messages.empty());
}

TEST_F(TasksTest, ThreeWheelLinesReachTheLoupeAsSixtyPixels) {
  struct Case {
    gui::ScrollDelta delta;
    float y;  // the zoom point's y afterwards, from 0.5
  };
  // The loupe is 300 px high: 60 px move the point by 60 / 900.
  const Case cases[] = {
      {{gui::ScrollDelta::Kind::Lines, {0, 3}}, 0.5f - 60.0f / 900.0f},
      {{gui::ScrollDelta::Kind::Pixels, {0, 60}}, 0.5f - 60.0f / 900.0f},
      {{gui::ScrollDelta::Kind::Pixels, {0, -3}}, 0.5f + 3.0f / 900.0f},
  };
  StandWindow w = open_stand();
  const gui::Entity<Editor> editor = *stand(w).editor;
  for (const Case& c : cases) {
    editor.update(app(), [](Editor& e, gui::Context<Editor>&) {
      e.state.compare_zoom = {true, 0.5f, 0.5f};
    });
    const auto loupe = w.find("loupe");
    ASSERT_TRUE(loupe);
    w.mouse_move(loupe->bounds.center());
    w.scroll(loupe->bounds.center(), c.delta);
    kit.settle();
    EXPECT_FLOAT_EQ(editor.read(app()).state.compare_zoom.y, c.y);
    EXPECT_FLOAT_EQ(editor.read(app()).state.compare_zoom.x, 0.5f);
  }
  // Not zoomed in: the wheel leaves the point alone.
  editor.update(app(), [](Editor& e, gui::Context<Editor>&) { e.state.compare_zoom = {}; });
  w.scroll(w.find("loupe")->bounds.center(), {gui::ScrollDelta::Kind::Lines, {0, 3}});
  kit.settle();
  EXPECT_FLOAT_EQ(editor.read(app()).state.compare_zoom.y, 0.5f);
}

// Runs `job_runner` on `result` in a foreground task; the outcome lands in `out`.
template <class T>
void spawn_runner(gui::App& app, doc::jobs::ResultReceiver<T> result,
                  std::shared_ptr<std::optional<base::Result<T, std::string>>> out) {
  app.spawn([result = std::move(result), out](gui::AsyncApp) mutable -> gui::Task<void> {
       *out = co_await job_runner(std::move(result));
     })
      .detach();
}

TEST_F(TasksTest, TheJobRunnerReadsOneMessageOrSaysTheJobEndedWithoutOne) {
  const doc::jobs::Jobs jobs = doc::jobs::new_jobs();
  auto body = [](const std::shared_ptr<doc::jobs::Job>&, const doc::jobs::ChangeSender&) {
    return 7;
  };

  // A job whose thread ends without sending.
  auto dropped = doc::jobs::start_job_with(jobs, "dropped", body, [](auto&, auto) {});
  auto none = std::make_shared<std::optional<base::Result<int, std::string>>>();
  spawn_runner(app(), dropped.result, none);
  kit.settle();
  ASSERT_TRUE(*none);
  ASSERT_FALSE(**none);
  EXPECT_EQ((*none)->error(), "the job ended without a result");

  // A real job thread: the runner waits without blocking, takes the one message, and a later
  // read of the same channel finds nothing.
  auto started = doc::jobs::start_job(jobs, "seven", body);
  auto got = std::make_shared<std::optional<base::Result<int, std::string>>>();
  doc::jobs::ResultReceiver<int> again = started.result;
  spawn_runner(app(), std::move(started.result), got);
  ASSERT_TRUE(kit.cx.run_until([&] { return got->has_value(); }, 5s));
  ASSERT_TRUE(**got);
  EXPECT_EQ(***got, 7);
  EXPECT_FALSE(again.wait());
}

TEST_F(TasksTest, AFailedThumbnailJobHandsOnNoPhotosThroughTheEditorsJobHandBack) {
  const fs::path folder = make_library("Trip", 2);
  write_store_library(folder);
  EditorWindow w = open_editor();
  open_first_in_edit(w);
  const auto photos_before = editor(w).state.library->photos;
  // The job opens its own connection at the folder; moved away, it fails there.
  const fs::path away = folder.parent_path() / "Away.tarnu";
  fs::rename(folder, away);
  in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      ASSERT_TRUE(library::start_thumbnail_backfill(s, h));
    });
  });
  ASSERT_TRUE(kit.cx.run_until([&] { return !editor(w).state.thumbnails_running; }, 10s));
  fs::rename(away, folder);
  EXPECT_TRUE(doc::jobs::job_snapshots(editor(w).state.jobs).empty());
  EXPECT_EQ(editor(w).state.library->photos.size(), photos_before.size());
}

TEST_F(TasksTest, AReplyDroppedWithItsWindowIsAnsweredCancelled) {
  EditorWindow w = open_editor();
  auto answer = std::make_shared<std::optional<library::ToolResult>>();
  auto reply = std::make_shared<library::ToolReply>(
      [answer](library::ToolResult r) { *answer = std::move(r); });
  const gui::WeakEntity<Editor> weak = w.root().downgrade();
  int ran = 0;
  app()
      .spawn([weak, &ran,
              adapter = editor_adapter(std::move(reply),
                                       [&ran](Editor&, library::SharedToolReply, gui::Window&,
                                              gui::Context<Editor>&) { ++ran; })](
                 gui::AsyncApp cx) mutable -> gui::Task<void> {
        co_await cx.background_executor().timer(100ms);
        (void)hand_to_editor(weak, cx, adapter);
      })
      .detach();
  kit.settle();
  (void)w.update([](Editor&, gui::Window& window, gui::Context<Editor>&) { window.close(); });
  kit.settle();
  EXPECT_FALSE(*answer);  // still held by the waiting task
  kit.cx.advance_clock(100ms);
  kit.settle();
  EXPECT_EQ(ran, 0);
  ASSERT_TRUE(*answer);
  const auto* error = std::get_if<library::ToolError>(&**answer);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, library::ToolErrorCode::Cancelled);
  EXPECT_EQ(error->text, "The user closed it without finishing.");
}

TEST_F(TasksTest, OnlyTheConfirmingButtonOfAPromptRunsTheRemoval) {
  struct Case {
    const char* name;
    std::optional<std::size_t> answer;  // none: the prompt is closed
    std::size_t photos_after;
  };
  // In this order on one Editor: only the last case takes a photo out.
  const Case cases[] = {{"second button", 1, 2}, {"closed", std::nullopt, 2}, {"confirmed", 0, 1}};
  write_store_library(make_library("Remove", 2));
  EditorWindow w = open_editor();
  open_first_in_edit(w);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    in_editor(w, [](Editor&, gui::Window& window, gui::Context<Editor>& cx) {
      remove_photos_task(
          window.prompt(gui::PromptLevel::Warning, "Remove?", "", {"Remove", "Cancel"}), cx);
    });
    kit.settle();
    ASSERT_EQ(w.state().prompts.size(), 1u);
    gui::TestWindowState::PendingPrompt prompt = std::move(w.state().prompts.front());
    w.state().prompts.pop_front();
    if (c.answer) {
      prompt.answer.send(*c.answer);
    } else {
      prompt.answer = {};
    }
    kit.settle();
    EXPECT_EQ(editor(w).state.library->photos.size(), c.photos_after);
  }
}

TEST_F(TasksTest, APathPromptHandsBackOnlyAChoice) {
  struct Case {
    gui::PathPrompt::Kind kind;
    bool opened;
  };
  const Case cases[] = {{gui::PathPrompt::Kind::Chosen, true},
                        {gui::PathPrompt::Kind::Cancelled, false},
                        {gui::PathPrompt::Kind::Failed, false},
                        {gui::PathPrompt::Kind::Abandoned, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const fs::path folder = make_library("Chosen", 1);
    gui::PathPrompt scripted{c.kind, {}, {}};
    if (c.kind == gui::PathPrompt::Kind::Chosen) scripted.paths = {folder};
    if (c.kind == gui::PathPrompt::Kind::Failed) scripted.error = "no portal";
    kit.cx.platform().script_path_prompt(scripted);
    EditorWindow w = open_editor();
    in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
        library::choose_library_folder(s, h, false);
      });
    });
    EXPECT_EQ(editor(w).state.library.has_value(), c.opened);
    (void)w.update([](Editor&, gui::Window& window, gui::Context<Editor>&) { window.close(); });
    kit.settle();
  }
}

TEST_F(TasksTest, TheTickRunsEveryHalfSecondUntilTheEditorHasNoWindow) {
  EditorWindow w = open_editor();
  int ticks = 0;
  const gui::WeakEntity<Editor> weak = w.root().downgrade();
  gui::Task<void> counting = app().spawn([weak, &ticks](gui::AsyncApp cx) {
    return periodic_task(cx, kEditorTickPeriod, [weak, cx, &ticks] {
      return editor_window_update(weak, cx,
                                  [&](Editor&, gui::Window&, gui::Context<Editor>&) { ++ticks; })
          .has_value();
    });
  });
  kit.cx.advance_clock(499ms);
  kit.settle();
  EXPECT_EQ(ticks, 0);
  kit.cx.advance_clock(1ms);
  kit.settle();
  EXPECT_EQ(ticks, 1);
  kit.cx.advance_clock(1000ms);
  kit.settle();
  EXPECT_EQ(ticks, 3);
  (void)w.update([](Editor&, gui::Window& window, gui::Context<Editor>&) { window.close(); });
  kit.settle();
  kit.cx.advance_clock(500ms);
  kit.settle();
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(counting.is_ready());  // the loop ended for good
}

}  // namespace
}  // namespace photo_app::editor
