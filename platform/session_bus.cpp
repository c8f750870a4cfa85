#include "platform/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace platform::detail {

namespace {

bool session_has_bus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  // The systemd user bus, which GLib also finds without the variable.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || *runtime != '/') return false;
  struct stat st {};
  std::string socket = std::string(runtime) + "/bus";
  return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

GDBusConnection* session_bus() {
  // Asked once: GLib keeps the connection for the process, and a session without a bus
  // does not grow one later. Without this check GLib would try to autolaunch a bus.
  static GDBusConnection* bus = []() -> GDBusConnection* {
    if (!session_has_bus()) return nullptr;
    ErrorGuard e;
    GDBusConnection* c = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &e.error);
    if (c) g_dbus_connection_set_exit_on_close(c, FALSE);
    return c;
  }();
  return bus;
}

}  // namespace platform::detail
