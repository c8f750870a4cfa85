// The shared models folder and its start-up clean-up. Every application whose identifier
// differs only in its last part shares one models folder; each writes a catalogue of the model
// versions it uses into ".catalogues", and a version that no fresh catalogue lists is removed.
// Touches only files: the downloads themselves are doc/models' work.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "doc/models/manifest.h"

namespace shell::ml {

// The folders below the models folder that hold no model.
inline constexpr std::string_view kCataloguesFolder = ".catalogues";

// A catalogue is read while it is at most this old, and deleted once older.
inline constexpr std::chrono::seconds kCatalogueLifetime{10'368'000};  // 120 days
// A catalogue longer than this is neither read nor deleted.
inline constexpr std::uintmax_t kMaxCatalogueBytes = 65'536;
// An unfinished download older than this is deleted.
inline constexpr std::chrono::seconds kPartialLifetime{86'400};

// The models folder's name: "a.b.c" gives "a.b.models"; an identifier without a dot is used
// whole ("abc.models").
std::string models_folder_name(std::string_view app_id);

// The data home (XDG) joined with models_folder_name of the installed application's
// identifier; none without a home, or when that name is no plain file name.
std::optional<std::filesystem::path> shared_models_folder();

// The application's catalogue file name: the identifier with every character other than an
// ASCII letter, digit, "-" or "." replaced by one "_", cut after 96 characters, then ".txt".
std::string catalogue_file_name(std::string_view app_id);

// The catalogue of a manifest: "<name>/<version>\n" for each model, in manifest order.
std::string catalogue_text(const doc::models::ModelManifest& manifest);

// The start-up clean-up: writes this application's catalogue, deletes old catalogues and old
// unfinished downloads, and deletes each version folder of the manifest's model names that no
// fresh catalogue lists. Every file-system failure is skipped; links are never followed.
void clean_models_folder(const std::filesystem::path& folder, std::string_view app_id,
                         const doc::models::ModelManifest& manifest);

}  // namespace shell::ml
