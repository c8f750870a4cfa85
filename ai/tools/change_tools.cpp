// The first halves of select_photos and of the changing and exporting tools: read and check the
// arguments, resolve the photos and return the pending change (nothing changes before the
// session runs it). select_photos runs its selection at once.
#include <utility>

#include <fmt/format.h>

#include "ai/tools/changes.h"
#include "ai/tools/runner.h"
#include "base/text.h"
#include "catalog/export_helpers.h"
#include "catalog/xmp_read.h"
#include "render/looks.h"

namespace photo_app::ai {

namespace {

// The limit applies to the add list and the remove list separately, so 200 of each still pass. The
// refusal in tag_photos spells the number out as text and has to change with it.
constexpr std::size_t kMaxKeywords = 200;
constexpr std::size_t kMaxAutoTone = 50;
// Both ends are allowed: 16 and 30000 pass, 15 and 30001 are refused. export_photos repeats the
// two numbers in its error text, so they must be edited together.
constexpr std::uint32_t kMinLongEdge = 16;
constexpr std::uint32_t kMaxLongEdge = 30000;
constexpr std::uint8_t kDefaultQuality = 88;

// A pending change whose apply hands `record` to `step(state, host, context, record, path,
// reply)` through the window-update hop.
template <class Record, class Step>
PendingChange pending(ChangePreview preview, Record record, LibraryPath path, Step step) {
  // The closures own the record, path and step and hold nothing of the CallScope, so the change
  // can be run after the tool call has returned. Both are mutable because running moves the
  // captured values onward; a second run would find them moved from, so apply is good for one
  // call.
  return PendingChange{
      std::move(preview),
      [record = std::move(record), path = std::move(path), step = std::move(step)](
          library::SharedToolReply reply, ToolContext& context) mutable {
        // The state and host given to `step` are those handed over when the editor step runs, not
        // the ones the arguments were checked against. The library open by then may differ, which
        // is why the path travels along for the step to compare.
        context.run_editor_step(
            [record = std::move(record), path = std::move(path), step = std::move(step),
             reply = std::move(reply)](library::EditorState& state, library::LibraryHost& host,
                                       ToolContext& c) mutable {
              step(state, host, c, std::move(record), path, std::move(reply));
            });
      }};
}

// A scope without a library name gives an empty one in the preview. Callers pass the size of the
// resolved list and must read it before the record holding that list is moved away.
ChangePreview preview_for(const CallScope& scope, std::string title, std::size_t photos) {
  return change_preview(scope.editor.host.texts(), std::move(title), scope.library.value_or(""),
                        photos);
}

// Jpeg and Unknown share the fallback "JPEG"; export_photos turns Unknown away before it asks for
// a name. The views point at string literals, so they stay valid after the call.
std::string_view format_display_name(settings::ExportFileType type) {
  switch (type) {
    case settings::ExportFileType::Png:
      return "PNG";
    case settings::ExportFileType::Tiff:
      return "TIFF (16-bit)";
    case settings::ExportFileType::Heic:
      return "HEIC";
    case settings::ExportFileType::Webp:
      return "WebP";
    case settings::ExportFileType::Jpeg:
    case settings::ExportFileType::Unknown:
      break;
  }
  return "JPEG";
}

}  // namespace

// Returns a finished reply rather than a pending change. The ids are resolved before the window is
// touched, so a failed resolve leaves the selection as it was.
ToolRun select_photos(const CallScope& scope, const base::json::Value& args, ToolContext& context) {
  auto read = read_tool_args<SelectArgs>(args);
  if (!read) return read.error();
  auto ids = resolve_photo_ids(scope.editor.state, read->ids);
  if (!ids) return ids.error();
  if (!context.select_on_editor(*ids)) {
    return ToolError{ToolErrorCode::Failed, std::string(kWindowNotOpen)};
  }
  return selected_reply();
}

ToolRun export_photos(const CallScope& scope, const base::json::Value& args, ToolContext& context) {
  auto read = read_tool_args<ExportArgs>(args);
  if (!read) return read.error();
  const ExportArgs& a = *read;
  library::EditorState& editor = scope.editor.state;
  auto ids = resolve_photo_ids(editor, a.ids);
  if (!ids) return ids.error();
  // A call without a format exports JPEG whatever type the stored options hold, since file_type is
  // overwritten below.
  settings::ExportFileType type = settings::ExportFileType::Jpeg;
  if (a.format) {
    type = catalog::export_format_from_name(*a.format);
    if (type == settings::ExportFileType::Unknown) return unknown_format_error();
    // HEIC can be a known name and still be refused when the context cannot write it; the
    // assistant then gets the same error as for an unknown name.
    if (type == settings::ExportFileType::Heic && !context.heic_writable()) {
      return unknown_format_error();
    }
  }
  if (a.long_edge && (*a.long_edge < kMinLongEdge || *a.long_edge > kMaxLongEdge)) {
    return invalid_arguments("long_edge is 16 to 30000 pixels; leave it out for full size.");
  }
  // Starts from the editor's export options so that settings the assistant cannot name keep their
  // values. File type, quality and long edge are then replaced in every case: a call that leaves
  // out quality gets 88, not the stored quality, and one that leaves out long_edge clears a stored
  // limit.
  ExportChange change{editor.store.export_options, std::move(*ids)};
  change.options.file_type = type;
  // Quality is pulled into range instead of being refused as long_edge is: 5 becomes 10 and 255
  // becomes 100.
  change.options.quality =
      a.quality ? std::clamp<std::uint8_t>(*a.quality, 10, 100) : kDefaultQuality;
  change.options.long_edge = a.long_edge;
  const std::string step = base::fill_placeholders(scope.editor.host.texts().ai_export,
                                                   {{"format", format_display_name(type)}});
  ChangePreview preview = preview_for(scope, step, change.ids.size());
  // The other pending changes here end in apply_change, which records a labelled edit; an export
  // does not go that way, so the preview must not offer undo.
  preview.undoable = false;
  return pending(std::move(preview), std::move(change), scope.library_path,
                 [](library::EditorState& s, library::LibraryHost& h, ToolContext& c,
                    ExportChange record, const LibraryPath& path, library::SharedToolReply reply) {
                   ai_export_on_editor(s, h, c, std::move(record), path, std::move(reply));
                 });
}

ToolRun adjust(const CallScope& scope, const base::json::Value& args) {
  auto read = read_tool_args<AdjustArgs>(args);
  if (!read) return read.error();
  const AdjustArgs& a = *read;
  auto ids = resolve_photo_ids(scope.editor.state, a.ids);
  if (!ids) return ids.error();
  AdjustChange change;
  if (a.mode && *a.mode != "add" && *a.mode != "set")
    return invalid_arguments("mode is add or set.");
  // An absent mode compares unequal to "set", so adding is the default.
  change.set = a.mode == "set";
  // An added amount may have to cross the whole slider, which is twice the distance from zero to
  // one end. Exposure has a base of 5, so "set" accepts up to 5 while "add" accepts up to 10,
  // enough to go from -5 to 5.
  const float factor = change.set ? 1.0f : 2.0f;
  // The order is a contract: position i must name the same setting here, in kAdjustAmounts and in
  // amount_field of changes.cpp. A swap would still compile and would write one slider's amount
  // into another.
  const std::array<std::optional<float>, 17> given{
      a.exposure,    a.contrast, a.highlights,      a.shadows,    a.whites,  a.blacks,
      a.temperature, a.tint,     a.vibrance,        a.saturation, a.texture, a.clarity,
      a.dehaze,      a.sharpen,  a.noise_reduction, a.vignette,   a.grain};
  // Presence counts, not the value: black_white false alone is a valid request, to turn it off.
  bool any = a.black_white.has_value();
  for (std::size_t i = 0; i < given.size(); ++i) {
    // Position 0 is exposure and 13 is sharpen; the rest share 100. Moving an entry of `given`
    // means moving these indexes too. For sharpen the limit is 150 when setting and 300 when
    // adding.
    const float base = i == 0 ? 5.0f : i == 13 ? 150.0f : 100.0f;
    auto checked = check_number_arg(given[i], kAdjustAmounts[i], -base * factor, base * factor);
    if (!checked) return checked.error();
    change.amounts[i] = *checked;
    any = any || given[i].has_value();
  }
  if (!any) return invalid_arguments("Name at least one setting to change.");
  change.black_white = a.black_white;
  change.ids = std::move(*ids);
  ChangePreview preview =
      preview_for(scope, std::string(scope.editor.host.texts().ai_adjust), change.ids.size());
  return pending(std::move(preview), std::move(change), scope.library_path,
                 [](library::EditorState& s, library::LibraryHost& h, ToolContext&,
                    AdjustChange record, const LibraryPath& path, library::SharedToolReply reply) {
                   apply_adjust_change(s, h, record, path, std::move(reply));
                 });
}

// The look is found and the strength checked before the record is built, so an unknown look or a
// bad strength never reaches a preview.
ToolRun apply_look(const CallScope& scope, const base::json::Value& args) {
  auto read = read_tool_args<LookArgs>(args);
  if (!read) return read.error();
  const LookArgs& a = *read;
  auto ids = resolve_photo_ids(scope.editor.state, a.ids);
  if (!ids) return ids.error();
  std::optional<render::BuiltinLook> look = render::builtin_look(a.look);
  if (!look) return unknown_look_error();
  auto strength = check_number_arg(a.strength, "strength", 0, 100);
  if (!strength) return strength.error();
  library::LibraryHost& host = scope.editor.host;
  // Taken from the look's id while `look` is still whole; the next statement moves it into the
  // record. The filled-in text serves as both the preview title and the step label of the later
  // edit.
  const std::string name = host.look_label(look->id);
  // The assistant gives a percentage and blending takes a fraction: 40 becomes 0.4, and no
  // strength at all means 1.0, the full look.
  LookChange change{base::fill_placeholders(host.texts().look, {{"name", name}}), std::move(*ids),
                    std::move(*look), *strength ? **strength / 100.0f : 1.0f};
  ChangePreview preview = preview_for(scope, change.step, change.ids.size());
  return pending(std::move(preview), std::move(change), scope.library_path,
                 [](library::EditorState& s, library::LibraryHost& h, ToolContext&,
                    LookChange record, const LibraryPath& path, library::SharedToolReply reply) {
                   apply_look_change(s, h, record, path, std::move(reply));
                 });
}

ToolRun tag_photos(const CallScope& scope, const base::json::Value& args) {
  auto read = read_tool_args<TagArgs>(args);
  if (!read) return read.error();
  // Not const, unlike in the other tools, because the list of keywords to remove is moved out of
  // it below.
  TagArgs& a = *read;
  auto ids = resolve_photo_ids(scope.editor.state, a.ids);
  if (!ids) return ids.error();
  TagChange change;
  if (a.rating && *a.rating > 5) return invalid_arguments("rating is 0 to 5.");
  change.rating = a.rating;
  if (a.flag) {
    auto flag = flag_from_name(*a.flag);
    if (!flag) return flag.error();
    change.flag = *flag;
  }
  if (a.label) {
    auto label = label_from_name(*a.label);
    if (!label) return label.error();
    change.label = *label;
  }
  // Keywords to add are joined and parsed as one list, so the limit below counts what the parser
  // returns, not the entries as sent. Keywords to remove are taken entry by entry as they came.
  if (a.add_keywords) change.add = catalog::parse_keyword_list(join_with_commas(*a.add_keywords));
  if (a.remove_keywords) change.remove = std::move(*a.remove_keywords);
  if (change.add.size() > kMaxKeywords || change.remove.size() > kMaxKeywords) {
    return invalid_arguments("At most 200 keywords at once.");
  }
  if (a.title) change.title = clip_text_arg(*a.title);
  if (a.caption) change.caption = clip_text_arg(*a.caption);
  change.ids = std::move(*ids);
  ChangePreview preview =
      preview_for(scope, std::string(scope.editor.host.texts().ai_tag), change.ids.size());
  return pending(std::move(preview), std::move(change), scope.library_path,
                 [](library::EditorState& s, library::LibraryHost& h, ToolContext&,
                    TagChange record, const LibraryPath& path, library::SharedToolReply reply) {
                   apply_tag_change(s, h, record, path, std::move(reply));
                 });
}

ToolRun crop_straighten(const CallScope& scope, const base::json::Value& args) {
  auto read = read_tool_args<CropArgs>(args);
  if (!read) return read.error();
  const CropArgs& a = *read;
  // The single id is wrapped in a list so that the same resolver and the same apply path serve
  // this tool.
  auto ids = resolve_photo_ids(scope.editor.state, PhotoIds{a.id});
  if (!ids) return ids.error();
  CropChange change{std::move(*ids), {}, {}, {}, {}, {}};
  // Each pair holds the value given and the address of its place in `change`. The record must
  // therefore stay where it is until the loop has finished; it is moved into the pending change
  // after that.
  const std::array<std::pair<std::optional<float>, std::optional<float>*>, 5> values{{
      {a.left, &change.left},
      {a.top, &change.top},
      {a.right, &change.right},
      {a.bottom, &change.bottom},
      {a.angle, &change.angle},
  }};
  constexpr std::array<std::string_view, 5> names{"left", "top", "right", "bottom", "angle"};
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Edges run from 0 to 1 and the angle, at position 4, from -45 to 45. Both `values` and
    // `names` must keep the angle last.
    const float limit = i == 4 ? 45.0f : 1.0f;
    auto checked = check_number_arg(values[i].first, names[i], i == 4 ? -limit : 0.0f, limit);
    if (!checked) return checked.error();
    *values[i].second = *checked;
  }
  ChangePreview preview = preview_for(scope, std::string(scope.editor.host.texts().crop), 1);
  return pending(std::move(preview), std::move(change), scope.library_path,
                 [](library::EditorState& s, library::LibraryHost& h, ToolContext&,
                    CropChange record, const LibraryPath& path, library::SharedToolReply reply) {
                   apply_crop_change(s, h, record, path, std::move(reply));
                 });
}

ToolRun auto_tone(const CallScope& scope, const base::json::Value& args) {
  auto read = read_tool_args<IdsArgs>(args);
  if (!read) return read.error();
  auto ids = resolve_photo_ids(scope.editor.state, read->ids);
  if (!ids) return ids.error();
  // Counted on the resolved photos, not on the argument, and refused before any measuring is
  // arranged.
  if (ids->size() > kMaxAutoTone) return too_many_photos_error(kMaxAutoTone);
  AutoToneChange change{std::move(*ids)};
  ChangePreview preview =
      preview_for(scope, std::string(scope.editor.host.texts().auto_tone), change.ids.size());
  return pending(
      std::move(preview), std::move(change), scope.library_path,
      [](library::EditorState& s, library::LibraryHost& h, ToolContext& c, AutoToneChange record,
         const LibraryPath& path, library::SharedToolReply reply) {
        // Running this change only starts the measuring; the edit and its reply come from a later
        // step, so the reply is handed on instead of being answered here.
        start_tone_measuring(s, h, c, std::move(record), path, std::move(reply));
      });
}

}  // namespace photo_app::ai
