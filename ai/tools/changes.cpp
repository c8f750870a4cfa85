/*
 * Carries out the assistant's changes on the editor once they are run. The adjust, look, tag and
 * crop functions each supply a small per-photo edit to apply_change, which checks the library,
 * runs the edit over the photos as one labelled step and answers the reply. Auto tone takes two
 * steps: rows are read on the editor, measured in a task, and the results come back through
 * apply_measured_tone. Export checks the library itself and passes on to the folder chooser. Since
 * time passes before and between steps, the library folder is compared anew at the start of each.
 */
#include "ai/tools/changes.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "ai/tools/runner.h"
#include "base/text.h"
#include "catalog/lists.h"
#include "catalog/text.h"
#include "library/auto_tone.h"

namespace photo_app::ai {

namespace {

// Maps a position in AdjustChange::amounts to its slider, in the order `adjust` fills them. The
// default case stands for 16, grain, and would also catch any larger index, so a new amount needs
// its own case. The reference lets the caller both read and write the slider.
float& amount_field(settings::Settings& s, std::size_t i) {
  switch (i) {
    case 0:
      return s.exposure;
    case 1:
      return s.contrast;
    case 2:
      return s.highlights;
    case 3:
      return s.shadows;
    case 4:
      return s.whites;
    case 5:
      return s.blacks;
    case 6:
      return s.temperature;
    case 7:
      return s.tint;
    case 8:
      return s.vibrance;
    case 9:
      return s.saturation;
    case 10:
      return s.texture;
    case 11:
      return s.clarity;
    case 12:
      return s.dehaze;
    case 13:
      return s.detail.sharpen;
    case 14:
      return s.detail.noise;
    case 15:
      return s.effects.vignette;
    default:
      return s.effects.grain;
  }
}

// These two must match the cases of amount_field, since adjust_settings uses them to spot the
// sliders tied to white balance.
constexpr std::size_t kTemperature = 6;
constexpr std::size_t kTint = 7;

void send_failed(library::ToolReply& reply, std::string_view text) {
  reply.send(library::ToolError{library::ToolErrorCode::Failed, std::string(text)});
}

}  // namespace

// False when the change carries no path, when no library is open, or when another folder is open.
// A library closed and reopened from the same folder counts as the same.
bool same_library(const library::EditorState& editor, const LibraryPath& path) {
  return path && editor.library && editor.library->catalog.folder() == *path;
}

// Sends exactly one reply on every path, so callers must not answer again after it. `step` names
// the change within the edit's label, and `gone_text` is the failure sent when the library is no
// longer the expected one.
void apply_change(library::EditorState& editor, library::LibraryHost& host,
                  const LibraryPath& library_path, const PhotoIds& ids, std::string_view step,
                  const library::EditChangeOf& change, library::ToolReply& reply,
                  std::string_view gone_text) {
  if (!same_library(editor, library_path)) {
    send_failed(reply, gone_text);
    return;
  }
  // The edit writes its save failures into these two locals through pointers; they are read below,
  // once it has returned.
  std::size_t failed_saves = 0;
  std::string first_failure;
  const library::Edit edit{
      .label = base::fill_placeholders(host.texts().ai_step, {{"step", step}}),
      .targets = ids,
      .failed_saves = &failed_saves,
      .first_failure = &first_failure,
  };
  // A false result alone does not say why: the failure count tells a save that went wrong from
  // photos that already had the wanted values.
  if (library::edit_photos_each(editor, host, edit, change)) {
    reply.send(library::ToolOutput{fmt::format("Changed {} photo(s).", ids.size())});
  } else if (failed_saves > 0) {
    send_failed(reply, first_failure);
  } else {
    reply.send(library::ToolOutput{"Nothing needed changing."});
  }
}

void adjust_settings(const AdjustChange& change, settings::Settings& s) {
  for (std::size_t i = 0; i < change.amounts.size(); ++i) {
    // An amount not given leaves its slider alone, which differs from a given 0: in "set" mode
    // that resets the slider.
    if (!change.amounts[i]) continue;
    if (i == kTemperature || i == kTint) {
      // A preset stands for its slider values; the sliders then move from there.
      if (auto preset = library::white_balance_preset(s.white_balance)) {
        // Both values are loaded even when one is being changed. With a preset standing for 10 and
        // 5, adding 20 to temperature gives 30 and keeps tint at 5.
        s.temperature = preset->first;
        s.tint = preset->second;
      }
      // Leaving the preset now also matters for tint's turn in this loop: the preset is not loaded
      // again over the temperature just written.
      s.white_balance = settings::WhiteBalance::Custom;
    }
    float& field = amount_field(s, i);
    // With exposure at 1.0 and an amount of 0.5, "set" gives 0.5 and "add" gives 1.5.
    field = change.set ? *change.amounts[i] : field + *change.amounts[i];
  }
  if (change.black_white) s.black_white = *change.black_white;
}

// Additions come before removals, so a keyword named in both lists ends up removed. Fields not
// given keep the photo's values.
void tag_record(const TagChange& change, catalog::PhotoEdits& edits) {
  if (change.rating) edits.rating = *change.rating;
  if (change.flag) edits.flag = *change.flag;
  if (change.label) edits.label = *change.label;
  for (const std::string& keyword : change.add) {
    // Keywords match without regard to ASCII case, and the spelling already on the photo stays:
    // adding "sea" to a photo with "Sea" changes nothing. The check sees earlier additions too, so
    // "Sky" and "sky" in one call add one keyword.
    const std::string folded = catalog::fold_ascii(keyword);
    const bool present = std::ranges::any_of(
        edits.keywords, [&](const std::string& k) { return catalog::fold_ascii(k) == folded; });
    if (!present) edits.keywords.push_back(keyword);
  }
  if (!change.remove.empty()) {
    std::vector<std::string> folded;
    folded.reserve(change.remove.size());
    for (const std::string& r : change.remove) folded.push_back(catalog::fold_ascii(r));
    std::erase_if(edits.keywords, [&](const std::string& k) {
      return std::ranges::find(folded, catalog::fold_ascii(k)) != folded.end();
    });
  }
  if (change.title) edits.title = *change.title;
  if (change.caption) edits.caption = *change.caption;
}

// Each edge is independent: giving just `left` keeps the other edges and the angle of the existing
// crop.
void crop_settings(const CropChange& change, settings::Settings& s) {
  if (change.left) s.crop.left = *change.left;
  if (change.top) s.crop.top = *change.top;
  if (change.right) s.crop.right = *change.right;
  if (change.bottom) s.crop.bottom = *change.bottom;
  if (change.angle) s.crop.angle = *change.angle;
}

void apply_adjust_change(library::EditorState& editor, library::LibraryHost& host,
                         const AdjustChange& change, const LibraryPath& library_path,
                         library::SharedToolReply reply) {
  apply_change(
      editor, host, library_path, change.ids, host.texts().ai_adjust,
      [&](std::int64_t, catalog::PhotoEdits& e) { adjust_settings(change, e.settings); }, *reply,
      kLibraryGone);
}

void apply_look_change(library::EditorState& editor, library::LibraryHost& host,
                       const LookChange& change, const LibraryPath& library_path,
                       library::SharedToolReply reply) {
  apply_change(
      editor, host, library_path, change.ids, change.step,
      [&](std::int64_t, catalog::PhotoEdits& e) {
        // Blends from the settings the photo has when the change runs, so each photo gets its own
        // result. Rating, keywords and other fields outside `settings` are untouched.
        e.settings = render::blend_look(change.look, e.settings, change.strength);
      },
      *reply, kLibraryGone);
}

void apply_tag_change(library::EditorState& editor, library::LibraryHost& host,
                      const TagChange& change, const LibraryPath& library_path,
                      library::SharedToolReply reply) {
  apply_change(
      editor, host, library_path, change.ids, host.texts().ai_tag,
      [&](std::int64_t, catalog::PhotoEdits& e) { tag_record(change, e); }, *reply, kLibraryGone);
  // The sources list counts photos per keyword.
  if ((!change.add.empty() || !change.remove.empty()) && same_library(editor, library_path)) {
    // The library is checked again above because apply_change also returns normally after finding
    // it gone, and there may then be no library to count in. The reply has already been sent, so a
    // failed count just leaves the old list in place.
    auto counts = catalog::keyword_counts(editor.library->catalog);
    if (counts) editor.library->keywords = std::move(*counts);
  }
}

void apply_crop_change(library::EditorState& editor, library::LibraryHost& host,
                       const CropChange& change, const LibraryPath& library_path,
                       library::SharedToolReply reply) {
  apply_change(
      editor, host, library_path, change.ids, host.texts().crop,
      [&](std::int64_t, catalog::PhotoEdits& e) { crop_settings(change, e.settings); }, *reply,
      kLibraryGone);
}

void start_tone_measuring(library::EditorState& editor, library::LibraryHost&, ToolContext& context,
                          AutoToneChange change, const LibraryPath& library_path,
                          library::SharedToolReply reply) {
  if (!same_library(editor, library_path)) {
    send_failed(*reply, kLibraryGone);
    return;
  }
  // Rows are read here, while the catalog is at hand, so that the task needs no access to the
  // editor.
  std::vector<library::AutoToneRow> rows =
      library::read_auto_tone_rows(editor.library->catalog, change.ids);
  // The measuring runs off the UI thread on copies; the library may close meanwhile, which
  // the second step finds by the folder carried on.
  context.tool_task(
      std::move(reply),
      [rows = std::move(rows)]() { return library::assistant_tone_measure_task(rows); },
      [change = std::move(change), library_path](library::EditorState& e, library::LibraryHost& h,
                                                 MeasuredTones measured,
                                                 library::SharedToolReply r) {
        apply_measured_tone(e, h, change, measured, library_path, std::move(r));
      });
}

// Second step of auto tone. It uses its own failure text, so the assistant learns that the library
// closed during the measuring rather than before it.
void apply_measured_tone(library::EditorState& editor, library::LibraryHost& host,
                         const AutoToneChange& change, const MeasuredTones& measured,
                         const LibraryPath& library_path, library::SharedToolReply reply) {
  apply_change(
      editor, host, library_path, change.ids, host.texts().auto_tone,
      [&](std::int64_t id, catalog::PhotoEdits& e) {
        // Measured from the settings the photo had when measuring began: an edit made
        // meanwhile is replaced too (the group's before value keeps it for undo).
        const auto found = measured.find(id);
        // A photo with no measured result keeps its settings. `measured` is const and shared by
        // the whole edit, so each photo takes a clone instead of moving the entry out.
        if (found != measured.end()) e.settings = settings::clone_settings(found->second);
      },
      *reply, kClosedWhileMeasuring);
}

void ai_export_on_editor(library::EditorState& editor, library::LibraryHost& host,
                         ToolContext& context, ExportChange change, const LibraryPath& library_path,
                         library::SharedToolReply reply) {
  // Export does not pass through apply_change, so it needs this check of its own before photo ids
  // from one library are used with another.
  if (!same_library(editor, library_path)) {
    send_failed(*reply, kLibraryGone);
    return;
  }
  change.options.folder.reset();  // only the user's chooser gives the folder
  // The reply travels inside the FolderExport, so answering it is left to the export once a folder
  // has been asked for.
  context.export_to_chosen_folder(
      std::string(host.texts().ai_choose),
      FolderExport{std::move(change.ids), std::move(change.options), std::move(reply)});
}

}  // namespace photo_app::ai
