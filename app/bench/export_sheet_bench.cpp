// The export sheet for three photos with 100 saved presets and the watermark on, in a 1920 x
// 1080 window.
//
// BM_ExportSheetFrame: one frame of the sheet (built from its state, laid out and painted),
// alternately with the kit's controls and with the same tree where each control is a plain
// div of its texts (the floor), so that the machine's load falls on both alike. Counters:
// frame_ms and floor_ms (UI thread CPU time of a whole frame, mean) and ratio.
#include <benchmark/benchmark.h>
#include <time.h>

#include <fmt/format.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/sheet_listeners.h"
#include "app/sheets/export_sheet.h"
#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "gui/widgets/input.h"
#include "ui/bench/frames.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"
#include "ui/theme/palette.h"

namespace {

namespace sheets = photo_app::editor::sheets;
using gui::widgets::InputState;

// Callers subtract two readings, so the clock's starting point does not matter. Time this thread
// spends waiting, and work done on other threads, is not in the difference.
double thread_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  // Seconds and nanoseconds are joined as doubles: 2 s and 500,000,000 ns give 2.5.
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A plain stand-in for a control: a box of the control's height holding its texts.
gui::AnyElement plain(std::vector<std::string> texts, float height,
                      const ui::theme::AccentPalette& p) {
  // The row is changed in place: the loop drops what child returns and the function returns row
  // itself. Each text is moved out of the vector, which was taken by value.
  auto row = gui::div().flex().flex_row().items_center().gap(gui::px(4)).h(gui::px(height));
  for (std::string& t : texts)
    std::move(row).child(gui::div()
                             .px(gui::px(8))
                             .text_size(gui::px(12))
                             .text_color(p.text)
                             .child(gui::SharedString(std::move(t))));
  return row;
}

// The label goes through the application's own sheet_form_row with the export form's label width,
// so a frame with plain boxes still pays for the labelled rows and saves only on what stands in
// them.
gui::AnyElement plain_row(std::string_view label, gui::AnyElement control, gui::App& app) {
  return photo_app::editor::sheet_form_row(gui::SharedString(std::string(label)),
                                           photo_app::editor::kExportFormLabelWidth,
                                           std::move(control), app);
}

// The sheet's tree with plain divs where its controls are.
gui::AnyElement plain_sheet(const sheets::ExportSheet& s, gui::App& app) {
  const auto& t = ui::texts::texts().export_sheet;
  const auto& p = ui::theme::accent_palette(app);
  auto root = gui::div().flex().flex_col().gap(gui::px(12));
  std::move(root).child(
      gui::div()
          .text_size(gui::px(18))
          .line_height(gui::px(24))
          .font_weight(600)
          .child(gui::SharedString(fmt::format("Export photos: {}", s.ids.size()))));
  // One box for each built-in preset and each saved one, in a single row that clips what runs past
  // its width. With 100 saved presets, most of the boxes of this tree are here.
  auto chips = gui::div().flex().flex_row().gap(gui::px(6)).overflow_x_hidden();
  for (const auto& preset : sheets::builtin_export_presets())
    std::move(chips).child(plain({preset.name}, 24, p));
  for (const auto& preset : s.presets) std::move(chips).child(plain({preset.name}, 24, p));
  std::move(root).child(std::move(chips));
  std::move(root).child(
      plain_row(t.file_type, plain({"JPEG", "PNG", "TIFF (16-bit)", "WebP"}, 24, p), app));
  // The second argument is the box height in pixels: 40 where a caption stands with its value, 24
  // for a row of choices, 28 for a text field. A control whose height changes needs the same
  // change here, or the two trees stop being alike in size.
  std::move(root).child(plain({std::string(t.quality), "88 %"}, 40, p));
  std::move(root).child(plain_row(
      t.colours_for, plain({std::string(t.space_srgb), std::string(t.space_p3)}, 24, p), app));
  std::move(root).child(plain_row(
      t.size,
      plain({std::string(t.size_full), std::string(t.size_web), std::string(t.size_social),
             std::string(t.size_print), std::string(t.size_own)},
            24, p),
      app));
  std::move(root).child(plain_row(t.sharpen_for,
                                  plain({std::string(t.sharpen_none), std::string(t.sharpen_screen),
                                         std::string(t.sharpen_paper)},
                                        24, p),
                                  app));
  std::move(root).child(
      plain_row(t.file_names,
                plain({std::string(t.naming_original), std::string(t.naming_numbered),
                       std::string(t.naming_taken)},
                      24, p),
                app));
  std::move(root).child(plain_row(t.add_to_name, plain({"-web"}, 28, p), app));
  std::move(root).child(plain_row(t.include,
                                  gui::div()
                                      .flex()
                                      .flex_col()
                                      .gap(gui::px(4))
                                      .child(plain({std::string(t.keep_capture)}, 24, p))
                                      .child(plain({std::string(t.write_info)}, 24, p))
                                      .child(plain({std::string(t.watermark)}, 24, p)),
                                  app));
  // This block is built whatever the options say. The benchmark switches the watermark on in the
  // sheet's state, and the two have to agree for the trees to match.
  std::move(root).child(
      plain_row(t.watermark,
                gui::div()
                    .flex()
                    .flex_col()
                    .gap(gui::px(8))
                    .child(plain({"© Zorv Vantorra"}, 28, p))
                    .child(plain({std::string(t.corner_top_left), std::string(t.corner_top_right),
                                  std::string(t.corner_bottom_left),
                                  std::string(t.corner_bottom_right), std::string(t.corner_middle)},
                                 24, p))
                    .child(plain({std::string(t.text_size), "4 %"}, 40, p))
                    .child(plain({std::string(t.opacity), "70 %"}, 40, p)),
                app));
  // Reads options.folder without a check, so the folder must be set before the first plain frame
  // is drawn; the benchmark sets it while it builds the sheet.
  std::move(root).child(
      plain_row(t.folder, plain({s.options.folder->string(), std::string(t.choose)}, 28, p), app));
  std::move(root).child(plain({std::string(t.originals_hint)}, 16, p));
  std::move(root).child(plain({"", std::string(t.save_settings)}, 28, p));
  // Fixed text, matching the three ids the benchmark gives the sheet; the heading at the top takes
  // its count from the state instead.
  std::move(root).child(plain({"Cancel", "Export photos: 3"}, 32, p));
  return root;
}

// The root view of the benchmark's window. One view serves both sides of the comparison: the flag
// picks the tree at each render, while the window, the sheet's state and the box around it stay
// the same.
struct SheetView {
  std::optional<gui::Entity<sheets::ExportSheet>> sheet;
  bool controls = true;

  gui::AnyElement render(gui::Window&, gui::Context<SheetView>& cx) {
    // Shared by both trees, so the centring, the padding and the background cost the same in
    // either kind of frame and cancel out in the comparison.
    auto box = gui::div().w(gui::px(620)).p(gui::px(16)).bg(ui::theme::accent_palette(cx).surface);
    if (controls) {
      // The entity is added as a child and renders itself; the other branch only reads its state
      // and builds the plain tree from it.
      std::move(box).child(*sheet);
    } else {
      std::move(box).child(plain_sheet(sheet->read(cx), cx));
    }
    return gui::div().size_full().flex().items_center().justify_center().child(std::move(box));
  }
};

void BM_ExportSheetFrame(benchmark::State& state) {
  ui::texts::set_current_language(0);
  gui::TestAppContext cx(std::make_unique<gui::widgets::IconAssets>());
  auto w = cx.open_window<SheetView>({1920, 1080}, [&](gui::Window& window, gui::App& app) {
    // The widgets and themes are set up inside the window's factory, before the inputs and the
    // sheet are created and before anything renders with them.
    gui::widgets::init(app);
    ui::theme::install_brand_themes(app);
    // A fixed answer, so that the sheet's choices do not depend on whether this machine can encode
    // HEIF. The plain tree's file type row leaves that format out as well.
    app.set_global(sheets::HeifEncodingCheck{[] { return false; }});
    return app.new_entity<SheetView>([&](gui::Context<SheetView>& vcx) {
      // Creates a text field's state and then fills it through an update, since set_value needs
      // the context of the field's own entity.
      const auto input = [&](std::string text) {
        gui::Entity<InputState> made = InputState::create(window, vcx);
        made.update(vcx, [&](InputState& st, gui::Context<InputState>& icx) {
          st.set_value(std::move(text), icx);
        });
        return made;
      };
      // The state is put together by hand, without opening a library: the ids are just three
      // numbers, and the heading needs no more than how many there are.
      sheets::ExportSheet s{
          .ids = {1, 2, 3},
          .options = {},
          .presets = {},
          .editor = {},
          .name_input = input(""),
          .suffix_input = input("-web"),
          .mark_text_input = input("© Zorv Vantorra"),
          .size_input = input("2048"),
          .preset_name_input = input(""),
      };
      // Kept equal to the text of size_input above, so that the option and its field agree.
      s.options.long_edge = 2048;
      s.options.watermark = settings::Watermark{"© Zorv Vantorra"};
      s.options.folder = "/home/user/Pictures/Exports";
      // Named "Preset 1" to "Preset 100", each with default options, so that the row of presets is
      // long.
      for (int i = 0; i < 100; ++i)
        s.presets.push_back({fmt::format("Preset {}", i + 1), settings::Options{}});
      SheetView v;
      // The state is moved into its entity, so s must not be used after this.
      v.sheet = vcx.new_entity<sheets::ExportSheet>(
          [&](gui::Context<sheets::ExportSheet>&) { return std::move(s); });
      return v;
    });
  });
  w.window().set_recording(false);
  // Work queued by opening the window is run here, before the first frame is timed.
  cx.run_until_parked();
  // Draws one frame of the chosen form and returns its CPU seconds. The flag is changed and the
  // window marked for redrawing before the clock is read, so only the draw is counted.
  const auto frame = [&](bool controls) {
    (void)w.update([&](SheetView& v, gui::Window& window, gui::Context<SheetView>&) {
      v.controls = controls;
      window.refresh();
    });
    const double t0 = thread_seconds();
    w.draw();
    return thread_seconds() - t0;
  };
  // Three frames of each form come first, so that costs paid on first use, such as filling caches,
  // do not land on whichever form is measured first.
  for (int i = 0; i < 3; ++i) {
    (void)frame(true);
    (void)frame(false);
  }
  ui_bench::measure_against_floor(state, [&](bool candidate) { return frame(candidate); });
}
// With manual time, the two-second minimum is counted in the times reported for the iterations,
// not in the wall time of the loop.
BENCHMARK(BM_ExportSheetFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
