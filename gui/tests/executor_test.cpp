/*
 * Exercises tasks, timers and channels on a TestAppContext, whose virtual clock moves only when a
 * test advances it. The usual course is to spawn, call run_until_parked so that everything able to
 * run has run, and then check or advance the clock. A Task owns its coroutine frame: dropping it
 * destroys the frame, while a detached one lasts until it finishes or the app goes. One test uses
 * a real thread and waits in real time instead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/platform/test/test_app_context.h"

namespace {

using namespace std::chrono_literals;

// The entity holds the task that loads it, so the work cannot outlive the photo.
struct Photo {
  int loaded = 0;
  gui::Task<void> task;
};

// Sets a flag when destroyed: shows whether a suspended frame was torn down.
struct Guard {
  // Shared with the test, because the flag is read after the frame holding the guard is gone.
  std::shared_ptr<bool> destroyed;
  ~Guard() {
    if (destroyed) *destroyed = true;
  }
};

TEST(Executors, ABackgroundResultIsAwaitedOnTheUiThread) {
  gui::TestAppContext cx;
  auto photo = cx.app().new_entity<Photo>([](gui::Context<Photo>&) { return Photo{}; });
  const auto ui_thread = std::this_thread::get_id();
  photo.update(cx.app(), [&](Photo& p, gui::Context<Photo>& pcx) {
    p.task =
        pcx.spawn([&ui_thread](gui::WeakEntity<Photo> self, gui::AsyncApp app) -> gui::Task<void> {
          // The closure goes to the background executor and the coroutine suspends; it resumes on
          // the thread that drives the context.
          int pixels = co_await app.background_executor().spawn([] { return 6 * 7; });
          EXPECT_EQ(std::this_thread::get_id(), ui_thread);
          (void)app.update([&](gui::App& a) {
            (void)self.update(a, [&](Photo& p2, gui::Context<Photo>& c) {
              p2.loaded = pixels;
              c.notify();
            });
          });
        });
  });
  // Spawning alone delivers nothing; the result needs the run below.
  EXPECT_EQ(photo.read(cx.app()).loaded, 0);
  cx.run_until_parked();
  EXPECT_EQ(photo.read(cx.app()).loaded, 42);
}

TEST(Executors, ALateBackgroundResultIsDroppedWhenItsEntityIsGone) {
  gui::TestAppContext cx;
  int delivered = 0;
  bool background_ran = false;
  // Declared outside the block so that it outlives the photo and can be asked about afterwards.
  gui::Task<void> handoff;
  {
    auto photo = cx.app().new_entity<Photo>([](gui::Context<Photo>&) { return Photo{}; });
    auto work = cx.app().background_executor().spawn([&] {
      background_ran = true;
      return 7;
    });
    // Takes only a weak handle, so a pending hand-off does not keep the photo alive.
    handoff = gui::then_update(std::move(work), photo.downgrade(),
                               [&](Photo& p, int v, gui::Context<Photo>&) {
                                 p.loaded = v;
                                 ++delivered;
                               });
  }
  // The photo is released before the work runs; the result then has nowhere to go.
  cx.run_until_parked();
  EXPECT_TRUE(background_ran);
  EXPECT_EQ(delivered, 0);
  // The hand-off completes even though its callback was skipped; a task awaiting it would not
  // hang.
  EXPECT_TRUE(handoff.is_ready());

  // The same hand-back delivers while the entity lives.
  auto photo = cx.app().new_entity<Photo>([](gui::Context<Photo>&) { return Photo{}; });
  gui::then_update(cx.app().background_executor().spawn([] { return 9; }), photo.downgrade(),
                   [&](Photo& p, int v, gui::Context<Photo>&) {
                     p.loaded = v;
                     ++delivered;
                   })
      .detach();
  cx.run_until_parked();
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(photo.read(cx.app()).loaded, 9);
}

TEST(Executors, VirtualTimersFireInDeadlineOrderAtTheirOwnTime) {
  gui::TestAppContext cx;
  std::vector<std::string> fired;
  const gui::Instant start = cx.now();
  // "a" and "a2" share a deadline, and must fire in the order they were set.
  for (auto [name, delay] :
       {std::pair{"c", 30ms}, std::pair{"a", 10ms}, std::pair{"b", 20ms}, std::pair{"a2", 10ms}}) {
    cx.app()
        .spawn([&, name, delay](gui::AsyncApp app) -> gui::Task<void> {
          co_await app.background_executor().timer(delay);
          (void)app.update([&](gui::App& a) {
            // The clock stops at each deadline in turn: during the advance by 25ms, "a" still
            // reads 10ms. The captures are read here after a suspension, and a coroutine lambda's
            // captures live in the closure, not in the frame, so spawn has to keep the closure as
            // long as the frame.
            EXPECT_EQ(a.now() - start, delay) << name;
            fired.push_back(name);
          });
        })
        .detach();
  }
  // Parking does not move the clock, so no timer is due yet.
  cx.run_until_parked();
  EXPECT_TRUE(fired.empty());
  cx.advance_clock(25ms);
  EXPECT_EQ(fired, (std::vector<std::string>{"a", "a2", "b"}));
  // 25ms + 5ms is exactly the deadline of "c": a timer fires when its time is reached, not passed.
  cx.advance_clock(5ms);
  EXPECT_EQ(fired, (std::vector<std::string>{"a", "a2", "b", "c"}));
}

TEST(Executors, ATimerSetByAFiredTimerFiresWithinTheSameAdvance) {
  gui::TestAppContext cx;
  std::vector<gui::Duration> at;
  const gui::Instant start = cx.now();
  cx.app()
      .spawn([&](gui::AsyncApp app) -> gui::Task<void> {
        for (int i = 0; i < 3; ++i) {
          // Each timer counts from the moment the one before it fired. Were the clock to jump
          // straight to 100ms, the second would be due at 110ms and be missed.
          co_await app.background_executor().timer(10ms);
          (void)app.update([&](gui::App& a) { at.push_back(a.now() - start); });
        }
      })
      .detach();
  cx.advance_clock(100ms);
  EXPECT_EQ(at, (std::vector<gui::Duration>{10ms, 20ms, 30ms}));
}

TEST(Executors, DroppingATaskDestroysItsSuspendedFrame) {
  gui::TestAppContext cx;
  auto destroyed = std::make_shared<bool>(false);
  bool resumed = false;
  {
    auto task = cx.app().spawn([destroyed, &resumed](gui::AsyncApp app) -> gui::Task<void> {
      Guard guard{destroyed};
      co_await app.background_executor().timer(10ms);
      resumed = true;
    });
    // Brings the frame to its timer, so that the guard exists before the task is dropped.
    cx.run_until_parked();
    EXPECT_FALSE(*destroyed);
  }
  EXPECT_TRUE(*destroyed);
  // Passes the old deadline: the timer must not resume a frame that is gone.
  cx.advance_clock(20ms);
  EXPECT_FALSE(resumed);
}

TEST(Executors, DroppingABackgroundTaskSkipsWorkNotStarted) {
  gui::TestAppContext cx;
  bool ran = false;
  {
    // The task is dropped at the end of this block, before the executor has been run; a detached
    // one would still do its work.
    auto t = cx.app().background_executor().spawn([&] { ran = true; });
  }
  cx.run_until_parked();
  EXPECT_FALSE(ran);
}

TEST(Executors, TearingDownTheAppDestroysSuspendedFrames) {
  auto destroyed = std::make_shared<bool>(false);
  {
    gui::TestAppContext cx;
    cx.app()
        .spawn([destroyed](gui::AsyncApp app) -> gui::Task<void> {
          Guard guard{destroyed};
          // The clock is never advanced here, so only the teardown of the app can end this
          // detached frame.
          co_await app.background_executor().timer(std::chrono::hours(1));
        })
        .detach();
    cx.run_until_parked();
    EXPECT_FALSE(*destroyed);
  }
  EXPECT_TRUE(*destroyed);
}

TEST(Executors, AsyncAppFailsOnceTheAppIsGone) {
  // Optional only so that it can be filled inside the block and outlive the app.
  std::optional<gui::AsyncApp> async;
  {
    gui::TestAppContext cx;
    async = cx.app().to_async();
    EXPECT_TRUE(async->update([](gui::App&) { return 1; }).has_value());
  }
  // The handle does not keep the app alive; the closure is skipped and an error returned.
  auto r = async->update([](gui::App&) { return 1; });
  ASSERT_FALSE(r);
  EXPECT_EQ(gui::message(r.error()), "app was released");
}

TEST(Executors, ChannelsDeliverInOrderAndEndWithTheirSenders) {
  gui::TestAppContext cx;
  auto [tx, rx] = gui::channel<int>();
  std::vector<int> got;
  bool ended = false;
  cx.app()
      .spawn([rx = std::move(rx), &got, &ended](gui::AsyncApp) mutable -> gui::Task<void> {
        while (auto v = co_await rx.recv()) got.push_back(*v);
        // Reached once recv gives an empty optional, which means that the senders are gone and the
        // queued values have been taken.
        ended = true;
      })
      .detach();
  cx.app()
      .background_executor()
      .spawn([tx = std::move(tx)]() mutable {
        // The closure owns the only sender, so the channel ends when the finished closure is
        // destroyed.
        for (int i = 1; i <= 3; ++i) tx.send(i);
      })
      .detach();
  cx.run_until_parked();
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(ended);

  auto [once_tx, once_rx] = gui::oneshot<std::string>();
  // The outer optional tells whether the task resumed, the inner one whether a value came.
  // Dropping the sender unused must give a set outer and an empty inner.
  std::optional<std::optional<std::string>> answer;
  cx.app()
      .spawn([rx = std::move(once_rx), &answer](gui::AsyncApp) mutable -> gui::Task<void> {
        answer = co_await rx;
      })
      .detach();
  { auto dropped = std::move(once_tx); }
  cx.run_until_parked();
  ASSERT_TRUE(answer);
  EXPECT_FALSE(*answer);
}

// A value sent to a waiting task is that task's, even when the same receiver is drained
// with try_recv before the task runs: the task must not wake to nothing (which reads as the
// end of the channel) while senders are alive.
TEST(Executors, AWaitingTaskKeepsTheValueThatWokeIt) {
  gui::TestAppContext cx;
  auto [tx, rx_in] = gui::channel<int>();
  // Shared so that the test can drain the same receiver that the task is waiting on.
  auto rx = std::make_shared<gui::Receiver<int>>(std::move(rx_in));
  std::vector<int> got;
  bool ended = false;
  cx.app()
      .spawn([rx, &got, &ended](gui::AsyncApp) -> gui::Task<void> {
        while (auto v = co_await rx->recv()) got.push_back(*v);
        ended = true;
      })
      .detach();
  // The task has to be waiting before the first send; otherwise both values would be queued and
  // try_recv would return 1.
  cx.run_until_parked();
  tx.send(1);
  tx.send(2);
  EXPECT_EQ(rx->try_recv(), 2);  // the first went to the task
  EXPECT_FALSE(rx->try_recv());
  cx.run_until_parked();
  EXPECT_EQ(got, (std::vector<int>{1}));
  EXPECT_FALSE(ended);
  tx.send(3);
  cx.run_until_parked();
  EXPECT_EQ(got, (std::vector<int>{1, 3}));
  { auto gone = std::move(tx); }
  cx.run_until_parked();
  EXPECT_TRUE(ended);

  // A waiting task torn down leaves nothing for a later send to write into.
  auto [tx2, rx2_in] = gui::channel<int>();
  auto rx2 = std::make_shared<gui::Receiver<int>>(std::move(rx2_in));
  {
    gui::Task<void> waiting =
        cx.app().spawn([rx2](gui::AsyncApp) -> gui::Task<void> { (void)co_await rx2->recv(); });
    // Leaves the task suspended in recv; the end of the block then destroys it there.
    cx.run_until_parked();
  }
  cx.run_until_parked();
  // The send succeeds because rx2 still holds the receiver, and the value is queued for try_recv.
  EXPECT_TRUE(tx2.send(4));
  EXPECT_EQ(rx2->try_recv(), 4);
}

TEST(Executors, RunUntilWaitsForRealThreads) {
  gui::TestAppContext cx;
  auto [tx, rx] = gui::channel<int>();
  int got = 0;
  cx.app()
      .spawn([rx = std::move(rx), &got](gui::AsyncApp) mutable -> gui::Task<void> {
        if (auto v = co_await rx.recv()) got = *v;
      })
      .detach();
  // The send happens after a real delay, so parking could return before it; only a wait on the
  // condition is reliable. The coroutine, not this thread, writes got, so a plain int will do.
  std::thread job([tx = std::move(tx)]() mutable {
    std::this_thread::sleep_for(20ms);
    tx.send(5);
  });
  // EXPECT rather than ASSERT, so that a failure still reaches the join: destroying a joinable
  // std::thread terminates the process.
  EXPECT_TRUE(cx.run_until([&] { return got == 5; }, 5s));
  job.join();
}

TEST(Executors, ATaskKeptInsideItsEntityEndsWithIt) {
  gui::TestAppContext cx;
  auto destroyed = std::make_shared<bool>(false);
  {
    auto photo = cx.app().new_entity<Photo>([](gui::Context<Photo>&) { return Photo{}; });
    photo.update(cx.app(), [&](Photo& p, gui::Context<Photo>& pcx) {
      // The coroutine gets a weak handle. A strong one stored in its own frame would form a cycle,
      // entity to task to entity, and neither would be released.
      p.task = pcx.spawn([destroyed](gui::WeakEntity<Photo>, gui::AsyncApp app) -> gui::Task<void> {
        Guard guard{destroyed};
        co_await app.background_executor().timer(std::chrono::hours(1));
      });
    });
    cx.run_until_parked();
    EXPECT_FALSE(*destroyed);
  }
  // Dropping the last handle only queues the release; this run carries it out, destroying the
  // photo, then its task, the frame and the guard.
  cx.run_until_parked();
  EXPECT_TRUE(*destroyed);
}

}  // namespace
