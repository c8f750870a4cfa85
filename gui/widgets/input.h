// A one-line text input: its state is an entity (value, selection, input-method composition,
// focus, horizontal scroll), drawn by text_input(state). Edits by the user emit
// InputEvent::Change; programmatic set_value and clear do not. The editing keys are bindings
// of the "Input" key context (see bindings.h); ctrl-z is not one of them, so that it reaches
// the app's undo. The mouse places the caret, drags a selection and selects a word on a
// double press; the text scrolls so that the caret stays in view.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/app.h"
#include "gui/element.h"
#include "gui/focus.h"
#include "gui/subscription.h"
#include "gui/window.h"

namespace gui::widgets {

struct InputEvent {
  enum class Kind : unsigned char { Change, PressEnter, Focus, Blur };
  Kind kind = Kind::Change;
  // PressEnter: ctrl was held (the secondary enter), shift was held.
  bool secondary = false;
  bool shift = false;
};

class InputState {
 public:
  static Entity<InputState> create(Window& window, App& app);

  InputState& placeholder(std::string text) {
    placeholder_ = std::move(text);
    return *this;
  }
  const std::string& placeholder_text() const { return placeholder_; }
  const std::string& value() const { return text_; }
  // Replaces the text; the caret goes to its end and the composition is dropped.
  void set_value(std::string text, Context<InputState>& cx);
  // Empties text, selection and composition; caret at 0.
  void clear(Context<InputState>& cx);
  const FocusHandle& focus_handle() const { return focus_; }
  // The field's element id, its own for each input ("input[12]").
  const ElementId& element_id() const { return id_; }

  // Byte offsets into value(); the selection runs between anchor and caret.
  std::size_t caret() const { return caret_; }
  std::size_t selection_start() const { return std::min(anchor_, caret_); }
  std::size_t selection_end() const { return std::max(anchor_, caret_); }
  std::string selected_text() const {
    return text_.substr(selection_start(), selection_end() - selection_start());
  }
  // The input method's uncommitted text, shown at the caret.
  const std::string& marked_text() const { return marked_; }
  // How far the text is scrolled to the left, in pixels.
  Pixels scroll_offset() const { return view_->scroll; }

  // Editing as the keys and the input method drive it; each emits Change when the text changed.
  void replace_selection(std::string_view text, Context<InputState>& cx);
  void set_marked(std::string_view text, Context<InputState>& cx);

  enum class Motion : unsigned char { CharLeft, CharRight, WordLeft, WordRight, Home, End };
  // Moves the caret (extending the selection when `select`). A plain left or right with a
  // selection goes to its start or end.
  void move(Motion motion, bool select, Context<InputState>& cx);
  // Deletes the selection, else from the caret to where `motion` leads.
  void erase(Motion motion, Context<InputState>& cx);
  void select_all(Context<InputState>& cx);
  void copy(App& app) const;
  void cut(Context<InputState>& cx);
  void paste(Context<InputState>& cx);
  void press_enter(bool secondary, bool shift, Context<InputState>& cx);

  // The mouse, at `x` pixels from the start of the text: a press places the caret (shift:
  // extends the selection; a double press selects the word there), a drag extends it.
  void press_at(Pixels x, int click_count, bool shift, Context<InputState>& cx);
  void drag_to(Pixels x, Context<InputState>& cx);
  void release() { selecting_ = false; }
  bool is_selecting() const { return selecting_; }
  // The byte offset of the character boundary nearest to `x`, and the x of an offset.
  std::size_t offset_at(Pixels x, App& app) const;
  Pixels x_of(std::size_t offset, App& app) const;

  // Where the field lies and how it is scrolled, as the last frame left it.
  struct View {
    Bounds<Pixels> area;  // the text's box, window coordinates
    Pixels scroll = 0;
    Pixels caret_x = 0;     // from the start of the text, composition included
    Pixels text_size = 14;  // the size the field draws its text at, for offsets and pixels
  };
  const std::shared_ptr<View>& view() const { return view_; }

 private:
  void move_to(std::size_t offset, bool select);
  std::size_t prev_boundary(std::size_t at, bool word) const;
  std::size_t next_boundary(std::size_t at, bool word) const;
  std::size_t target(Motion motion) const;

  std::string text_;
  std::string placeholder_;
  std::string marked_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  bool selecting_ = false;
  FocusHandle focus_ = FocusHandle::create();
  ElementId id_{"input", focus_.id().value};
  std::shared_ptr<View> view_ = std::make_shared<View>();
  std::vector<Subscription> subscriptions_;
};

// How text_input draws. By default a field of its own: 28 px high, a border (the focus ring
// while focused), a background, padding and the theme's text colour. `bare`: the text, its
// selection and the caret only, filling the host's box and in the host's text colour, for a
// host that draws the field around it (its border, background and placeholder).
struct InputLook {
  bool bare = false;
  Pixels text_size = 14;
};

// The element that shows `state` and edits it while focused.
AnyElement text_input(const Entity<InputState>& state, Window& window, App& app,
                      InputLook look = {});

}  // namespace gui::widgets
