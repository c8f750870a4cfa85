// The application's asset source, handed to the UI framework before any window opens: every
// icon the interface asks for as "icons/<name>.svg", embedded in the program. The component
// library's own icons come first; the application's own (app/icons) add the names the
// library lacks, "bot" among them.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "gui/assets.h"
#include "gui/widgets/icon.h"

namespace photo_app {

// The names the interface draws, each served as "icons/<name>.svg".
std::span<const std::string_view> served_icon_names();

// `load` answers exactly "icons/<name>.svg" of a served name (or of one of the component
// library's icons), nothing for any other path; `list` answers from the component library's
// icon list and the application's listed entries, sorted, each once.
std::unique_ptr<gui::AssetSource> app_asset_source();

namespace detail {
// One per file of app/icons, generated at build time.
std::span<const gui::widgets::detail::EmbeddedIcon> app_icons();
}  // namespace detail

}  // namespace photo_app
