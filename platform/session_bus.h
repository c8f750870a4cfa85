// The D-Bus session bus for platform's own calls, when the session has one. Internal to
// platform/: it hands out a GLib type.
#pragma once

#include <gio/gio.h>

namespace platform::detail {

// The shared session bus connection, or null when the session has none. Never starts a
// bus: without DBUS_SESSION_BUS_ADDRESS or $XDG_RUNTIME_DIR/bus there is none to ask.
GDBusConnection* session_bus();

// Frees a GError on scope exit.
struct ErrorGuard {
  GError* error = nullptr;
  ~ErrorGuard() {
    if (error) g_error_free(error);
  }
};

}  // namespace platform::detail
