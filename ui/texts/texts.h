// The interface texts in seven languages: the current language, the per-language records and
// their tables, lookup, plural choice in the current language, and the system's language.
// Texts are static for the whole run; a lookup never allocates or copies one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/text.h"
#include "library/texts.h"

namespace ui::texts {

// 0 English, 1 German, 2 French, 3 Spanish, 4 Hungarian, 5 Slovak, 6 Romanian.
using Language = std::uint8_t;
inline constexpr std::size_t kLanguageCount = 7;

// The language every lookup uses; 0 at start, never above 6. Written by the shell only (at
// start-up and when the preferences change), read at every render; UI thread only.
extern Language CURRENT_LANGUAGE;
// Maps the current language to the index of every per-language table.
inline constexpr std::array<std::uint8_t, kLanguageCount> LANGUAGE_ORDER{0, 1, 2, 3, 4, 5, 6};
// The two-letter codes, in language order.
inline constexpr std::array<std::string_view, kLanguageCount> LANGUAGE_CODES{"en", "de", "fr", "es",
                                                                             "hu", "sk", "ro"};

// Sets CURRENT_LANGUAGE to the smaller of `language` and 6.
void set_current_language(Language language);
// The language whose code is `code` ("de"), if one is.
std::optional<Language> language_from_code(std::string_view code);

using base::fill_placeholders;
using base::Plural;
// The form of `forms` that `count` takes in the current language, "{n}" filled with it.
std::string plural(const Plural& forms, std::uint32_t count);

// The small kit-wide texts of dialogs and the menu strip.
struct UiTexts {
  std::string_view ok;
  std::string_view cancel;
  std::string_view close;
  std::string_view menu;
};

// The shell's texts; each issue that shows one adds its field here, in all seven languages.
struct ShellTexts {
  const UiTexts& ui;
};

// The application's texts; each issue that shows one adds its field here, in all seven
// languages.
struct Texts {
  const ShellTexts& shell;
  // The texts of library operations; the library's host hands this part to the library.
  const photo_app::library::Texts& library;
};

// The texts of the kit's own components (tour bubble, tooltip, toast, slider, section,
// overflow row, guide checklist).
struct ComponentTexts {
  std::string_view step_counter;  // "{current}", "{total}"
  std::string_view next;
  std::string_view back;
  std::string_view done;
  std::string_view skip_tour;
  std::string_view also_called;  // "{name}"
  std::string_view undo;
  std::string_view dismiss;
  std::string_view reset;
  std::string_view close_guide;
  std::string_view typed_value_hint;
  std::string_view more;
};

// One static record per language, in language order.
extern const std::array<const Texts*, kLanguageCount> TEXTS;
extern const std::array<const ShellTexts*, kLanguageCount> SHELL_TEXTS;
extern const std::array<const UiTexts*, kLanguageCount> UI_TEXTS;
extern const std::array<const ComponentTexts*, kLanguageCount> COMPONENT_TEXTS;

// The current language's index into the tables.
inline std::size_t current_index() {
  return LANGUAGE_ORDER[CURRENT_LANGUAGE % kLanguageCount];
}
// The current language's records.
inline const Texts& texts() {
  return *TEXTS[current_index()];
}
inline const ComponentTexts& component_texts() {
  return *COMPONENT_TEXTS[current_index()];
}

// The first of `names` (language tags in order of preference, "de-AT", "zh_CN.UTF-8") whose
// part before "-", "_", "." or "@" is, in small letters, one of the seven codes; English when
// none is. Names that are empty or not valid UTF-8 are skipped.
Language language_from_names(std::span<const std::string> names);
// language_from_names of the system's preferred interface languages.
Language detect_system_language();

}  // namespace ui::texts
