/*
 * Parses a keystroke's text into modifiers and a canonical key, writes it back as notation or as a
 * display label, and decides whether a typed keystroke meets a binding. Parsing strips modifiers
 * from the front one "-" at a time and hands what remains to canonical_key. The label table and
 * the comparisons in matches rely on the lower-case key names that step produces.
 */
#include "gui/keystroke.h"

#include <array>
#include <cstdint>

namespace gui {

namespace {

constexpr std::array<std::string_view, 15> named_keys = {
    "backspace", "delete",   "down",   "end",   "enter", "escape", "home", "insert",
    "left",      "pagedown", "pageup", "right", "space", "tab",    "up"};

// Changes A to Z only, without the locale, so the bytes of multi-byte characters pass through
// untouched.
std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Length in bytes of the UTF-8 sequence starting `s`, or 0 when it is not one whole
// well-formed character.
std::size_t one_utf8_char(std::string_view s) {
  if (s.empty()) return 0;
  auto b = static_cast<unsigned char>(s[0]);
  std::size_t n = b < 0x80           ? 1
                  : (b >> 5) == 0x6  ? 2
                  : (b >> 4) == 0xe  ? 3
                  : (b >> 3) == 0x1e ? 4
                                     : 0;
  if (n == 0 || s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) return 0;
  }
  // This is the length of the first character only. Callers compare it with the whole size to
  // learn whether the text is one character: for "é" followed by "a" it is 2 while the size is 3.
  return n;
}

bool is_function_key(std::string_view k) {
  if (k.size() < 2 || k.size() > 3 || k[0] != 'f') return false;
  int n = 0;
  for (char c : k.substr(1)) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  // Accepts f1 to f24. The test of k[1] refuses leading zeros such as "f01", which would otherwise
  // be a second spelling of "f1". A lone "f" is too short and is left to be read as a letter.
  return n >= 1 && n <= 24 && k[1] != '0';
}

// The key's canonical name, or nothing when `text` names no key.
std::optional<std::string> canonical_key(std::string_view text) {
  // The space character and the word "space" must give the same key, or a binding written one way
  // would not equal a keystroke written the other.
  if (text == " ") return "space";
  std::string lower = ascii_lower(text);
  for (std::string_view k : named_keys) {
    if (lower == k) return lower;
  }
  if (is_function_key(lower)) return lower;
  std::size_t n = one_utf8_char(text);
  // Longer text that is no known name ends here: "foo" has a first character of one byte but a
  // size of 3.
  if (n == 0 || n != text.size()) return std::nullopt;
  // Control characters are never keys of a binding.
  if (n == 1 && (static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7f))
    return std::nullopt;
  // An ASCII letter is stored in lower case, so "G" and "g" are one key and Shift is told by the
  // modifier alone. Other characters keep the case they were written in.
  return n == 1 ? lower : std::string(text);
}

// Several names set the same flag, and setting a flag twice changes nothing. The name must already
// be in lower case.
bool set_modifier(std::string_view name, Modifiers& m) {
  if (name == "ctrl" || name == "control" || name == "secondary") {
    m.control = true;
  } else if (name == "alt") {
    m.alt = true;
  } else if (name == "shift") {
    m.shift = true;
  } else if (name == "super" || name == "platform" || name == "cmd") {
    m.platform = true;
  } else if (name == "fn") {
    m.function = true;
  } else {
    return false;
  }
  return true;
}

bool is_ascii_letter(std::string_view k) {
  return k.size() == 1 && ((k[0] >= 'a' && k[0] <= 'z') || (k[0] >= 'A' && k[0] <= 'Z'));
}

}  // namespace

std::string KeyParseError::message() const {
  switch (kind) {
    case KeyParseErrorKind::EmptyKeystroke:
      return "empty keystroke in \"" + input + "\"";
    case KeyParseErrorKind::UnknownModifier:
      return "unknown modifier \"" + input + "\"";
    case KeyParseErrorKind::UnknownKey:
      return "unknown key \"" + input + "\"";
    case KeyParseErrorKind::InvalidContext:
      return "invalid key context \"" + input + "\"";
  }
  return "invalid keystroke";
}

base::Result<Keystroke, KeyParseError> Keystroke::parse(std::string_view text) {
  const std::string whole(text);
  if (text.empty()) return base::fail(KeyParseError{KeyParseErrorKind::EmptyKeystroke, whole});
  Keystroke ks;
  std::string_view rest = text;
  for (;;) {
    // For "ctrl--" the first dash is at 4, "ctrl" is taken off and "-" remains, which is the key.
    // "ctrl-" leaves nothing and is an EmptyKeystroke, while "-a" has an empty piece before its
    // dash and is an UnknownModifier.
    std::size_t dash = rest.find('-');
    // A lone "-" (or one after the modifiers) is the minus key.
    if (dash == std::string_view::npos || rest == "-") break;
    std::string_view piece = rest.substr(0, dash);
    if (!set_modifier(ascii_lower(piece), ks.modifiers)) {
      // Carries the piece as it was written, not its lower-case form, so the message shows what
      // the user typed.
      return base::fail(KeyParseError{KeyParseErrorKind::UnknownModifier, std::string(piece)});
    }
    rest = rest.substr(dash + 1);
    if (rest.empty()) return base::fail(KeyParseError{KeyParseErrorKind::EmptyKeystroke, whole});
  }
  auto key = canonical_key(rest);
  if (!key) return base::fail(KeyParseError{KeyParseErrorKind::UnknownKey, std::string(rest)});
  ks.key = std::move(*key);
  return ks;
}

// The order is fixed whatever the source said: "Shift-Control-S" parses and comes back as
// "ctrl-shift-s".
std::string Keystroke::unparse() const {
  std::string out;
  if (modifiers.control) out += "ctrl-";
  if (modifiers.alt) out += "alt-";
  if (modifiers.shift) out += "shift-";
  if (modifiers.platform) out += "super-";
  if (modifiers.function) out += "fn-";
  return out + key;
}

std::string Keystroke::label() const {
  std::string out;
  if (modifiers.control) out += "Ctrl+";
  if (modifiers.alt) out += "Alt+";
  if (modifiers.shift) out += "Shift+";
  if (modifiers.platform) out += "Super+";
  if (modifiers.function) out += "Fn+";
  struct Name {
    std::string_view key, label;
  };
  static constexpr Name names[] = {
      {"up", "\xE2\x86\x91"},     {"down", "\xE2\x86\x93"}, {"left", "\xE2\x86\x90"},
      {"right", "\xE2\x86\x92"},  {"tab", "Tab"},           {"enter", "Enter"},
      {"space", "Space"},         {"escape", "Esc"},        {"delete", "Del"},
      {"backspace", "Backspace"}, {"home", "Home"},         {"end", "End"},
      {"pageup", "PageUp"},       {"pagedown", "PageDown"}, {"insert", "Insert"}};
  for (const Name& n : names) {
    if (key == n.key) return out + std::string(n.label);
  }
  // Keys outside the table are shown in ASCII upper case: "s" gives "S" and "f5" gives "F5", while
  // "é" stays as it is.
  std::string upper = key;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out + upper;
}

// Not symmetric: `this` is the typed side, whose key_char is consulted, and `binding` is the
// written side.
bool Keystroke::matches(const Keystroke& binding) const {
  if (modifiers == binding.modifiers && key == binding.key) return true;
  // Shift chose the character of a punctuation key; a binding names the character alone.
  if (modifiers.shift && !binding.modifiers.shift && !is_ascii_letter(key) &&
      one_utf8_char(key) == key.size() && key_char && *key_char == binding.key) {
    // Shift is dropped before the other modifiers are compared. Typed ctrl-shift-"/" with key_char
    // "?" meets "ctrl-?", but not a plain "?", since control still has to agree. Letters never get
    // here, so typed shift-a does not trigger "a"; nor do named keys, which are longer than one
    // character.
    Modifiers m = modifiers;
    m.shift = false;
    return m == binding.modifiers;
  }
  return false;
}

}  // namespace gui
