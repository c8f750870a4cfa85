/*
 * Builds the develop controls afresh from the loaded photo's settings. A slider's path starts in
 * kRows, which gives its id, range and shown value; row() joins that with the text and setter at
 * the same position, and develop_slider attaches the handler that passes a new value to the
 * editor's listeners. Those change the settings, and the next build shows the result. PanelContext
 * carries what one build shares, while handlers keep only a weak editor handle and small copies.
 * The sections pick rows by position, and the advanced preference decides which sections appear.
 */
#include "app/panels/develop_panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/develop_listeners.h"
#include "app/editor/edit_controls.h"
#include "app/editor/menus_chips.h"
#include "app/editor/panel_inputs.h"
#include "app/panels/panel_rows.h"
#include "app/preferences.h"
#include "catalog/export_helpers.h"
#include "catalog/photos.h"
#include "gui/canvas.h"
#include "gui/div.h"
#include "gui/scene.h"
#include "gui/widgets/popover.h"
#include "gui/window.h"
#include "library/auto_tone.h"
#include "library/panel_edits.h"
#include "library/quick_fixes.h"
#include "ui/components/button.h"
#include "ui/components/menu.h"
#include "ui/components/section.h"
#include "ui/components/segmented.h"
#include "ui/components/tooltip.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor::panels {

namespace {

using settings::Settings;
using ui::components::slider::Slider;
using ui::components::slider::TrackStyle;
using ui::texts::SliderNames;
using ui::theme::AccentPalette;

// --- the slider rows ---------------------------------------------------------------------

constexpr SliderRange kSigned{};
// For amounts that start at nothing: no default is named, so these sliders take the one
// SliderRange itself declares.
constexpr SliderRange kUnit{.min = 0, .max = 100};
// For settings whose neutral position is the middle of a range that has no negative side, such as
// the vignette's midpoint.
constexpr SliderRange kUnitHalf{.min = 0, .max = 100, .default_value = 50};

// The id does double duty. It names the slider element, and it is the key by which row_setters
// finds the setter, so renaming it here alone leaves a slider that moves nothing.
struct Row {
  std::string_view id;
  SliderRange range;
  // Gives the slider's position, which need not be the stored number: an exposure of 1.5 stops is
  // shown as 30, and temperature and tint may come from a preset.
  float (*shown)(const Settings&);
};

// The lambda captures nothing, so it converts to the plain function pointer in Row; `expr` has to
// use the name `s`. Ranges written with braces need parentheses around them at the call, because
// the preprocessor would split them at their commas.
#define ZV_ROW(id, range, expr)                                \
  Row {                                                        \
    id, range, [](const Settings& s) -> float { return expr; } \
  }

// In the order of the texts' rows; the sections below pick them by position.
constexpr std::array<Row, ui::texts::kDevelopRows> kRows{{
    // Light 0..5: the exposure slider works in twentieths of a stop.
    ZV_ROW("exposure", kSigned, s.exposure * 20),
    ZV_ROW("contrast", kSigned, s.contrast),
    ZV_ROW("highlights", kSigned, s.highlights),
    ZV_ROW("shadows", kSigned, s.shadows),
    ZV_ROW("whites", kSigned, s.whites),
    ZV_ROW("blacks", kSigned, s.blacks),
    // Colour 6..9
    ZV_ROW("temperature", (SliderRange{.track = TrackStyle::Temperature}),
           shown_white_balance(s).first),
    ZV_ROW("tint", (SliderRange{.track = TrackStyle::Tint}), shown_white_balance(s).second),
    ZV_ROW("vibrance", kSigned, s.vibrance),
    ZV_ROW("saturation", kSigned, s.saturation),
    // Tone curve 10..13
    ZV_ROW("p-high", kSigned, s.curve.highlights),
    ZV_ROW("p-lights", kSigned, s.curve.lights),
    ZV_ROW("p-darks", kSigned, s.curve.darks),
    ZV_ROW("p-shadows", kSigned, s.curve.shadows),
    // Colour grading 14..15
    ZV_ROW("blending", kUnitHalf, s.grading.blending),
    ZV_ROW("balance", kSigned, s.grading.balance),
    // Detail 16..23
    ZV_ROW("sharpen", (SliderRange{.min = 0, .max = 150}), s.detail.sharpen),
    ZV_ROW("noise", kUnit, s.detail.noise),
    ZV_ROW("radius",
           (SliderRange{.min = 0.5, .max = 3, .default_value = 1, .step = 0.1, .decimals = 1}),
           s.detail.radius),
    ZV_ROW("masking", kUnit, s.detail.masking),
    ZV_ROW("color-noise", kUnit, s.detail.color_noise),
    ZV_ROW("texture", kSigned, s.texture),
    ZV_ROW("clarity", kSigned, s.clarity),
    ZV_ROW("dehaze", kSigned, s.dehaze),
    // Effects 24..30
    ZV_ROW("vignette", kSigned, s.effects.vignette),
    ZV_ROW("grain", kUnit, s.effects.grain),
    ZV_ROW("vig-mid", kUnitHalf, s.effects.midpoint),
    ZV_ROW("vig-round", kSigned, s.effects.roundness),
    ZV_ROW("vig-feather", kUnitHalf, s.effects.feather),
    ZV_ROW("grain-size", (SliderRange{.min = 0, .max = 100, .default_value = 25}),
           s.effects.grain_size),
    ZV_ROW("grain-rough", kUnitHalf, s.effects.roughness),
    // Lens 31..35
    ZV_ROW("purple", (SliderRange{.min = 0, .max = 20}), s.lens.purple),
    ZV_ROW("green", (SliderRange{.min = 0, .max = 20}), s.lens.green),
    ZV_ROW("distortion", kSigned, s.lens.distortion),
    ZV_ROW("lens-vig", kSigned, s.lens.vignette),
    ZV_ROW("lens-vig-mid", kUnitHalf, s.lens.vignette_midpoint),
    // Perspective 36..42
    ZV_ROW("vertical", kSigned, s.transform.vertical),
    ZV_ROW("horizontal", kSigned, s.transform.horizontal),
    ZV_ROW("t-rotate",
           (SliderRange{.min = -45, .max = 45, .default_value = 0, .step = 0.1, .decimals = 1}),
           s.transform.rotate),
    ZV_ROW("aspect", kSigned, s.transform.aspect),
    ZV_ROW("scale", (SliderRange{.min = 50, .max = 150, .default_value = 100}), s.transform.scale),
    ZV_ROW("offset-x", kSigned, s.transform.x),
    ZV_ROW("offset-y", kSigned, s.transform.y),
    // Camera colours 43..49
    ZV_ROW("cal-shadow", kSigned, s.calibration.shadow_tint),
    ZV_ROW("cal-red-h", kSigned, s.calibration.red_hue),
    ZV_ROW("cal-red-s", kSigned, s.calibration.red_saturation),
    ZV_ROW("cal-green-h", kSigned, s.calibration.green_hue),
    ZV_ROW("cal-green-s", kSigned, s.calibration.green_saturation),
    ZV_ROW("cal-blue-h", kSigned, s.calibration.blue_hue),
    ZV_ROW("cal-blue-s", kSigned, s.calibration.blue_saturation),
}};

#undef ZV_ROW

// The rows' setters in row order, looked up once in the shared table of slider setters.
const std::array<SliderSetter, ui::texts::kDevelopRows>& row_setters() {
  // A static local is initialised on the first call and kept, so the searches by id run once and
  // not for each slider of each build.
  static const std::array<SliderSetter, ui::texts::kDevelopRows> setters = [] {
    std::array<SliderSetter, ui::texts::kDevelopRows> out{};
    for (std::size_t i = 0; i < kRows.size(); ++i) {
      // An id missing from the shared table is not an error here: its place gets a null setter,
      // and develop_slider then leaves the slider without a change handler.
      std::optional<SliderSetter> found = find_setter(develop_slider_setters(), kRows[i].id);
      out[i] = found ? *found : nullptr;
    }
    return out;
  }();
  return setters;
}

// What every part of one render reads.
struct PanelContext {
  // The one member that handlers copy. Being weak, it lets a handler outlive the build without
  // keeping the Editor alive.
  gui::WeakEntity<Editor> editor;
  // The settings, photo, texts and palette are references, good for the duration of one build. A
  // handler that captured the context by reference would be left with a dangling one.
  const Settings& settings;
  const library::LoadedPhoto& photo;
  bool pro_names = false;
  const ui::texts::Texts& texts;
  const AccentPalette& palette;
  // Switches the drawn parts on or off: the histogram's paint and the tone curve's input. Their
  // boxes are laid out either way.
  PanelPictures pictures;
};

// One index reads three tables: kRows, the texts' rows and the setters. They must keep the same
// order, or a slider would carry another one's name. The index is not checked and must be below
// kDevelopRows.
gui::AnyElement row(const PanelContext& p, std::size_t index) {
  const Row& r = kRows[index];
  return develop_slider(p.editor, r.id, p.texts.develop.rows[index], r.shown(p.settings), r.range,
                        row_setters()[index], p.pro_names);
}

// `end` is exclusive: rows(p, 4, 6) gives whites and blacks. `first` must not be greater than
// `end`, since the unsigned difference passed to reserve would wrap to a huge number.
std::vector<gui::AnyElement> rows(const PanelContext& p, std::size_t first, std::size_t end) {
  std::vector<gui::AnyElement> out;
  out.reserve(end - first);
  for (std::size_t i = first; i < end; ++i) out.push_back(row(p, i));
  return out;
}

// The handler is told the position of the chosen segment, so the order of `options` is part of the
// meaning and must match what the listener expects.
ui::components::segmented::SegmentedControl choice(
    std::string_view id, std::span<const std::string_view> options, std::size_t selected,
    ui::components::segmented::ChangeHandler on_change) {
  ui::components::segmented::SegmentedControl control{
      .id = gui::ElementId(std::string(id)),
      .selected = selected,
      .on_change = std::move(on_change),
      .compact = true,
      .fill = true,
  };
  control.segments.reserve(options.size());
  for (std::string_view o : options) control.segments.push_back({.label = gui::SharedString(o)});
  return control;
}

// --- the header, the buttons and the fixes -------------------------------------------------

gui::AnyElement histogram_header(const PanelContext& p, Editor& editor) {
  std::string summary;
  if (editor.state.library) {
    // The record is read from the catalog each time the header is built, that is, on each build of
    // the panel in advanced mode.
    base::Result<catalog::Photo, catalog::CatalogError> record =
        catalog::read_photo(editor.state.library->catalog, p.photo.photo_id);
    // A record that cannot be read leaves the line empty; nothing is reported.
    if (record) summary = catalog::exposure_summary(*record);
  }
  return gui::div()
      .flex()
      .flex_col()
      .gap(gui::px(4))
      .child(
          gui::div()
              .id("histogram")
              .w_full()
              .h(gui::px(88))
              .relative()
              .child(gui::canvas([](gui::Bounds<>, gui::Window&, gui::App&) {},
                                 [histogram = p.pictures.histogram ? p.photo.histogram : nullptr](
                                     gui::Bounds<> b, gui::Window& w, gui::App&) {
                                   // Painting happens after this function has returned, so the
                                   // closure holds its own copy of the pointer. It is null when
                                   // pictures are switched off or the photo has no histogram; the
                                   // box then stays empty at its 88 px height and nothing below it
                                   // moves.
                                   if (!histogram) return;
                                   histogram_paint(histogram->red, histogram->green,
                                                   histogram->blue, b, w);
                                 })
                         .absolute()
                         .size_full()))
      .child(gui::div()
                 .id("exposure-summary")
                 .text_size(gui::px(12))
                 .line_height(gui::px(16))
                 .text_color(p.palette.text_muted)
                 .child(gui::SharedString(std::move(summary))));
}

// Both buttons ask for the full width, so neither is sized by its text alone. The button text is
// repeated as the tooltip's title, with the explanation beneath it.
gui::AnyElement button_row(const PanelContext& p) {
  using ui::components::button::Button;
  using ui::components::tooltip::Tip;
  const std::string_view auto_text = p.texts.library.auto_tone;
  const std::string_view reset_text = p.texts.reset;
  return gui::div()
      .flex()
      .flex_row()
      .gap(gui::px(8))
      .child(Button{.id = "auto",
                    .label = gui::SharedString(auto_text),
                    .tooltip = Tip{.title = gui::SharedString(auto_text),
                                   .description = gui::SharedString(p.texts.develop.auto_tip)},
                    .on_click = ui::window_action([e = p.editor](gui::Window& w, gui::App& a) {
                      on_auto_tone_click(e, w, a);
                    }),
                    .full_width = true}
                 .into_element())
      .child(Button{.id = "reset",
                    .label = gui::SharedString(reset_text),
                    .tooltip = Tip{.title = gui::SharedString(reset_text),
                                   .description = gui::SharedString(p.texts.develop.reset_tip)},
                    .on_click = ui::window_action(
                        [e = p.editor](gui::Window& w, gui::App& a) { on_reset_click(e, w, a); }),
                    .full_width = true}
                 .into_element());
}

// The kind of fix is copied into the click handler, and it is all that distinguishes one chip's
// action from another's. The chip shows no active state, because it starts an edit and does not
// hold a setting.
gui::AnyElement chip(const PanelContext& p, std::string_view id, std::string_view text,
                     library::QuickEdit kind) {
  return gui::div()
      .id(gui::ElementId(std::string(id)))
      .px(gui::px(10))
      .h(gui::px(26))
      .flex()
      .items_center()
      .rounded(gui::px(13))
      .border_1()
      .border_color(p.palette.border)
      .text_size(gui::px(12))
      .line_height(gui::px(16))
      .text_color(p.palette.text)
      .cursor(gui::CursorStyle::PointingHand)
      .hover([bg = p.palette.hover_overlay](gui::StyleRefinement s) { return std::move(s).bg(bg); })
      .on_click([e = p.editor, kind](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
        on_quick_edit_preset(e, kind, w, a);
      })
      .child(gui::SharedString(text));
}

// The row wraps, so longer translations move a chip to the next line instead of cutting it off.
gui::AnyElement quick_fixes(const PanelContext& p) {
  const library::Texts& t = p.texts.library;
  return gui::div()
      .flex()
      .flex_row()
      .flex_wrap()
      .gap(gui::px(6))
      .child(chip(p, "quick-shadows", t.brighten_shadows, library::QuickEdit::Shadows))
      .child(chip(p, "quick-sky", t.bring_out_sky, library::QuickEdit::Sky))
      .child(chip(p, "quick-straighten", t.straighten, library::QuickEdit::Straighten));
}

// --- Colour: treatment and light source ----------------------------------------------------

gui::AnyElement treatment(const PanelContext& p) {
  // The order fixes the numbers: 0 is colour and 1 is black and white. The selected index below
  // and the index given to on_treatment_choice both rely on it.
  const std::array<std::string_view, 2> options{p.texts.library.colour,
                                                p.texts.library.black_and_white};
  return choice("treatment", options, p.settings.black_white ? 1 : 0,
                ui::components::segmented::change_handler(
                    [e = p.editor](std::size_t i, gui::Window& w, gui::App& a) {
                      on_treatment_choice(e, i, w, a);
                    }))
      .into_element();
}

// A popover with two builders: `trigger` draws the button for the open or closed state, `content`
// makes the menu. Both can run after this function has returned, so they capture values and never
// `p` itself.
gui::AnyElement light_source(const PanelContext& p) {
  const std::string label = ui::texts::fill_placeholders(
      p.texts.develop.light_trigger, {{"name", white_balance_label(p.settings.white_balance)}});
  // The palette is copied whole, as the trigger needs several of its colours each time it is
  // drawn.
  auto trigger = [label, palette = p.palette](bool open, gui::Window&,
                                              gui::App&) -> gui::AnyElement {
    gui::AnyElement element = gui::div()
                                  .id("wb-trigger")
                                  .h(gui::px(28))
                                  .px(gui::px(10))
                                  .flex()
                                  .items_center()
                                  .rounded(gui::px(6))
                                  .border_1()
                                  .border_color(palette.border)
                                  .text_size(gui::px(12))
                                  .line_height(gui::px(16))
                                  .text_color(palette.text)
                                  .cursor(gui::CursorStyle::PointingHand)
                                  .child(gui::SharedString(label));
    return ui::components::menu::Trigger{.element = std::move(element)}.open(open).into_element();
  };
  // The entries are made when the menu opens.
  auto content = [editor = p.editor](gui::widgets::PopoverClose close, gui::Window&,
                                     gui::App&) -> gui::AnyElement {
    // The close callback is moved on into the menu, which gives the menu the means to dismiss the
    // popover that holds it.
    return on_white_balance_menu(editor, std::move(close)).into_element();
  };
  return gui::div().id("wb-menu").flex().child(gui::widgets::popover("wb")
                                                   .trigger(std::move(trigger))
                                                   .content(std::move(content))
                                                   .rounded(gui::px(8))
                                                   .border(0)
                                                   .p(gui::px(4))
                                                   .bg(p.palette.surface));
}

// --- Tone curve ------------------------------------------------------------------------------

// The curve's colour by channel: a theme colour for all, else the channel's own.
gui::Hsla curve_colour(const PanelContext& p, std::uint8_t channel) {
  // Hues are fractions of a turn: 0 is red, 0.33 about 119 degrees and 0.6 exactly 216 degrees.
  // Channel 0 falls to the default along with any number above 3.
  switch (channel) {
    case 1:
      return gui::hsla(0, 0.75f, 0.55f, 1);
    case 2:
      return gui::hsla(0.33f, 0.6f, 0.45f, 1);
    case 3:
      return gui::hsla(0.6f, 0.75f, 0.55f, 1);
    default:
      return p.palette.text;
  }
}

// Shows one channel at a time: the choice at the top selects it, and the plot takes its points and
// colour from it. The four sliders at the end belong to the curve as a whole and do not change
// with the channel.
std::vector<gui::AnyElement> curve_section(const PanelContext& p, gui::Window& window,
                                           gui::App& app) {
  // Clamped so that the selected segment, the points and the colour all use one valid number; a
  // stored 7 would be treated as 3, the blue channel.
  const std::uint8_t channel = std::min<std::uint8_t>(p.photo.curve_channel, 3);
  std::vector<gui::AnyElement> out;
  out.push_back(choice("curve-channel", p.texts.develop.curve_channels, channel,
                       ui::components::segmented::change_handler(
                           [e = p.editor](std::size_t i, gui::Window& w, gui::App& a) {
                             on_curve_channel_choice(e, i, w, a);
                           }))
                    .into_element());
  const window::ToneCurvePlot plot{
      .points = library::curve_of(p.settings.curve, channel),
      .grid_colour = p.palette.border,
      .curve_colour = curve_colour(p, channel),
      .point_colour = p.palette.border_strong,
  };
  // The column is 320 px with 16 px on each side.
  if (p.pictures.curve) {
    out.push_back(tone_curve_input(p.editor, plot, 288, 180, window, app));
  } else {
    out.push_back(gui::div().id("tone-curve").w(gui::px(288)).h(gui::px(180)));
  }
  out.push_back(panel_small_text(p.palette, p.texts.develop.curve_hint));
  // The temporary vector lives until the loop ends, so its elements can be moved out one by one.
  // The positions 10 to 13 are the tone curve rows of kRows.
  for (gui::AnyElement& r : rows(p, 10, 14)) out.push_back(std::move(r));
  return out;
}

// --- Colour mixer ----------------------------------------------------------------------------

constexpr std::array<float, 8> kBandHues{0, 30, 60, 120, 180, 240, 270, 300};

// Swatches choose a band, and the sliders below edit that band alone. `band` indexes the band
// names and the values without a check, so the caller must pass 0 to 7.
std::vector<gui::AnyElement> mixer_section(const PanelContext& p, std::uint8_t band) {
  auto swatches = gui::div().flex().flex_row().gap(gui::px(8));
  for (std::uint8_t i = 0; i < kBandHues.size(); ++i) {
    // The hue in degrees becomes a fraction of a turn, 30 / 360 = 0.083 for the second swatch. The
    // 2 px border is there for all swatches and merely transparent on those not chosen, so a
    // selection does not change any size.
    swatches = std::move(swatches).child(
        gui::div()
            .id(gui::ElementId("band", i))
            .w(gui::px(22))
            .h(gui::px(22))
            .rounded(gui::px(11))
            .bg(gui::hsla(kBandHues[i] / 360.0f, 1, 0.5f, 1))
            .border(2)
            .border_color(i == band ? p.palette.text : gui::transparent_black())
            .cursor(gui::CursorStyle::PointingHand)
            .tooltip([i](gui::Window&, gui::App& a) { return hsl_band_tooltip(i, a); })
            .on_click([e = p.editor, i](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
              on_hsl_band_click(e, i, w, a);
            }));
  }
  std::vector<gui::AnyElement> out;
  out.push_back(std::move(swatches));
  out.push_back(gui::div()
                    .id("band-name")
                    .text_size(gui::px(13))
                    .line_height(gui::px(18))
                    .text_color(p.palette.text)
                    .child(gui::SharedString(p.texts.develop.bands[band])));
  const settings::Settings& s = p.settings;
  using library::MixerBand;
  // Inside this function the name hides the free function row(). The kind travels as a number, and
  // band_slider uses that number to index its keys and names, so the enumerators must stay in the
  // order hue, saturation, luminance, grey level.
  const auto row = [&](MixerBand kind) {
    out.push_back(band_slider(p.editor, static_cast<std::uint8_t>(kind), band,
                              library::bands_of(s, kind)[band], p.pro_names));
  };
  // In black and white a colour band has one adjustment, its grey level; the three colour
  // adjustments return with the colour treatment.
  if (s.black_white) {
    row(MixerBand::GreyLevel);
  } else {
    row(MixerBand::Hue);
    row(MixerBand::Saturation);
    row(MixerBand::Luminance);
  }
  return out;
}

// --- Colour grading --------------------------------------------------------------------------

std::vector<gui::AnyElement> grading_section(const PanelContext& p, gui::Window& window) {
  // The same kind of clamp as for the curve channel: the control, the wheel and the slider's id
  // all depend on a number from 0 to 3.
  const std::uint8_t range = std::min<std::uint8_t>(p.photo.grading_wheel, 3);
  const settings::Wheel& wheel = library::wheel_of(p.settings.grading, range);
  std::vector<gui::AnyElement> out;
  out.push_back(choice("grading-range", p.texts.develop.grading_ranges, range,
                       ui::components::segmented::change_handler(
                           [e = p.editor](std::size_t i, gui::Window& w, gui::App& a) {
                             on_grading_range_choice(e, i, w, a);
                           }))
                    .into_element());
  // The wheel edits hue and saturation together as one point. Luminance, the third value of the
  // same wheel, has its own slider below.
  out.push_back(gui::div().flex().justify_center().child(
      grading_wheel_input(p.editor, {wheel.hue, wheel.saturation}, 132, window)));
  out.push_back(panel_small_text(p.palette, p.texts.develop.grading_hint));
  const ui::texts::SliderNames& names = p.texts.develop.grading_luminance;
  // The range is part of the id, "grade-lum-2" for range 2, so the sliders of two ranges count as
  // different elements and do not share state kept under an id.
  Slider lum = labelled_slider("grade-lum-" + std::to_string(range), names.plain, names.pro,
                               names.description, p.pro_names);
  lum.value = wheel.luminance;
  lum.min = -100;
  lum.max = 100;
  lum.step = 1;
  lum.on_change =
      ui::components::slider::change_handler([e = p.editor](double v, gui::Window& w, gui::App& a) {
        // The range is not passed on: the listener is given just the editor and the value, so
        // which wheel changes is settled there and not by this closure.
        on_grading_luminance_change(e, static_cast<float>(v), w, a);
      });
  out.push_back(std::move(lum).into_element());
  // Blending and balance, positions 14 and 15, apply to the grading as a whole and so appear under
  // whichever range is chosen.
  for (gui::AnyElement& r : rows(p, 14, 16)) out.push_back(std::move(r));
  return out;
}

// --- Lens and Perspective's first rows ------------------------------------------------------

gui::AnyElement fringes_row(const PanelContext& p) {
  // The state at build time is used for the look, the accessibility flag and the click. The
  // listener receives this shown state, not the wanted one.
  const bool on = p.settings.lens.remove_fringes;
  // The indicator is drawn with plain boxes. Its height adds up: a 12 px knob, 1 px margin above
  // and below, and a 1 px border on both sides make 16. The knob sits at the left and moves to the
  // right end while on.
  return gui::div()
      .id("fringes")
      .h(gui::px(28))
      .flex()
      .flex_row()
      .items_center()
      .justify_between()
      .text_size(gui::px(13))
      .line_height(gui::px(18))
      .text_color(p.palette.text)
      .cursor(gui::CursorStyle::PointingHand)
      .role(gui::Role::Switch)
      .aria_checked(on)
      .tooltip([](gui::Window& w, gui::App& a) { return develop_tooltip(w, a); })
      .on_click([e = p.editor, on](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
        on_remove_fringes_toggle(e, on, w, a);
      })
      .child(gui::SharedString(p.texts.library.remove_fringes))
      // The indicator: a small track, filled with the accent while on.
      .child(gui::div()
                 .id("fringes-indicator")
                 .w(gui::px(28))
                 .h(gui::px(16))
                 .rounded(gui::px(8))
                 .bg(on ? p.palette.accent : p.palette.sunken)
                 .border_1()
                 .border_color(on ? p.palette.accent : p.palette.border)
                 .flex()
                 .items_center()
                 .when(on, [](gui::Div d) { return std::move(d).justify_end(); })
                 .child(gui::div()
                            .w(gui::px(12))
                            .h(gui::px(12))
                            .m(gui::px(1))
                            .rounded(gui::px(6))
                            .bg(on ? p.palette.on_accent : p.palette.thumb)));
}

// Offers the crop panel's levelling from the perspective section, through the same listener and
// with the same two texts.
gui::AnyElement level_button(const PanelContext& p) {
  using ui::components::button::Button;
  const std::string_view text = p.texts.library.level_it;
  return Button{
      .id = "auto-level",
      .label = gui::SharedString(text),
      .tooltip =
          ui::components::tooltip::Tip{.title = gui::SharedString(text),
                                       .description = gui::SharedString(p.texts.develop.level_tip)},
      .on_click = ui::window_action(
          [e = p.editor](gui::Window& w, gui::App& a) { on_auto_level_click(e, w, a); }),
      .full_width = true}
      .into_element();
}

// Rows in `advanced` are passed separately from the basic ones, so the section component can treat
// them differently. Left out, the section has basic rows alone.
gui::AnyElement section(std::string_view id, std::string_view title,
                        std::vector<gui::AnyElement> basic,
                        std::vector<gui::AnyElement> advanced = {}) {
  return ui::components::section::Section{.id = gui::ElementId(std::string(id)),
                                          .title = gui::SharedString(title),
                                          .children = std::move(basic),
                                          .advanced_children = std::move(advanced)}
      .into_element();
}

}  // namespace

// --- public --------------------------------------------------------------------------------

Slider labelled_slider(std::string_view id, std::string_view plain, std::string_view pro,
                       std::string_view description, bool pro_names) {
  // One flag decides both names: the chosen one becomes the label and the tooltip's title, the
  // other is offered as an alias, so a user who knows the other term can still find the control.
  const std::string_view label = pro_names ? pro : plain;
  const std::string_view other = pro_names ? plain : pro;
  ui::components::tooltip::Tip tip{.title = gui::SharedString(label),
                                   .description = gui::SharedString(description)};
  // Where both names are the same word, an alias would just repeat the title, so it is left unset.
  if (label != other) tip.alias = gui::SharedString(other);
  // Value, range and handler are still the component's defaults here; each caller sets what it
  // needs before turning the slider into an element.
  return Slider{.id = gui::ElementId(std::string(id)),
                .label = gui::SharedString(label),
                .tip = std::move(tip)};
}

gui::AnyElement develop_slider(const gui::WeakEntity<Editor>& editor, std::string_view id,
                               const SliderNames& names, double value, const SliderRange& range,
                               SliderSetter setter, bool pro_names) {
  Slider slider = labelled_slider(id, names.plain, names.pro, names.description, pro_names);
  slider.value = value;
  slider.min = range.min;
  slider.max = range.max;
  slider.default_value = range.default_value;
  slider.step = range.step;
  slider.decimals = range.decimals;
  slider.track_style = range.track;
  // Without a setter the slider is still built and shows its value, but it has no handler to
  // report a change.
  if (setter) {
    // The label shown now is the history label of the change.
    slider.on_change = ui::components::slider::change_handler(
        [editor, key = std::string(id), label = slider.label.str(), setter](
            double v, gui::Window& w, gui::App& a) {
          // The handler owns copies of the key and the label, because `id` is only a view and the
          // slider itself is moved away below. The value is narrowed from double to float, the
          // type of the shown values.
          on_develop_slider_change(editor, key, label, library::SliderSetter(setter),
                                   static_cast<float>(v), w, a);
        });
  }
  return std::move(slider).into_element();
}

// Unlike the rows in kRows, the mixer's sliders are addressed by kind and band and go to a
// listener of their own. All of them run from -100 to 100 in whole steps.
gui::AnyElement band_slider(const gui::WeakEntity<Editor>& editor, std::uint8_t kind,
                            std::uint8_t band, double value, bool pro_names) {
  // Static storage lets the handler use the table without capturing it, and keeps the views valid
  // for as long as any handler exists.
  static constexpr std::array<std::string_view, 4> kKeys{"hue", "sat", "lum", "bw"};
  // Both numbers are clamped before their first use, so the table reads and the values captured by
  // the handler agree: kind 9 becomes 3 and band 12 becomes 7.
  kind = std::min<std::uint8_t>(kind, 3);
  band = std::min<std::uint8_t>(band, 7);
  const ui::texts::DevelopTexts& t = ui::texts::texts().develop;
  // Kind and band together form the id, such as "sat-2" for the saturation of the third band,
  // which keeps the ids of different bands apart.
  Slider slider = labelled_slider(std::string(kKeys[kind]) + "-" + std::to_string(band),
                                  t.mixer_kinds[kind].plain, t.mixer_kinds[kind].pro,
                                  t.mixer_description, pro_names);
  slider.value = value;
  slider.min = -100;
  slider.max = 100;
  slider.step = 1;
  slider.on_change = ui::components::slider::change_handler(
      [editor, kind, band](double v, gui::Window& w, gui::App& a) {
        on_mixer_slider_change(editor, kKeys[kind], static_cast<library::MixerBand>(kind), band,
                               static_cast<float>(v), w, a);
      });
  return std::move(slider).into_element();
}

std::pair<float, float> shown_white_balance(const settings::Settings& s) {
  // A named preset takes precedence over the stored numbers, so the two sliders show what the
  // preset stands for. The stored temperature and tint are shown when the white balance has no
  // preset values.
  if (std::optional<std::pair<float, float>> preset =
          library::white_balance_preset(s.white_balance))
    return *preset;
  return {s.temperature, s.tint};
}

void histogram_paint(std::span<const std::uint32_t> red, std::span<const std::uint32_t> green,
                     std::span<const std::uint32_t> blue, gui::Bounds<> b, gui::Window& window) {
  // All three channels are needed: one that is too short stops the whole drawing. 255 bins are
  // enough, since the search for the peak below ends at bin 254.
  if (red.size() < 255 || green.size() < 255 || blue.size() < 255) return;
  // Bins 0 and 255 gather the clipped pixels: they would flatten everything else.
  std::uint32_t largest = 0;
  // One peak is shared by the three channels, so their heights can be compared with each other.
  // Scaling each by its own peak would hide a colour cast.
  for (std::span<const std::uint32_t> channel : {red, green, blue}) {
    const std::size_t end = std::min<std::size_t>(channel.size(), 255);
    for (std::size_t m = 1; m < end; ++m) largest = std::max(largest, channel[m]);
  }
  // With no counts between the end bins the peak is 0, and dividing by it would give infinities or
  // NaN; 1 is used instead.
  const double scale = largest == 0 ? 1.0 : static_cast<double>(largest);
  // The y axis grows downwards, so the baseline is the origin plus the height and larger counts
  // are subtracted from it.
  const float left = b.origin.x, bottom = b.origin.y + b.size.height;
  // Keeps 6 px free at the top: in the 88 px box the tallest peak reaches 82 px.
  const float rise = b.size.height - 6;
  // The fills are partly transparent, so all three shapes remain visible where they overlap.
  const std::array<gui::Hsla, 3> colours{gui::hsla(0, 0.8f, 0.55f, 0.55f),
                                         gui::hsla(0.33f, 0.7f, 0.45f, 0.55f),
                                         gui::hsla(0.6f, 0.8f, 0.55f, 0.55f)};
  const std::array<std::span<const std::uint32_t>, 3> channels{red, green, blue};
  for (std::size_t c = 0; c < 3; ++c) {
    gui::PathBuilder path = gui::PathBuilder::fill();
    std::move(path).move_to({left, bottom});
    // With a peak of 400, a bin of 100 gives sqrt(0.25) = 0.5, half of the rise. The end bins are
    // drawn too although they did not count towards the peak; one with 1600 would give 2 and is
    // held at 1.
    for (std::size_t m = 0; m < channels[c].size(); ++m) {
      // The square root lifts the small counts, so the tails keep their shape.
      const double level = std::min(std::sqrt(channels[c][m] / scale), 1.0);
      // Dividing by 255 puts bin 0 at the left edge and bin 255 at the right. With 255 bins the
      // last point falls just short of the edge.
      std::move(path).line_to({left + static_cast<float>(m) / 255.0f * b.size.width,
                               bottom - static_cast<float>(level) * rise});
    }
    // Going back to the baseline before closing makes a filled area; closing straight from the
    // last point would cut across the shape.
    std::move(path).line_to({left + b.size.width, bottom});
    std::move(path).close();
    // A path that cannot be built is skipped, and the remaining channels are still painted.
    if (gui::Result<gui::Path> built = std::move(path).build())
      window.paint_path(std::move(*built), colours[c]);
  }
}

gui::AnyElement develop_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  return develop_panel(editor, window, cx, PanelPictures{});
}

gui::AnyElement develop_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                              PanelPictures pictures) {
  // The photo is dereferenced right after this, and the header needs the library's catalog. With
  // either one absent, an element with the panel's id and no content is returned.
  if (!editor.state.library || !editor.state.loaded_photo) return gui::div().id("develop-panel");
  const library::LoadedPhoto& photo = *editor.state.loaded_photo;
  // Read once, so the whole panel is built from the same answers about names and advanced mode.
  const Preferences prefs = current_preferences(cx);
  const Settings& settings = photo.settings;
  const PanelContext p{.editor = cx.weak_entity(),
                       .settings = settings,
                       .photo = photo,
                       .pro_names = prefs.pro_names,
                       .texts = ui::texts::texts(),
                       .palette = ui::theme::accent_palette(cx),
                       .pictures = pictures};
  const ui::texts::DevelopTexts& t = p.texts.develop;

  auto panel = gui::div()
                   .id("develop-panel")
                   .flex()
                   .flex_col()
                   .gap(gui::px(12))
                   .py(gui::px(16))
                   .text_color(p.palette.text);
  // The controls outside the sections keep the sections' 16 px side margins.
  auto padded = [](gui::AnyElement e) { return gui::div().px(gui::px(16)).child(std::move(e)); };
  // The two modes exchange one part: the histogram appears in advanced mode and the quick fixes in
  // simple mode, on either side of the button row that both have.
  if (prefs.advanced) panel = std::move(panel).child(padded(histogram_header(p, editor)));
  panel = std::move(panel).child(padded(button_row(p)));
  if (!prefs.advanced) panel = std::move(panel).child(padded(quick_fixes(p)));

  // The light section uses positions 0 to 5, split in two: exposure to shadows as basic rows,
  // whites and blacks as advanced ones.
  std::vector<gui::AnyElement> light = rows(p, 0, 4);
  std::vector<gui::AnyElement> colour;
  // The treatment and the light source come before the sliders. Choosing a light source can change
  // what temperature and tint show, as both go through shown_white_balance.
  colour.push_back(treatment(p));
  colour.push_back(light_source(p));
  for (gui::AnyElement& r : rows(p, 6, 10)) colour.push_back(std::move(r));
  auto sections = gui::div().flex().flex_col();
  sections =
      std::move(sections).child(section("sec-light", t.sec_light, std::move(light), rows(p, 4, 6)));
  sections = std::move(sections).child(section("sec-colour", t.sec_colour, std::move(colour)));
  // These sections exist in advanced mode alone and are built inside the test, so simple mode
  // spends no work on them.
  if (prefs.advanced) {
    sections = std::move(sections).child(
        section("sec-curve", p.texts.library.tone_curve, curve_section(p, window, cx)));
    // The chosen band is read from the editor, not from the photo, unlike the curve channel and
    // the grading wheel.
    sections = std::move(sections).child(section("sec-mixer", p.texts.library.colour_mixer,
                                                 mixer_section(p, shown_hsl_band(editor))));
    sections = std::move(sections).child(
        section("sec-grading", p.texts.library.colour_grading, grading_section(p, window)));
  }
  // Present in both modes: sharpen and noise are basic, the six rows from radius to dehaze are
  // advanced.
  sections = std::move(sections).child(
      section("sec-detail", t.sec_detail, rows(p, 16, 18), rows(p, 18, 24)));
  // Vignette and grain are basic. The five rows at 26 to 30 refine those two and are passed as
  // advanced.
  sections = std::move(sections).child(
      section("sec-effects", t.sec_effects, rows(p, 24, 26), rows(p, 26, 31)));
  if (prefs.advanced) {
    // The switch is put in front of the sliders at 31 to 35, which begin with the purple and green
    // fringe amounts.
    std::vector<gui::AnyElement> lens;
    lens.push_back(fringes_row(p));
    for (gui::AnyElement& r : rows(p, 31, 36)) lens.push_back(std::move(r));
    sections = std::move(sections).child(section("sec-lens", t.sec_lens, std::move(lens)));
    std::vector<gui::AnyElement> transform;
    transform.push_back(level_button(p));
    for (gui::AnyElement& r : rows(p, 36, 43)) transform.push_back(std::move(r));
    sections =
        std::move(sections).child(section("sec-transform", t.sec_transform, std::move(transform)));
    // The last range ends at 50, one past the last row. A row inserted in kRows shifts those after
    // it, so the ranges behind it have to be moved as well, here and in the curve and grading
    // sections.
    sections =
        std::move(sections).child(section("sec-calibration", t.sec_calibration, rows(p, 43, 50)));
  }
  return std::move(panel).child(std::move(sections));
}

}  // namespace photo_app::editor::panels
