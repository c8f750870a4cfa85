/*
 * Builds the content of the models page and the About page afresh on each call and keeps no state
 * of its own. For a model, a running download in the ModelDownloads global takes precedence over
 * the files in the shared folder, and the result picks the status text and at most one button.
 * Those buttons call the ml functions with the model's id, while the update row dispatches
 * CheckForUpdates through the window and saves its switch through a setter. Both pages take their
 * models from ml::models_with_dependencies, so rows and acknowledgements follow the same list.
 */
#include "shell/ui/settings/pages.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "doc/models/files.h"
#include "gui/app.h"
#include "gui/div.h"
#include "gui/widgets/theme.h"
#include "shell/core/app.h"
#include "shell/core/ml/folder.h"
#include "shell/core/ml/models.h"
#include "shell/core/update/update.h"
#include "shell/ui/actions.h"
#include "shell/ui/ml/downloads.h"
#include "shell/ui/ml/models.h"
#include "shell/ui/ml/names.h"
#include "shell/ui/settings/blocks.h"
#include "shell/ui/settings/body.h"
#include "shell/ui/settings/settings.h"
#include "shell/ui/update/updates.h"
#include "ui/component.h"
#include "ui/components/button.h"
#include "ui/logo/logo.h"
#include "ui/texts/texts.h"
#include "ui/widgets/icon_button.h"

#ifndef ZV_CODE_HOST_PREFIX
// A build may define either prefix itself; these defaults apply only when it does not. Keep the
// trailing slash, since project_text cuts exactly this text and would otherwise leave a slash in
// front of the project.
#define ZV_CODE_HOST_PREFIX "https://github.com/"
#endif
#ifndef ZV_MODEL_HUB_PREFIX
#define ZV_MODEL_HUB_PREFIX "https://huggingface.co/"
#endif

namespace shell::settings {

namespace {

namespace models = doc::models;
using ui::components::button::Button;

// What the disk and the platform say about a model, leaving running downloads aside. Unavailable
// is the one state that gives the row no button.
enum class FileState : std::uint8_t { Unavailable, Downloaded, Missing };

// The checks run from general to specific: without a folder there is nowhere to look, and a model
// that cannot be used here is Unavailable even if its files happen to be present.
FileState file_state(const models::Model& model,
                     const std::optional<std::filesystem::path>& folder) {
  if (!folder) return FileState::Unavailable;
  if (!models::model_available_here(model, ml::model_source().manifest->model)) {
    return FileState::Unavailable;
  }
  // One absent file is enough for Missing, so a model with two of its three files in place is
  // still offered for download.
  for (const models::ModelFile* file : models::model_files_for_platform(model)) {
    if (!models::model_file_present(*folder, model, *file)) return FileState::Missing;
  }
  return FileState::Downloaded;
}

// The running download's progress, when the model has one without an outcome.
std::optional<float> download_progress(std::string_view id, const gui::App& app) {
  // The global is absent until something sets it, which here simply means that no download is
  // running.
  const auto* downloads = app.try_global<ml::ModelDownloads>();
  if (!downloads) return std::nullopt;
  const auto it = downloads->states.find(id);
  // An entry of another kind counts as no progress, so model_row falls back to what file_state
  // finds on disk.
  if (it == downloads->states.end() || it->second.kind != ml::ModelDownloadState::Kind::Downloading)
    return std::nullopt;
  return it->second.progress;
}

// The kind is part of the element id, so the buttons a row shows over time are different elements:
// kind "delete" and id "m1" give "model-delete-m1". The click handler holds its own copy of the
// id, because it runs after the caller's references may have ended; `act` receives a view of that
// copy.
Button model_button(std::string_view kind, const std::string& id, std::string_view label,
                    void (*act)(std::string_view, gui::App&)) {
  return Button{
      .id = gui::ElementId(gui::SharedString(fmt::format("model-{}-{}", kind, id))),
      .label = gui::SharedString(std::string(label)),
      .on_click = ui::window_action([id, act](gui::Window&, gui::App& app) { act(id, app); }),
  };
}

gui::AnyElement model_row(const models::Model& model,
                          const std::optional<std::filesystem::path>& folder, gui::App& app) {
  const ui::texts::ShellTexts& t = ui::texts::shell_texts();
  const ml::ModelDisplayName display = ml::model_display_name(model.id);
  std::uint64_t bytes = 0;
  // Sums just the files this platform needs, so the size shown is that of the download here, not
  // of the model on other platforms.
  for (const models::ModelFile* file : models::model_files_for_platform(model)) bytes += file->size;
  const std::string size = ml::format_download_size(bytes);

  std::string status;
  // Stays an empty box when the model is unavailable; the other branches replace it.
  gui::AnyElement control = gui::AnyElement(gui::div());
  // The running download has to be asked about first: its files are not complete yet, so
  // file_state would answer Missing and the row would offer to start the download again.
  if (const std::optional<float> progress = download_progress(model.id, app)) {
    // Clamping comes before rounding so that the text stays within 0 to 100: 0.426 gives 43, and
    // 1.2 gives 100.
    const long percent = std::lround(std::clamp(*progress, 0.0f, 1.0f) * 100.0f);
    status = ui::texts::fill_placeholders(t.model_downloading, {{"n", fmt::format("{}", percent)}});
    control = model_button("cancel", model.id, ui::texts::shell_texts().ui.cancel,
                           &ml::cancel_model_download);
  } else {
    switch (file_state(model, folder)) {
      case FileState::Downloaded:
        status = ui::texts::fill_placeholders(t.model_downloaded, {{"size", size}});
        control = model_button("delete", model.id, t.model_delete, &ml::delete_model);
        break;
      case FileState::Missing:
        status = ui::texts::fill_placeholders(t.model_not_downloaded, {{"size", size}});
        control = model_button("download", model.id, t.download_button, &ml::start_model_download);
        break;
      case FileState::Unavailable:
        status = std::string(t.model_unavailable);
        break;
    }
  }
  return settings_item(std::string(display.name), fmt::format("{} {}", display.description, status),
                       std::move(control));
}

// Does nothing when the platform gives no log folder. The folder is created first because it may
// not exist before anything has been logged; a failure to create it is ignored and the open is
// attempted all the same.
void open_logs(gui::App& app) {
  const std::optional<std::filesystem::path> logs = shell::logs_dir();
  if (!logs) return;
  std::error_code ignored;
  std::filesystem::create_directories(*logs, ignored);
  app.open_with_system(*logs);
}

// False when there is no updater or its entity has been released. The answer is a snapshot for one
// render; the button changes with the check because the Settings view observes the same entity and
// redraws.
bool is_checking(const gui::App& app) {
  const auto* global = app.try_global<update::UpdatesGlobal>();
  if (!global) return false;
  const std::optional<gui::Entity<update::Updates>> updates = global->updates.upgrade();
  return updates && updates->read(app).state.kind == update::UpdateState::Kind::Checking;
}

// A named function because FlagSetter is a plain function pointer, which cannot carry captured
// state.
void set_check_updates(ShellPreferences& p, bool on) {
  p.check_updates = on;
}

// The button and the switch are independent: a check can be started by hand with automatic checks
// off. While one is running the button shows the checking text and is disabled, so a second cannot
// be started from here.
gui::AnyElement update_row(const ShellPreferences& prefs, gui::App& app) {
  const ui::texts::ShellTexts& t = ui::texts::shell_texts();
  const auto& theme = gui::widgets::Theme::global(app);
  const bool checking = is_checking(app);
  return gui::div()
      .id("update-row")
      .flex()
      .flex_row()
      .items_center()
      .gap(gui::px(12))
      .px(gui::px(16))
      .py(gui::px(12))
      .child(gui::div()
                 .flex()
                 .flex_col()
                 .flex_1()
                 .min_w(gui::px(0))
                 .gap(gui::px(2))
                 .child(gui::div()
                            .text_size(gui::px(13))
                            .font_weight(500)
                            .text_color(theme.color("foreground"))
                            .child(std::string(t.auto_check)))
                 .child(gui::div()
                            .text_size(gui::px(12))
                            .line_height(gui::px(16))
                            .text_color(theme.color("muted.foreground"))
                            .whitespace_normal()
                            .child(std::string(t.auto_check_note))))
      .child(Button{
          .id = "check-updates",
          .label = gui::SharedString(std::string(checking ? t.checking : t.check_now)),
          .on_click = ui::window_action([](gui::Window& window, gui::App&) {
            window.dispatch_action(gui::BoxedAction(CheckForUpdates{}));
          }),
          .disabled = checking,
      })
      .child(preference_switch("check-updates-auto", prefs.check_updates, &set_check_updates));
}

// One acknowledgement per distinct project, at its first model: the licences of all the
// listed models of that project, each once, in list order.
std::vector<gui::AnyElement> acknowledgement_rows(const std::vector<const models::Model*>& list) {
  const ui::texts::ShellTexts& t = ui::texts::shell_texts();
  std::vector<gui::AnyElement> rows;
  std::vector<std::string_view> done;
  for (const models::Model* model : list) {
    // The project was already covered in full at its first model, so later models of it add no
    // row.
    if (std::find(done.begin(), done.end(), model->project) != done.end()) continue;
    done.push_back(model->project);
    std::vector<std::string_view> licences;
    // Scans the whole list again to collect the licences of models further down. With A (project
    // p, MIT), B (project q, MIT) and C (project p, Apache), the row for p reads "MIT, Apache" and
    // comes before the row for q.
    for (const models::Model* other : list) {
      if (other->project != model->project) continue;
      if (std::find(licences.begin(), licences.end(), other->licence) == licences.end())
        licences.push_back(other->licence);
    }
    std::string joined;
    for (std::string_view licence : licences) {
      if (!joined.empty()) joined += ", ";
      joined += licence;
    }
    // A project whose first listed model is a translation model gets the general heading;
    // otherwise that first model's name stands for the whole project.
    const std::string title = model->kind == models::ModelKind::Translate
                                  ? std::string(t.translation_models)
                                  : std::string(ml::model_display_name(model->id).name);
    // Copied so that the click handler does not depend on the model pointer still being valid
    // later.
    const std::string address = model->project;
    rows.push_back(settings_item(
        title,
        ui::texts::fill_placeholders(
            t.model_project_licence,
            {{"project", project_text(model->project)}, {"licence", joined}}),
        ui::widgets::IconButton{
            .icon = gui::widgets::icon(gui::widgets::IconName::ExternalLink),
            .id = gui::ElementId(gui::SharedString("ack-" + model->id)),
            .on_click =
                ui::click_handler([address](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                  (void)open_address(address, app);
                }),
        }));
  }
  return rows;
}

}  // namespace

std::string project_text(std::string_view source) {
  // The order matters: a hub prefix uncovered by removing the host prefix is removed too, but not
  // the reverse. The test for an empty prefix keeps the loop finite, as any text starts with an
  // empty one and removing it changes nothing.
  for (std::string_view prefix :
       {std::string_view(ZV_CODE_HOST_PREFIX), std::string_view(ZV_MODEL_HUB_PREFIX)}) {
    while (!prefix.empty() && source.starts_with(prefix)) source.remove_prefix(prefix.size());
  }
  return std::string(source);
}

gui::AnyElement models_page(gui::App& app) {
  // Looked up once so that the rows of one render agree on the folder. Without a folder, a row
  // that is not downloading shows as unavailable.
  const std::optional<std::filesystem::path> folder = ml::shared_models_folder();
  std::vector<gui::AnyElement> rows;
  for (const models::Model* model : ml::models_with_dependencies(app)) {
    rows.push_back(model_row(*model, folder, app));
  }
  return settings_block(std::move(rows), app);
}

// Returns separate parts for the body to lay out, in display order: header, block of rows, then
// the acknowledgements if there are any.
std::vector<gui::AnyElement> about_page(const ShellPreferences& prefs, gui::App& app) {
  const ui::texts::ShellTexts& t = ui::texts::shell_texts();
  const auto& theme = gui::widgets::Theme::global(app);
  const AppInfo& info = shell::app();
  std::vector<gui::AnyElement> parts;
  parts.push_back(
      gui::div()
          .id("about-header")
          .flex()
          .flex_row()
          .items_center()
          .gap(gui::px(16))
          .child(ui::logo::BrandLogo{.size = 56})
          .child(gui::div()
                     .flex()
                     .flex_col()
                     .gap(gui::px(2))
                     .child(gui::div()
                                .id("about-name")
                                .text_size(gui::px(16))
                                .font_weight(600)
                                .text_color(theme.color("foreground"))
                                .child(std::string(info.name)))
                     .child(gui::div()
                                .id("about-version")
                                .text_size(gui::px(12))
                                .text_color(theme.color("muted.foreground"))
                                .child(ui::texts::fill_placeholders(
                                    t.version_line, {{"version", update::kVersionText}})))));

  // The mailto scheme is required, because open_address refuses a bare mail address.
  const std::string mail = fmt::format("mailto:{}", info.support_email);
  std::vector<gui::AnyElement> rows;
  rows.push_back(settings_item(std::string(t.support_title), std::string(info.support_email),
                               Button{
                                   .id = "write-support",
                                   .label = gui::SharedString(std::string(t.write_to_us)),
                                   .on_click = ui::window_action([mail](gui::Window&, gui::App& a) {
                                     (void)open_address(mail, a);
                                   }),
                                   .icon_path = gui::SharedString("icons/mail.svg"),
                               }));
  // Without an update configuration the row is left out, not drawn empty: an empty row would
  // still draw its separator line.
  if (update::updates_configured()) rows.push_back(update_row(prefs, app));
  rows.push_back(settings_item(
      std::string(t.log_files_title), std::string(t.log_files_note),
      Button{
          .id = "open-logs",
          .label = gui::SharedString(std::string(t.open_folder)),
          .on_click = ui::window_action([](gui::Window&, gui::App& a) { open_logs(a); }),
          .icon_path = gui::SharedString("icons/folder-open.svg"),
      }));
  parts.push_back(settings_block(std::move(rows), app));

  std::vector<gui::AnyElement> acks = acknowledgement_rows(ml::models_with_dependencies(app));
  // With no models the heading is left out together with its block.
  if (!acks.empty()) {
    parts.push_back(gui::div()
                        .id("acknowledgements")
                        .flex()
                        .flex_col()
                        .gap(gui::px(8))
                        .child(gui::div()
                                   .text_size(gui::px(13))
                                   .font_weight(500)
                                   .child(std::string(t.acknowledgements)))
                        .child(settings_block(std::move(acks), app)));
  }
  return parts;
}

}  // namespace shell::settings
