// A one-line text input: its state is an entity (value, selection, input-method composition,
// focus), drawn by text_input(state). Edits by the user emit InputEvent::Change; programmatic
// set_value and clear do not. Ctrl-z is left alone so that it reaches the app's undo.
#pragma once

#include <cstddef>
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

  // Byte offsets into value(); the selection runs between anchor and caret.
  std::size_t caret() const { return caret_; }
  std::size_t selection_start() const { return std::min(anchor_, caret_); }
  std::size_t selection_end() const { return std::max(anchor_, caret_); }
  std::string selected_text() const { return text_.substr(selection_start(), selection_end() - selection_start()); }
  // The input method's uncommitted text, shown at the caret.
  const std::string& marked_text() const { return marked_; }

  // Editing as the keys and the input method drive it; each emits Change when the text changed.
  void replace_selection(std::string_view text, Context<InputState>& cx);
  void set_marked(std::string_view text, Context<InputState>& cx);
  // Handles the editing keys; false for a key it leaves to others.
  bool key_down(const Keystroke& k, Window& window, Context<InputState>& cx);

 private:
  void move_to(std::size_t offset, bool select);
  std::size_t prev_boundary(std::size_t at, bool word) const;
  std::size_t next_boundary(std::size_t at, bool word) const;

  std::string text_;
  std::string placeholder_;
  std::string marked_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  FocusHandle focus_ = FocusHandle::create();
  std::vector<Subscription> subscriptions_;
};

// The element that shows `state` and edits it while focused.
AnyElement text_input(const Entity<InputState>& state, Window& window, App& app);

}  // namespace gui::widgets
