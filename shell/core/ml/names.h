// How the local models, their languages, the download question and download sizes are named to
// the user, in each of the seven interface languages. Every operation takes the language index
// (0 en, 1 de, 2 fr, 3 es, 4 hu, 5 sk, 6 ro; larger values count modulo 7): the UI side passes
// the current one. Owns the process-wide list of built translation labels (behind a mutex), so
// that a returned view lives until the process ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell::ml {

using Language = std::uint8_t;

struct ModelDisplayName {
  std::string_view name;
  std::string_view description;
  bool operator==(const ModelDisplayName&) const = default;
};

// The name and one-sentence description of a model: "people", "subject", "assistant",
// "speech-base", "speech-small" and "speech-best" have their own; a translation id names its
// two languages; every other id is the picture model runtime.
ModelDisplayName model_display_name(std::string_view id, Language language);

// The name of the language with the two-letter code "hu", "ro", "de", "fr" or "es"; every
// other text names English.
std::string_view language_name(std::string_view code, Language language);

// For "translate-<from>-<to>" (the target may hold further "-"), `templ` with {from} and {to}
// filled by the two language names; none for any other id. Each distinct label is built once
// per process and kept, so equal labels are one text.
std::optional<std::string_view> translate_model_label(std::string_view id, std::string_view templ,
                                                      Language language);

// The title of the question that asks to download the model.
std::string_view download_question(std::string_view id, Language language);

// "1 MB" up to "1000 MB" (whole megabytes, at least 1), then "1.0 GB" with one decimal (a
// decimal comma outside English); French writes "Mo" and "Go".
std::string format_download_size(std::uint64_t bytes, Language language);

// The other texts of the local models, in one language.
struct ModelTexts {
  std::string_view ready_toast;   // {name}
  std::string_view failed_toast;  // {reason}
  std::string_view damaged_file_toast;
  std::string_view question_detail;  // {size}
  std::string_view damaged_model_notice;
};
const ModelTexts& model_texts(Language language);

}  // namespace shell::ml
