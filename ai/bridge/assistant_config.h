// The bridge's entry in the assistants' own settings files: Claude Desktop's JSON file and
// Codex's TOML file. Sets the entry up, removes it and tells whether it is there, keeping
// every other byte of those files. No state and no locks; callers take turns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/reader.h"
#include "base/result.h"

namespace photo_app::ai {

// A settings file is read up to this size; a larger one is refused, not cut.
inline constexpr std::size_t kMaxConfigBytes = 4 * 1024 * 1024;

struct AssistantFolders {
  std::filesystem::path roaming;  // the user's settings base ($XDG_CONFIG_HOME, ~/.config)
  std::filesystem::path codex;    // $CODEX_HOME when absolute, else ~/.codex
  std::optional<std::filesystem::path> local;  // packaged installations; none on this system
};

// The entry the assistants start: this executable with the one argument "--mcp".
struct BridgeEntry {
  std::string name;               // "zorv-photo"
  std::filesystem::path program;  // this executable, as the system reports it
};

enum class AssistantKind : std::uint8_t { ClaudeDesktop = 0, Codex = 1 };

struct SetupOutcome {
  std::filesystem::path file;
  std::optional<std::filesystem::path> backup;
  friend bool operator==(const SetupOutcome&, const SetupOutcome&) = default;
};

struct ConfigError {
  std::filesystem::path file;
  std::string reason;
  friend bool operator==(const ConfigError&, const ConfigError&) = default;
};

struct SetupStatus {
  enum class Kind : std::uint8_t { NoAssistant, NotSetUp, SetUp, OtherCommand, Unreadable };
  Kind kind = Kind::NotSetUp;
  std::string text;  // OtherCommand: the command; Unreadable: "<path>: <reason>"
  friend bool operator==(const SetupStatus&, const SetupStatus&) = default;
};

// A settings file's text, or nothing when the file does not exist.
using ConfigText = std::optional<std::string>;
// An editor's new text, or nothing when there was nothing to change (removal only).
using EditResult = base::Result<std::optional<std::string>, std::string>;

// The entry for `program`, or nothing when its path is not UTF-8 (such a path, written into a
// settings file with replacement characters, would name no file).
std::optional<BridgeEntry> make_bridge_entry(std::string name,
                                             const std::filesystem::path& program);

// The folders the assistants keep their settings in; nothing without a home folder.
std::optional<AssistantFolders> codex_home();

// The settings files to consider for `kind`, in order; never empty.
std::vector<std::filesystem::path> claude_config_candidates(AssistantKind kind,
                                                            const AssistantFolders& folders);

base::Result<ConfigText, ConfigError> read_config_file(const std::filesystem::path& file);

// With an entry: sets it up (always a new text). Without: removes the entry of `name`.
EditResult claude_config_set_entry(const ConfigText& text, std::string_view name,
                                   const BridgeEntry* entry);
EditResult codex_config_set_entry(const ConfigText& text, std::string_view name,
                                  const BridgeEntry* entry);

// Sets the entry up in every candidate in order; stops at the first error.
base::Result<std::vector<SetupOutcome>, ConfigError> write_config_file(
    const std::vector<std::filesystem::path>& candidates, AssistantKind kind,
    const BridgeEntry& entry);

// Replaces `file` with `text`, first copying an existing file to "<file name>.<entry>.bak"
// beside it; both keep the old file's mode. Returns the backup's path when one was made.
base::Result<std::optional<std::filesystem::path>, ConfigError> replace_config_file(
    const std::filesystem::path& file, std::string_view text, std::string_view entry_name);

SetupStatus assistant_setup_status(AssistantKind kind, const AssistantFolders& folders,
                                   const BridgeEntry& entry);

// Whether `path` lies within `prefix`: its components begin with all of prefix's components
// (compared exactly, as this system's file names are).
bool compare_path_texts(const std::filesystem::path& path, const std::filesystem::path& prefix);

// One member of a JSON object as the settings editor keeps it: the key and the exact source
// text of its value.
struct JsonMember {
  std::string key;
  std::string value;
  friend bool operator==(const JsonMember&, const JsonMember&) = default;
};
// The members of the JSON object `text` (surrounding white space allowed), in order and with
// repeats; fails with the reader's message when the text is not one valid JSON object.
base::Result<std::vector<JsonMember>, std::string> scan_json_members(std::string_view text);

}  // namespace photo_app::ai
