/*
 * Asks whether to download a model, one question at a time in each window, and passes the answer
 * on to those who wait for it. An id is in `asking` from the moment its question is shown or
 * queued until it is answered or its window is found closed. A window's entry in
 * `question_windows` means that a question is open there, even when its queue is empty. Agreeing
 * leaves the waiters to the download's end, while declining answers them at once; either way
 * next_question then moves the window's queue on.
 */
#include "shell/ui/ml/models.h"

#include <algorithm>
#include <deque>
#include <string>
#include <utility>

#include "base/text.h"
#include "doc/models/files.h"
#include "gui/window.h"
#include "shell/core/ml/models.h"
#include "shell/ui/ml/names.h"
#include "ui/components/toast.h"
#include "ui/texts/texts.h"

namespace shell::ml {

namespace models = doc::models;

namespace {

bool is_downloading(const ModelDownloads& downloads, const std::string& id) {
  const auto state = downloads.states.find(id);
  return state != downloads.states.end() &&
         state->second.kind == ModelDownloadState::Kind::Downloading;
}

using QuestionWindows = std::vector<std::pair<gui::AnyWindowHandle, std::deque<std::string>>>;

QuestionWindows::iterator question_window(QuestionWindows& windows, gui::AnyWindowHandle handle) {
  return std::find_if(windows.begin(), windows.end(),
                      [handle](const auto& entry) { return entry.first == handle; });
}

void show_question(const std::string& id, gui::Window& window, gui::App& app);

// The answer to the window's question has come: the next question waiting there is shown.
// Questions of a window that has closed end as declined.
void next_question(gui::AnyWindowHandle handle, gui::App& app) {
  while (true) {
    // Looked up anew on each pass, since the callbacks called below may ask further questions and
    // so change this vector, which would invalidate an older iterator.
    QuestionWindows& windows = ml_global(app).question_windows;
    const auto entry = question_window(windows, handle);
    if (entry == windows.end()) return;
    // With nothing waiting the entry goes, so the next question for this window is shown directly
    // instead of being queued.
    if (entry->second.empty()) {
      windows.erase(entry);
      return;
    }
    const std::string id = std::move(entry->second.front());
    entry->second.pop_front();
    // Once the question is shown, its own answer calls next_question again. For a closed window
    // with a and b queued, the first pass declines a, the second declines b and the third removes
    // the entry.
    if (handle.update(app, [&](gui::Window& w, gui::App& a) { show_question(id, w, a); })) return;
    ml_global(app).asking.erase(id);
    call_model_waiters(id, false, app);
  }
}

void show_question(const std::string& id, gui::Window& window, gui::App& app) {
  const models::ModelManifest& manifest = *model_source().manifest;
  const models::Model* model = find_model(manifest, id);
  // A model missing from the manifest leaves the size empty; the question is still asked.
  const std::string size =
      model ? format_download_size(models::model_download_size(*model, manifest.model)) : "";
  const ui::texts::ShellTexts& shell_texts = ui::texts::shell_texts();
  auto answer =
      window.prompt(gui::PromptLevel::Info, std::string(download_question(id)),
                    base::fill_placeholders(model_texts().question_detail, {{"size", size}}),
                    {std::string(shell_texts.download_button), std::string(shell_texts.ui.cancel)});
  app.spawn([id, handle = window.handle(),
             answer = std::move(answer)](gui::AsyncApp cx) mutable -> gui::Task<void> {
       const std::optional<std::size_t> chosen = co_await answer;
       (void)cx.update([&](gui::App& a) {
         // Cleared before any waiter is called, so a callback that asks for the same model again
         // gets a new question rather than joining this answered one.
         ml_global(a).asking.erase(id);
         bool downloading = false;
         // Index 0 is the download button, first in the list given to the prompt. Cancel and a
         // prompt that ended without a choice both count as declining.
         if (chosen == std::size_t{0}) {
           start_model_download(id, a);
           // start_model_download returns nothing, so its success is read from the state.
           downloading = is_downloading(ml_global(a), id);
         }
         // A download that could not start (no models folder) ends nothing: answer now.
         if (!downloading) call_model_waiters(id, false, a);
         // Comes last, so questions that the callbacks have just queued for this window are taken
         // up as well.
         next_question(handle, a);
       });
     })
      .detach();
}

void ask_in_window(const std::string& id, gui::Window& window, gui::App& app,
                   ModelCallback callback) {
  if (is_model_ready(id)) return;
  const models::ModelManifest& manifest = *model_source().manifest;
  const models::Model* model = find_model(manifest, id);
  if (model == nullptr || !models::model_available_here(*model, manifest.model)) return;
  // Added before the check for a question or download under way, so a second caller shares the
  // outcome of the first one's without a second prompt.
  add_model_waiter(app, id, window.handle(), std::move(callback));
  ModelDownloads& downloads = ml_global(app);
  if (downloads.asking.contains(id) || is_downloading(downloads, id)) return;
  downloads.asking.insert(id);
  const auto open = question_window(downloads.question_windows, window.handle());
  if (open != downloads.question_windows.end()) {
    open->second.push_back(id);  // asked once the window's open question is answered
    return;
  }
  // The entry with an empty queue marks the window as busy, so a question for another model lines
  // up behind this one.
  downloads.question_windows.push_back({window.handle(), {}});
  show_question(id, window, app);
}

// Accepts https addresses with something after the scheme that does not begin a path, query or
// fragment, and without white space or control characters of ASCII.
bool is_openable_address(std::string_view address) {
  constexpr std::string_view scheme = "https://";
  if (address.size() <= scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    const char c = address[i];
    // Upper case ASCII letters are folded first: 'H' is 72, and 72 - 65 + 97 gives 104, which is
    // 'h'.
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) return false;
  }
  const char first = address[scheme.size()];
  if (first == '/' || first == '?' || first == '#') return false;
  return std::none_of(address.begin(), address.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up are negative and would fall under the 0x20 limit;
    // the cast lets UTF-8 text through.
    const auto b = static_cast<unsigned char>(c);
    return b <= 0x20 || b == 0x7f;
  });
}

}  // namespace

std::vector<const models::Model*> models_with_dependencies(gui::App& app) {
  const models::ModelManifest& manifest = *model_source().manifest;
  std::vector<const models::Model*> list;
  const auto add = [&](const models::Model* model) {
    // Comparing pointers is enough because the entries come from one manifest. If a needs b and b
    // is registered as well, b is listed once, right after a.
    if (model != nullptr && std::find(list.begin(), list.end(), model) == list.end()) {
      list.push_back(model);
    }
  };
  // Read without marking the state changed: the settings window asks at every render.
  const ModelDownloads* downloads = app.try_global<ModelDownloads>();
  if (downloads == nullptr) return list;
  const std::vector<std::string> ids = downloads->app_models;
  for (const std::string& id : ids) {
    const models::Model* model = find_model(manifest, id);
    if (model == nullptr) continue;
    add(model);
    // One level only: what the needed model itself needs is not followed.
    if (model->needs) add(find_model(manifest, *model->needs));
  }
  return list;
}

void ask_model_download(std::string_view id, gui::App& app, ModelCallback callback) {
  // Without an active window the first open one is asked, and with no window at all there is no
  // question.
  std::optional<gui::AnyWindowHandle> window = app.active_window();
  if (!window) {
    const auto windows = app.windows();
    if (windows.empty()) return;
    window = windows.front();
  }
  (void)window->update(app, [&](gui::Window& w, gui::App& a) {
    ask_in_window(std::string(id), w, a, std::move(callback));
  });
}

void ask_model_download_in(std::string_view id, gui::Window& window, gui::App& app,
                           ModelCallback callback) {
  ask_in_window(std::string(id), window, app, std::move(callback));
}

bool take_damaged_model_notice(std::string_view id, gui::App& app) {
  if (!take_damaged_model(id)) return false;
  ui::components::toast::show_toast(
      {.message = std::string(model_texts().damaged_model_notice), .sticky = true}, app);
  // The id is copied because the caller's view may be gone by the time the deferred question is
  // asked.
  app.defer([id = std::string(id)](gui::App& a) {
    ask_model_download(id, a, [](bool, gui::Window&, gui::App&) {});
  });
  return true;
}

bool open_model_link(std::string_view address, gui::App& app) {
  if (!is_openable_address(address)) return false;
  app.open_url(std::string(address));
  return true;
}

}  // namespace shell::ml
