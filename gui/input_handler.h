// What an element hands its window for the keyboard: the text side of a focused text field,
// and its key and action listeners.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <utility>

#include "gui/action.h"
#include "gui/events.h"
#include "gui/function.h"
#include "gui/geometry.h"
#include "gui/small_vec.h"

namespace gui {

class App;
class Window;

// The text side of a focused text field: what typing and input methods change. A view
// hands one to the window in paint (`Window::handle_input`) for the focus it tracks.
class InputHandler {
 public:
  virtual ~InputHandler() = default;
  // Typed or committed text: replaces the selection, or the composition when there is one.
  virtual void replace_text(std::string_view text, Window& window, App& app) = 0;
  // The input method's uncommitted composition (empty: none), caret at byte `caret` in it.
  virtual void replace_and_mark_text(std::string_view text, std::optional<std::size_t> caret,
                                     Window& window, App& app) = 0;
  // Window coordinates of the caret.
  virtual std::optional<Bounds<Pixels>> caret_bounds(Window& window, App& app) = 0;
};

// Key and action listeners of one element, as it hands them to the window in prepaint: one
// list, each listener tagged with what it hears, in the order the element added them. A
// control has one or two; a list for each kind was a block and four lists per control per
// frame.
struct DispatchListeners {
  using KeyDownFn = Function<void(const KeyDownEvent&, Window&, App&)>;
  using KeyUpFn = Function<void(const KeyUpEvent&, Window&, App&)>;
  using ActionFn = Function<void(const BoxedAction&, Window&, App&)>;
  enum class Kind : std::uint8_t { KeyDownCapture, KeyDown, KeyUp, ActionCapture, ActionBubble };

  class Listener {
   public:
    // KeyDownCapture or KeyDown.
    Listener(Kind kind, KeyDownFn f) noexcept : kind_(kind), key_down_(std::move(f)) {}
    explicit Listener(KeyUpFn f) noexcept : kind_(Kind::KeyUp), key_up_(std::move(f)) {}
    // `f` for actions of `type` in `phase`.
    Listener(std::type_index type, DispatchPhase phase, ActionFn f) noexcept
        : kind_(phase == DispatchPhase::Capture ? Kind::ActionCapture : Kind::ActionBubble),
          type_(type),
          action_(std::move(f)) {}
    Listener(Listener&& o) noexcept : kind_(o.kind_), type_(o.type_) {
      switch (kind_) {
        case Kind::KeyDownCapture:
        case Kind::KeyDown:
          std::construct_at(&key_down_, std::move(o.key_down_));
          break;
        case Kind::KeyUp:
          std::construct_at(&key_up_, std::move(o.key_up_));
          break;
        case Kind::ActionCapture:
        case Kind::ActionBubble:
          std::construct_at(&action_, std::move(o.action_));
          break;
      }
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    Listener& operator=(Listener&&) = delete;
    ~Listener() {
      switch (kind_) {
        case Kind::KeyDownCapture:
        case Kind::KeyDown:
          std::destroy_at(&key_down_);
          break;
        case Kind::KeyUp:
          std::destroy_at(&key_up_);
          break;
        case Kind::ActionCapture:
        case Kind::ActionBubble:
          std::destroy_at(&action_);
          break;
      }
    }

    Kind kind() const { return kind_; }
    // For a key listener (KeyDownCapture, KeyDown) and a key up listener.
    KeyDownFn& key_down() { return key_down_; }
    KeyUpFn& key_up() { return key_up_; }
    // For an action listener: the action's type and the listener.
    std::type_index action_type() const { return type_; }
    ActionFn& action() { return action_; }

   private:
    Kind kind_;
    std::type_index type_ = typeid(void);
    union {
      KeyDownFn key_down_;
      KeyUpFn key_up_;
      ActionFn action_;
    };
  };

  SmallVec<Listener, 1> list;
  bool empty() const { return list.empty(); }
};

}  // namespace gui
