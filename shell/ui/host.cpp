/*
 * Keeps the shell's host in an app global and supplies a neutral one when none is set.
 */
#include "shell/ui/host.h"

#include "gui/app.h"

namespace shell {

namespace {
struct HostGlobal {
  std::shared_ptr<ShellHost> host;
};
}  // namespace

void DefaultHost::quit(gui::App& app) {
  app.quit();
}

void set_host(gui::App& app, std::shared_ptr<ShellHost> host) {
  app.set_global(HostGlobal{std::move(host)});
}

// A global that holds a null host counts as no host, so callers can use the result without a null
// check.
std::shared_ptr<ShellHost> host(const gui::App& app) {
  if (const auto* global = app.try_global<HostGlobal>(); global != nullptr && global->host) {
    return global->host;
  }
  return std::make_shared<DefaultHost>();
}

}  // namespace shell
