/*
 * Carries a model download from its start to the answer its waiters get. Starting one records the
 * state, runs the job on its own thread and spawns two tasks on the application's side, one for
 * progress and one for the result. The job's body works on captured copies, the job and the change
 * channel, and leaves the ModelDownloads global to the application's side. A Downloading entry in
 * `states` blocks a second start of the same id, so finish_download erases or replaces it for each
 * kind of outcome.
 */
#include "shell/ui/ml/downloads.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "base/log_sink.h"
#include "base/text.h"
#include "doc/models/download.h"
#include "doc/models/files.h"
#include "gui/window.h"
#include "shell/core/app.h"
#include "shell/core/ml/folder.h"
#include "shell/core/ml/models.h"
#include "shell/ui/ml/names.h"
#include "ui/components/toast.h"

namespace shell::ml {

namespace jobs = doc::jobs;
namespace models = doc::models;

namespace {

constexpr std::string_view kLogTarget = "shell::ml";

// Suspends the task until `arm(waker)` calls its waker, from whichever thread.
template <class Arm>
gui::Task<void> woken_by(Arm arm) {
  // The waker is a std::function, whose target must be copyable, so the lambda shares the sender
  // instead of owning it.
  auto [sender, receiver] = gui::oneshot<bool>();
  auto shared = std::make_shared<gui::OneshotSender<bool>>(std::move(sender));
  arm([shared] { shared->send(true); });
  (void)co_await receiver;
}

// The next job number on `changes`, or none once the channel has closed.
gui::Task<std::optional<std::uint64_t>> next_change(jobs::ChangeReceiver& changes) {
  for (;;) {
    // Reading comes before the test for closing, so numbers still queued when the channel closes
    // are delivered first.
    if (auto number = changes.try_receive()) co_return number;
    if (changes.closed()) co_return std::nullopt;
    // Being woken carries no number, so the loop tries the channel again. `changes` is captured by
    // reference and must outlive the wait; the listener keeps it in its own coroutine.
    co_await woken_by([&](std::function<void()> waker) { changes.on_ready(std::move(waker)); });
  }
}

// Runs on the job's thread and gives the job a final status on each path that returns, matching
// the outcome: done with Ready, cancelled with Stopped, failed with Broken.
DownloadOutcome run_download(const std::string& user_agent, bool allow_local_http,
                             const std::filesystem::path& folder, const std::string& base_url,
                             const models::Model& model, const std::vector<models::Model>& all,
                             jobs::Job& job, const jobs::ChangeSender& changes) {
  // A job cancelled before its body began ends here, before a client is made.
  if (jobs::is_job_cancelled(job)) {
    jobs::set_job_status(job, jobs::JobStatus::cancelled());
    return {DownloadOutcome::Kind::Stopped, {}};
  }
  const models::DownloadClient client = models::new_download_client(user_agent, allow_local_http);
  auto done = models::download_model(folder, base_url, model, all, client, job, changes);
  if (done) {
    // The status is set before the last progress, so a listener that looks at the job because of
    // that progress already finds it finished.
    jobs::set_job_status(job, jobs::JobStatus::done());
    jobs::set_job_progress(job, changes, 1);
    return {DownloadOutcome::Kind::Ready, {}};
  }
  // A cancel during the transfer arrives as an error, but it is the user's wish and must not end
  // as Broken, which would show a failure toast.
  if (done.error().kind == models::ModelError::Kind::Cancelled) {
    jobs::set_job_status(job, jobs::JobStatus::cancelled());
    return {DownloadOutcome::Kind::Stopped, {}};
  }
  std::string text = done.error().message();
  jobs::set_job_status(job, jobs::JobStatus::failed(text));
  return {DownloadOutcome::Kind::Broken, std::move(text)};
}

// The outcome carries only text, so the kind of failure is recognised by its wording. A text like
// "bad checksum" matches at position 4 and selects the damaged file toast; rewording the messages
// can change which toast appears.
bool is_damaged_file_failure(std::string_view text) {
  return text == models::ModelError::damaged("").message() ||
         text.find("checksum") != std::string_view::npos;
}

// Ends a download on the application's side. The state is settled before the waiters are called,
// so a callback that starts the same model again is not turned away by the old Downloading entry.
void finish_download(const std::string& id, const DownloadOutcome& outcome, gui::App& app) {
  ModelDownloads& downloads = ml_global(app);
  downloads.cancels.erase(id);
  const std::string_view name = model_display_name(id).name;
  const ModelTexts& texts = model_texts();
  ui::components::toast::Toast toast;
  switch (outcome.kind) {
    case DownloadOutcome::Kind::Ready:
      downloads.states.erase(id);
      toast.message = base::fill_placeholders(texts.ready_toast, {{"name", name}});
      break;
    case DownloadOutcome::Kind::Stopped:
      downloads.states.erase(id);
      break;
    case DownloadOutcome::Kind::Broken:
      // The failure stays in the state until the next start of this model replaces it.
      downloads.states[id] = ModelDownloadState::failed(outcome.text);
      toast.message = is_damaged_file_failure(outcome.text)
                          ? std::string(texts.damaged_file_toast)
                          : base::fill_placeholders(texts.failed_toast, {{"reason", outcome.text}});
      toast.sticky = true;
      break;
  }
  if (outcome.kind != DownloadOutcome::Kind::Stopped) {
    ui::components::toast::show_toast(std::move(toast), app);
  }
  // Waiters get true only for Ready; a stopped and a broken download both answer false.
  call_model_waiters(id, outcome.kind == DownloadOutcome::Kind::Ready, app);
  app.refresh_windows();
}

void listen_for_progress(std::string id, jobs::Jobs jobs_handle, jobs::ChangeReceiver changes,
                         std::uint64_t job_id, gui::App& app) {
  app.spawn([id = std::move(id), jobs_handle = std::move(jobs_handle), changes = std::move(changes),
             job_id](gui::AsyncApp cx) mutable -> gui::Task<void> {
       for (;;) {
         // No number means that the channel has closed, which ends the listener.
         if (!(co_await next_change(changes))) co_return;
         // The number may be another download's: every number means a fresh look at our job.
         bool listening = false;
         const auto updated = cx.update([&](gui::App& app) {
           const auto snapshots = jobs::job_snapshots(jobs_handle);
           const auto own =
               std::find_if(snapshots.begin(), snapshots.end(),
                            [&](const jobs::JobSnapshot& s) { return s.id == job_id; });
           ModelDownloads& downloads = ml_global(app);
           const auto state = downloads.states.find(id);
           // The job may be gone, or finish_download may have settled the state already. The entry
           // is looked up and never created here, so a late number cannot bring back an erased
           // download.
           if (own == snapshots.end() || state == downloads.states.end() ||
               state->second.kind != ModelDownloadState::Kind::Downloading) {
             return;
           }
           state->second.progress = own->progress;
           app.refresh_windows();
           // A finished job reports nothing more; the result handler takes it from here.
           listening = own->status.kind == jobs::JobStatus::Kind::Running;
         });
         if (!updated || !listening) co_return;
       }
     })
      .detach();
}

void handle_result(std::string id, jobs::StartedJob<DownloadOutcome> started, gui::App& app) {
  // The result sits in an optional so that the task can let go of it before the download is
  // finished.
  app.spawn([id = std::move(id), job = std::move(started.job),
             result = std::optional(std::move(started.result))](
                gui::AsyncApp cx) mutable -> gui::Task<void> {
       co_await woken_by([&](std::function<void()> waker) { result->on_ready(std::move(waker)); });
       auto received = jobs::job_result(*result);
       // A thread that could not start (or whose body threw) closed the channel empty.
       DownloadOutcome outcome =
           received ? std::move(*received)
                    : DownloadOutcome{DownloadOutcome::Kind::Broken,
                                      std::string(jobs::message(received.error()))};
       // Job and result are released first, so the waiters' callbacks run while this task holds
       // neither.
       job.reset();
       result.reset();
       (void)cx.update([&](gui::App& app) { finish_download(id, outcome, app); });
     })
      .detach();
}

}  // namespace

ModelDownloads& ml_global(gui::App& app) {
  return app.global_or_default_mut<ModelDownloads>();
}

ModelDownloads& model_downloads_global(gui::App& app) {
  return ml_global(app);
}

void register_app_model(gui::App& app, std::string_view id) {
  ModelDownloads& downloads = ml_global(app);
  // Registering an id again keeps its first position.
  if (std::find(downloads.app_models.begin(), downloads.app_models.end(), id) ==
      downloads.app_models.end()) {
    downloads.app_models.emplace_back(id);
  }
}

void start_model_download(std::string_view id_view, gui::App& app) {
  // This and the checks below return without touching the state, so a caller learns whether a
  // download runs by looking for the Downloading entry afterwards.
  const auto folder = shared_models_folder();
  if (!folder) return;
  const ModelSource source = model_source();
  const models::Model* model = find_model(*source.manifest, id_view);
  if (model == nullptr) return;
  ModelDownloads& downloads = ml_global(app);
  const std::string id(id_view);
  // Only a running download blocks the start; a Failed entry lets the user try again.
  if (const auto state = downloads.states.find(id);
      state != downloads.states.end() &&
      state->second.kind == ModelDownloadState::Kind::Downloading) {
    return;
  }
  if (!downloads.jobs) downloads.jobs = jobs::new_jobs();
  const jobs::Jobs jobs_handle = *downloads.jobs;
  // Must be set before the listener runs, which stops at its first number if it finds no
  // Downloading entry.
  downloads.states[id] = ModelDownloadState::downloading(0);

  std::string user_agent = std::string(shell::app().product) + std::string(kUserAgentSuffix);
  // Made before the job starts, so that no number of this job is missed.
  jobs::ChangeReceiver changes = jobs::job_changes(jobs_handle);
  // The lambda owns copies of the folder, the model and the manifest's values, because the job
  // goes on after this function's locals are gone.
  auto started = jobs::start_job(
      jobs_handle, "download " + id,
      [user_agent = std::move(user_agent), allow = source.allow_local_http, folder = *folder,
       base_url = source.manifest->base_url, model = *model, all = source.manifest->model](
          const std::shared_ptr<jobs::Job>& job, const jobs::ChangeSender& sender) {
        DownloadOutcome outcome =
            run_download(user_agent, allow, folder, base_url, model, all, *job, sender);
        // Setting a status does not itself use the change channel, so this number lets the
        // listener notice a job that was cancelled or failed.
        jobs::notify_job_changed(*job, sender);
        return outcome;
      });
  // Read now, because `started` is moved into the result handler below.
  const std::uint64_t job_id = started.job->id();
  downloads.cancels[id] = std::make_shared<const ModelCancel>(ModelCancel{jobs_handle, job_id});
  app.refresh_windows();
  listen_for_progress(id, jobs_handle, std::move(changes), job_id, app);
  handle_result(id, std::move(started), app);
}

void cancel_model_download(std::string_view id, gui::App& app) {
  const ModelDownloads* downloads = app.try_global<ModelDownloads>();
  if (downloads == nullptr) return;
  const auto found = downloads->cancels.find(id);
  if (found == downloads->cancels.end()) return;
  // The copied pointer keeps the action alive during the call, even if its entry is erased. The
  // state stays Downloading until the job ends and its result is handled.
  const std::shared_ptr<const ModelCancel> cancel = found->second;
  (*cancel)();
}

void delete_model(std::string_view id, gui::App& app) {
  if (const auto folder = shared_models_folder()) {
    if (const models::Model* model = find_model(*model_source().manifest, id)) {
      // Files are found by the model's name in the manifest, not by the id passed in.
      if (auto removed = models::remove_model_files(*folder, model->name); !removed) {
        base::log_warning(kLogTarget, "a model could not be deleted: " + removed.error().message());
      }
    }
  }
  app.refresh_windows();
}

void add_model_waiter(gui::App& app, std::string_view id, gui::AnyWindowHandle window,
                      ModelCallback callback) {
  ml_global(app).waiters[std::string(id)].push_back({window, std::move(callback)});
}

void call_model_waiters(std::string_view id, bool ready, gui::App& app) {
  ModelDownloads& downloads = ml_global(app);
  const auto found = downloads.waiters.find(id);
  if (found == downloads.waiters.end()) return;
  // The list leaves the map before any callback runs. A callback may add a waiter for the same id,
  // which would otherwise change the vector during the loop; such a waiter starts a new list and
  // waits for the next outcome.
  std::vector<ModelWaiter> waiters = std::move(found->second);
  downloads.waiters.erase(found);
  for (ModelWaiter& waiter : waiters) {
    (void)waiter.window.update(
        app, [&](gui::Window& window, gui::App& a) { waiter.callback(ready, window, a); });
  }
}

}  // namespace shell::ml
