// A window start without the window: logging, the crash hook and the single-instance step as
// the program's entry runs them, for the two-process tests. Prints what the step decided
// ("primary", "independent", "handed over") and exits 0. A primary probe watches its inbox and
// prints each request as one JSON line until its standard input closes.
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/logging.h"
#include "app/single_instance.h"
#include "shell/core/app.h"

namespace {

// The descriptor of the tests' data folder (shell/core/tests/shell_fixture.h uses the same id).
constexpr shell::AppInfo kProbeApp{
    .short_key = "photo",
    .name = "Zorv Vantorra",
    .app_id = "org.zorv.vantorra.test",
    .website = "https://zorv.example",
    .product = "zorv-photo",
    .temp_prefix = "zorv-photo",
    .logo = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>",
};

}  // namespace

int main(int argc, char** argv) {
  shell::set_app(kProbeApp);
  photo_app::init_logging();
  photo_app::install_crash_hook();
  std::vector<std::filesystem::path> start_paths(argv + 1, argv + argc);
  photo_app::InstanceStart start = photo_app::single_instance_step(kProbeApp.app_id, start_paths);
  switch (start.outcome) {
    case photo_app::InstanceOutcome::HandedOver:
      std::puts("handed over");
      return 0;
    case photo_app::InstanceOutcome::Independent:
      photo_app::rotate_log();
      std::puts("independent");
      return 0;
    case photo_app::InstanceOutcome::Primary:
      break;
  }
  photo_app::rotate_log();
  std::puts("primary");
  std::fflush(stdout);
  auto [sender, receiver] = gui::channel<photo_app::OpenRequest>();
  std::thread(photo_app::watch_inbox, start.inbox, std::move(*start.lock), std::move(sender))
      .detach();
  std::thread printer([rx = std::move(receiver)]() mutable {
    while (true) {
      while (auto request = rx.try_recv()) {
        auto text = photo_app::hand_over_text(*request);
        std::puts(text ? text->c_str() : "?");
        std::fflush(stdout);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  printer.detach();
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
