// Key bindings: keystroke sequences bound to actions, optionally only inside a key context
// ("Photos", "PhotoWindow && !Input"). Value types; the app holds the keymap, windows match it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "gui/action.h"
#include "gui/keystroke.h"
#include "gui/shared_string.h"

namespace gui {

// The names an element gives its part of the focus path: `key_context("Photos")`, or several
// separated by spaces.
class KeyContext {
 public:
  KeyContext() = default;
  // Fails with InvalidContext for an empty text or a name with characters other than
  // letters, digits, "_" and "-".
  static base::Result<KeyContext, KeyParseError> parse(std::string_view text);
  bool contains(std::string_view name) const;
  const std::vector<SharedString>& names() const { return names_; }

 private:
  std::vector<SharedString> names_;
};

// A predicate over the key contexts on the way from the window to an element: a name holds
// when the innermost context there carries it; "!", "&&", "||" and parentheses combine them.
class ContextPredicate {
 public:
  // Fails with InvalidContext.
  static base::Result<ContextPredicate, KeyParseError> parse(std::string_view text);
  // `contexts` outermost first; the predicate reads the innermost one.
  bool eval(std::span<const KeyContext> contexts) const;
  const std::string& text() const { return text_; }

  struct Node {
    enum class Kind : std::uint8_t { Name, Not, And, Or };
    Kind kind = Kind::Name;
    std::string name;
    std::uint32_t left = 0, right = 0;  // operand nodes
  };

 private:
  bool eval_node(std::uint32_t n, const KeyContext& innermost) const;
  std::vector<Node> nodes_;
  std::uint32_t root_ = 0;
  std::string text_;
};

struct KeyBinding {
  std::vector<Keystroke> keystrokes;
  BoxedAction action;
  std::optional<ContextPredicate> context;

  // Keystrokes separated by white space ("ctrl-k ctrl-s"), each as Keystroke::parse reads
  // it, and an optional context predicate. Fails with the first piece that does not parse.
  static base::Result<KeyBinding, KeyParseError> parse(
      std::string_view keystrokes, BoxedAction action,
      std::optional<std::string_view> context = std::nullopt);
  // "ctrl-k ctrl-s".
  std::string unparse() const;
  // "Ctrl+K Ctrl+S".
  std::string label() const;
};

}  // namespace gui
