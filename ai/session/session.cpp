#include "ai/session/session.h"

#include "gui/app.h"

namespace shell::ai {

gui::Entity<Session> create_session(gui::App& app) {
  gui::Entity<Session> entity =
      app.new_entity<Session>([](gui::Context<Session>&) { return Session{}; });
  app.set_global(SessionGlobal{entity});
  return entity;
}

std::optional<gui::Entity<Session>> session(const gui::App& app) {
  const SessionGlobal* global = app.try_global<SessionGlobal>();
  if (!global || !global->session) return std::nullopt;
  return global->session.downgrade().upgrade();
}

bool has_session(const gui::App& app) {
  return session(app).has_value();
}

bool read_session(const gui::App& app) {
  auto entity = session(app);
  return entity && entity->read(app).on();
}

}  // namespace shell::ai
