// The tasks behind importing, exporting, printing to PDF and taking photos out of the library:
// each waits for a prompt's answer (a confirmation, a folder, a save location) or a job's result
// and hands it to the Editor, or to the sheet that asked, through a weak handle. A receiver that
// has gone drops what the task carries, unshown; an assistant's reply inside it answers
// "cancelled" when it is released.
//
// The import, export and print jobs are awaited by one runner: the Editor's host's after_job
// (app/editor/editor.cpp), through which the library's start_import, start_export and
// start_print hand their results to finish_import, finish_export and finish_print. Likewise the
// import prompt and the library folder prompt are the host's one path-prompt task, whose answer
// the library operation that asked decides on (choose_and_import, choose_library_folder).
// UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/editor/editor.h"
#include "app/editor/tasks.h"
#include "gui/app.h"
#include "gui/channel.h"
#include "gui/services.h"
#include "gui/window.h"
#include "library/tool_reply.h"
#include "settings/documents/export_options.h"
#include "settings/documents/print_settings.h"

namespace photo_app::editor {

// What an assistant hears when it asked for an export and the user chose no folder.
inline constexpr std::string_view kNoExportFolder =
    "The user did not choose a folder; nothing was exported.";

// --- removal ------------------------------------------------------------------------------

// The confirmed removal: takes the target photos out of the library (remove_from_library).
void remove_confirmed_photos(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

// Waits for the removal's confirmation (a window prompt whose first answer confirms, made by
// the RemoveFromLibrary handler); answer 0 runs remove_confirmed_photos in the Editor's window.
// Any other answer, a closed prompt or a gone Editor removes nothing. The task is detached.
void remove_photos_task(gui::OneshotReceiver<std::size_t> confirmation, gui::Context<Editor>& cx);

// --- export and print ---------------------------------------------------------------------

// The photos, options and assistant's reply of an export that waits for its folder.
struct ExportRequest {
  std::vector<std::int64_t> ids;
  settings::Options options;
  library::SharedToolReply reply;
};

// Starts the export into `folder` (the options' folder is replaced by it) through
// library::start_export; the reply travels with the job, so its end answers the assistant.
void export_to_chosen_folder(Editor& editor, ExportRequest request, std::filesystem::path folder,
                             gui::Window& window, gui::Context<Editor>& cx);

// An assistant's export waiting for the user's folder: a chosen, non-empty answer runs
// export_to_chosen_folder in the Editor's window with the first folder (the rest are released);
// anything else answers the assistant failed, kNoExportFolder, and exports nothing. With the
// Editor or its window gone the request is dropped and its reply answers "cancelled".
gui::Task<void> export_folder_task(gui::OneshotReceiver<gui::PathPrompt> answer,
                                   ExportRequest request, gui::WeakEntity<Editor> editor,
                                   gui::App& app);

// The photos and settings of a print to a PDF file the user is choosing.
struct PrintRequest {
  std::vector<std::int64_t> ids;
  settings::PrintSettings settings;
};

// Starts the print of the request into `file` through library::start_print (save as PDF).
void print_to_chosen_file(Editor& editor, PrintRequest request, std::filesystem::path file,
                          gui::Window& window, gui::Context<Editor>& cx);

// The print sheet's save-as-PDF: waits for the save prompt; a chosen path runs
// print_to_chosen_file in the window captured at spawn, on the Editor behind `editor`.
// Cancelled, failed or abandoned: no print starts. A quitting or gone application, a closed
// window or a gone Editor drops the request.
gui::Task<void> print_pdf_task(gui::OneshotReceiver<gui::PathPrompt> answer, PrintRequest request,
                               gui::AnyWindowHandle window, gui::WeakEntity<Editor> editor,
                               gui::App& app);

// --- the sheets' folder buttons -----------------------------------------------------------

// A sheet's folder button ("Choose…"): waits for the folder prompt and hands the whole chosen
// list to the sheet's folder update `update(Sheet&, std::vector<path>, gui::Context<Sheet>&)`
// through the sheet's weak handle. Nothing chosen, or the sheet gone: nothing happens. The
// import sheet's and the export sheet's buttons use it alike.
template <class Sheet, class FolderUpdate>
gui::Task<void> sheet_folder_task(gui::OneshotReceiver<gui::PathPrompt> answer,
                                  gui::WeakEntity<Sheet> sheet, FolderUpdate update, gui::App& app);

template <class Sheet, class FolderUpdate>
gui::Task<void> import_sheet_task(gui::OneshotReceiver<gui::PathPrompt> answer,
                                  gui::WeakEntity<Sheet> sheet, FolderUpdate update,
                                  gui::App& app) {
  return sheet_folder_task(std::move(answer), std::move(sheet), std::move(update), app);
}

template <class Sheet, class FolderUpdate>
gui::Task<void> export_sheet_task(gui::OneshotReceiver<gui::PathPrompt> answer,
                                  gui::WeakEntity<Sheet> sheet, FolderUpdate update,
                                  gui::App& app) {
  return sheet_folder_task(std::move(answer), std::move(sheet), std::move(update), app);
}

// --- templates ---------------------------------------------------------------------------

template <class Sheet, class FolderUpdate>
gui::Task<void> sheet_folder_task(gui::OneshotReceiver<gui::PathPrompt> answer,
                                  gui::WeakEntity<Sheet> sheet, FolderUpdate update,
                                  gui::App& app) {
  return app.spawn([answer = std::move(answer), sheet = std::move(sheet),
                    update = std::move(update)](gui::AsyncApp cx) mutable -> gui::Task<void> {
    std::optional<std::vector<std::filesystem::path>> chosen =
        co_await path_prompt_answer(std::move(answer));
    if (!chosen) co_return;
    (void)entity_update(
        sheet, cx, [&](Sheet& s, gui::Context<Sheet>& scx) { update(s, std::move(*chosen), scx); });
  });
}

}  // namespace photo_app::editor
