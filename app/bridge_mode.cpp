#include "app/bridge_mode.h"

#include "ai/bridge/mcp_server.h"
#include "ai/bridge/pipe_server.h"

namespace photo_app {

const shell::AppInfo kProductApp{
    .short_key = "photo",
    .name = "Zorv Vantorra",
    .app_id = "org.zorv.vantorra",
};

bool wants_bridge_mode(std::span<const char* const> args_after_program) {
  return !args_after_program.empty() && args_after_program.front() != nullptr &&
         std::string_view(args_after_program.front()) == "--mcp";
}

int run_bridge_mode() {
  shell::set_app(kProductApp);
  return ai::run_mcp_server(ai::app_info());
}

}  // namespace photo_app
