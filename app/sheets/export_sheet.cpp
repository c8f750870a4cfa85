/*
 * Draws the modal export form and turns its state into one settings::Options value, for an export
 * or for a saved preset. open_export_sheet fixes the photo ids, copies the Store's export options
 * and fills the text inputs from that copy; render then draws from the copy, and the handlers
 * change it through a weak handle to the sheet. The numbered name, suffix, watermark text and long
 * side are merged in by assembled, which both the export and the preset save call. Code that sets
 * another long edge must therefore also rewrite the size input, or its older text would win. The
 * export button stays disabled while the options have no folder.
 */
#include "app/sheets/export_sheet.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "app/editor/access.h"
#include "app/editor/edit_controls.h"
#include "app/editor/job_tasks.h"
#include "app/editor/sheet_listeners.h"
#include "app/looks.h"
#include "app/sheets/sheets.h"
#include "catalog/export_helpers.h"
#include "catalog/text.h"
#include "gui/div.h"
#include "gui/services.h"
#include "gui/widgets/root.h"
#include "imageio/heif_encode.h"
#include "library/export.h"
#include "library/history.h"
#include "ui/components/button.h"
#include "ui/components/segmented.h"
#include "ui/components/slider.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor::sheets {
namespace {

namespace fs = std::filesystem;
namespace button = ui::components::button;
namespace segmented = ui::components::segmented;
namespace slider = ui::components::slider;
using gui::widgets::InputState;
using settings::ExportFileType;

constexpr float kExportSheetWidth = 620.0f;
// The long edges the size choice names, by segment (1, 2, 3), and the one "Own size" starts at.
constexpr std::array<std::uint32_t, 3> kNamedEdges{2048, 1080, 4096};
// Has to differ from every entry of kNamedEdges: choose_size stores it for "Own size", and
// size_segment must then answer 4 for the field to appear.
constexpr std::uint32_t kOwnSizeStart = 3000;

// The format choice's segments: the names are the formats' own, never translated.
struct FormatSegment {
  const char* label;
  ExportFileType type;
};
// The position of a format depends on `heic`: PNG is segment 1 without HEIC and segment 2 with it.
// A segment index can therefore be turned back into a type only with the flag that was used to
// draw the choice.
std::vector<FormatSegment> format_segments(bool heic) {
  std::vector<FormatSegment> out{{"JPEG", ExportFileType::Jpeg}};
  if (heic) out.push_back({"HEIC", ExportFileType::Heic});
  out.insert(out.end(), {{"PNG", ExportFileType::Png},
                         {"TIFF (16-bit)", ExportFileType::Tiff},
                         {"WebP", ExportFileType::Webp}});
  return out;
}

// The size segment the options select: 0 full size, 1..3 a named edge, 4 any other edge.
std::size_t size_segment(const settings::Options& options) {
  // No long edge means the photo keeps its full size, so this test also guards the dereference in
  // the loop below.
  if (!options.long_edge) return 0;
  for (std::size_t i = 0; i < kNamedEdges.size(); ++i)
    if (*options.long_edge == kNamedEdges[i]) return i + 1;
  // For example 1080 is found at i = 1 and gives segment 2, while 3000 matches no named edge and
  // ends here.
  return 4;
}

// Applies a click on the size choice to the options and to the long side field together. Indexes 1
// to 3 take their edge from kNamedEdges, and a higher one counts as "Own size". Clicking "Own
// size" while the edge is already an own one, say 2500, keeps 2500; coming from full size or from
// 1080 it gives 3000.
void choose_size(ExportSheet& sheet, std::size_t index, gui::Context<ExportSheet>& cx) {
  if (index == 0) {
    // The field's text may stay as it is here, because assemble_export_options ignores it while
    // there is no long edge.
    sheet.options.long_edge.reset();
    return;
  }
  std::uint32_t edge = kOwnSizeStart;
  if (index <= kNamedEdges.size()) {
    edge = kNamedEdges[index - 1];
  } else if (size_segment(sheet.options) == 4) {
    // "Own size" keeps an edge of its own; from a named one it starts again at 3000, since
    // keeping that would leave the named segment selected and the field hidden.
    edge = *sheet.options.long_edge;
  }
  sheet.options.long_edge = edge;
  // The field has to follow the new edge, since assemble_export_options prefers its text to
  // options.long_edge. After a switch from 3000 to the 1080 segment, a field still reading "3000"
  // would make the export use 3000.
  show_long_edge(sheet.size_input, edge, cx);
}

// Reads the inputs at the moment of the call, so text typed since the last draw counts. The
// sheet's own options are left as they are; the merged result is a separate value.
settings::Options assembled(const ExportSheet& sheet, const gui::App& app) {
  return assemble_export_options(
      sheet.options, sheet.name_input.read(app).value(), sheet.suffix_input.read(app).value(),
      sheet.mark_text_input.read(app).value(), sheet.size_input.read(app).value());
}

// "export-go": the sheet closes, then the export starts on the Editor.
void export_from_sheet(const gui::WeakEntity<ExportSheet>& self, gui::Window& window,
                       gui::App& app) {
  std::optional<gui::Entity<ExportSheet>> sheet = self.upgrade();
  if (!sheet) return;
  // `s` is a reference read through the app, so the ids, the options and the editor handle are
  // copied out before close_dialog and with_editor_library are handed that app to change.
  const ExportSheet& s = sheet->read(app);
  const std::vector<std::int64_t> ids = s.ids;
  const settings::Options options = assembled(s, app);
  const gui::WeakEntity<Editor> editor = s.editor;
  gui::widgets::close_dialog(window, app);
  with_editor_library(editor, app, window, [&](library::EditorState& st, library::LibraryHost& h) {
    library::start_export(st, h, ids, options);
  });
}

// "save-export-preset": the sheet's list changes only once the Store has taken it, so a chip
// never stands for a preset photo.json does not keep.
void save_preset_from_sheet(const gui::WeakEntity<ExportSheet>& self, gui::Window& window,
                            gui::App& app) {
  std::optional<gui::Entity<ExportSheet>> sheet = self.upgrade();
  if (!sheet) return;
  const ExportSheet& s = sheet->read(app);
  // A name of white space alone trims to nothing and ends the save here, before the Store or the
  // sheet is touched.
  std::string name = catalog::trim_white_space(s.preset_name_input.read(app).value());
  if (name.empty()) return;
  // The preset gets the assembled options, not s.options, so text that so far stands only in the
  // inputs is saved with it.
  std::vector<settings::Preset> next =
      presets_with(s.presets, settings::Preset{std::move(name), assembled(s, app)});
  const gui::WeakEntity<Editor> editor = s.editor;
  // Stays false unless the lambda runs and the Store's list afterwards equals `next`. Comparing
  // the lists is how a save that did not take is noticed, as no result of save_export_presets is
  // looked at.
  bool kept = false;
  with_editor_update(editor, app, window, [&](Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
    save_export_presets(e, next, w, cx);
    kept = e.state.store.export_presets == next;
  });
  if (!kept) return;
  with_sheet_update(self, app, [&](ExportSheet& changed, gui::Context<ExportSheet>&) {
    // Moving is allowed only at this point: the comparison above still needed the complete list.
    changed.presets = std::move(next);
  });
}

// "export-folder": one folder through the platform's dialog; the answer lands in the sheet
// if it is still open.
void choose_folder(const gui::WeakEntity<ExportSheet>& self, gui::App& app) {
  // Limits the platform's dialog to a single directory, which is why the answer below needs to
  // look at the first path alone.
  gui::PathPromptOptions prompt;
  prompt.files = false;
  prompt.directories = true;
  prompt.multiple = false;
  prompt.prompt = std::string(ui::texts::texts().export_sheet.choose);
  export_sheet_task(
      app.prompt_for_paths(prompt), self,
      [](ExportSheet& s, std::vector<fs::path> paths, gui::Context<ExportSheet>& cx) {
        // An answer without a path clears the folder. The row then shows the "no folder" text and
        // the export button is disabled again; testing for it also keeps front() from being called
        // on an empty vector.
        if (paths.empty()) {
          s.options.folder.reset();
        } else {
          s.options.folder = std::move(paths.front());
        }
        // The answer arrives after this function has returned, so the sheet asks for a new draw
        // itself; the folder row and the export button both depend on the folder.
        cx.notify();
      },
      app)
      .detach();
}

// --- Elements ------------------------------------------------------------------------------

gui::AnyElement small_hint(std::string_view text, const ui::theme::AccentPalette& palette) {
  return gui::div()
      .text_size(gui::px(12))
      .line_height(gui::px(16))
      .text_color(palette.text_muted)
      .child(gui::SharedString(std::string(text)));
}

// The zero minimum width lets the box shrink below the width of its content. Without it a long
// text could push its neighbours out of the row, such as the button beside the preset name.
gui::AnyElement input_box(const char* id, const gui::Entity<InputState>& input, gui::Window& window,
                          gui::App& app) {
  return gui::div()
      .id(id)
      .flex_1()
      .min_w(gui::px(0))
      .child(gui::widgets::text_input(input, window, app));
}

// A clickable row with a small square, filled while `on`, and its label.
gui::AnyElement check_row(const char* id, std::string_view label, bool on, SwitchListener listener,
                          const ui::theme::AccentPalette& palette) {
  // The whole row is the click target, not just the square. The listener receives true at every
  // click whatever `on` is, so it cannot learn the wanted state from that argument.
  return gui::div()
      .id(id)
      .flex()
      .flex_row()
      .items_center()
      .gap(gui::px(8))
      .h(gui::px(24))
      .cursor(gui::CursorStyle::PointingHand)
      .on_click([listener = std::move(listener)](const gui::ClickEvent&, gui::Window& w,
                                                 gui::App& a) mutable { listener(true, w, a); })
      .child(gui::div()
                 .id("box")
                 .w(gui::px(14))
                 .h(gui::px(14))
                 .flex_shrink_0()
                 .rounded(gui::px(3))
                 .border_1()
                 .border_color(on ? palette.accent : palette.border_strong)
                 .bg(on ? palette.accent : palette.surface))
      .child(gui::div()
                 .text_size(gui::px(13))
                 .text_color(palette.text)
                 .child(gui::SharedString(std::string(label))));
}

// Copies each label into a string of its own, so the segments do not depend on the views passed
// in. The order of the labels is the order of the indexes that the change handler later receives.
std::vector<segmented::Segment> segments_of(std::initializer_list<std::string_view> labels) {
  std::vector<segmented::Segment> out;
  out.reserve(labels.size());
  for (std::string_view label : labels)
    out.push_back(segmented::Segment{.label = gui::SharedString(std::string(label))});
  return out;
}

// `selected` is an index into `segments`, and on_change reports in the same numbering. Callers
// that pass an enum's value as the index rely on the labels standing in the enum's order.
segmented::SegmentedControl choice(const char* id, std::vector<segmented::Segment> segments,
                                   std::size_t selected, segmented::ChangeHandler on_change) {
  return segmented::SegmentedControl{
      .id = gui::ElementId(id),
      .segments = std::move(segments),
      .selected = selected,
      .on_change = std::move(on_change),
      .compact = true,
      .wrap = true,
  };
}

// `reset` becomes the slider's default value and is separate from `value`, the current setting.
// With a step of 1 and no decimals the slider works in whole percents.
slider::Slider percent_slider(const char* id, std::string_view label, double value, double min,
                              double max, double reset, slider::ChangeHandler on_change) {
  return slider::Slider{
      .id = gui::ElementId(id),
      .label = gui::SharedString(std::string(label)),
      .unit = gui::SharedString("%"),
      .value = value,
      .min = min,
      .max = max,
      .default_value = reset,
      .step = 1,
      .decimals = 0,
      .on_change = std::move(on_change),
      .track_style = slider::TrackStyle::Plain,
  };
}

}  // namespace

bool heic_offered(gui::App& app) {
  // A global whose `available` holds no function is treated like no global at all; calling an
  // empty std::function would throw std::bad_function_call.
  if (auto* check = app.try_global<HeifEncodingCheck>(); check && check->available)
    return check->available();
  return imageio::heif_encoding_available();
}

const std::vector<settings::Preset>& builtin_export_presets() {
  // Built once, at the first call, and kept until the program ends, so callers may hold on to the
  // reference. The names are fixed strings and do not follow the interface language.
  static const std::vector<settings::Preset> presets = [] {
    const auto preset = [](const char* name, ExportFileType type, std::uint8_t quality,
                           std::optional<std::uint32_t> edge, settings::Sharpening sharpen,
                           bool capture) {
      // Starts from default options, so whatever is not set below, such as the folder, the suffix
      // and the watermark, keeps its default in these presets.
      settings::Options o;
      o.file_type = type;
      o.quality = quality;
      o.long_edge = edge;
      o.sharpen = sharpen;
      o.space = settings::OutputSpace::Srgb;
      o.keep_capture = capture;
      o.write_info = true;
      return settings::Preset{name, std::move(o)};
    };
    using settings::Sharpening;
    // The edges 2048 and 1080 are named ones, so options holding them select size segments 1 and
    // 2, not "Own size". For the TIFF preset the quality has no slider, as render draws that for
    // JPEG and HEIC alone; its 88 equals the slider's reset value.
    return std::vector<settings::Preset>{
        preset("Full size JPEG", ExportFileType::Jpeg, 92, std::nullopt, Sharpening::None, true),
        preset("For the web", ExportFileType::Jpeg, 82, 2048, Sharpening::Screen, true),
        preset("For Instagram", ExportFileType::Jpeg, 85, 1080, Sharpening::Screen, false),
        preset("For printing", ExportFileType::Tiff, 88, std::nullopt, Sharpening::Print, true),
    };
  }();
  return presets;
}

// Turns " +2500 " into 2500 and "007" into 7, while "-5", "12px", "1 000" and a lone "+" give
// none. "0" counts as a number and comes back as 0: no range is checked here beyond 32 bits, and
// assemble_export_options sends the result through the sanitizer.
std::optional<std::uint32_t> typed_long_edge(std::string_view text) {
  const std::string trimmed = catalog::trim_white_space(text);
  std::string_view digits = trimmed;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, not once at the end. The value carried into the next round is thus
    // at most 4294967295, and ten times that plus 9 fits easily in 64 bits, so a very long text
    // cannot wrap round to a small number. 4294967295 passes, 4294967296 does not.
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// Takes the options by value, so the caller's copy stays unchanged. A text is used only where its
// setting is active, which lets an input keep text for a row that is not drawn without affecting
// the export.
settings::Options assemble_export_options(settings::Options options, std::string_view name,
                                          std::string_view suffix, std::string_view mark_text,
                                          std::string_view size_text) {
  // With another naming kind the stored name is kept; the input may be empty then and must not
  // erase it.
  if (options.naming.kind == settings::NamingKind::Numbered) options.naming.name = name;
  options.suffix = suffix;
  if (options.watermark) options.watermark->text = mark_text;
  if (options.long_edge) {
    // Text that is no number leaves the edge already in the options: with 3000 chosen and "abc" in
    // the field, the result is 3000.
    if (auto typed = typed_long_edge(size_text)) options.long_edge = *typed;
  }
  // Has to come last, so that the typed values are brought within the limits along with the rest.
  return catalog::sanitize_export_options(std::move(options));
}

// Builds the whole form anew from the current options at each draw, which is how rows appear and
// vanish as choices change. The handlers capture the weak `self` and not `this`, so a click or an
// answer that comes after the sheet is gone finds nothing to change.
gui::AnyElement ExportSheet::render(gui::Window& window, gui::Context<ExportSheet>& cx) {
  const ui::texts::ExportTexts& t = ui::texts::texts().export_sheet;
  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(cx);
  const gui::WeakEntity<ExportSheet> self = cx.weak_entity();
  const float label_w = kExportFormLabelWidth;
  // The title carries the number of photos and serves twice, as the heading and as the label of
  // the export button.
  const std::string count = fmt::format("{}", ids.size());
  const std::string title = ids.size() == 1
                                ? std::string(t.title_one)
                                : ui::texts::fill_placeholders(t.title_many, {{"n", count}});

  auto root = gui::div().id("export-sheet").flex().flex_col().gap(gui::px(12));

  // 1. Title, 2. preset chips.
  std::move(root).child(
      sheet_title("export-title", gui::SharedString(title)).text_color(palette.text));
  auto chips =
      gui::div().id("export-presets").flex().flex_row().gap(gui::px(6)).overflow_x_scroll();
  // Runs on across both loops, so no two chips share a position: the built-in presets take 0 to 3
  // and the first of the user's gets 4.
  std::size_t position = 0;
  for (const settings::Preset& p : builtin_export_presets())
    std::move(chips).child(export_preset_chip(self, position++, p, cx));
  for (const settings::Preset& p : presets)
    std::move(chips).child(export_preset_chip(self, position++, p, cx));
  std::move(root).child(std::move(chips));

  // 3. File type, 4. quality.
  const bool heic = heic_offered(cx);
  const std::vector<FormatSegment> formats = format_segments(heic);
  std::vector<segmented::Segment> format_labels;
  // Remains 0, the JPEG segment, when the options' type is not among the formats offered, as with
  // HEIC options where HEIC cannot be written.
  std::size_t format_selected = 0;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    format_labels.push_back(segmented::Segment{.label = gui::SharedString(formats[i].label)});
    if (formats[i].type == options.file_type) format_selected = i;
  }
  std::move(root).child(sheet_form_row(
      gui::SharedString(std::string(t.file_type)), label_w,
      choice("export-format", std::move(format_labels), format_selected,
             segmented::change_handler([self, heic](std::size_t i, gui::Window&, gui::App& app) {
               with_sheet_update(self, app, [&](ExportSheet& s, gui::Context<ExportSheet>&) {
                 // Rebuilt with the flag captured at the draw, so index i means the segment the
                 // user saw, even if heic_offered would answer differently by now.
                 const std::vector<FormatSegment> shown = format_segments(heic);
                 s.options.file_type = i < shown.size() ? shown[i].type : ExportFileType::Jpeg;
               });
             })),
      cx));
  // The quality setting is shown for these two types alone; choosing another hides the slider but
  // leaves options.quality, so it is back unchanged on return to JPEG.
  if (options.file_type == ExportFileType::Jpeg || options.file_type == ExportFileType::Heic) {
    std::move(root).child(
        percent_slider("export-quality", t.quality, options.quality, 10, 100, 88,
                       slider::change_handler([self](double v, gui::Window&, gui::App& app) {
                         // std::clamp passes NaN through, and converting NaN to an integer is
                         // undefined behaviour, so such a value is dropped before the conversion.
                         if (!std::isfinite(v)) return;
                         with_sheet_update(
                             self, app, [&](ExportSheet& s, gui::Context<ExportSheet>&) {
                               // Rounds before converting, as the conversion alone would cut 87.6
                               // down to 87 instead of giving 88. The clamp covers the range of
                               // the 8-bit field; the slider itself is set up for 10 to 100.
                               s.options.quality =
                                   static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0, 255.0));
                             });
                       }))
            .into_element());
  }

  // 5. Colours, 6. size, 7. the typed long side.
  std::move(root).child(
      sheet_form_row(gui::SharedString(std::string(t.colours_for)), label_w,
                     choice("export-space", segments_of({t.space_srgb, t.space_p3}),
                            options.space == settings::OutputSpace::DisplayP3 ? 1 : 0,
                            segmented::change_handler(on_export_choice(self, &set_export_space))),
                     cx));
  const std::size_t size_selected = size_segment(options);
  std::move(root).child(sheet_form_row(
      gui::SharedString(std::string(t.size)), label_w,
      choice("export-size",
             segments_of({t.size_full, t.size_web, t.size_social, t.size_print, t.size_own}),
             size_selected,
             segmented::change_handler([self](std::size_t i, gui::Window&, gui::App& app) {
               with_sheet_update(self, app, [&](ExportSheet& s, gui::Context<ExportSheet>& scx) {
                 choose_size(s, i, scx);
               });
             })),
      cx));
  // Segment 4 already implies a long edge. For a named size the field is not drawn, yet size_input
  // lives on and assembled still reads it, which is why choose_size keeps its text in step.
  if (options.long_edge && size_selected == 4) {
    std::move(root).child(
        sheet_form_row(gui::SharedString(std::string(t.long_side)), label_w,
                       gui::div()
                           .flex()
                           .flex_col()
                           .gap(gui::px(4))
                           .child(input_box("export-long-side", size_input, window, cx))
                           .child(small_hint(t.long_side_hint, palette)),
                       cx));
  }

  // 8. Sharpening, 9. naming, 10. the name, 11. the suffix.
  std::move(root).child(sheet_form_row(
      gui::SharedString(std::string(t.sharpen_for)), label_w,
      choice("export-sharpen", segments_of({t.sharpen_none, t.sharpen_screen, t.sharpen_paper}),
             static_cast<std::size_t>(options.sharpen),
             segmented::change_handler(on_export_choice(self, &set_export_sharpen))),
      cx));
  // The naming kind's enum value is used directly as the segment index, so these labels must stay
  // in the order of settings::NamingKind. The sharpening row above and the watermark corners below
  // depend on their enums in the same way.
  std::move(root).child(sheet_form_row(
      gui::SharedString(std::string(t.file_names)), label_w,
      choice("export-naming", segments_of({t.naming_original, t.naming_numbered, t.naming_taken}),
             static_cast<std::size_t>(options.naming.kind),
             segmented::change_handler(on_export_choice(self, &set_export_naming))),
      cx));
  if (options.naming.kind == settings::NamingKind::Numbered) {
    root =
        std::move(root).child(sheet_form_row(gui::SharedString(std::string(t.name)), label_w,
                                             input_box("export-name", name_input, window, cx), cx));
  }
  std::move(root).child(sheet_form_row(gui::SharedString(std::string(t.add_to_name)), label_w,
                                       input_box("export-suffix", suffix_input, window, cx), cx));

  // 12. What goes into the files.
  std::move(root).child(
      sheet_form_row(gui::SharedString(std::string(t.include)), label_w,
                     gui::div()
                         .flex()
                         .flex_col()
                         .gap(gui::px(4))
                         .child(check_row("keep-capture", t.keep_capture, options.keep_capture,
                                          on_export_capture_toggle(self), palette))
                         .child(check_row("write-info", t.write_info, options.write_info,
                                          on_export_info_toggle(self), palette))
                         .child(check_row("watermark", t.watermark, options.watermark.has_value(),
                                          on_watermark_toggle(self), palette)),
                     cx));

  // 13. The watermark.
  if (options.watermark) {
    // Refers into the sheet's own options and is meant for this draw only; the handlers below
    // capture `self` instead, as the watermark may be switched off before they run.
    const settings::Watermark& mark = *options.watermark;
    std::move(root).child(sheet_form_row(
        gui::SharedString(std::string(t.watermark)), label_w,
        gui::div()
            .flex()
            .flex_col()
            .gap(gui::px(8))
            .child(input_box("mark-text", mark_text_input, window, cx))
            .child(choice("mark-corner",
                          segments_of({t.corner_top_left, t.corner_top_right, t.corner_bottom_left,
                                       t.corner_bottom_right, t.corner_middle}),
                          static_cast<std::size_t>(mark.corner),
                          segmented::change_handler(on_watermark_corner_choice(self)))
                       .into_element())
            .child(percent_slider("mark-size", t.text_size, mark.size, 1, 30, 4,
                                  slider::change_handler(on_watermark_size_change(self)))
                       .into_element())
            .child(percent_slider("mark-opacity", t.opacity, mark.opacity, 5, 100, 70,
                                  slider::change_handler(on_watermark_opacity_change(self)))
                       .into_element()),
        cx));
  }

  // 14. The folder, 15. the hint.
  std::move(root).child(sheet_form_row(
      gui::SharedString(std::string(t.folder)), label_w,
      gui::div()
          .flex()
          .flex_row()
          .items_center()
          .gap(gui::px(8))
          .child(gui::div()
                     .id("export-folder-path")
                     .flex_1()
                     .min_w(gui::px(0))
                     .truncate()
                     .text_size(gui::px(12))
                     .text_color(palette.text)
                     .child(gui::SharedString(options.folder ? options.folder->string()
                                                             : std::string(t.no_folder))))
          .child(button::Button{
              .id = gui::ElementId("export-folder"),
              .label = gui::SharedString(std::string(t.choose)),
              .variant = button::ButtonVariant::Secondary,
              .size = button::ButtonSize::Small,
              .on_click = ui::window_action(
                  [self](gui::Window&, gui::App& app) { choose_folder(self, app); }),
          }
                     .into_element()),
      cx));
  std::move(root).child(small_hint(t.originals_hint, palette));

  // 16. Saving the settings as a preset.
  std::move(root).child(
      gui::div()
          .flex()
          .flex_row()
          .items_center()
          .gap(gui::px(8))
          .child(input_box("export-preset-name", preset_name_input, window, cx))
          .child(button::Button{
              .id = gui::ElementId("save-export-preset"),
              .label = gui::SharedString(std::string(t.save_settings)),
              .variant = button::ButtonVariant::Ghost,
              .size = button::ButtonSize::Small,
              .on_click = ui::window_action(
                  [self](gui::Window& w, gui::App& app) { save_preset_from_sheet(self, w, app); }),
          }
                     .into_element()));

  // 17. Cancel and export.
  std::move(root).child(sheet_buttons_row(
      button::Button{
          .id = gui::ElementId("export-go"),
          .label = gui::SharedString(title),
          .variant = button::ButtonVariant::Primary,
          .on_click = ui::window_action(
              [self](gui::Window& w, gui::App& app) { export_from_sheet(self, w, app); }),
          .disabled = !options.folder,
      }
          .into_element(),
      gui::SharedString(std::string(ui::texts::shell_texts().ui.cancel))));
  return root;
}

void open_export_sheet(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  if (!editor.state.library) return;
  // The photos are settled here: the sheet keeps this list, so a selection changed later does not
  // alter what it exports.
  std::vector<std::int64_t> ids = library::target_ids(*editor.state.library);
  if (ids.empty()) {
    // With nothing to export the user gets a message in place of a sheet; the refresh asks the
    // window to draw again so that the message can show.
    editor.with_library(&window, cx, [](library::EditorState&, library::LibraryHost& h) {
      h.show_toast(library::Toast{.message = std::string(ui::texts::texts().no_photo_selected)});
    });
    window.refresh();
    return;
  }
  settings::Options options = editor.state.store.export_options;
  // The last used folder fills in only when the stored options name none, and it goes into the
  // copy, not into the Store.
  if (!options.folder) options.folder = editor.state.last_export_folder;

  const ui::texts::ExportTexts& t = ui::texts::texts().export_sheet;
  // Makes one input with its placeholder. An empty text is not set at all, so the field simply
  // starts blank and shows the placeholder.
  const auto input = [&](std::string_view placeholder, std::string text) {
    gui::Entity<InputState> made = InputState::create(window, cx);
    made.update(cx, [&](InputState& s, gui::Context<InputState>& icx) {
      s.placeholder(std::string(placeholder));
      if (!text.empty()) s.set_value(std::move(text), icx);
    });
    return made;
  };
  const bool numbered = options.naming.kind == settings::NamingKind::Numbered;
  gui::Entity<InputState> name_input =
      input(t.name_placeholder, numbered ? options.naming.name : "");
  gui::Entity<InputState> suffix_input = input(t.suffix_placeholder, options.suffix);
  gui::Entity<InputState> mark_input =
      input(t.mark_placeholder, options.watermark ? options.watermark->text : "");
  // Filled even for full size, where it reads "3000", so the field holds a valid number from the
  // start whichever size is chosen later.
  gui::Entity<InputState> size_input =
      input("", fmt::format("{}", options.long_edge.value_or(kOwnSizeStart)));
  gui::Entity<InputState> preset_input = input(t.preset_placeholder, "");

  // The inputs are made first because they read `options`, which is moved away here. `cx` is the
  // outer context, the Editor's, so weak_entity() yields a handle to the Editor and not to the new
  // sheet.
  gui::Entity<ExportSheet> sheet = cx.new_entity<ExportSheet>([&](gui::Context<ExportSheet>&) {
    return ExportSheet{
        .ids = std::move(ids),
        .options = std::move(options),
        .presets = editor.state.store.export_presets,
        .editor = cx.weak_entity(),
        .name_input = std::move(name_input),
        .suffix_input = std::move(suffix_input),
        .mark_text_input = std::move(mark_input),
        .size_input = std::move(size_input),
        .preset_name_input = std::move(preset_input),
    };
  });
  // The builder owns a strong handle to the sheet, and this keeps it alive after the function
  // returns; the handlers and the folder task have weak ones and do not prolong its life.
  gui::widgets::open_dialog(window, cx, [sheet](gui::widgets::Dialog d, gui::Window&, gui::App&) {
    return std::move(d).width(kExportSheetWidth).close_button(false).child(sheet);
  });
}

}  // namespace photo_app::editor::sheets
