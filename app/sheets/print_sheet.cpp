/*
 * Lets the user set up a print of chosen photos beside a scaled preview of the first page, then
 * prints it or saves it as a PDF. open_print_sheet creates the sheet entity, whose render works
 * out the summary, refreshes the cached preview photos when needed and lays them out with the
 * layout functions from document::print. The two confirm listeners share one order: copy the
 * request out of the sheet, close the dialog, then start the work with the copy. The Editor is
 * held weakly throughout and is looked up at the moment it is needed.
 */
#include "app/sheets/print_sheet.h"

#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "app/editor/access.h"
#include "app/editor/job_tasks.h"
#include "app/editor/sheet_listeners.h"
#include "app/editor/thumbnail_tasks.h"
#include "app/editor/title_listeners.h"
#include "app/sheets/sheets.h"
#include "app/window/update_steps.h"
#include "gui/div.h"
#include "gui/img.h"
#include "library/print.h"
#include "ui/components/button.h"
#include "ui/components/segmented.h"
#include "ui/components/slider.h"
#include "ui/texts/print_texts.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

namespace print {

namespace fs = std::filesystem;
namespace dp = document::print;

// `count` keeps the number asked for while `photos` is cut to the limit, and the pages are counted
// from the cut number. With a limit of 100 and 130 photos, `photos` is 100 and `count` stays 130;
// render compares `count` with `limit` to show the cut-down notice.
PrintSummary print_summary(std::size_t count, const settings::PrintSettings& settings) {
  PrintSummary s;
  s.count = count;
  s.limit = dp::print_photo_limit(settings.per_page);
  s.photos = std::min<std::uint64_t>(count, s.limit);
  s.pages = dp::page_count(s.photos, settings.per_page);
  return s;
}

// Fits the longer side of the paper to kPreviewLongSide, whichever side that is, so the preview
// keeps the paper's proportions. Paper of 200 by 300 units would be drawn kPreviewLongSide high
// and two thirds of that wide.
double preview_scale(settings::Paper paper) {
  const dp::PaperSize size = dp::paper_size(paper);
  return kPreviewLongSide / std::max(size.width, size.height);
}

PreviewPlace preview_place(const dp::PrintCell& cell, std::uint32_t width, std::uint32_t height,
                           bool fill, double scale) {
  // `box` is measured from the page's corner but `picture` from the cell's corner, because
  // page_preview nests the picture inside the box. With a cell from x 10 to 50, a picture placed
  // from 15 to 45 and a scale of 2, the box runs from 20 to 100 and the picture from 10 to 70
  // within it. A picture placed beyond the cell's left or top edge gets a negative offset, and the
  // box clips it.
  const dp::PrintCell placed = dp::place_in_cell(cell, width, height, fill);
  PreviewPlace p;
  p.box = {cell.x0 * scale, cell.y0 * scale, cell.x1 * scale, cell.y1 * scale};
  p.picture = {(placed.x0 - cell.x0) * scale, (placed.y0 - cell.y0) * scale,
               (placed.x1 - cell.x0) * scale, (placed.y1 - cell.y0) * scale};
  return p;
}

fs::path pdf_folder(const std::optional<fs::path>& last_pdf, const char* home) {
  // The folder of the last file comes first: "/a/x.pdf" gives "/a", while a bare "x.pdf" has no
  // parent path and falls through to `home`. An empty `home` is treated like a null one.
  if (last_pdf && last_pdf->has_parent_path()) return last_pdf->parent_path();
  if (home && *home) return fs::path(home);
  // The error_code overload reports failure without throwing, so a system with no usable temporary
  // folder still gets an answer.
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : temp;
}

namespace {

// Layout is computed in double; the narrowing to the float that gui::px takes happens here.
gui::Length px(double v) {
  return gui::px(static_cast<float>(v));
}

// The first page's photos, read from the Editor; none when it is gone.
std::vector<PreviewPhoto> preview_photos(const PrintSheet& sheet, std::size_t shown,
                                         gui::Window& window, gui::App& app) {
  std::vector<PreviewPhoto> photos;
  // Saves asking the Editor for an empty page.
  if (shown == 0) return photos;
  (void)sheet.editor.update(app, [&](Editor& e, gui::Context<Editor>& ecx) {
    std::vector<window::PrintItem> items;
    // The span covers the first `shown` ids, so `shown` must not exceed the number of ids. Render
    // ensures this by taking the minimum of the two.
    window::editor_print_items(e, std::span(sheet.ids.data(), shown), items, window, ecx);
    for (window::PrintItem& item : items) {
      photos.push_back({thumbnail_image(e, window, item.thumbnail), item.width, item.height,
                        std::move(item.caption)});
    }
  });
  return photos;
}

gui::AnyElement page_preview(const PrintSheet& sheet, gui::App& app) {
  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(app);
  const dp::PaperSize paper = dp::paper_size(sheet.settings.paper);
  const double scale = preview_scale(sheet.settings.paper);
  auto page = gui::div()
                  .id("print-preview")
                  .relative()
                  .flex_shrink_0()
                  .w(px(paper.width * scale))
                  .h(px(paper.height * scale))
                  .bg(gui::rgb(0xffffff))
                  .border_1()
                  .border_color(palette.border_strong);
  // A lasting empty vector lets the reference below bind to either side of the choice without
  // copying the cached photos.
  static const std::vector<PreviewPhoto> none;
  const std::vector<PreviewPhoto>& photos = sheet.preview ? *sheet.preview : none;
  const std::vector<dp::PrintCell> cells = dp::print_page_layout(sheet.settings);
  // Stops at the shorter of the two lists: cells without a photo stay blank, and photos without a
  // cell are not drawn.
  for (std::size_t i = 0; i < photos.size() && i < cells.size(); ++i) {
    const PreviewPhoto& photo = photos[i];
    const PreviewPlace place =
        preview_place(cells[i], photo.width, photo.height, sheet.settings.fill, scale);
    const double box_w = place.box.x1 - place.box.x0;
    auto box = gui::div()
                   .id(gui::ElementId(gui::SharedString("print-place"), i))
                   .absolute()
                   .left(px(place.box.x0))
                   .top(px(place.box.y0))
                   .w(px(box_w))
                   .h(px(place.box.y1 - place.box.y0))
                   .overflow_hidden();
    // Without an image the box stays empty, but it keeps its place and the name below is still
    // drawn.
    if (photo.image) {
      std::move(box).child(
          gui::div()
              .id("print-picture")
              .absolute()
              .left(px(place.picture.x0))
              .top(px(place.picture.y0))
              .w(px(place.picture.x1 - place.picture.x0))
              .h(px(place.picture.y1 - place.picture.y0))
              .child(gui::img(photo.image).object_fit(gui::ObjectFit::Cover).size_full()));
    }
    std::move(page).child(std::move(box));
    // The name is a child of the page and not of the box, since it starts one pixel below the box,
    // whose overflow is hidden and would cut it off. A box ending at y 80 puts the name at y 81.
    // Its text size is fixed and does not follow `scale`.
    if (sheet.settings.names) {
      std::move(page).child(gui::div()
                                .id(gui::ElementId(gui::SharedString("print-name"), i))
                                .absolute()
                                .left(px(place.box.x0))
                                .top(px(place.box.y1 + 1.0))
                                .w(px(box_w))
                                .text_size(gui::px(7))
                                .line_height(gui::px(9))
                                .text_color(gui::rgb(0x000000))
                                .text_center()
                                .whitespace_nowrap()
                                .truncate()
                                .child(gui::SharedString(photo.name)));
    }
  }
  return page;
}

// A pill that flips `on` with a click.
gui::AnyElement toggle_chip(const char* id, std::string_view label, bool on,
                            SwitchListener listener, gui::App& app) {
  // The click passes `!on`, with `on` captured at this render, so two clicks before the next
  // render ask for the same value instead of flipping twice.
  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(app);
  const gui::Hsla hover_text = on ? palette.on_accent : palette.accent_text;
  return gui::div()
      .id(id)
      .flex()
      .flex_row()
      .items_center()
      .gap(gui::px(6))
      .h(gui::px(26))
      .px(gui::px(10))
      .rounded(gui::px(9999))
      .bg(on ? palette.accent : palette.well)
      .text_color(on ? palette.on_accent : palette.text_muted)
      .hover([hover_text](gui::StyleRefinement s) { return std::move(s).text_color(hover_text); })
      .cursor(gui::CursorStyle::PointingHand)
      .role(gui::Role::Switch)
      .aria_checked(on)
      .text_size(gui::px(12))
      .line_height(gui::px(16))
      .whitespace_nowrap()
      .on_click([listener = std::make_shared<SwitchListener>(std::move(listener)), on](
                    const gui::ClickEvent&, gui::Window& window, gui::App& a) {
        (*listener)(!on, window, a);
      })
      .child(gui::SharedString(std::string(label)));
}

gui::AnyElement body_text(gui::SharedString text, const char* id = nullptr) {
  auto el = gui::div().text_size(gui::px(13)).line_height(gui::px(18));
  if (id) el = std::move(el).id(id);
  return std::move(el).child(std::move(text));
}

// Maps the setting to the order of the segments in render: 1 gives 0, 2 gives 1, and 4, like any
// other value, gives 2. The two places must change together.
std::size_t per_page_segment(std::uint8_t per_page) {
  return per_page == 1 ? 0 : per_page == 2 ? 1 : 2;
}

// The sheet's photos and settings, copied before the sheet closes; none when it is gone.
std::optional<std::pair<PrintRequest, gui::WeakEntity<Editor>>> take_request(
    const gui::WeakEntity<PrintSheet>& sheet, gui::App& app) {
  std::optional<gui::Entity<PrintSheet>> s = sheet.upgrade(app);
  if (!s) return std::nullopt;
  const PrintSheet& read = s->read(app);
  // The Editor handle is copied along with the request, because the callers need it after the
  // dialog, and with it the sheet, may be gone.
  return std::make_pair(PrintRequest{read.ids, read.settings}, read.editor);
}

}  // namespace

gui::AnyElement PrintSheet::render(gui::Window& window, gui::Context<PrintSheet>& cx) {
  const ui::texts::PrintTexts& texts = ui::texts::print_texts();
  const PrintSummary summary = print_summary(ids.size(), settings);
  const gui::WeakEntity<PrintSheet> self = cx.weak_entity();
  namespace seg = ui::components::segmented;
  namespace button = ui::components::button;

  // Render runs many times, so the observer is set up only while the member is empty. If the
  // Editor cannot be reached, the member stays empty and the next render tries again.
  if (!editor_changes) {
    if (std::optional<gui::Entity<Editor>> e = editor.upgrade(cx)) {
      editor_changes =
          cx.observe(*e, [](PrintSheet& s, gui::Entity<Editor>, gui::Context<PrintSheet>& scx) {
            // Dropping the cache makes the next render read the photos again, and notify asks for
            // that render. Without the reset, the size check below would keep outdated thumbnails
            // and captions.
            s.preview.reset();
            scx.notify();
          });
    }
  }
  const std::size_t shown =
      std::min<std::size_t>(ids.size(), dp::cells_per_page(settings.per_page));
  // Photos are read again only after a reset or when their number no longer fits the page. If the
  // page goes from 4 cells to 1 with ten photos, `shown` falls from 4 to 1, the sizes differ and
  // the cache is refilled. Paper, margin, fill and names need no new read, as page_preview applies
  // them from the settings. This has to come before page_preview, which draws whatever the cache
  // holds.
  if (!preview || preview->size() != shown) preview = preview_photos(*this, shown, window, cx);

  auto preview_column =
      gui::div()
          .id("print-preview-column")
          .flex()
          .flex_col()
          .items_center()
          .gap(gui::px(6))
          .flex_shrink_0()
          .child(page_preview(*this, cx))
          .child(gui::div()
                     .id("print-summary")
                     .text_size(gui::px(12))
                     .line_height(gui::px(16))
                     .child(gui::SharedString(ui::texts::fill_placeholders(
                         texts.summary, {{"photos", std::to_string(summary.photos)},
                                         {"pages", std::to_string(summary.pages)}}))));

  // The `selected` indexes follow the order of the segments. For the paper, anything other than
  // Letter selects the first one.
  auto settings_column =
      gui::div()
          .id("print-settings")
          .flex()
          .flex_col()
          .gap(gui::px(12))
          .flex_1()
          .min_w(gui::px(0))
          .child(sheet_form_row(
              gui::SharedString(std::string(texts.paper)), kPrintFormLabelWidth,
              seg::SegmentedControl{
                  .id = "print-paper",
                  .segments = {seg::Segment{.label = gui::SharedString("A4")},
                               seg::Segment{.label = gui::SharedString(std::string(texts.letter))}},
                  .selected = settings.paper == settings::Paper::Letter ? 1u : 0u,
                  .on_change = on_print_paper_change(self),
              },
              cx))
          .child(sheet_form_row(gui::SharedString(std::string(texts.per_page)),
                                kPrintFormLabelWidth,
                                seg::SegmentedControl{
                                    .id = "print-per-page",
                                    .segments = {seg::Segment{.label = gui::SharedString("1")},
                                                 seg::Segment{.label = gui::SharedString("2")},
                                                 seg::Segment{.label = gui::SharedString("4")}},
                                    .selected = per_page_segment(settings.per_page),
                                    .on_change = on_print_per_page_change(self),
                                },
                                cx))
          .child(ui::components::slider::Slider{
              .id = "print-margin",
              .label = gui::SharedString(std::string(texts.margin)),
              .unit = gui::SharedString(std::string(texts.millimetres)),
              .value = settings.margin_mm,
              .min = 0,
              .max = 50,
              .default_value = 10,
              .step = 1,
              .on_change = on_print_margin_change(self),
          })
          .child(gui::div()
                     .flex()
                     .flex_col()
                     .items_start()
                     .gap(gui::px(6))
                     .child(toggle_chip("print-fill", texts.fill, settings.fill,
                                        on_print_fill_toggle(self), cx))
                     .child(toggle_chip("print-names", texts.names, settings.names,
                                        on_print_names_toggle(self), cx)));
  if (summary.count == 0) {
    std::move(settings_column)
        .child(body_text(gui::SharedString(std::string(texts.hint)), "print-hint"));
  }
  // Cannot occur together with the hint above, since a count of zero is never over the limit. The
  // message gives both numbers, those printed and those selected.
  if (summary.count > summary.limit) {
    std::move(settings_column)
        .child(body_text(gui::SharedString(ui::texts::fill_placeholders(
                             texts.cut_down, {{"photos", std::to_string(summary.photos)},
                                              {"selected", std::to_string(summary.count)}})),
                         "print-cut-down"));
  }

  // With nothing to print both confirm buttons are disabled, while cancel still works.
  const bool none = summary.count == 0;
  auto buttons =
      gui::div()
          .id("print-buttons")
          .flex()
          .flex_row()
          .justify_end()
          .gap(gui::px(8))
          .child(button::Button{
              .id = "cancel",
              .label = gui::SharedString(std::string(ui::texts::shell_texts().ui.cancel)),
              .variant = button::ButtonVariant::Secondary,
              .on_click = close_sheet_listener(),
          })
          .child(button::Button{
              .id = "print-pdf",
              .label = gui::SharedString(std::string(texts.save_as_pdf)),
              .variant = button::ButtonVariant::Secondary,
              .on_click = on_print_pdf_click(self),
              .disabled = none,
          })
          .child(button::Button{
              .id = "print-go",
              .label = gui::SharedString(std::string(texts.print_button)),
              .variant = button::ButtonVariant::Primary,
              .on_click = on_print_go_click(self),
              .disabled = none,
          });

  return gui::div()
      .id("print-sheet")
      .flex()
      .flex_col()
      .gap(gui::px(14))
      .child(sheet_title("print-title", gui::SharedString(std::string(texts.title))))
      .child(gui::div()
                 .flex()
                 .flex_row()
                 .gap(gui::px(20))
                 .child(std::move(preview_column))
                 .child(std::move(settings_column)))
      .child(std::move(buttons));
}

gui::widgets::Dialog print_sheet_frame(gui::widgets::Dialog dialog, gui::Entity<PrintSheet> sheet) {
  // The sheet has a title and a cancel button of its own.
  return std::move(dialog).width(kPrintSheetWidth).close_button(false).child(std::move(sheet));
}

ui::WindowAction on_print_go_click(gui::WeakEntity<PrintSheet> sheet) {
  return ui::window_action([sheet = std::move(sheet)](gui::Window& window, gui::App& app) {
    // The copy must be taken before the dialog closes, because the sheet may go with it and the
    // weak handle would then give nothing. A sheet that is already gone ends the click here,
    // without closing another dialog.
    auto request = take_request(sheet, app);
    if (!request) return;
    gui::widgets::close_dialog(window, app);
    with_editor_library(request->second, app, window,
                        [&](library::EditorState& s, library::LibraryHost& h) {
                          library::start_print(s, h, request->first.ids, request->first.settings,
                                               false, std::nullopt);
                        });
  });
}

ui::WindowAction on_print_pdf_click(gui::WeakEntity<PrintSheet> sheet) {
  return ui::window_action([sheet = std::move(sheet)](gui::Window& window, gui::App& app) {
    auto request = take_request(sheet, app);
    if (!request) return;
    gui::widgets::close_dialog(window, app);
    // Stays empty when the Editor is gone or has no last print file; pdf_folder then falls back to
    // the home folder.
    std::optional<fs::path> last_pdf;
    if (std::optional<gui::Entity<Editor>> e = request->second.upgrade(app)) {
      last_pdf = e->read(app).state.last_print_file;
    }
    const fs::path folder = pdf_folder(last_pdf, ::getenv("HOME"));
    // The extension is added here, so the translated file name must come without one.
    const std::string name = std::string(ui::texts::print_texts().file_name) + ".pdf";
    // The task is detached, so it can go on after this handler returns, while the user is still
    // choosing a path. It therefore takes the request by move and a handle to the window instead
    // of the reference. Moving `first` leaves `second` untouched, so using both in one call is
    // fine.
    print_pdf_task(app.prompt_for_new_path(folder, name), std::move(request->first),
                   window.handle(), request->second, app)
        .detach();
  });
}

}  // namespace print

namespace sheets {

void open_print_sheet(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                      library::PrintSheet sheet) {
  (void)editor;
  gui::Entity<print::PrintSheet> entity =
      cx.new_entity<print::PrintSheet>([&](gui::Context<print::PrintSheet>&) {
        // The values are given by position, so their order must match the fields of PrintSheet.
        // The settings pass through print_settings_in_range before the first render uses them.
        // `cx` is the Editor's context here, which makes the last value a handle to the Editor.
        return print::PrintSheet{std::move(sheet.photos),
                                 settings::print_settings_in_range(sheet.settings),
                                 cx.weak_entity()};
      });
  // The builder keeps its own handle and passes on a copy, so running it again shows the same
  // sheet with its settings.
  gui::widgets::open_dialog(window, cx, [entity](gui::widgets::Dialog d, gui::Window&, gui::App&) {
    return print::print_sheet_frame(std::move(d), entity);
  });
}

}  // namespace sheets

}  // namespace photo_app::editor
