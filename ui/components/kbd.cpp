#include "ui/components/kbd.h"

#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <vector>

#include "gui/div.h"
#include "ui/component.h"
#include "ui/theme/palette.h"

namespace ui::components::kbd {
namespace {

// Full Unicode upper case ("ß" becomes "SS"); the text itself when ICU refuses it.
std::string upper_case(std::string_view text) {
  if (text.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t units = 0;
  u_strFromUTF8WithSub(nullptr, 0, &units, text.data(), static_cast<std::int32_t>(text.size()),
                       0xFFFD, nullptr, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string(text);
  std::vector<UChar> source(static_cast<std::size_t>(units) + 1);
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(source.data(), units + 1, nullptr, text.data(),
                       static_cast<std::int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return std::string(text);
  // Upper-casing grows a text by at most three times (ΐ becomes three letters).
  std::vector<UChar> upper(static_cast<std::size_t>(units) * 3 + 1);
  status = U_ZERO_ERROR;
  const std::int32_t n = u_strToUpper(upper.data(), static_cast<std::int32_t>(upper.size()),
                                      source.data(), units, "", &status);
  if (U_FAILURE(status)) return std::string(text);
  std::int32_t bytes = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &bytes, upper.data(), n, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string(text);
  std::string out(static_cast<std::size_t>(bytes), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), bytes, nullptr, upper.data(), n, &status);
  if (U_FAILURE(status)) return std::string(text);
  return out;
}

std::string key_label(std::string_view key) {
  struct Name {
    std::string_view key, label;
  };
  static constexpr Name kNames[] = {
      {"up", "\u2191"},  {"down", "\u2193"},         {"left", "\u2190"}, {"right", "\u2192"},
      {"tab", "Tab"},    {"enter", "Enter"},         {"space", "Space"}, {"escape", "Esc"},
      {"delete", "Del"}, {"backspace", "Backspace"},
  };
  for (const Name& n : kNames) {
    if (n.key == key) return std::string(n.label);
  }
  return upper_case(key);
}

}  // namespace

std::string keystroke_label(std::string_view binding) {
  std::string_view key;
  std::string_view modifiers;
  if (binding.size() >= 2 && binding.ends_with("--")) {
    key = "-";
    modifiers = binding.substr(0, binding.size() - 2);
  } else if (binding == "-") {
    key = "-";
  } else if (std::size_t dash = binding.rfind('-'); dash != std::string_view::npos) {
    key = binding.substr(dash + 1);
    modifiers = binding.substr(0, dash);
  } else {
    key = binding;
  }

  bool ctrl = false, alt = false, shift = false, win = false;
  while (!modifiers.empty()) {
    const std::size_t dash = modifiers.find('-');
    const std::string_view piece = modifiers.substr(0, dash);
    if (piece == "ctrl" || piece == "secondary") {
      ctrl = true;
    } else if (piece == "alt") {
      alt = true;
    } else if (piece == "shift") {
      shift = true;
    } else if (piece == "cmd") {
      win = true;
    }
    if (dash == std::string_view::npos) break;
    modifiers.remove_prefix(dash + 1);
  }

  std::string label;
  for (auto [on, name] : {std::pair{ctrl, "Ctrl+"}, std::pair{alt, "Alt+"},
                          std::pair{shift, "Shift+"}, std::pair{win, "Win+"}}) {
    if (on) label += name;
  }
  label += key_label(key);
  return label;
}

gui::AnyElement Kbd::into_element() && {
  return rendered_div(std::move(*this));
}

gui::Div Kbd::render(gui::Window&, gui::App& app) && {
  const theme::AccentPalette& palette = theme::accent_palette(app);
  // Made in place and styled through itself: the div is returned without a move.
  gui::Div chip = gui::div();
  std::move(chip)
      .flex()
      .flex_row()
      .items_center()
      .flex_shrink_0()
      .h(gui::px(18))
      .px(gui::px(5))
      .rounded(gui::px(4))
      .bg(palette.well)
      .text_size(gui::px(12))
      .line_height(gui::px(18))
      .font_weight(500)
      .text_color(palette.text_muted)
      .child(std::move(label));
  return chip;
}

}  // namespace ui::components::kbd
