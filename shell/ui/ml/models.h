// The application's list of models, the question that asks to download a missing one, the
// notice after a damaged model was removed, and the models' web links. UI thread only.
#pragma once

#include <string_view>
#include <vector>

#include "doc/models/manifest.h"
#include "shell/ui/ml/downloads.h"

namespace shell::ml {

// The manifest records the settings window shows: each of the application's models in order,
// each followed by the model it needs unless that one is listed already.
std::vector<const doc::models::Model*> models_with_dependencies(gui::App& app);

// Asks in the active window (else the first) whether to download the model, unless it is ready,
// unknown or not made for this computer (then the callback is dropped uncalled). The callback
// waits for the answer or the download; a second ask while the question is open or the model
// downloads only adds its callback.
void ask_model_download(std::string_view id, gui::App& app, ModelCallback callback);
// The same question asked in `window`, whose update the callback then runs in.
void ask_model_download_in(std::string_view id, gui::Window& window, gui::App& app,
                           ModelCallback callback);

// True when the model was recorded as damaged since the last call; then a sticky notice is
// shown and the download question follows after the current update.
bool take_damaged_model_notice(std::string_view id, gui::App& app);

// Opens a model's web address with the system's handler; only "https://" addresses with a host
// and without spaces or control characters are opened. True when it was handed on.
bool open_model_link(std::string_view address, gui::App& app);

}  // namespace shell::ml
