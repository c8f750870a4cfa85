#include "app/bridge_mode.h"

#include "ai/bridge/mcp_server.h"
#include "ai/bridge/pipe_server.h"
#include "app/build_texts.h"
#include "shell/core/update/build_settings.h"

namespace photo_app {

namespace {
std::string configured_text() {
  return std::string(kConfigText);
}
}  // namespace

// Where ContactSupport writes to, and the About page's support row.
const std::string_view kSupportAddress = "support@zorv.example";

// The update functions return the build's configured values (empty unless a packager sets
// them), so nothing of the update check is kept in the binary in any other form.
const shell::AppInfo kProductApp{
    .short_key = "photo",
    .name = "Zorv Vantorra",
    .app_id = "org.zorv.vantorra",
    .website = "https://zorv.example",
    .product = "zorv-photo",
    .temp_prefix = "zorv-photo",
    .logo = kAppLogoSvg,
    .config_text = &configured_text,
    .update_source = &shell::update::build_update_source,
    .update_keys = &shell::update::build_update_keys,
    .update_context = &shell::update::build_update_context,
    .support_email = kSupportAddress,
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
