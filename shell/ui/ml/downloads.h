// The application-wide state of the local models' downloads (an app global, UI thread only):
// which models the application uses, each model's download or failure, the cancel action of
// each running download, who waits for a model, and the open download questions. A download
// runs as a job on a thread of its own; a listener copies its progress into the state and a
// result handler ends it with a toast, the new state and the waiters' callbacks.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/jobs.h"
#include "gui/app.h"
#include "gui/function.h"

namespace gui {
class Window;
}

namespace shell::ml {

// Part of the user agent of model downloads, after the product identifier.
inline constexpr std::string_view kUserAgentSuffix = "/1.2.1 models";

struct ModelDownloadState {
  enum class Kind : std::uint8_t { Downloading, Failed };
  Kind kind = Kind::Downloading;
  float progress = 0;   // Downloading: 0 to 1
  std::string message;  // Failed: the failure's English text

  static ModelDownloadState downloading(float progress) {
    return {Kind::Downloading, progress, {}};
  }
  static ModelDownloadState failed(std::string message) {
    return {Kind::Failed, 0, std::move(message)};
  }
  bool operator==(const ModelDownloadState&) const = default;
};

// Called once, inside an update of its window, with whether the model is now ready; dropped
// uncalled when that window has closed.
using ModelCallback = gui::Function<void(bool ready, gui::Window&, gui::App&)>;

struct ModelWaiter {
  gui::AnyWindowHandle window;
  ModelCallback callback;
};

// Sets the cancel flag of one download's job.
struct ModelCancel {
  doc::jobs::Jobs jobs;
  std::uint64_t job = 0;
  void operator()() const { doc::jobs::cancel_job(jobs, job); }
};

// What a download job sends back.
struct DownloadOutcome {
  enum class Kind : std::uint8_t { Ready, Stopped, Broken };
  Kind kind = Kind::Broken;
  std::string text;  // Broken: the failure's display text
  bool operator==(const DownloadOutcome&) const = default;
};

struct ModelDownloads {
  std::vector<std::string> app_models;  // in order of registration, each once
  std::map<std::string, ModelDownloadState, std::less<>> states;
  std::map<std::string, std::shared_ptr<const ModelCancel>, std::less<>> cancels;
  std::map<std::string, std::vector<ModelWaiter>, std::less<>> waiters;
  std::set<std::string, std::less<>> asking;
  std::optional<doc::jobs::Jobs> jobs;  // made at the first download, kept until the end
  // Each window showing a download question, with the ids (all in `asking`) whose questions
  // wait there for its answer: a window shows one question at a time.
  std::vector<std::pair<gui::AnyWindowHandle, std::deque<std::string>>> question_windows;
};

// The app's ModelDownloads, made empty at the first call; every call marks it changed.
ModelDownloads& ml_global(gui::App& app);
// The same operation under the name the photo application's editor uses.
ModelDownloads& model_downloads_global(gui::App& app);

void register_app_model(gui::App& app, std::string_view id);

// Starts downloading the model unless it is downloading already; does nothing when the models
// folder is unknown or the manifest does not list the id. Every outcome is reported through
// the state, toasts and the waiters.
void start_model_download(std::string_view id, gui::App& app);
// Sets the cancel flag of the model's running download, if there is one.
void cancel_model_download(std::string_view id, gui::App& app);
// Removes the model's downloaded files (a failure is logged) and redraws the windows.
void delete_model(std::string_view id, gui::App& app);
void add_model_waiter(gui::App& app, std::string_view id, gui::AnyWindowHandle window,
                      ModelCallback callback);

// Takes the model's waiters out of the state and calls each with `ready` in its window.
void call_model_waiters(std::string_view id, bool ready, gui::App& app);

}  // namespace shell::ml
