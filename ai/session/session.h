// The AI Connect session: one entity per process, reachable through an application global,
// saying whether AI Connect is on and which assistants are connected. It is made off; turning
// it on and off, the endpoint's threads and the approval of calls build on these fields.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai/bridge/endpoint.h"
#include "gui/entity.h"
#include "gui/shared_string.h"

namespace gui {
class App;
}

namespace shell::ai {

// An assistant whose bridge has finished its greeting.
struct ConnectedClient {
  std::uint64_t connection_id = 0;
  std::string name;
  friend bool operator==(const ConnectedClient&, const ConnectedClient&) = default;
};

// What the session shares with the endpoint while AI Connect is on: where it listens.
struct EndpointState {
  photo_app::ai::Endpoint location;
};

struct Session {
  // In order of arrival.
  std::vector<ConnectedClient> clients;
  // The title of the tool whose call is being handled; the photo window's chip shows it.
  std::optional<gui::SharedString> activity;
  // Present exactly while AI Connect is on.
  std::shared_ptr<const EndpointState> endpoint;

  bool on() const { return endpoint != nullptr; }
};

// The application global through which everything reaches the session.
struct SessionGlobal {
  gui::Entity<Session> session;
};

// Makes the session, off, and installs its global (replacing an earlier one).
gui::Entity<Session> create_session(gui::App& app);
// The session, when its global exists and its entity is still alive.
std::optional<gui::Entity<Session>> session(const gui::App& app);
// Whether a session exists (global present, entity alive).
bool has_session(const gui::App& app);
// Whether AI Connect is on; false without a session.
bool read_session(const gui::App& app);

}  // namespace shell::ai
