// The people mask's model run and the masks panel's frame, each beside its floor in the same run.
//
// BM_RunMaskModel: run_mask_model on a 6000 x 4000 (24 MP) linear picture with a tiny people
//   model (make_mask_models.py's "red", whose answer is the fed red plane), its files listed
//   and checked as the application has them. In turn with it, the order swapped every pair, the
//   floor: the picture's downsample, display conversion and doc::models::run_mask_model on the
//   same session, back to back. Counters: run_ms, floor_ms, ratio (the median of the pairs'
//   ratios, with ratio_min, ratio_max and ratio_mean, the ratio of the totals), reduce_ms
//   (downsample and conversion), model_ms (the model's run in the floor), and
//   outside_model_ms = run_ms - model_ms, all but the model.
// BM_MasksPanelFrame: one frame of a 1920 x 1080 window whose 340 px column shows the masks
//   panel of a photo with 32 masks, a brush mask selected; alternately the same tree with plain
//   divs as its controls (buttons, eyes, chips, the brush mode and the sliders). Counters:
//   frame_ms, floor_ms (UI thread CPU time of a whole frame, mean) and ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/bench/bench_home.h"
#include "app/editor/editor.h"
#include "app/editor/mask_model_run.h"
#include "app/panels/masks_panel.h"
#include "app/preferences.h"
#include "base/bench/paired.h"
#include "base/hash.h"
#include "doc/models/manifest.h"
#include "doc/models/mask.h"
#include "doc/models/session.h"
#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "library/masks.h"
#include "render/image.h"
#include "render/output_pixels.h"
#include "render/resample.h"
#include "ui/bench/frames.h"
#include "ui/components/slider_value.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"
#include "ui/theme/palette.h"

namespace {

namespace fs = std::filesystem;
using gui::px;
using photo_app::bench::thread_seconds;
using photo_app::editor::Editor;

// Seconds on a clock that never goes back; just the difference of two readings means anything. The
// model run is timed with it because thread CPU time would miss work done on the runtime's own
// threads.
double wall_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// --- the model run ---------------------------------------------------------------------------

std::string file_entry(const fs::path& file) {
  // Opening follows symbolic links, so the runtime's entry gets the size and hash of the library
  // itself under the link's name. Binary mode keeps the bytes exactly as they are hashed.
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // In TOML this table belongs to the model table last opened, so a file's entry has to come
  // directly after the entry of its model.
  return fmt::format("[[model.file]]\nname = \"{}\"\nsize = {}\nsha256 = \"{}\"\n",
                     file.filename().string(), bytes.size(), base::to_hex(base::sha256(bytes)));
}

// The id also serves as name and kind. With an empty needs the key is left out altogether instead
// of being written as an empty string.
std::string model_entry(const std::string& id, const std::string& needs) {
  return fmt::format(
      "[[model]]\nid = \"{0}\"\nname = \"{0}\"\nversion = \"1\"\nkind = \"{0}\"\n{1}"
      "licence = \"MIT\"\nweights_licence = \"MIT\"\nproject = \"https://p.example\"\n"
      "source = \"https://s.example\"\n",
      id, needs.empty() ? "" : "needs = \"" + needs + "\"\n");
}

// A models folder holding the unpacked runtime and the tiny people model, and its manifest.
struct ModelsFolder {
  // Owned by this object: made in the constructor and removed with all its contents in the
  // destructor.
  fs::path folder;
  doc::models::ModelManifest manifest;

  // Each step that fails returns early and leaves the manifest empty, which ready() reports as
  // false. The object still counts as constructed, so its destructor clears away whatever was
  // made.
  ModelsFolder() {
    // mkdtemp replaces the X's in place, so it needs a string it may write to.
    std::string pattern = (fs::temp_directory_path() / "zv-mask-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    const fs::path made = folder / "made";
    fs::create_directories(made);
    // The quotes keep a path with spaces in one piece when the shell splits the command.
    const std::string command = fmt::format(
        "/usr/bin/python3 '{}/doc/tests/make_mask_models.py' '{}'", ZV_SOURCE_DIR, made.string());
    if (std::system(command.c_str()) != 0) return;
    // The environment variable takes precedence over the path fixed at build time.
    const char* ort = std::getenv("ORT_DYLIB_PATH");
    const fs::path runtime = ort != nullptr ? fs::path(ort) : fs::path(ZV_ORT_DYLIB);
    if (!fs::is_regular_file(runtime)) return;
    // Files lie under the models folder as id, version, file name; the folder 1 matches the
    // version that model_entry writes.
    const fs::path installed = folder / "models" / "runtime" / "1" / "libonnxruntime.so.1";
    fs::create_directories(installed.parent_path());
    // A relative target would be resolved from the link's own folder, not from the working
    // directory, so the path is made absolute first.
    fs::create_symlink(fs::absolute(runtime), installed);
    const fs::path people = folder / "models" / "people" / "1" / "people.onnx";
    fs::create_directories(people.parent_path());
    // The generated model keeps its content but takes the people model's place and name, which the
    // manifest entry and the benchmark's own session both use.
    fs::copy_file(made / "red.onnx", people);
    // Entries are computed from the installed files, so the sizes and hashes agree with what the
    // application checks. The files must therefore be in place before this point.
    auto parsed = doc::models::parse_model_manifest(
        "format = 1\nbase_url = \"https://models.test\"\n" + model_entry("runtime", "") +
        file_entry(installed) + model_entry("people", "runtime") + file_entry(people));
    if (parsed) manifest = std::move(*parsed);
  }
  // The overload with an error code is used because an exception leaving a destructor would end
  // the program.
  ~ModelsFolder() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  // Two entries, the runtime and the people model, are there just when the constructor went
  // through to the end and the manifest parsed.
  bool ready() const { return manifest.model.size() == 2; }
  fs::path models() const { return folder / "models"; }
};

// A 6000 x 4000 picture: a bright disc (the "person") on a darker ramp.
render::SourcePixels picture_24mp() {
  // At three floats a pixel this comes to 72,000,000 samples, 288 MB.
  constexpr std::uint32_t w = 6000, h = 4000;
  render::RenderedImage image = render::make_image(w, h);
  for (std::uint32_t y = 0; y < h; ++y) {
    float* row = &image.samples[std::size_t{y} * w * 3];
    for (std::uint32_t x = 0; x < w; ++x) {
      const float dx = static_cast<float>(x) - 3000.0f, dy = static_cast<float>(y) - 2000.0f;
      // Squared distances avoid a square root for each of 24 million pixels. The disc has a radius
      // of 1200 px about the picture's centre.
      const bool disc = dx * dx + dy * dy < 1200.0f * 1200.0f;
      // Red is what the tiny model answers with: 0.9 inside the disc against less than 0.1
      // outside, so the disc stands out clearly in the mask. The other two channels do not mark
      // it.
      row[x * 3] = disc ? 0.9f : 0.1f * static_cast<float>(x) / w;
      row[x * 3 + 1] = 0.3f;
      row[x * 3 + 2] = static_cast<float>(y) / h;
    }
  }
  return render::source_of(std::move(image));
}

// Compares the application's complete run with the bare steps it is made of. Unusable set-up, an
// empty first run or a session that fails to load skips the benchmark with an error instead of
// reporting numbers.
void BM_RunMaskModel(benchmark::State& state) {
  // Static because the library may call this function several times while it looks for an
  // iteration count that fills the minimum time; the Python script and the file copies then run
  // once.
  static ModelsFolder models;
  if (!models.ready()) {
    state.SkipWithError("no runtime or tiny models (scripts/install-deps.sh, python3-onnx)");
    return;
  }
  const render::SourcePixels picture = picture_24mp();
  const photo_app::editor::MaskModelPlace place{models.manifest.model, models.models()};
  // The first run opens the session and checks the files; later runs find both done.
  if (!photo_app::editor::run_mask_model(picture, settings::DetectedKind::People, place)) {
    state.SkipWithError("the run found nothing");
    return;
  }
  // The floor calls the model directly, so it needs a session in hand. It is loaded before the
  // pairs start and its loading is in neither time.
  auto session = doc::models::load_model_session(models.models() / "people" / "1" / "people.onnx",
                                                 std::nullopt, doc::models::kPeopleMaskSpec);
  if (!session) {
    state.SkipWithError("no session");
    return;
  }
  // Summed over the floor's calls, to split its time into preparation and model.
  double reduce = 0, model = 0;
  base_bench::run_paired(
      state, "run",
      [&] {
        // The clock stops before the result is handed to DoNotOptimize, and the result is
        // destroyed after the second reading, so freeing it is not counted.
        const double t0 = wall_seconds();
        auto found =
            photo_app::editor::run_mask_model(picture, settings::DetectedKind::People, place);
        const double t1 = wall_seconds();
        benchmark::DoNotOptimize(found);
        // Reports the command's time alone as the iteration's time. The floor's time therefore
        // does not count towards the minimum time, and the benchmark lasts longer than that
        // minimum.
        state.SetIterationTime(t1 - t0);
        return t1 - t0;
      },
      "floor",
      [&] {
        const double t1 = wall_seconds();
        // A factor of 6 brings the width from 6000 to 1000 px. It has to equal the reduction that
        // the application's run makes for this picture, otherwise the two sides would feed the
        // model different amounts of work.
        const render::RenderedImage reduced = render::downsample(*picture.image, 6);
        const render::DisplayPixels rgba = render::to_display_pixels(reduced);
        const double t2 = wall_seconds();
        // The model is given the pixels by pointer and length, and rgba stays alive until the call
        // has returned.
        auto grid = doc::models::run_mask_model(
            *session,
            doc::models::MaskPicture{reduced.width, reduced.height, {rgba.data(), rgba.size()}});
        const double t3 = wall_seconds();
        benchmark::DoNotOptimize(grid);
        // The two parts share the reading t2, so together they add up exactly to the time returned
        // for the floor.
        reduce += t2 - t1;
        model += t3 - t2;
        return t3 - t1;
      });
  // At least 1, so that a benchmark stopped before its first iteration does not divide by zero.
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["reduce_ms"] = 1e3 * reduce / n;
  state.counters["model_ms"] = 1e3 * model / n;
  // Reads the run_ms counter that run_paired leaves, so it must come after that call; a missing
  // counter would read as 0. A run of 50 ms with 30 ms in the model gives 20 ms outside it.
  state.counters["outside_model_ms"] = state.counters["run_ms"] - 1e3 * model / n;
}
// Manual time makes the library use the seconds set for each run of the command, not its own clock
// around the pair.
BENCHMARK(BM_RunMaskModel)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// --- the masks panel ---------------------------------------------------------------------------

constexpr int kMasks = 32;
constexpr float kColumn = 340;

// Thirteen names, one slider each; with the brush's three the floor draws 16 sliders.
const char* const kLocalLabels[] = {"Exposure", "Contrast", "Highlights", "Shadows",  "Whites",
                                    "Blacks",   "Clarity",  "Dehaze",     "Vibrance", "Saturation",
                                    "Temp",     "Tint",     "Sharpness"};

// The floor's slider: the kit slider's boxes, colours and texts, without its state or listeners.
gui::AnyElement plain_slider(const ui::theme::AccentPalette& p, const char* label, double value,
                             double min, double max) {
  // The thumb's place as a share of the track: 0 between -100 and 100 gives 0.5, and 6 between 0.5
  // and 40 gives 5.5 / 39.5, about 0.14. The two limits must differ.
  const float f = static_cast<float>((value - min) / (max - min));
  // The thumb is shifted left by 8 px, half its width, so its middle sits on the value. Vertically
  // both centres meet at 9 px: the track from 7 to 11, the thumb from 1 to 17.
  return gui::div()
      .flex()
      .flex_col()
      .w_full()
      .gap(px(2))
      .child(gui::div()
                 .flex()
                 .flex_row()
                 .items_center()
                 .gap(px(6))
                 .child(gui::div()
                            .flex_1()
                            .min_w(px(0))
                            .text_size(px(13))
                            .line_height(px(18))
                            .text_color(p.text)
                            .child(label))
                 .child(gui::div()
                            .min_w(px(42))
                            .h(px(22))
                            .px(px(6))
                            .flex()
                            .items_center()
                            .justify_end()
                            .rounded(px(4))
                            .text_size(px(12))
                            .line_height(px(16))
                            .text_color(p.text_muted)
                            .child(ui::components::slider::format_slider_value(value, 0))))
      .child(gui::div()
                 .relative()
                 .h(px(18))
                 .w_full()
                 .child(gui::div()
                            .absolute()
                            .left(px(0))
                            .right(px(0))
                            .top(px(7))
                            .h(px(4))
                            .rounded(px(4))
                            .bg(p.well))
                 .child(gui::div()
                            .absolute()
                            .left(gui::relative(f))
                            .ml(px(-8))
                            .top(px(1))
                            .w(px(16))
                            .h(px(16))
                            .rounded(px(9999))
                            .bg(p.thumb)));
}

// Passing a null icon gives a button with text alone, as the Done button at the panel's end has.
gui::AnyElement plain_button(const ui::theme::AccentPalette& p, std::string_view label,
                             const char* icon) {
  auto b = gui::div()
               .h(px(28))
               .px(px(10))
               .flex()
               .flex_row()
               .items_center()
               .gap(px(6))
               .rounded(px(6))
               .border(1)
               .border_color(p.border)
               .text_size(px(12))
               .line_height(px(16));
  if (icon != nullptr) b = std::move(b).child(gui::widgets::icon_path(icon).size(px(14)));
  // The label is copied into a string of its own, so the view passed in need not outlive the call.
  return std::move(b).child(gui::SharedString(std::string(label)));
}

// The radius of 13 is half the height of 26, which makes the ends full half circles.
gui::AnyElement plain_chip(const ui::theme::AccentPalette& p, std::string_view label) {
  return gui::div()
      .h(px(26))
      .px(px(10))
      .flex()
      .items_center()
      .rounded(px(13))
      .bg(p.well)
      .text_color(p.text_muted)
      .text_size(px(12))
      .line_height(px(16))
      .child(gui::SharedString(std::string(label)));
}

// The masks panel's tree with plain divs in place of its controls.
gui::AnyElement plain_masks_panel(const photo_app::library::LoadedPhoto& photo,
                                  const ui::theme::AccentPalette& p) {
  // Titles and labels come from the same text tables as the application's where they exist there,
  // so that the floor shapes real words.
  const ui::texts::Texts& texts = ui::texts::texts();
  auto panel = gui::div()
                   .flex()
                   .flex_col()
                   .gap(px(10))
                   .p(px(16))
                   .text_color(p.text)
                   .child(gui::div().text_size(px(13)).line_height(px(18)).child(
                       gui::SharedString(texts.masks_title)))
                   .child(gui::div()
                              .text_size(px(12))
                              .line_height(px(16))
                              .text_color(p.text_muted)
                              .child(gui::SharedString(texts.masks_hint)));
  auto add = gui::div().flex().flex_row().flex_wrap().items_center().gap(px(6));
  using photo_app::library::NewMaskKind;
  // All five buttons carry the same icon; the floor needs the cost of an icon, not the right one.
  for (NewMaskKind k : {NewMaskKind::Gradient, NewMaskKind::Circle, NewMaskKind::Brush,
                        NewMaskKind::Subject, NewMaskKind::People}) {
    add = std::move(add).child(plain_button(
        p, photo_app::library::mask_kind_label(texts.library, k), "icons/circle-dot.svg"));
  }
  panel = std::move(panel).child(std::move(add));
  // One row per mask in the photo's settings. The 32 rows with their gaps take 32 x 32 + 31 x 10 =
  // 1334 px, more than the window's height of 1080, so part of the panel lies below the visible
  // column.
  for (const settings::Mask& m : photo.settings.masks) {
    // Selection changes nothing but the background: the other rows get a transparent one, so every
    // row has the same boxes.
    const bool selected = photo.selected_mask == m.id;
    panel = std::move(panel).child(
        gui::div()
            .h(px(32))
            .px(px(10))
            .flex()
            .flex_row()
            .items_center()
            .gap(px(8))
            .rounded(px(6))
            .bg(selected ? p.accent_tint : gui::black().opacity(0))
            .child(gui::div().size(px(24)).flex().items_center().justify_center().child(
                gui::widgets::icon_path("icons/eye.svg").size(px(14))))
            .child(gui::div()
                       .flex_1()
                       .min_w(px(0))
                       .truncate()
                       .text_size(px(13))
                       .line_height(px(18))
                       .child(gui::SharedString(m.name)))
            .child(gui::div()
                       .flex_shrink_0()
                       .text_size(px(12))
                       .line_height(px(16))
                       .text_color(p.text_muted)
                       .child("Brush")));
  }
  // The chips for the selected mask appear whether or not a mask is selected, since this tree is
  // made for the one state the benchmark sets.
  panel = std::move(panel).child(gui::div()
                                     .flex()
                                     .flex_col()
                                     .gap(px(4))
                                     .mt(px(2))
                                     .child(gui::div().text_size(px(12)).line_height(px(16)).child(
                                         gui::SharedString(texts.mask_changes)))
                                     .child(gui::div()
                                                .flex()
                                                .flex_row()
                                                .flex_wrap()
                                                .gap(px(6))
                                                .child(plain_chip(p, texts.show_the_area))
                                                .child(plain_chip(p, texts.library.everything_else))
                                                .child(plain_chip(p, texts.library.duplicate))
                                                .child(plain_chip(p, texts.library.delete_))));
  // Two equal halves stand in for the brush mode switch, without marking either as chosen.
  panel = std::move(panel).child(
      gui::div()
          .h(px(28))
          .flex()
          .flex_row()
          .rounded(px(6))
          .bg(p.well)
          .child(gui::div().flex_1().flex().items_center().justify_center().child(
              gui::SharedString(texts.brush_paint)))
          .child(gui::div().flex_1().flex().items_center().justify_center().child(
              gui::SharedString(texts.brush_erase))));
  // Fixed values with their ranges; they place the thumbs and fill the number boxes but are not
  // read from the mask.
  panel = std::move(panel)
              .child(plain_slider(p, "Size", 6, 0.5, 40))
              .child(plain_slider(p, "Softness", 60, 0, 100))
              .child(plain_slider(p, "Amount", 100, 0, 100));
  // All of these sit at 0 in the middle of their range.
  for (const char* label : kLocalLabels)
    panel = std::move(panel).child(plain_slider(p, label, 0, -100, 100));
  return std::move(panel).child(
      gui::div().mt(px(8)).child(plain_button(p, ui::texts::component_texts().done, nullptr)));
}

// A 1920 x 1080 window whose 340 px scrolling column shows the Editor's masks panel, or its
// plain-div floor.
struct MasksView {
  std::optional<gui::Entity<Editor>> editor;
  // Chosen by the benchmark before a draw; false shows the real panel.
  bool plain = false;

  // Both trees are built inside an update of the Editor and put into the same column, so this
  // shared cost is in both times. The plain tree reads the loaded photo without testing it, so a
  // photo must be open before plain is set.
  gui::AnyElement render(gui::Window& window, gui::Context<MasksView>& cx) {
    gui::AnyElement panel = editor->update(cx, [&](Editor& e, gui::Context<Editor>& ecx) {
      if (plain) return plain_masks_panel(*e.state.loaded_photo, ui::theme::accent_palette(ecx));
      return photo_app::editor::panels::masks_panel(e, window, ecx);
    });
    return gui::div().size_full().flex().flex_row().justify_end().child(
        gui::div()
            .id("column")
            .w(px(kColumn))
            .h_full()
            .overflow_y_scroll()
            .child(std::move(panel)));
  }
};

// Opens a one-photo library in edit mode, gives the photo 32 brush masks, warms up, checks that
// the real panel is what gets drawn, and then measures. The home is declared first and so is
// removed last, after the window and the app.
void BM_MasksPanelFrame(benchmark::State& state) {
  photo_app::bench::BenchHome home("mask-bench", 1);
  gui::TestAppContext cx(std::make_unique<gui::widgets::IconAssets>());
  ui::texts::set_current_language(0);
  gui::widgets::init(cx.app());
  ui::theme::install_brand_themes(cx.app());
  auto w = cx.open_window<MasksView>({1920, 1080}, [&](gui::Window& window, gui::App& app) {
    return app.new_entity<MasksView>([&](gui::Context<MasksView>& vcx) {
      MasksView v;
      // The Editor is created inside the view's own creation, because it needs the window and the
      // view has to hold it from the first render.
      v.editor = vcx.new_entity<Editor>(
          [&](gui::Context<Editor>& ecx) { return Editor::create({}, window, ecx); });
      return v;
    });
  });
  w.window().set_recording(false);
  cx.run_until_parked();
  // Runs f on the Editor and then lets pending tasks finish, so that the next step finds their
  // results, such as the loaded photo.
  const auto in_editor = [&](auto&& f) {
    (void)w.update([&](MasksView& v, gui::Window& window, gui::Context<MasksView>& vcx) {
      v.editor->update(vcx, [&](Editor& e, gui::Context<Editor>& ecx) { f(e, window, ecx); });
    });
    cx.run_until_parked();
  };
  // Has to come before the masks are made, since they are written into the loaded photo's
  // settings.
  in_editor(photo_app::bench::open_first_in_edit);
  in_editor([](Editor& e, gui::Window&, gui::Context<Editor>& ecx) {
    if (!e.state.loaded_photo) std::abort();
    photo_app::library::LoadedPhoto& photo = *e.state.loaded_photo;
    photo.settings.masks.clear();
    // Ids start at 1 and follow the order of the list, so the first row is the mask-row-1 looked
    // up later.
    for (int i = 1; i <= kMasks; ++i) {
      settings::Mask m;
      m.id = static_cast<std::uint32_t>(i);
      m.name = fmt::format("Brush {}", i);
      // A default brush area without any strokes: enough to make the panel show the brush's
      // controls.
      m.area = settings::Area{settings::Area::Brush{}};
      photo.settings.masks.push_back(std::move(m));
    }
    // Has to be one of the ids given above, 1 to 32, for a row to be highlighted and the controls
    // of a mask to appear.
    photo.selected_mask = 7;
    ecx.notify();
  });
  // The switch and the request for a new frame come before the clock starts, so the time covers
  // the draw alone, with the building of the tree in it.
  const auto frame = [&](bool plain) {
    (void)w.update([&](MasksView& v, gui::Window& window, gui::Context<MasksView>&) {
      v.plain = plain;
      window.refresh();
    });
    const double t0 = thread_seconds();
    w.draw();
    return thread_seconds() - t0;
  };
  // Draws both trees three times unmeasured, so that work done just on first use falls on neither
  // side.
  for (int i = 0; i < 3; ++i) {
    (void)frame(false);
    (void)frame(true);
  }
  // The real panel shows the selected brush mask's controls.
  w.window().set_recording(true);
  (void)frame(false);
  // The lookups need a frame drawn with recording on. They guard against timing a panel without
  // rows or brush controls, which would look fast for the wrong reason.
  if (!w.find("mask-row-1") || !w.find("brush-mode")) {
    state.SkipWithError("the panel shows no brush mask's controls");
    return;
  }
  // Off again before measuring, so that the timed frames do not include recording.
  w.window().set_recording(false);
  // The helper asks for the candidate or the floor, while frame asks whether to draw the plain
  // tree, hence the negation.
  ui_bench::measure_against_floor(state, [&](bool candidate) { return frame(!candidate); });
}
BENCHMARK(BM_MasksPanelFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
