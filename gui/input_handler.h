// What an element hands its window for the keyboard: the text side of a focused text field,
// and its key and action listeners.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <typeindex>
#include <vector>

#include "gui/action.h"
#include "gui/detail/block_pool.h"
#include "gui/events.h"
#include "gui/function.h"
#include "gui/geometry.h"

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

// Key and action listeners of one element, as it hands them to the window in prepaint.
struct DispatchListeners {
  using KeyDownFn = Function<void(const KeyDownEvent&, Window&, App&)>;
  using KeyUpFn = Function<void(const KeyUpEvent&, Window&, App&)>;
  using ActionFn = Function<void(const BoxedAction&, Window&, App&)>;
  struct ActionListener {
    std::type_index type;
    DispatchPhase phase;
    ActionFn fn;
  };
  // Made anew by every element with key listeners in every frame: pooled.
  template <class T>
  using List = std::vector<T, detail::PoolAllocator<T>>;
  List<KeyDownFn> key_down_capture;
  List<KeyDownFn> key_down;
  List<KeyUpFn> key_up;
  List<ActionListener> actions;
  bool empty() const {
    return key_down_capture.empty() && key_down.empty() && key_up.empty() && actions.empty();
  }
};

}  // namespace gui
