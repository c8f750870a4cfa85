// The values of platform services that reach views through App and Window: appearance,
// message prompts and path prompts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gui {

// The system's light or dark look; callers compare the numbers (above 1 is dark).
enum class WindowAppearance : std::uint8_t {
  Light = 0,
  VibrantLight = 1,
  Dark = 2,
  VibrantDark = 3
};

enum class PromptLevel : std::uint8_t { Info, Warning, Critical };

struct PathPromptOptions {
  bool files = true;
  bool directories = false;
  bool multiple = false;
  // The text of the dialog's accept button; empty for the default.
  std::string prompt;
};

// How a path prompt ended.
struct PathPrompt {
  enum class Kind : std::uint8_t {
    Abandoned,  // the dialog went away without an answer (its window closed)
    Failed,     // the dialog could not be shown; `error` says why
    Cancelled,
    Chosen,
  };
  Kind kind = Kind::Cancelled;
  std::vector<std::filesystem::path> paths;  // Chosen only
  std::string error;                         // Failed only
};

}  // namespace gui
