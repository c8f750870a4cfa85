/*
 * Takes one assistant call to its outcome and holds the checks and refusals the tools share.
 * run_tool finds the Editor, notes the open library's name and folder in a CallScope and hands
 * that to the branch with the tool's name. The branches use the helpers here to turn arguments
 * into checked values; a helper that fails returns a ToolError, which the branch can pass on as
 * its refusal. An answer that comes later, through a library reply, is turned into a wire result
 * by make_tool_reply and to_tool_result. Nothing is kept here between calls, so each call sees the
 * Editor as it is at that moment.
 */
#include "ai/tools/runner.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "base/text.h"
#include "catalog/export_helpers.h"
#include "catalog/photos.h"
#include "catalog/text.h"
#include "library/utilities.h"

namespace photo_app::ai {

namespace {

// Used both for an empty id list and for a call without ids when there is neither a selection nor
// a current photo.
constexpr std::string_view kNoPhotos =
    "No photos named and none selected. Pass ids from search_photos.";

ToolError error(ToolErrorCode code, std::string message) {
  return ToolError{code, std::move(message)};
}

}  // namespace

// Takes the call by value and empties it before returning, so the arguments are gone by the time a
// pending change is applied. A branch must therefore copy or move what its apply needs and keep no
// reference into the arguments.
ToolRun run_call(ToolCall call, ToolContext& context) {
  ToolRun run = run_tool(call, context);
  call = ToolCall{};
  return run;
}

ToolRun run_tool(const ToolCall& call, ToolContext& context) {
  auto editor = find_editor(context);
  if (!editor) return editor.error();
  // Name and folder come from the same state, so they are both set or both empty.
  CallScope scope{*editor, library_name(editor->state), std::nullopt};
  // The folder is copied so that a change applied later can be checked against the library it was
  // asked for (same_library).
  if (editor->state.library) scope.library_path = editor->state.library->catalog.folder();
  // A call without a table entry gets an empty name, matches no branch and ends as UnknownTool.
  const std::string_view name = call.tool ? call.tool->name : std::string_view();
  const base::json::Value& args = call.args;
  if (name == "app_status") return app_status(scope, args);
  if (name == "search_photos") return search_photos(scope, args);
  if (name == "get_photo") return get_photo(scope, args);
  if (name == "select_photos") return select_photos(scope, args, context);
  if (name == "tag_photos") return tag_photos(scope, args);
  if (name == "apply_look") return apply_look(scope, args);
  if (name == "adjust") return adjust(scope, args);
  if (name == "auto_tone") return auto_tone(scope, args);
  if (name == "crop_straighten") return crop_straighten(scope, args);
  if (name == "export_photos") return export_photos(scope, args, context);
  return error(ToolErrorCode::UnknownTool, "This app has no such tool.");
}

// The sender can only be moved, so it lives inside the reply's callback. The callback is mutable
// because calling the sender and moving from it are not const operations.
library::SharedToolReply make_tool_reply(std::move_only_function<void(ToolResult)> sender) {
  return std::make_shared<library::ToolReply>(
      [sender = std::move(sender)](library::ToolResult result) mutable {
        sender(to_tool_result(std::move(result)));
      });
}

// Only the text of an output is carried over; the structured data is left empty. Of the error
// codes, Cancelled keeps its meaning and every other one becomes Failed, with the message
// unchanged.
ToolResult to_tool_result(library::ToolResult result) {
  if (auto* output = std::get_if<library::ToolOutput>(&result)) {
    return ToolOutput{std::move(output->text), std::nullopt, std::nullopt};
  }
  auto& failure = std::get<library::ToolError>(result);
  const ToolErrorCode code = failure.code == library::ToolErrorCode::Cancelled
                                 ? ToolErrorCode::Cancelled
                                 : ToolErrorCode::Failed;
  return base::fail(ToolError{code, std::move(failure.text)});
}

// Asks the context anew on each call instead of keeping the Editor, and turns a missing window
// into a Failed error.
base::Result<EditorAccess, ToolError> find_editor(ToolContext& context) {
  std::optional<EditorAccess> editor = context.find_editor();
  if (!editor) return base::fail(error(ToolErrorCode::Failed, std::string(kWindowNotOpen)));
  return *editor;
}

// Picks one source and never mixes them: with ids {3} and a selection of {4, 9} the result is {3};
// without ids it is {4, 9}. The order is kept and repeated ids stay in.
base::Result<PhotoIds, ToolError> resolve_photo_ids(library::EditorState& editor,
                                                    const std::optional<PhotoIds>& ids) {
  if (!editor.library) return base::fail(no_library_error());
  library::Library& library = *editor.library;
  PhotoIds candidates;
  if (ids) {
    // An empty list is refused and does not fall back to the selection, so a call that names no
    // photos can't change the ones the user happens to have selected.
    if (ids->empty()) return base::fail(invalid_arguments(std::string(kNoPhotos)));
    candidates = *ids;
  } else if (!library.selection.empty()) {
    candidates = library.selection;
  } else if (library.current) {
    candidates = {*library.current};
  } else {
    return base::fail(invalid_arguments(std::string(kNoPhotos)));
  }
  // Counted before the lookups below, so a call makes at most 1000 of them. Repeated ids count
  // each time.
  if (candidates.size() > kMaxPhotosPerCall) {
    return base::fail(too_many_photos_error(kMaxPhotosPerCall));
  }
  // One bad id refuses the whole call, so a change never starts on part of the list. A lookup that
  // fails is treated like a missing photo.
  for (const std::int64_t id : candidates) {
    const auto found = catalog::photo_exists(library.catalog, id);
    if (!found || !*found) {
      return base::fail(error(ToolErrorCode::NotFound,
                              fmt::format("No photo has id {}. Call search_photos.", id)));
    }
  }
  return candidates;
}

// Adds the photo count only from two photos up; for one photo the lines stay empty. The title and
// document are moved in, and undoable keeps its default of true.
ChangePreview change_preview(const library::Texts& texts, std::string title, std::string document,
                             std::size_t photos) {
  ChangePreview preview;
  if (photos > 1) {
    const std::string n = fmt::format("{}", photos);
    preview.lines.push_back(base::fill_placeholders(texts.ai_photos, {{"n", n}}));
  }
  preview.title = std::move(title);
  preview.document = std::move(document);
  return preview;
}

ToolError no_library_error() {
  return error(ToolErrorCode::NoDocument,
               "No library is open. Ask the user to open the app's library or import photos.");
}

ToolError photo_not_found_error(std::int64_t id) {
  return error(ToolErrorCode::NotFound, fmt::format("No photo has id {}.", id));
}

// Passes the catalogue's own message on under the general Failed code.
ToolError catalog_failure_error(const catalog::CatalogError& failure) {
  return error(ToolErrorCode::Failed, failure.message());
}

ToolError unknown_look_error() {
  return invalid_arguments("Unknown look; see the list in the tool's description.");
}

ToolError unknown_format_error() {
  return invalid_arguments(
      "format is jpeg, png, tiff, webp or heic (heic only where the computer can write it).");
}

ToolError too_many_photos_error(std::size_t limit) {
  return invalid_arguments(fmt::format("At most {} photos at once.", limit));
}

ToolError invalid_arguments(std::string message) {
  return error(ToolErrorCode::InvalidArguments, std::move(message));
}

// Returns an absent date as absent, so callers can pass optional arguments straight in. The shape
// is checked, not the calendar: ten characters, digits except for dashes at positions 4 and 7.
// "2024-5-1" is refused for its length.
base::Result<std::optional<std::string>, ToolError> check_date_arg(
    const std::optional<std::string>& date) {
  if (!date) return std::optional<std::string>();
  const std::string& d = *date;
  bool ok = d.size() == 10;
  // ok is part of the loop condition, so a wrong length skips the loop and the first wrong
  // character ends it.
  for (std::size_t i = 0; ok && i < d.size(); ++i) {
    ok = (i == 4 || i == 7) ? d[i] == '-' : (d[i] >= '0' && d[i] <= '9');
  }
  if (!ok) return base::fail(invalid_arguments("Dates are written YYYY-MM-DD."));
  return date;
}

// Spaces around the word are ignored, but its case counts: " picked " is accepted, "Picked" is
// refused.
base::Result<catalog::Flag, ToolError> flag_from_name(std::string_view word) {
  const std::string trimmed = catalog::trim_white_space(word);
  if (trimmed == "none") return catalog::Flag::None;
  if (trimmed == "picked") return catalog::Flag::Picked;
  if (trimmed == "rejected") return catalog::Flag::Rejected;
  return base::fail(invalid_arguments("flag is picked, rejected or none."));
}

// Unknown serves as the sign of a word that was not recognised, while "none" is a real result that
// callers must handle.
base::Result<catalog::ColorLabel, ToolError> label_from_name(std::string_view word) {
  const catalog::ColorLabel label = catalog::color_label_from_name(word);
  if (label == catalog::ColorLabel::Unknown) {
    return base::fail(invalid_arguments("label is red, yellow, green, blue, purple or none."));
  }
  return label;
}

// Both bounds are allowed: for -5 to 5, 5 passes and 5.1 is refused. An absent value passes as
// absent, so the tool can still tell "not sent" from 0.
base::Result<std::optional<float>, ToolError> check_number_arg(std::optional<float> value,
                                                               std::string_view name, float min,
                                                               float max) {
  if (!value) return value;
  if (std::isfinite(*value) && *value >= min && *value <= max) return value;
  // {fmt} writes the shortest text that reads back as the same float, and no ".0".
  return base::fail(
      invalid_arguments(fmt::format("{} must be a number from {} to {}.", name, min, max)));
}

// Cuts text that is too long to the catalogue's field limit instead of refusing the call.
std::string clip_text_arg(std::string_view text) {
  return catalog::truncate_chars(text, catalog::text_field_limit);
}

std::string path_to_text(const std::filesystem::path& path) {
  return catalog::path_text(path);
}

// Puts no space after the comma and none at the ends: "a" and "b" give "a,b", an empty list gives
// empty text. A comma inside an item is not escaped.
std::string join_with_commas(const std::vector<std::string>& texts) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ',';
    out += texts[i];
  }
  return out;
}

ToolOutput selected_reply() {
  return ToolOutput{"Selected.", std::nullopt, std::nullopt};
}

std::optional<std::string> library_name(const library::EditorState& editor) {
  if (!editor.library) return std::nullopt;
  return library::file_stem_string(editor.library->catalog.folder());
}

}  // namespace photo_app::ai
