/*
 * Holds both halves of each viewing control: the update that changes the state and the maker of
 * the element that triggers it. An element reads the Editor's state while it is built, to pick its
 * label, fill or value, and keeps only a weak handle for its click. The click goes through
 * with_editor_update to one of the updates. Compare and step updates continue into the library
 * through with_library; play, captions and interval write editor.state themselves and then notify;
 * the navigator passes its press on to the canvas. The next build of the element shows the new
 * state.
 */
#include "app/editor/view_controls.h"

#include <chrono>
#include <string>
#include <utility>

#include "app/editor/access.h"
#include "app/editor/canvas_input.h"
#include "app/editor/menus_chips.h"
#include "app/editor/preview.h"
#include "app/window/canvas_steps.h"
#include "app/window/window_texts.h"
#include "gui/div.h"
#include "gui/widgets/icon.h"
#include "gui/window.h"
#include "library/navigation.h"
#include "ui/components/button.h"
#include "ui/components/slider.h"
#include "ui/components/tooltip.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor {

namespace {

// The slideshow interval slider's range and grid, in seconds.
constexpr double kSlideSecondsMin = 1;
constexpr double kSlideSecondsMax = 20;
// The grid from 1 to 20 in halves has 39 positions (19 / 0.5 + 1), and the single decimal the
// slider shows is enough to tell them apart.
constexpr double kSlideSecondsStep = 0.5;
// Must stay inside the range and on the grid to be a value that dragging can reach: 4 is six steps
// above the minimum of 1.
constexpr double kSlideSecondsDefault = 4;

using Update = void (*)(Editor&, gui::Window&, gui::Context<Editor>&);

// A click that runs `update` as an update of the Editor behind `self`.
ui::ClickHandler run_on_click(gui::WeakEntity<Editor> self, Update update) {
  // Update is a plain function pointer, so free functions and lambdas without captures fit here. A
  // control whose click has to carry a value, such as the step of slide_step_button or the seconds
  // of the slider, builds its own handler instead.
  return ui::click_handler(
      [self = std::move(self), update](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
        with_editor_update(self, a, w, update);
      });
}

// Shared by the zoom and help buttons. The views are copied into owned strings, so the element
// does not depend on how long the caller's text lives.
gui::AnyElement icon_button(std::string_view id, std::string_view icon, std::string_view tip,
                            bool selected, gui::WeakEntity<Editor> self, Update update) {
  return ui::widgets::IconButton{
      .icon = gui::widgets::icon_path(gui::SharedString(std::string(icon))),
      .id = gui::ElementId(gui::SharedString(std::string(id))),
      .tooltip = gui::SharedString(std::string(tip)),
      .on_click = run_on_click(std::move(self), update),
      .selected = selected}
      .into_element();
}

using ui::components::button::ButtonVariant;

// A small text button of the photo toolbar with its tooltip card; `key` is the binding the
// card shows, `icon` an asset path (both may be empty).
gui::AnyElement compare_button(std::string_view id, std::string_view label, std::string_view icon,
                               std::string_view tip, std::string_view key, ButtonVariant variant,
                               gui::WeakEntity<Editor> self, Update update) {
  // Copies the view into an owned string, because the button and its tooltip card can outlast the
  // caller's arguments.
  const auto text = [](std::string_view v) { return gui::SharedString(std::string(v)); };
  ui::components::tooltip::Tip card{.title = text(label), .description = text(tip)};
  // Without a key the card's binding stays unset rather than being set to an empty text;
  // side_by_side_button takes this path.
  if (!key.empty()) card.key_binding = text(key);
  ui::components::button::Button button{
      .id = gui::ElementId(text(id)),
      .label = text(label),
      .variant = variant,
      .size = ui::components::button::ButtonSize::Small,
      .tooltip = std::move(card),
      .on_click = ui::window_action([self = std::move(self), update](gui::Window& w, gui::App& a) {
        with_editor_update(self, a, w, update);
      })};
  // An empty path leaves the button without an icon, as for split and side by side. Setting it
  // only here keeps an empty path from being handed over as if it were an asset.
  if (!icon.empty()) button.icon_path = text(icon);
  return std::move(button).into_element();
}

// `flag` picks which of the photo's presentation switches to read, so the three compare buttons
// share this one test. The left side of the && guards the dereference: with no photo loaded the
// answer is false and each button shows its off variant.
bool presentation_on(const Editor& editor, bool library::LoadedPhoto::*flag) {
  return editor.state.loaded_photo && (*editor.state.loaded_photo).*flag;
}

}  // namespace

// Like the two toggles below, this only supplies the library's state and host; the rules about
// which presentation excludes which stay in the library call. The button learns the outcome by
// reading the photo's flag through presentation_on when it is next built.
void toggle_before_after(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  editor.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
    library::toggle_before_after(s, h);
  });
}

void toggle_split(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  editor.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
    library::toggle_split(s, h);
  });
}

void toggle_side_by_side(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  editor.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
    library::toggle_side_by_side(s, h);
  });
}

void toggle_slideshow_play(Editor& editor, gui::Window&, gui::Context<Editor>& cx) {
  library::EditorState& state = editor.state;
  // Flipped before the test below, so the start time is taken when the slideshow starts and left
  // alone when it stops.
  state.slideshow_playing = !state.slideshow_playing;
  // The periodic tick measures the interval from here: each start waits one whole slide.
  if (state.slideshow_playing) state.slideshow_advanced_at = cx.now();
  // The state was written directly, not through the library host, so this update has to announce
  // the change itself; otherwise the play button could go on showing the old label and icon.
  cx.notify();
}

// Flips the flag as it stands when the update runs, which the pill's click handler relies on.
void toggle_slideshow_captions(Editor& editor, gui::Window&, gui::Context<Editor>& cx) {
  editor.state.slideshow_captions = !editor.state.slideshow_captions;
  cx.notify();
}

void set_slideshow_seconds(Editor& editor, double seconds, gui::Window&, gui::Context<Editor>& cx) {
  // The state keeps a float. Values on the slider's half-second grid, such as 4.5, are exact in a
  // float, so nothing is lost on the way back to the slider. No range check is made here: the
  // limits are those given to the slider. The start time of the current slide is not touched, so a
  // new interval also counts the time that slide has already had.
  editor.state.slideshow_seconds = static_cast<float>(seconds);
  cx.notify();
}

void step_slideshow(Editor& editor, int step, gui::Window& window, gui::Context<Editor>& cx) {
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    // Leaves before the start time is touched, so without a library a press on the step buttons
    // does not lengthen the running interval.
    if (!s.library) return;
    // The library moves its own current photo; the sign of `step` gives the direction.
    s.library->step_current(step);
    // Stepping by hand shows the new photo for a whole interval.
    s.slideshow_advanced_at = h.monotonic_now();
    // Loads whichever photo is current at this point, so it has to come after step_current; the
    // other way round the old photo would be loaded again.
    library::load_current_photo(s, h);
    h.notify();
  });
}

void navigate_from_navigator(Editor& editor, gui::Point<float> position, float navigator_width,
                             float navigator_height, gui::Window&, gui::Context<Editor>& cx) {
  // Both checks are needed and in this order: a photo can be loaded while its preview is still
  // null, and the preview's width and height are read just below.
  if (!editor.state.loaded_photo || !editor.state.loaded_photo->preview) return;
  const library::Preview& preview = *editor.state.loaded_photo->preview;
  // The press alone does not say where on the photo it falls; that takes the size of the navigator
  // picture it was made on and the size of the picture it stands for. The latter is the rendered
  // preview's size, not that of the file on disk.
  const window::NavigatorJump jump{.x = position.x,
                                   .y = position.y,
                                   .picture_width = navigator_width,
                                   .picture_height = navigator_height,
                                   .image_width = preview.width,
                                   .image_height = preview.height};
  // The canvas is updated through its own handle and context, not as a part of the Editor. The
  // jump already holds copies of the sizes, so the canvas update reads nothing from the Editor's
  // state.
  editor.canvas.update(cx, [&](canvas::view::TileCanvas& canvas, window::CanvasContext& ccx) {
    window::canvas_navigator_jump(canvas, jump, ccx);
  });
}

// This button has no on or off look, hence the fixed false and no need for the Editor's state.
// toggle_actual_size takes no window, so a lambda without captures adapts it to the shape of
// Update.
gui::AnyElement zoom_one_button(const Editor&, gui::WeakEntity<Editor> self) {
  return icon_button(
      "zoom-one", "icons/zoom-in.svg", ui::texts::texts().actual_or_fit, false, std::move(self),
      [](Editor& e, gui::Window&, gui::Context<Editor>& cx) { toggle_actual_size(e, cx); });
}

// Uses Primary when on and Secondary when off, while split and side by side use Secondary and
// Ghost, so this button stands out more than its neighbours in both states. A Secondary fill
// therefore means off here but on for the other two. The key text is a single backslash, escaped
// for C++.
gui::AnyElement before_after_button(const Editor& editor, gui::WeakEntity<Editor> self) {
  const ui::texts::Texts& t = ui::texts::texts();
  return compare_button("before-after", t.before_after, "icons/square-split-horizontal.svg",
                        t.toolbar_before_after_tip, "\\",
                        presentation_on(editor, &library::LoadedPhoto::before_after)
                            ? ButtonVariant::Primary
                            : ButtonVariant::Secondary,
                        std::move(self), &toggle_before_after);
}

// The "y" is only the text shown on the tooltip card; no key is bound here, so a changed binding
// has to be changed in this text too.
gui::AnyElement split_button(const Editor& editor, gui::WeakEntity<Editor> self) {
  const ui::texts::Texts& t = ui::texts::texts();
  return compare_button("split", t.split, {}, t.toolbar_split_tip, "y",
                        presentation_on(editor, &library::LoadedPhoto::split)
                            ? ButtonVariant::Secondary
                            : ButtonVariant::Ghost,
                        std::move(self), &toggle_split);
}

// Both the icon and the key are left empty, so the button shows its label alone and its card shows
// no binding.
gui::AnyElement side_by_side_button(const Editor& editor, gui::WeakEntity<Editor> self) {
  const ui::texts::Texts& t = ui::texts::texts();
  return compare_button("side-by-side", t.side_by_side, {}, t.toolbar_side_by_side_tip, {},
                        presentation_on(editor, &library::LoadedPhoto::side_by_side)
                            ? ButtonVariant::Secondary
                            : ButtonVariant::Ghost,
                        std::move(self), &toggle_side_by_side);
}

// Only the sign of `step` decides the looks: -1 gives "slide-prev" with the skip-back icon, and
// anything from 0 up gives "slide-next" with skip-forward. The number itself goes unchanged to
// step_slideshow, so the same maker would serve a larger step.
gui::AnyElement slide_step_button(int step, gui::WeakEntity<Editor> self) {
  const auto& texts = ui::texts::texts();
  const bool back = step < 0;
  return ui::widgets::IconButton{
      .icon = gui::widgets::icon_path(back ? "icons/skip-back.svg" : "icons/skip-forward.svg"),
      .id = gui::ElementId(back ? "slide-prev" : "slide-next"),
      .tooltip = gui::SharedString(std::string(back ? texts.slide_previous : texts.slide_next)),
      .on_click = ui::click_handler(
          [self = std::move(self), step](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
            with_editor_update(self, a, w,
                               [step](Editor& e, gui::Window& win, gui::Context<Editor>& cx) {
                                 step_slideshow(e, step, win, cx);
                               });
          })}
      .into_element();
}

// The label and icon name what a click will do, not what is happening: while the slideshow plays,
// the button reads pause. They are fixed when the element is built, which is why
// toggle_slideshow_play notifies after each flip.
gui::AnyElement slide_play_button(const Editor& editor, gui::WeakEntity<Editor> self) {
  const bool playing = editor.state.slideshow_playing;
  const auto& texts = ui::texts::texts();
  return ui::components::button::Button{
      .id = gui::ElementId("slide-play"),
      .label = gui::SharedString(std::string(playing ? texts.slide_pause : texts.slide_play)),
      .variant = ui::components::button::ButtonVariant::Primary,
      .size = ui::components::button::ButtonSize::Medium,
      .icon = playing ? gui::widgets::IconName::Pause : gui::widgets::IconName::Play,
      .on_click = ui::window_action([self = std::move(self)](gui::Window& w, gui::App& a) {
        with_editor_update(self, a, w, &toggle_slideshow_play);
      })}
      .into_element();
}

gui::AnyElement slide_captions_pill(const Editor& editor, gui::WeakEntity<Editor> self,
                                    gui::App& app) {
  const bool on = editor.state.slideshow_captions;
  // The update flips the Editor's flag rather than setting a value captured here, so a click
  // that arrives after another change still flips what is shown.
  return choice_chip("slide-captions", window::window_texts().show_captions, on, app)
      .on_click([self = std::move(self)](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
        with_editor_update(self, a, w, &toggle_slideshow_captions);
      });
}

// The slider holds no value of its own beyond the one given here. A change goes through
// set_slideshow_seconds into the state, and the notify there leads to a new build that reads the
// value back, so the slider and the running slideshow use the same number.
gui::AnyElement slide_seconds_slider(const Editor& editor, gui::WeakEntity<Editor> self) {
  return ui::components::slider::Slider{
      .id = gui::ElementId("slide-seconds"),
      .label = gui::SharedString(std::string(window::window_texts().each_photo)),
      .unit = gui::SharedString("s"),
      .value = editor.state.slideshow_seconds,
      .min = kSlideSecondsMin,
      .max = kSlideSecondsMax,
      .default_value = kSlideSecondsDefault,
      .step = kSlideSecondsStep,
      .decimals = 1,
      .on_change =
          ui::components::slider::change_handler([self](double value, gui::Window& w, gui::App& a) {
            with_editor_update(self, a, w,
                               [value](Editor& e, gui::Window& win, gui::Context<Editor>& cx) {
                                 set_slideshow_seconds(e, value, win, cx);
                               });
          })}
      .into_element();
}

// Runs the same toggle_help as the overflow menu's entry, and takes its selected look from
// help_open, so the button shows the panel's state whichever of the two was used.
gui::AnyElement help_toggle_button(const Editor& editor, gui::WeakEntity<Editor> self) {
  return icon_button("help", "icons/circle-question-mark.svg", window::window_texts().help,
                     editor.help_open, std::move(self), &toggle_help);
}

}  // namespace photo_app::editor
