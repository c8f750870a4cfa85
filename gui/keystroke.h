// Keystrokes as key bindings write them ("ctrl-shift-s", "enter", "ctrl--") and as key events
// carry them, with the parse errors of bindings and key contexts. Value types only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace gui {

struct Modifiers {
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool platform = false;  // the Super key
  bool function = false;
  // The command modifier of shortcuts; control on Linux.
  bool secondary() const { return control; }
  bool any() const { return control || alt || shift || platform || function; }
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

enum class KeyParseErrorKind {
  EmptyKeystroke,   // nothing to parse, or nothing after the last modifier
  UnknownModifier,  // a piece before a "-" that names no modifier
  UnknownKey,       // neither a key name nor a single character
  InvalidContext,   // a key context or context predicate that does not parse
};

struct KeyParseError {
  KeyParseErrorKind kind = KeyParseErrorKind::EmptyKeystroke;
  std::string input;  // the text (or the piece of it) that failed
  std::string message() const;
};

// A key with its modifiers. Keys are lower-case names: "enter", "escape", "tab", "space",
// "backspace", "delete", "insert", "up", "down", "left", "right", "home", "end", "pageup",
// "pagedown", "f1" to "f24"; any other key is the character it carries ("g", "[", "3").
struct Keystroke {
  Modifiers modifiers;
  std::string key;
  // What the key types, when it types anything (typed events only; bindings have none).
  std::optional<std::string> key_char;

  // Modifier names joined to the key by "-": ctrl (or control, or secondary), alt, shift,
  // super (or platform, cmd), fn. "ctrl--" is ctrl with the minus key. ASCII letters and key
  // names are taken in either case. Fails with EmptyKeystroke, UnknownModifier or UnknownKey.
  static base::Result<Keystroke, KeyParseError> parse(std::string_view text);
  // The binding notation: "ctrl-alt-shift-super-fn-" in that order, then the key.
  std::string unparse() const;
  // The display form: "Ctrl+Shift+S", "Alt+↑", "Esc".
  std::string label() const;
  // Whether this typed keystroke is the one `binding` names. A shifted punctuation key also
  // matches its character without "shift-" ("?" matches a typed shift-?).
  bool matches(const Keystroke& binding) const;

  // Same modifiers and key; what the key types does not count.
  friend bool operator==(const Keystroke& a, const Keystroke& b) {
    return a.modifiers == b.modifiers && a.key == b.key;
  }
};

}  // namespace gui
