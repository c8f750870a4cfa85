// The photo view's controls that change how the photo is shown, never the photo: actual
// size, the three compare presentations, the navigator, the slideshow's play button, caption
// switch and interval slider, and the makers of their elements for the toolbars that place
// them. Updates run as Editor updates on the UI thread.
#pragma once

#include "app/editor/editor.h"
#include "gui/element.h"
#include "gui/geometry.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// The three compare presentations (library::toggle_before_after, toggle_split and
// toggle_side_by_side): one on or off, the other two off, while a photo is loaded; the
// guide's "compare" step is reported by before/after and side by side, photo or not.
void toggle_before_after(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);
void toggle_split(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);
void toggle_side_by_side(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

// Plays or stops the slideshow; each start counts the interval from now.
void toggle_slideshow_play(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

// The caption switch: flips whether the slideshow shows each photo's title and caption.
void toggle_slideshow_captions(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

// The interval slider's value, in seconds, taken as it comes.
void set_slideshow_seconds(Editor& editor, double seconds, gui::Window& window,
                           gui::Context<Editor>& cx);

// "slide-prev" (-1) and "slide-next" (+1): with a library open the current photo moves by
// `step` in the list (clamped at its ends; it becomes the only selected photo), the interval
// restarts and the new current photo is loaded. Nothing happens without a library.
void step_slideshow(Editor& editor, int step, gui::Window& window, gui::Context<Editor>& cx);

// A press on the navigator at `position` (window pixels) with the navigator picture's size:
// centres the view on that point of the photo (clamped to the picture) and stops any view
// animation. Nothing before the loaded photo has a rendered picture.
void navigate_from_navigator(Editor& editor, gui::Point<float> position, float navigator_width,
                             float navigator_height, gui::Window& window, gui::Context<Editor>& cx);

// The controls' elements, each wired to its update through a weak handle of the Editor:
// "zoom-one", "before-after", "split", "side-by-side" (the photo toolbar: small text buttons
// whose fill shows whether their presentation is on), "slide-prev", "slide-play", "slide-next",
// the caption pill "slide-captions" and "slide-seconds" (the slideshow bar), and the window's
// "help".
gui::AnyElement zoom_one_button(const Editor& editor, gui::WeakEntity<Editor> self);
gui::AnyElement before_after_button(const Editor& editor, gui::WeakEntity<Editor> self);
gui::AnyElement split_button(const Editor& editor, gui::WeakEntity<Editor> self);
gui::AnyElement side_by_side_button(const Editor& editor, gui::WeakEntity<Editor> self);
gui::AnyElement slide_step_button(int step, gui::WeakEntity<Editor> self);
gui::AnyElement slide_play_button(const Editor& editor, gui::WeakEntity<Editor> self);
gui::AnyElement slide_captions_pill(const Editor& editor, gui::WeakEntity<Editor> self,
                                    gui::App& app);
gui::AnyElement slide_seconds_slider(const Editor& editor, gui::WeakEntity<Editor> self);
gui::AnyElement help_toggle_button(const Editor& editor, gui::WeakEntity<Editor> self);

}  // namespace photo_app::editor
