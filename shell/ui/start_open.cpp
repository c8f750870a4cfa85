/*
 * Filters dropped paths through the host's start content and hands the accepted ones on together;
 * a chosen sample is first copied to disk and then opened through that same content. Both
 * functions ask the host for its content on each call, and tell the user of a refusal or a failed
 * copy in a toast.
 */
#include "shell/ui/start_open.h"

#include "base/log.h"
#include "gui/app.h"
#include "shell/core/app.h"
#include "shell/ui/host.h"
#include "ui/components/toast.h"
#include "ui/texts/texts.h"

namespace shell::home {

namespace {
constexpr std::string_view kLogTarget = "shell::home::view";

void show_notice(std::string message, gui::App& app) {
  ui::components::toast::show_toast({.message = std::move(message)}, app);
}
}  // namespace

void start_open_document(const std::vector<std::filesystem::path>& paths, gui::Window& window,
                         gui::App& app) {
  const std::shared_ptr<ShellHost> shell_host = host(app);
  const std::shared_ptr<StartContent> content = shell_host->start_content();
  if (!content) return;
  std::vector<std::filesystem::path> accepted;
  for (const auto& path : paths) {
    if (content->can_open_path(path)) accepted.push_back(path);
  }
  // A mixed drop counts as a success: if only "a.jpg" of "a.jpg" and "notes.txt" is accepted, it
  // opens and no notice is shown for the other.
  if (!accepted.empty()) {
    content->open_paths(std::move(accepted), window, app);
    return;
  }
  show_notice(std::string(ui::texts::home_texts().cannot_open_kind), app);
}

void open_sample(const SampleInfo& sample, gui::Window& window, gui::App& app) {
  const auto folder = samples_dir();
  if (!folder) return;
  auto copy = write_sample(sample, *folder);
  if (!copy) {
    const std::string error = copy.error().message();
    if (base::log_enabled(base::LogLevel::Warn, kLogTarget)) {
      base::log(base::LogLevel::Warn, kLogTarget, "sample " + sample.key + ": " + error);
    }
    show_notice(ui::texts::fill_placeholders(ui::texts::home_texts().sample_copy_failed,
                                             {{"error", error}}),
                app);
    return;
  }
  // The copy is already written here, so without start content it stays in the samples folder
  // unopened.
  if (auto content = host(app)->start_content()) content->open_paths({*copy}, window, app);
}

}  // namespace shell::home
