/*
 * Holds the language index that lookups share and the tables of record addresses it selects from.
 * A language arrives as a code or as a list of system names, is turned into an index, and takes
 * effect once set_current_language stores it. Detecting a language only returns an index and
 * leaves the current one as it was.
 */
#include "ui/texts/texts.h"

#include <algorithm>

#include "base/utf8.h"
#include "platform/appearance.h"
#include "ui/texts/lang/languages.h"

namespace ui::texts {

Language CURRENT_LANGUAGE = 0;

// In this table and those below, an entry's position is its language, so the order must match
// LANGUAGE_CODES. Swapping two entries would show one language under the other's code.
const std::array<const Texts*, kLanguageCount> TEXTS{
    &lang::texts_en, &lang::texts_de, &lang::texts_fr, &lang::texts_es,
    &lang::texts_hu, &lang::texts_sk, &lang::texts_ro};
const std::array<const HomeTexts*, kLanguageCount> HOME_TEXTS{
    &lang::home_en, &lang::home_de, &lang::home_fr, &lang::home_es,
    &lang::home_hu, &lang::home_sk, &lang::home_ro};
const std::array<const AiConnectTexts*, kLanguageCount> AI_CONNECT_TEXTS{
    &lang::ai_connect_en, &lang::ai_connect_de, &lang::ai_connect_fr, &lang::ai_connect_es,
    &lang::ai_connect_hu, &lang::ai_connect_sk, &lang::ai_connect_ro};
const std::array<const ShellTexts*, kLanguageCount> SHELL_TEXTS{
    &lang::shell_en, &lang::shell_de, &lang::shell_fr, &lang::shell_es,
    &lang::shell_hu, &lang::shell_sk, &lang::shell_ro};
const std::array<const UiTexts*, kLanguageCount> UI_TEXTS{&lang::ui_en, &lang::ui_de, &lang::ui_fr,
                                                          &lang::ui_es, &lang::ui_hu, &lang::ui_sk,
                                                          &lang::ui_ro};
const std::array<const ComponentTexts*, kLanguageCount> COMPONENT_TEXTS{
    &lang::components_en, &lang::components_de, &lang::components_fr, &lang::components_es,
    &lang::components_hu, &lang::components_sk, &lang::components_ro};

void set_current_language(Language language) {
  // The explicit template argument gives both operands one type, as kLanguageCount is a
  // std::size_t. A value of 9 is stored as 6.
  CURRENT_LANGUAGE = std::min<Language>(language, kLanguageCount - 1);
}

std::optional<Language> language_from_code(std::string_view code) {
  auto it = std::find(LANGUAGE_CODES.begin(), LANGUAGE_CODES.end(), code);
  if (it == LANGUAGE_CODES.end()) return std::nullopt;
  // The position found is the language itself: "fr" is third, which gives 2.
  return static_cast<Language>(it - LANGUAGE_CODES.begin());
}

std::string plural(const Plural& forms, std::uint32_t count) {
  // The modulo keeps the index inside the table even if the global was written directly: 7 would
  // read entry 0.
  return base::plural(forms, count, LANGUAGE_ORDER[CURRENT_LANGUAGE % kLanguageCount]);
}

namespace {

bool is_valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const base::Utf8Char c = base::decode_utf8_at(s, i);
    // A malformed sequence reads as U+FFFD of one byte; a real U+FFFD takes three.
    if (c.c == base::kReplacementCharacter && c.length == 1) return false;
    i += c.length;
  }
  return true;
}

}  // namespace

Language language_from_names(std::span<const std::string> names) {
  for (const std::string& name : names) {
    if (name.empty() || !is_valid_utf8(name)) continue;
    // Without a separator find_first_of returns npos and substr keeps the whole name, so "de"
    // works like "de-AT".
    std::string part = name.substr(0, name.find_first_of("-_.@"));
    if (part.size() != 2) continue;
    for (char& c : part) {
      // Only ASCII capitals change, whatever the C locale: "DE" becomes "de".
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // An unsupported language does not end the search: "it-IT", "fr-CH" gives 2.
    if (auto language = language_from_code(part)) return *language;
  }
  return 0;
}

Language detect_system_language() {
  return language_from_names(platform::preferred_languages());
}

}  // namespace ui::texts
