/*
 * Checks the rules that the other library tests rely on when they drive the fake host by hand.
 * Background work, updates and after-draw calls wait in queues until the test runs them, and the
 * clocks stand still until advanced. Toast actions and path prompts come back through the same
 * update queue. The JobSeam tests start a job through start_job and let host.job_start decide
 * whether its body waits for the test thread, gets a real thread or never runs.
 */
#include "library/testing/fake_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "library/host.h"
#include "library/testing/fixtures.h"

namespace photo_app::library::testing {
namespace {

TEST(FakeHost, RunsBackgroundWorkAndUpdatesOnlyWhenAskedInOrder) {
  EditorState editor;
  FakeHost host(editor);
  std::vector<std::string> order;
  for (const char* name : {"a", "b"}) {
    // The closure outlives this loop pass, so it copies the name and refers only to the list
    // outside the loop.
    host.run_in_background([&order, name]() -> EditorUpdate {
      order.push_back(std::string("work ") + name);
      return [&order, name](EditorState&, LibraryHost&) {
        order.push_back(std::string("update ") + name);
      };
    });
  }
  host.run_in_background([&order]() -> EditorUpdate {
    order.push_back("work with nothing back");
    // A null update is allowed and queues nothing, so the third piece of work adds no entry after
    // "update b".
    return nullptr;
  });
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(host.pending_background(), 3u);

  ASSERT_TRUE(host.run_next_background());
  ASSERT_TRUE(host.run_next_background());
  // Two pieces of work have run and left their updates waiting; the third is still in the
  // background queue.
  EXPECT_EQ(host.pending_updates(), 2u);
  host.run_until_idle();
  // All waiting work first, then the updates it gave, each queue oldest first.
  EXPECT_EQ(order, (std::vector<std::string>{"work a", "work b", "work with nothing back",
                                             "update a", "update b"}));
  EXPECT_FALSE(host.run_next_update());
}

// Two calls are queued before the editor goes and one after. All three are counted as dropped, so
// a late update cannot touch a dead editor.
TEST(FakeHost, DropsUpdatesOnceTheEditorIsGone) {
  EditorState editor;
  FakeHost host(editor);
  int ran = 0;
  host.post_update([&](EditorState&, LibraryHost&) { ++ran; });
  host.after_draw([&](EditorState&, LibraryHost&) { ++ran; });
  host.release_editor();
  host.post_update([&](EditorState&, LibraryHost&) { ++ran; });
  host.run_until_idle();
  host.run_after_draw();
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(host.dropped_updates(), 3u);
}

TEST(FakeHost, PressesToastActionsAndAnswersPathPrompts) {
  EditorState editor;
  FakeHost host(editor);
  host.show_toast({.message = "plain"});
  // A toast without an action has nothing to press.
  EXPECT_FALSE(host.press_toast_action());
  host.show_toast({.message = "Photo taken out of the library",
                   .action_label = "Undo",
                   .action = [](EditorState& e, LibraryHost&) { e.mode = Mode::Map; }});
  ASSERT_TRUE(host.press_toast_action());
  // Pressing is not enough to see the effect: the action runs as an update when the host is run.
  host.run_until_idle();
  EXPECT_EQ(editor.mode, Mode::Map);

  std::vector<std::optional<std::vector<std::filesystem::path>>> answers;
  const auto record = [&](EditorState&, LibraryHost&,
                          std::optional<std::vector<std::filesystem::path>> paths) {
    answers.push_back(std::move(paths));
  };
  // One scripted answer serves the first prompt alone, so the second has to wait for
  // answer_path_prompt.
  host.scripted_paths.push_back(std::vector<std::filesystem::path>{"/a"});
  host.prompt_for_paths({.prompt = "Open another library"}, record);  // answered from the script
  host.prompt_for_paths({.prompt = "Choose photos or folders", .files = true}, record);
  EXPECT_EQ(host.waiting_prompts(), 1u);
  ASSERT_TRUE(host.answer_path_prompt(std::nullopt));  // cancelled
  host.run_until_idle();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], std::vector<std::filesystem::path>{"/a"});
  EXPECT_FALSE(answers[1]);
  EXPECT_EQ(host.path_prompts[1].prompt, "Choose photos or folders");
}

// 500 ms added to 1'000'000'000'123 ns gives 1'000'500'000'123. The trailing 123 would be lost if
// any step rounded to a coarser unit. The monotonic clock starts at zero, and the catalogue reads
// the host's wall clock.
TEST(FakeHost, ClocksAreNanosecondsTheCatalogueSees) {
  LibraryFixture f;
  f.host.wall_ns = 1'000'000'000'123;
  f.host.advance(std::chrono::milliseconds(500));
  EXPECT_EQ(f.host.wall_now().time_since_epoch(), std::chrono::nanoseconds(1'000'500'000'123));
  EXPECT_EQ(f.host.monotonic_now().time_since_epoch(), std::chrono::milliseconds(500));
  EXPECT_EQ(f.catalog().now(), f.host.wall_now());
}

// A job body that says which thread it ran on.
auto thread_body(std::thread::id* ran_on) {
  // The pointer is written when the body runs, so its target must live until the job has ended.
  // The 7 lets a test see that the result came through.
  return [ran_on](const std::shared_ptr<doc::jobs::Job>&, const doc::jobs::ChangeSender&) {
    *ran_on = std::this_thread::get_id();
    return 7;
  };
}

TEST(JobSeam, RunsTheBodyOnTheTestThreadWhenAsked) {
  EditorState editor;
  FakeHost host(editor);
  std::thread::id ran_on;
  auto started = start_job(host, editor.jobs, "import", thread_body(&ran_on));
  // By default a started job only waits in the host's queue; its result becomes ready through
  // run_next_job.
  EXPECT_FALSE(started.result.ready());
  EXPECT_EQ(host.pending_jobs(), 1u);
  ASSERT_TRUE(host.run_next_job());
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  auto value = started.result.wait();
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, 7);
  EXPECT_EQ(host.started_jobs, std::vector<std::string>{"import"});
}

TEST(JobSeam, RunsTheBodyOnARealThread) {
  EditorState editor;
  FakeHost host(editor);
  host.job_start = JobStart::RealThread;
  std::thread::id ran_on;
  auto started = start_job(host, editor.jobs, "export", thread_body(&ran_on));
  // The waiting side comes back as an Editor update, as the application's job tasks do.
  started.result.on_ready(
      [&host] { host.post_update([](EditorState& e, LibraryHost&) { e.mode = Mode::Edit; }); });
  // The limit of 30 seconds keeps a lost update from hanging the test run. The mode itself changes
  // on the test thread, in run_until_idle.
  ASSERT_TRUE(host.wait_for_update(std::chrono::seconds(30)));
  host.run_until_idle();
  EXPECT_EQ(editor.mode, Mode::Edit);
  auto value = started.result.wait();
  ASSERT_TRUE(value);
  EXPECT_NE(ran_on, std::this_thread::get_id());
}

TEST(JobSeam, AFailedStartEndsWithoutAResultAndIsLogged) {
  EditorState editor;
  FakeHost host(editor);
  host.job_start = JobStart::Fail;
  std::thread::id ran_on;
  auto started = start_job(host, editor.jobs, "print", thread_body(&ran_on));
  // The result is ready at once, as an error, so a waiting side is not left hanging.
  EXPECT_TRUE(started.result.ready());
  auto value = started.result.wait();
  ASSERT_FALSE(value);
  EXPECT_EQ(value.error(), doc::jobs::JobError::NoResult);
  // A default thread id shows that the body never ran.
  EXPECT_EQ(ran_on, std::thread::id());
  const auto logs = host.logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].target, "doc::jobs");
  EXPECT_EQ(logs[0].message.rfind("could not start a job thread: ", 0), 0u);
}

}  // namespace
}  // namespace photo_app::library::testing
