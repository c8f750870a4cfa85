/*
 * Starts the window's delayed help and the quit relay as spawned tasks, and turns URLs from the
 * system into open requests. The two tasks own what they need before they are spawned, as they go
 * on after their starter has returned, and they reach the application again only through their
 * async context. on_open_urls is not a task: it converts, sends once and returns.
 */
#include "app/editor/window_tasks.h"

#include <memory>
#include <optional>
#include <utility>

#include "app/editor/tasks.h"
#include "gui/window.h"
#include "shell/core/file_urls.h"
#include "shell/ui/host.h"

namespace photo_app::editor {

gui::Task<void> tour_task(gui::AnyWindowHandle window,
                          gui::WeakEntity<ui::components::tour::Tour> tour, std::string key,
                          std::string title, std::string body, gui::App& app) {
  using ui::components::tour::Tour;
  // The three strings are moved into the step before the spawn, so the waiting task owns its
  // texts.
  ui::components::tour::TourStep step{gui::SharedString(std::move(key)),
                                      gui::SharedString(std::move(title)),
                                      gui::SharedString(std::move(body))};
  // Weak handles only: the help keeps neither the tour nor the window alive.
  return app.spawn([window, tour = std::move(tour),
                    step = std::move(step)](gui::AsyncApp cx) mutable -> gui::Task<void> {
    // The wait comes before the window and tour are touched, so either may be gone by the time it
    // ends. Both updates can then fail, and their results are dropped on purpose.
    co_await cx.background_executor().timer(kPartHelpDelay);
    const gui::AsyncWindowContext captured(cx, window);
    (void)captured_window_update(captured, [&](gui::Window& w, gui::App& a) {
      // on_tour_step: the tour shows the part's help as its one step.
      (void)tour.update(a, [&](Tour& t, gui::Context<Tour>& tcx) { t.start({step}, w, tcx); });
    });
  });
}

gui::Task<void> shell_run_task(gui::Receiver<QuitRequest> requests, gui::App& app) {
  // Shared ownership lets the relay keep the receiving end after this function has returned, and
  // keeps the lambda that holds it copyable.
  auto rx = std::make_shared<gui::Receiver<QuitRequest>>(std::move(requests));
  return app.spawn([rx](gui::AsyncApp cx) {
    return notification_task(rx, [cx](QuitRequest) {
      (void)cx.update([](gui::App& a) { shell::host(a)->quit(a); });
      // True keeps the relay listening, so one request does not end it; it stops when the channel
      // closes.
      return true;
    });
  });
}

void on_open_urls(const std::vector<std::string_view>& urls, gui::Sender<OpenRequest>& paths) {
  OpenRequest request;
  // All paths are gathered before the single send, so files opened together arrive as one request.
  // If no URL yields a path, the request sent is empty.
  for (std::string& path : shell::paths_from_file_urls(urls)) request.emplace_back(std::move(path));
  (void)paths.send(std::move(request));
}

}  // namespace photo_app::editor
