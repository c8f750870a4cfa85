/*
 * Each setter packs what a control passes into a small lambda and hands it to edit_loaded_photo
 * with a label and a merge key. The lambdas find their target through the reference-returning
 * selectors curve_of, wheel_of and bands_of, so an assignment lands directly in the record they
 * are given. Which curve channel or grading wheel is meant comes from the loaded photo, not from
 * the caller.
 */
#include "library/panel_edits.h"

#include <algorithm>
#include <string>

#include "base/text.h"
#include "library/edits.h"

namespace photo_app::library {

// The result refers into the curve passed in, so assigning to it changes that curve. The const
// overload casts const away to call this function, so nothing may be written here.
settings::PointList& curve_of(settings::ToneCurve& curve, std::uint8_t channel) {
  switch (channel) {
    case 1:
      return curve.red;
    case 2:
      return curve.green;
    case 3:
      return curve.blue;
    default:
      return curve.rgb;
  }
}

settings::Wheel& wheel_of(settings::Grading& grading, std::uint8_t wheel) {
  switch (wheel) {
    case 0:
      return grading.shadows;
    case 1:
      return grading.midtones;
    case 2:
      return grading.highlights;
    default:
      return grading.global;
  }
}

// The last arm catches GreyLevel and any number outside the enumeration alike.
settings::Bands& bands_of(settings::Settings& s, MixerBand band) {
  return band == MixerBand::Hue          ? s.hsl.hue
         : band == MixerBand::Saturation ? s.hsl.saturation
         : band == MixerBand::Luminance  ? s.hsl.luminance
                                         : s.bw_mix;
}

std::optional<LocalSlider> local_slider(std::string_view id) {
  // The match is exact, prefix included: "l-tint" is found, "tint" is not.
  const auto found = std::find_if(kLocalSliders.begin(), kLocalSliders.end(),
                                  [id](const LocalSlider& s) { return s.id == id; });
  if (found == kLocalSliders.end()) return std::nullopt;
  return *found;
}

void set_mixer_value(EditorState& editor, LibraryHost& host, std::string_view merge_key,
                     MixerBand band, std::uint8_t colour, float value) {
  // Must come before the lambda indexes the bands. The type is unsigned, so the upper bound is the
  // only check needed, and a colour out of range starts no edit at all.
  if (colour >= settings::band_count) return;
  edit_loaded_photo(editor, host, std::string(host.texts().colour_mixer), merge_key,
                    [band, colour, value](catalog::PhotoEdits& e) {
                      bands_of(e.settings, band)[colour] = value;
                    });
}

void set_curve_points(EditorState& editor, LibraryHost& host, const settings::PointList& points) {
  if (!editor.loaded_photo) return;
  // Read once and captured by value, so the lambda does not depend on the loaded photo.
  const std::uint8_t channel = editor.loaded_photo->curve_channel;
  // The points are captured by reference: the lambda is valid only while the caller's list lives.
  edit_loaded_photo(
      editor, host, std::string(host.texts().tone_curve), "curve",
      [channel, &points](catalog::PhotoEdits& e) { curve_of(e.settings.curve, channel) = points; });
}

void set_grading_wheel(EditorState& editor, LibraryHost& host, float hue, float saturation) {
  if (!editor.loaded_photo) return;
  const std::uint8_t wheel = editor.loaded_photo->grading_wheel;
  edit_loaded_photo(editor, host, std::string(host.texts().colour_grading), "grading",
                    [wheel, hue, saturation](catalog::PhotoEdits& e) {
                      // The wheel's luminance keeps its value; set_grading_luminance writes it
                      // under a key of its own, so the two drags do not merge into one undo step.
                      settings::Wheel& w = wheel_of(e.settings.grading, wheel);
                      w.hue = hue;
                      w.saturation = saturation;
                    });
}

void set_grading_luminance(EditorState& editor, LibraryHost& host, float value) {
  if (!editor.loaded_photo) return;
  const std::uint8_t wheel = editor.loaded_photo->grading_wheel;
  edit_loaded_photo(editor, host, std::string(host.texts().colour_grading), "grading-lum",
                    [wheel, value](catalog::PhotoEdits& e) {
                      wheel_of(e.settings.grading, wheel).luminance = value;
                    });
}

void set_mask_adjustment(EditorState& editor, LibraryHost& host, std::uint32_t mask,
                         const LocalSlider& slider, float value) {
  edit_loaded_photo(editor, host, std::string(host.texts().mask), slider.id,
                    [mask, field = slider.field, value](catalog::PhotoEdits& e) {
                      auto& masks = e.settings.masks;
                      // Found by id rather than by position, so a change in the order of the masks
                      // does not redirect the slider.
                      const auto found =
                          std::find_if(masks.begin(), masks.end(),
                                       [mask](const settings::Mask& m) { return m.id == mask; });
                      // The arrow binds before the member pointer: this sets the chosen field of
                      // the mask's adjust part.
                      if (found != masks.end()) found->adjust.*field = value;
                    });
}

void restore_history_step(EditorState& editor, LibraryHost& host,
                          const catalog::HistoryEntry& step) {
  if (!editor.library || !editor.loaded_photo) return;
  // The step's settings are cloned, which leaves the history entry as it was for a later click.
  edit_loaded_photo(
      editor, host, base::fill_placeholders(host.texts().back_to, {{"step", step.label}}),
      "history",
      [&step](catalog::PhotoEdits& e) { e.settings = settings::clone_settings(step.settings); });
}

void restore_snapshot(EditorState& editor, LibraryHost& host, const catalog::Snapshot& snapshot) {
  if (!editor.library || !editor.loaded_photo) return;
  edit_loaded_photo(editor, host,
                    base::fill_placeholders(host.texts().version_name, {{"name", snapshot.name}}),
                    "snapshot", [&snapshot](catalog::PhotoEdits& e) {
                      e.settings = settings::clone_settings(snapshot.settings);
                    });
}

}  // namespace photo_app::library
