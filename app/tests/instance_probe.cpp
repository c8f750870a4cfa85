// A window start without the window: logging, the crash hook and the single-instance step as
// the program's entry runs them, for the two-process tests. Prints what the step decided
// ("primary", "independent", "handed over") and exits 0. A primary probe watches its inbox and
// prints each request as one JSON line until its standard input closes. Its data folder is the
// tests' (the shell fixture's descriptor).
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/logging.h"
#include "app/single_instance.h"
#include "shell/core/app.h"
#include "shell/core/tests/shell_fixture.h"

int main(int argc, char** argv) {
  shell::set_app(shell::testing::kTestApp);
  photo_app::init_logging();
  photo_app::install_crash_hook();
  std::vector<std::filesystem::path> start_paths(argv + 1, argv + argc);
  photo_app::InstanceStart start =
      photo_app::single_instance_step(shell::testing::kTestApp.app_id, start_paths);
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
