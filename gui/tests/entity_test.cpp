/*
 * Exercises entities and globals through an App from a fresh TestAppContext. Notifications, events
 * and deferred calls queue up during an update and run when the outermost one ends, so most
 * expectations stand after the update or compare a count inside it with one outside. Handles own
 * their entity: when the last goes, weak handles fail at once, while release hooks wait for the
 * next flush.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/platform/test/test_app_context.h"

namespace {

struct Counter {
  int count = 0;
};

// Two event types emitted by the same entity, to show that a subscriber is picked by type.
struct Changed {
  int to;
};
struct Renamed {
  std::string name;
};

struct Watcher {
  int notified = 0;
  std::vector<int> events;
  // Destroying a Subscription unregisters its callback, so clearing this list, or dropping the
  // watcher, ends the watching.
  std::vector<gui::Subscription> subscriptions;
};

gui::Entity<Counter> make_counter(gui::App& app) {
  return app.new_entity<Counter>([](gui::Context<Counter>&) { return Counter{}; });
}

TEST(Entities, ObserversRunOnceForEveryNotifyOfOneUpdate) {
  gui::TestAppContext cx;
  gui::App& app = cx.app();
  auto counter = make_counter(app);
  int calls = 0;
  // The result has to be kept in a variable: a discarded Subscription would unregister the
  // observer at once.
  auto sub = app.observe(counter, [&](gui::Entity<Counter>, gui::App&) { ++calls; });
  counter.update(app, [](Counter& c, gui::Context<Counter>& ccx) {
    ++c.count;
    ccx.notify();
    ccx.notify();
  });
  EXPECT_EQ(calls, 1);
  // Nested updates flush once, when the outermost ends.
  app.update([&](gui::App& a) {
    counter.update(a, [](Counter&, gui::Context<Counter>& c) { c.notify(); });
    counter.update(a, [](Counter&, gui::Context<Counter>& c) { c.notify(); });
    // Both inner updates have ended, yet the observer has not run again, because the outer update
    // still holds back the flush.
    EXPECT_EQ(calls, 1);
  });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(counter.read(app).count, 1);
}

TEST(Entities, SubscribersGetOnlyTheirEventTypeAndDropWithEitherSide) {
  gui::TestAppContext cx;
  gui::App& app = cx.app();
  auto counter = make_counter(app);
  auto watcher = app.new_entity<Watcher>([&](gui::Context<Watcher>& wcx) {
    Watcher w;
    w.subscriptions.push_back(wcx.subscribe<Changed>(
        counter, [](Watcher& self, gui::Entity<Counter>, const Changed& e, gui::Context<Watcher>&) {
          self.events.push_back(e.to);
        }));
    w.subscriptions.push_back(wcx.observe(
        counter,
        [](Watcher& self, gui::Entity<Counter>, gui::Context<Watcher>&) { ++self.notified; }));
    return w;
  });
  counter.update(app, [](Counter&, gui::Context<Counter>& c) {
    // Unlike notifications, events are not merged: both Changed values arrive, in the order
    // emitted.
    c.emit(Changed{1});
    c.emit(Renamed{"x"});
    c.emit(Changed{2});
    c.notify();
  });
  EXPECT_EQ(watcher.read(app).events, (std::vector<int>{1, 2}));
  EXPECT_EQ(watcher.read(app).notified, 1);

  // Dropping the subscriptions stops the calls.
  watcher.update(app, [](Watcher& w, gui::Context<Watcher>&) { w.subscriptions.clear(); });
  counter.update(app, [](Counter&, gui::Context<Counter>& c) { c.emit(Changed{3}); });
  EXPECT_EQ(watcher.read(app).events, (std::vector<int>{1, 2}));
}

TEST(Entities, AnUpdateOfAReleasedEntityFails) {
  gui::TestAppContext cx;
  gui::App& app = cx.app();
  int released = 0;
  gui::WeakEntity<Counter> weak;
  {
    auto counter = app.new_entity<Counter>([&](gui::Context<Counter>& c) {
      // Without detach the Subscription would die at the end of this statement and take the hook
      // with it.
      c.on_release([&](Counter& value, gui::App&) { released = value.count + 100; }).detach();
      return Counter{7};
    });
    weak = counter.downgrade();
    // A second strong handle; the entity goes only when both have left the block.
    auto copy = counter;
    EXPECT_TRUE(weak.upgrade(app));
  }
  // The last handle went: gone at once for weak handles, released at the next flush.
  EXPECT_FALSE(weak.upgrade(app));
  // The closure is not run for a released entity; the error comes back in its place.
  auto r = weak.update(app, [](Counter& c, gui::Context<Counter>&) { return c.count; });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), gui::Error::EntityReleased);
  EXPECT_EQ(gui::message(r.error()), "entity released");
  cx.run_until_parked();
  // 7 + 100: the hook still saw the value intact, and the offset tells a run hook from the initial
  // 0.
  EXPECT_EQ(released, 107);
  EXPECT_EQ(app.internal().entities->live_count(), 0u);
}

TEST(Entities, ObserversOfAReleasedEntityAreDropped) {
  gui::TestAppContext cx;
  gui::App& app = cx.app();
  auto watcher = app.new_entity<Watcher>([](gui::Context<Watcher>&) { return Watcher{}; });
  {
    auto counter = make_counter(app);
    watcher.update(app, [&](Watcher& w, gui::Context<Watcher>& wcx) {
      w.subscriptions.push_back(wcx.observe(
          counter,
          [](Watcher& self, gui::Entity<Counter>, gui::Context<Watcher>&) { ++self.notified; }));
    });
    counter.update(app, [](Counter&, gui::Context<Counter>& c) { c.notify(); });
  }
  cx.run_until_parked();
  EXPECT_EQ(watcher.read(app).notified, 1);
  // The watcher is alive and still holds its Subscription, so it is the release of the observed
  // counter that removed the entry.
  EXPECT_TRUE(app.internal().observers->empty());
}

struct Theme {
  int mode = 0;
};

TEST(Entities, GlobalsNotifyTheirObserversOnChange) {
  gui::TestAppContext cx;
  gui::App& app = cx.app();
  EXPECT_FALSE(app.has_global<Theme>());
  EXPECT_EQ(app.try_global<Theme>(), nullptr);
  std::vector<int> seen;
  auto sub =
      app.observe_global<Theme>([&](gui::App& a) { seen.push_back(a.global<Theme>().mode); });
  // Outside any update, each of these two calls flushes by itself and gives one entry in seen.
  app.set_global(Theme{1});
  app.update_global<Theme>([](Theme& t, gui::App&) { t.mode = 2; });
  app.update([](gui::App& a) {
    // Mode 3 is overwritten before the flush, and the observer reads the global only then, so 3 is
    // not seen.
    a.global_or_default_mut<Theme>().mode = 3;
    a.update_global<Theme>([](Theme& t, gui::App&) { t.mode = 4; });
  });
  // One change per flush, seen after the last write of that flush.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 4}));
}

struct Other {
  int value = 7;
};

// Reads of a global come in runs and are answered from the one found last: every change of
// the set of globals must show in the next read.
TEST(Entities, AGlobalReadAfterAChangeIsTheCurrentOne) {
  gui::TestAppContext cx;
  gui::App& app = cx.app();
  app.set_global(Theme{1});
  EXPECT_EQ(app.global<Theme>().mode, 1);
  app.set_global(Theme{5});  // a new box: the one read before is gone
  EXPECT_EQ(app.global<Theme>().mode, 5);
  // The value is taken out of the set for the length of the closure and put back after it, so a
  // remembered lookup must not answer in between.
  app.update_global<Theme>([](Theme& t, gui::App& a) {
    EXPECT_FALSE(a.has_global<Theme>());  // leased
    t.mode = 6;
  });
  EXPECT_EQ(app.global<Theme>().mode, 6);
  // A miss on another type must not disturb the next read of Theme.
  EXPECT_EQ(app.try_global<Other>(), nullptr);
  EXPECT_EQ(app.global<Theme>().mode, 6);
  // Creates Other, since none is set, then writes over its default 7. Theme must still be found
  // after the set has grown.
  app.update([](gui::App& a) { a.global_or_default_mut<Other>().value = 8; });
  ASSERT_NE(app.try_global<Other>(), nullptr);
  EXPECT_EQ(app.try_global<Other>()->value, 8);
  EXPECT_EQ(app.global<Theme>().mode, 6);
}

TEST(Entities, DeferRunsAfterTheCurrentEffects) {
  gui::TestAppContext cx;
  gui::App& app = cx.app();
  auto counter = make_counter(app);
  std::vector<std::string> order;
  auto sub =
      app.observe(counter, [&](gui::Entity<Counter>, gui::App&) { order.push_back("observer"); });
  app.update([&](gui::App& a) {
    // Queued ahead of the notification and run ahead of it; neither runs before the closure has
    // returned, hence "update" first.
    a.defer([&](gui::App&) { order.push_back("deferred"); });
    counter.update(a, [](Counter&, gui::Context<Counter>& c) { c.notify(); });
    order.push_back("update");
  });
  EXPECT_EQ(order, (std::vector<std::string>{"update", "deferred", "observer"}));
}

TEST(EntitiesDeathTest, UpdatingAnEntityInsideItsOwnUpdateAborts) {
  // The threadsafe style runs the test binary afresh for the child instead of going on from a bare
  // fork, which is unreliable once other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        gui::TestAppContext cx;
        auto counter = make_counter(cx.app());
        counter.update(cx.app(), [&](Counter&, gui::Context<Counter>& c) {
          // The outer update still has the counter out on loan, so a second mutable reference to
          // it would alias the first.
          counter.update(c, [](Counter&, gui::Context<Counter>&) {});
        });
      },
      "already being updated");
}

}  // namespace
