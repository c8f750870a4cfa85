#include "ai/session/session.h"

#include <gtest/gtest.h>

#include <memory>

#include "gui/platform/test/test_app_context.h"

namespace {

TEST(AiSession, IsAbsentUntilMadeThenOffUntilAnEndpointIsSet) {
  gui::TestAppContext cx;
  gui::App& app = cx.app();
  EXPECT_FALSE(shell::ai::has_session(app));
  EXPECT_FALSE(shell::ai::read_session(app));

  gui::Entity<shell::ai::Session> session = shell::ai::create_session(app);
  EXPECT_TRUE(shell::ai::has_session(app));
  EXPECT_FALSE(shell::ai::read_session(app));
  const shell::ai::Session& fresh = session.read(app);
  EXPECT_TRUE(fresh.clients.empty());
  EXPECT_FALSE(fresh.activity.has_value());

  session.update(app, [](shell::ai::Session& s, gui::Context<shell::ai::Session>&) {
    s.endpoint = std::make_shared<const shell::ai::EndpointState>();
  });
  EXPECT_TRUE(shell::ai::read_session(app));
  session.update(
      app, [](shell::ai::Session& s, gui::Context<shell::ai::Session>&) { s.endpoint.reset(); });
  EXPECT_FALSE(shell::ai::read_session(app));
}

}  // namespace
