/*
 * Runs the windowed process from logging setup to exit status. The files named on the command line
 * go either to an instance already running, which ends this process early, or on to the shell.
 * Otherwise two threads work beside the UI: one loads the startup documents and delivers them
 * through a future, the other feeds open requests into a channel. The shell's run function takes
 * over the loading thread, the future and the channel's receiver.
 */
#include "app/window_mode.h"

#include <pthread.h>
#include <sys/stat.h>

#include <exception>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "app/assets.h"
#include "app/bridge_mode.h"
#include "app/logging.h"
#include "app/shell_run.h"
#include "app/single_instance.h"
#include "gui/app.h"
#include "gui/channel.h"
#include "shell/core/app.h"
#include "shell/core/crash.h"

namespace photo_app {

// Options need no parsing here: an argument such as "--x" is dropped unless a regular file has
// that name. A file named twice is kept twice.
std::vector<std::filesystem::path> collect_start_paths(std::span<const char* const> args) {
  std::vector<std::filesystem::path> paths;
  for (const char* arg : args) {
    if (arg == nullptr) continue;
    struct stat info {};
    if (::stat(arg, &info) == 0 && S_ISREG(info.st_mode)) paths.emplace_back(arg);
  }
  return paths;
}

namespace {

// The start thread: the loader's documents, or, when it lets an exception escape, the crash
// note and the exception through the future, which the shell's run function reports.
std::thread start_thread(StartupLoader loader, std::promise<StartupDocuments> result) {
  // The lambda is mutable because setting a promise changes it. The promise moves into the thread,
  // so the future stays valid whichever side finishes first.
  return std::thread([loader = std::move(loader), result = std::move(result)]() mutable {
    try {
      // The loader runs before the promise is touched, so if it throws, the promise is still unset
      // and can take the exception below.
      result.set_value(loader());
    } catch (const std::exception& e) {
      shell::write_crash_note("app/window_mode.cpp:start_thread", e.what());
      result.set_exception(std::current_exception());
    } catch (...) {
      shell::write_crash_note("app/window_mode.cpp:start_thread", "non-string panic payload");
      result.set_exception(std::current_exception());
    }
  });
}

}  // namespace

int run_window_mode(std::span<const char* const> args, StartupLoader loader) {
  shell::set_app(kProductApp);
  init_logging();
  install_crash_hook();
  std::vector<std::filesystem::path> start_paths = collect_start_paths(args);

  InstanceStart instance = single_instance_step(kProductApp.app_id, start_paths);
  // Returning here is possible because no thread has been started yet; destroying a joinable
  // std::thread would terminate the process.
  if (instance.outcome == InstanceOutcome::HandedOver) return 0;
  // Comes after the hand-over check, so a process that only passes on its paths does not rotate
  // the log.
  rotate_log();

  std::promise<StartupDocuments> documents;
  std::future<StartupDocuments> startup = documents.get_future();
  std::thread loading = start_thread(std::move(loader), std::move(documents));

  auto [sender, receiver] = gui::channel<OpenRequest>();
  if (instance.outcome == InstanceOutcome::Primary && instance.lock) {
    // Inbox, lock and sender move into the thread, so they don't depend on this function's frame,
    // which a detached thread may outlive.
    std::thread watcher([inbox = std::move(instance.inbox), lock = std::move(*instance.lock),
                         sender = std::move(sender)]() mutable {
      // Linux limits a thread name to 15 characters plus the terminator; this one has 13.
      pthread_setname_np(pthread_self(), "inbox-watcher");
      watch_inbox(std::move(inbox), std::move(lock), std::move(sender));
    });
    watcher.detach();
  }

  // Stays true if the launch step is never called, which gives exit status 0.
  bool started = true;
  gui::Application::create({.app_id = std::string(kProductApp.app_id)})
      .with_assets(app_asset_source())
      .run([&](gui::App& app) {
        started =
            shell::run(app, shell::RunInputs{
                                .start_paths = std::move(start_paths),
                                .arguments = std::vector<std::string>(args.begin(), args.end()),
                                .start_thread = std::move(loading),
                                .startup = std::move(startup),
                                .open_requests = std::move(receiver),
                            });
      });
  // A run loop that never called the launch step leaves the thread to be joined here.
  if (loading.joinable()) loading.join();
  return started ? 0 : 1;
}

}  // namespace photo_app
