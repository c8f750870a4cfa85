// Where the program keeps its files and where the user keeps pictures, by the XDG rules.
// Reads the environment and ~/.config/user-dirs.dirs; creates no folder and checks none exists.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The user's home: $HOME when absolute, else the password database; none when neither knows.
std::optional<std::filesystem::path> home_folder();

// The base of per-user application data: $XDG_DATA_HOME when absolute, else ~/.local/share.
std::optional<std::filesystem::path> data_home();

// The base of per-user settings: $XDG_CONFIG_HOME when absolute, else ~/.config.
std::optional<std::filesystem::path> config_home();

// The program's data folder, data_home() joined with `app_id`. None without a home, or when
// `app_id` is not a single plain file name (empty, ".", "..", or holding a "/").
std::optional<std::filesystem::path> data_folder(std::string_view app_id);

// The Pictures folder: XDG_PICTURES_DIR of user-dirs.dirs in $XDG_CONFIG_HOME (else ~/.config)
// when that line is usable, else ~/Pictures. None without a home.
std::optional<std::filesystem::path> pictures_folder();

}  // namespace platform
