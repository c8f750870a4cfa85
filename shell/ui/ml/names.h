// The local models' names and texts in the current interface language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/core/ml/names.h"
#include "ui/texts/texts.h"

namespace shell::ml {

// The text module's index is cast as it stands, so Language must number the languages in the same
// order; no range check is made here.
inline Language current_language() {
  return static_cast<Language>(ui::texts::current_index());
}
// Calls the two-argument overload from the core with the language read at this moment, so a name
// fetched after a language switch is in the new language, while one fetched earlier stays as it
// was.
inline ModelDisplayName model_display_name(std::string_view id) {
  return model_display_name(id, current_language());
}
inline std::string_view language_name(std::string_view code) {
  return language_name(code, current_language());
}
inline std::optional<std::string_view> translate_model_label(std::string_view id,
                                                             std::string_view templ) {
  return translate_model_label(id, templ, current_language());
}
inline std::string_view download_question(std::string_view id) {
  return download_question(id, current_language());
}
inline std::string format_download_size(std::uint64_t bytes) {
  return format_download_size(bytes, current_language());
}
inline const ModelTexts& model_texts() {
  return model_texts(current_language());
}

}  // namespace shell::ml
