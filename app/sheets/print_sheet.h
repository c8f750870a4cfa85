// The print sheet: the chosen photos laid out on paper, with a live preview of the first page,
// the paper, photos per page, margin, fill and names controls, and the two ways out: print
// (the pages go to the program's private print file, opened in the PDF viewer) or save as PDF
// (a file the user names). The sheet writes nothing itself; both buttons hand a copy of its
// photos and settings to the library's print. UI thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/editor.h"
#include "document/print/page_layout.h"
#include "gui/app.h"
#include "gui/element.h"
#include "gui/entity.h"
#include "gui/image.h"
#include "gui/subscription.h"
#include "gui/widgets/root.h"
#include "settings/documents/print_settings.h"
#include "ui/component.h"

namespace gui {
class Window;
}

namespace photo_app::editor::print {

// The dialog's width.
inline constexpr float kPrintSheetWidth = 640.0f;
// The page preview's longer side, in pixels.
inline constexpr double kPreviewLongSide = 300.0;

// One photo of the preview: the painter's picture of its thumbnail (none while it is made),
// its listed size and its name.
struct PreviewPhoto {
  std::shared_ptr<const gui::RenderImage> image;
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  std::string name;
};

struct PrintSheet {
  // The photos to print, in the order of the selection when the sheet opened; the whole list,
  // even when a print takes only its first part.
  std::vector<std::int64_t> ids;
  // Always in range (settings::print_settings_in_range).
  settings::PrintSettings settings;
  gui::WeakEntity<Editor> editor;
  // The first page's photos as last read from the Editor, kept until the Editor changes (a
  // thumbnail arrives, a title is edited) or the page holds another number of photos.
  std::optional<std::vector<PreviewPhoto>> preview;
  std::optional<gui::Subscription> editor_changes;

  gui::AnyElement render(gui::Window& window, gui::Context<PrintSheet>& cx);
};

// What the sheet shows besides its controls, recomputed at each render.
struct PrintSummary {
  std::uint64_t count = 0;   // photos chosen
  std::uint32_t limit = 0;   // photos one print takes at this per-page value
  std::uint64_t photos = 0;  // photos this print takes
  std::uint64_t pages = 0;
};
PrintSummary print_summary(std::size_t count, const settings::PrintSettings& settings);

// One place of the preview in pixels relative to the page: the place's box and, inside it, the
// rectangle the picture is drawn in (relative to the box; beyond it where the picture is cut).
struct PreviewPlace {
  document::print::PrintCell box;
  document::print::PrintCell picture;
};
// The preview's pixels per point: the page's longer side becomes 300 px.
double preview_scale(settings::Paper paper);
// The place of a `width` × `height` picture in `cell` (points), scaled to preview pixels.
PreviewPlace preview_place(const document::print::PrintCell& cell, std::uint32_t width,
                           std::uint32_t height, bool fill, double scale);

// The folder the save-as-PDF prompt opens in: the folder of the PDF saved last in this run when
// it has one, else `home` when set, else the system's temporary folder.
std::filesystem::path pdf_folder(const std::optional<std::filesystem::path>& last_pdf,
                                 const char* home);

// Sets the dialog's width and its content, the sheet's view.
gui::widgets::Dialog print_sheet_frame(gui::widgets::Dialog dialog, gui::Entity<PrintSheet> sheet);

// "print-go": closes the top sheet, then prints the sheet's photos to the print file (nothing
// more with the Editor gone). "print-pdf": closes the top sheet, asks for a new PDF path in
// pdf_folder with the suggested name, and prints into the chosen file (print_pdf_task). A
// listener whose sheet is gone does nothing.
ui::WindowAction on_print_go_click(gui::WeakEntity<PrintSheet> sheet);
ui::WindowAction on_print_pdf_click(gui::WeakEntity<PrintSheet> sheet);

}  // namespace photo_app::editor::print
