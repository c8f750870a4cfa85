#include "shell/ui/settings/settings.h"

#include <fmt/format.h>

#include "base/log.h"

namespace shell::settings {

void open_settings_window(gui::App&) {
  base::log(base::LogLevel::Info, log_target, "open the settings window");
}

void open_settings_page(std::size_t page, gui::App&) {
  base::log(base::LogLevel::Info, log_target,
            fmt::format("open the settings window on page {}", page));
}

}  // namespace shell::settings
