// The descriptor of the application the shell serves, installed once at start-up, and the
// folders derived from it. Nothing here creates a folder except create_data_dir.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_ops.h"
#include "base/result.h"

namespace shell {

struct AppInfo {
  std::string_view short_key;    // "photo": AI Connect's names join the maker word and this
  std::string_view name;         // display name: titles, menus, the About box, guide texts
  std::string_view app_id;       // reverse-domain identifier, also the data folder's name
  std::string_view website;      // the maker's site, opened from the start screen
  std::string_view product;      // the product the update document names; User-Agent prefix
  std::string_view temp_prefix;  // the update check's temporary folders begin with it
  std::string_view logo;         // the brand logo as an SVG document
  // The bridge's configuration text (no function or empty: none).
  std::string (*config_text)() = nullptr;
  // The update check's build settings, each a function so that the text is made when it is
  // needed. The source address (empty or no function: no update checks); the trusted signing
  // keys, one "<key id>:<base64 key>" per line; the signing context put before each signed
  // manifest (no function: shell::update::kDefaultSigningContext).
  std::string (*update_source)() = nullptr;
  std::string (*update_keys)() = nullptr;
  std::string (*update_context)() = nullptr;
  // The maker's support e-mail address (empty: none), shown and opened by the settings window.
  std::string_view support_email;
};

// Installs the descriptor; only the first call has an effect. `info` must live for the whole
// process (a static).
void set_app(const AppInfo& info);
// The installed descriptor. Before set_app this is a programming error and stops the program.
const AppInfo& app();
// Whether set_app has run (for code that may run before start-up, such as the crash note).
bool app_installed();

// platform::data_folder(app().app_id); none without a home. Not created here.
std::optional<std::filesystem::path> data_dir();
std::optional<std::filesystem::path> samples_dir();  // data_dir() / "samples"
std::optional<std::filesystem::path> logs_dir();     // data_dir() / "logs"

// Creates `folder` and its missing ancestors; the folder itself, when this call makes it, is
// made readable by its owner only (0700), since it holds the user's settings and logs.
base::Result<void, base::IoError> create_private_folder(const std::filesystem::path& folder);

}  // namespace shell
