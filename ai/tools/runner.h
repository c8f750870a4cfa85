// The tool runner: one admitted assistant call checked against the open library. Reading tools
// answer at once; changing and exporting tools return a pending change (a preview and a
// one-shot apply) and touch nothing until the session runs it. Also the checks and refusal
// texts every tool shares. UI thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ai/bridge/tool_result.h"
#include "ai/tools/tool_args.h"
#include "ai/tools/tool_context.h"
#include "ai/tools/tool_table.h"
#include "base/json/value.h"
#include "catalog/error.h"
#include "library/tool_reply.h"

namespace photo_app::ai {

// One admitted call: its arguments (an object, or null for none) and its table entry.
struct ToolCall {
  base::json::Value args;
  const Tool* tool = nullptr;
};

// What the approval dialog shows of a pending change.
struct ChangePreview {
  std::vector<std::string> lines;  // "Photos: {n}" for more than one photo
  std::vector<std::string> more;
  std::string title;     // the step name
  std::string document;  // the library's name
  bool undoable = true;
};

// The runner's application side of a change, run once with the call's reply.
using ApplyChange = std::move_only_function<void(library::SharedToolReply, ToolContext&)>;

struct PendingChange {
  ChangePreview preview;
  ApplyChange apply;
};

// Answered, Refused or Pending.
using ToolRun = std::variant<ToolOutput, ToolError, PendingChange>;

// Runs the call and releases it. Answered and Refused outcomes are the caller's to send; a
// Pending one is run once through `apply` with the call's reply, or dropped.
ToolRun run_call(ToolCall call, ToolContext& context);
ToolRun run_tool(const ToolCall& call, ToolContext& context);

// The reply of a call whose answers go to `sender` as wire results; dropped unanswered it
// answers "cancelled", "The user closed it without finishing.".
library::SharedToolReply make_tool_reply(std::move_only_function<void(ToolResult)> sender);
// A library answer as it crosses the pipe.
ToolResult to_tool_result(library::ToolResult result);

// --- shared by the tools ------------------------------------------------------------------

inline constexpr std::string_view kWindowNotOpen = "The app's window is not open.";
inline constexpr std::string_view kLibraryGone =
    "The library named in the question is no longer open; nothing was changed.";
inline constexpr std::size_t kMaxPhotosPerCall = 1000;

// The main window's Editor, or failed "The app's window is not open.".
base::Result<EditorAccess, ToolError> find_editor(ToolContext& context);

// The target photos: the ids given, else the selection, else the current photo; at most 1000,
// each with a catalogue row.
base::Result<PhotoIds, ToolError> resolve_photo_ids(library::EditorState& editor,
                                                    const std::optional<PhotoIds>& ids);

ChangePreview change_preview(const library::Texts& texts, std::string title, std::string document,
                             std::size_t photos);

ToolError no_library_error();
ToolError photo_not_found_error(std::int64_t id);
ToolError catalog_failure_error(const catalog::CatalogError& error);
ToolError unknown_look_error();
ToolError unknown_format_error();
ToolError too_many_photos_error(std::size_t limit);
ToolError invalid_arguments(std::string message);

base::Result<std::optional<std::string>, ToolError> check_date_arg(
    const std::optional<std::string>& date);
base::Result<catalog::Flag, ToolError> flag_from_name(std::string_view word);
base::Result<catalog::ColorLabel, ToolError> label_from_name(std::string_view word);
// "{name} must be a number from {min} to {max}." for a value that is not finite or outside
// [min, max]; the bounds in their shortest form (-5, 0.5, 150).
base::Result<std::optional<float>, ToolError> check_number_arg(std::optional<float> value,
                                                               std::string_view name, float min,
                                                               float max);
std::string clip_text_arg(std::string_view text);
std::string path_to_text(const std::filesystem::path& path);
std::string join_with_commas(const std::vector<std::string>& texts);
ToolOutput selected_reply();

// The library's name (its folder's file stem) when one is open.
std::optional<std::string> library_name(const library::EditorState& editor);

// --- the branches (one per tool Part) -----------------------------------------------------

struct CallScope {
  EditorAccess editor;
  std::optional<std::string> library;                 // the library's name, when one is open
  std::optional<std::filesystem::path> library_path;  // its folder, when one is open
};

ToolRun app_status(const CallScope& scope, const base::json::Value& args);
ToolRun search_photos(const CallScope& scope, const base::json::Value& args);
ToolRun get_photo(const CallScope& scope, const base::json::Value& args);
ToolRun select_photos(const CallScope& scope, const base::json::Value& args, ToolContext& context);
ToolRun export_photos(const CallScope& scope, const base::json::Value& args, ToolContext& context);
ToolRun adjust(const CallScope& scope, const base::json::Value& args);
ToolRun apply_look(const CallScope& scope, const base::json::Value& args);
ToolRun tag_photos(const CallScope& scope, const base::json::Value& args);
ToolRun crop_straighten(const CallScope& scope, const base::json::Value& args);
ToolRun auto_tone(const CallScope& scope, const base::json::Value& args);

}  // namespace photo_app::ai
