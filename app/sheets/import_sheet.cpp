/*
 * Turns an import request into a dialog and draws it from the sheet's fields. open_import_sheet
 * moves the request into a new ImportSheet entity and gives that entity to the dialog layer
 * through a builder. A render starts afresh from the fields, so the count line, the hint, the
 * folder row and the state of the confirm button agree with one another. The mode and folder
 * listeners get a weak handle to the sheet, while the confirm button gets the Editor handle, the
 * sources and the destination worked out in that same render.
 */
#include "app/sheets/import_sheet.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "app/editor/sheet_listeners.h"
#include "app/looks.h"
#include "app/sheets/sheets.h"
#include "base/text.h"
#include "gui/div.h"
#include "gui/widgets/root.h"
#include "ui/components/button.h"
#include "ui/components/segmented.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor::sheets {

namespace {

namespace button = ui::components::button;
namespace segmented = ui::components::segmented;

}  // namespace

std::string import_count_line(std::uint64_t found, std::uint64_t raw_skipped) {
  const library::Texts& texts = ui::texts::texts().library;
  std::string line = base::fill_placeholders(texts.photos_found, {{"n", fmt::format("{}", found)}});
  if (raw_skipped > 0) {
    // The count for the plural text is 32 bits wide, so a larger one is held at the maximum before
    // the cast. Without the min, 4294967296 would wrap to 0; with it the text uses 4294967295.
    // `found` needs no such step, as it is formatted at its full width.
    const auto count = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(raw_skipped, std::numeric_limits<std::uint32_t>::max()));
    line += ' ';
    line += ui::texts::plural(texts.raw_skipped, count);
  }
  return line;
}

gui::AnyElement ImportSheet::render(gui::Window& window, gui::Context<ImportSheet>& cx) {
  (void)window;
  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(cx);
  const ui::texts::Texts& texts = ui::texts::texts();
  // Weak, so that listeners stored in the sheet's own elements do not keep the sheet alive once
  // the dialog lets go of it.
  const gui::WeakEntity<ImportSheet> self = cx.weak_entity();

  // `selected` is an index into `segments`, so their order matters: 0 is adding in place, 1 is
  // copying.
  auto sheet = gui::div()
                   .id("import-sheet")
                   .flex()
                   .flex_col()
                   .gap(gui::px(14))
                   .child(sheet_title("import-title", gui::SharedString(texts.import_sheet_title))
                              .text_color(palette.text))
                   .child(gui::div()
                              .id("import-count")
                              .text_size(gui::px(13))
                              .line_height(gui::px(18))
                              .text_color(palette.text)
                              .child(gui::SharedString(import_count_line(found, raw_skipped))))
                   .child(segmented::SegmentedControl{
                       .id = gui::ElementId("import-mode"),
                       .segments = {segmented::Segment{
                                        .label = gui::SharedString(texts.library.import_in_place)},
                                    segmented::Segment{
                                        .label = gui::SharedString(texts.library.import_copy)}},
                       .selected = copy ? 1u : 0u,
                       .on_change = on_import_mode_choice(self),
                   }
                              .into_element())
                   .child(gui::div()
                              .id("import-hint")
                              .text_size(gui::px(12))
                              .line_height(gui::px(16))
                              .text_color(palette.text_muted)
                              .child(gui::SharedString(copy ? texts.import_copy_hint
                                                            : texts.import_in_place_hint)));
  if (copy) {
    gui::SharedString shown =
        folder ? gui::SharedString(folder->string()) : gui::SharedString(texts.import_no_folder);
    // The path's box may shrink below its text (min_w of 0 beside flex_1); otherwise a long path
    // would keep its width and crowd the button instead of being truncated.
    sheet = std::move(sheet).child(
        gui::div()
            .id("import-folder-row")
            .child(sheet_form_row(
                gui::SharedString(texts.import_folder), kExportFormLabelWidth,
                gui::div()
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(gui::px(8))
                    .child(gui::div()
                               .id("import-folder-path")
                               .flex_1()
                               .min_w(gui::px(0))
                               .truncate()
                               .text_size(gui::px(12))
                               .line_height(gui::px(16))
                               .text_color(palette.text)
                               .child(std::move(shown)))
                    .child(button::Button{
                        .id = gui::ElementId("import-folder"),
                        .label = gui::SharedString(texts.import_choose),
                        .variant = button::ButtonVariant::Secondary,
                        .size = button::ButtonSize::Small,
                        .on_click = on_import_folder_click(self, std::string(texts.import_choose)),
                    }
                               .into_element()),
                cx)));
  }
  // The folder counts only in copy mode: with `copy` false and a folder still set, the destination
  // is empty. The button below is disabled for copying without a folder, so an empty destination
  // on confirm stands for adding in place.
  std::optional<std::filesystem::path> destination = copy ? folder : std::nullopt;
  return std::move(sheet).child(sheet_buttons_row(
      button::Button{
          .id = gui::ElementId("import-go"),
          .label = gui::SharedString(texts.import_sheet_title),
          .variant = button::ButtonVariant::Primary,
          .on_click = on_import_go_click(editor, sources, destination),
          .disabled = copy && !folder,
      }
          .into_element(),
      gui::SharedString(texts.shell.ui.cancel)));
}

// The sheet takes the request's values; the dialog holds the sheet, so closing it drops the
// sheet and whatever answer still comes for it.
void open_import_sheet(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                       library::ImportSheet sheet) {
  (void)editor;
  // The inner context is unnamed, so `cx` here is the Editor's and weak_entity gives a handle to
  // the Editor, not to the new sheet.
  gui::Entity<ImportSheet> entity = cx.new_entity<ImportSheet>([&](gui::Context<ImportSheet>&) {
    return ImportSheet{
        .sources = std::move(sheet.paths),
        .folder = std::move(sheet.destination),
        .editor = cx.weak_entity(),
        .found = sheet.found,
        .raw_skipped = sheet.raw,
        .copy = sheet.copy,
    };
  });
  gui::widgets::open_dialog(
      window, cx,
      [entity = std::move(entity)](gui::widgets::Dialog dialog, gui::Window&, gui::App&) {
        // `entity` is passed on without being moved, so the builder still holds it if it runs
        // again.
        return std::move(dialog).width(kImportSheetWidth).close_button(false).child(entity);
      });
}

}  // namespace photo_app::editor::sheets
