// The fixed table of the ten assistant tools, in the order assistants are shown them. Static
// data shared by every thread without locks; nothing adds, removes or reorders tools.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/json/value.h"

namespace photo_app::ai {

// What a call of a tool may change. Code 2 does not occur.
enum class ToolKind : std::uint8_t {
  ReadOnly = 0,  // reads the library or the window (select_photos too)
  Change = 1,    // changes photos, as one undo step
  Export = 3,    // writes new files outside the library
};

struct Tool {
  std::string_view name;          // protocol name: lower-case ASCII letters and underscores
  std::string_view title;         // short title for people
  std::string_view description;   // what the tool does, written for the assistant
  base::json::Value (*schema)();  // builds a new JSON Schema of the tool's arguments
  ToolKind kind;
};

// The ten tools in table order. Allocates nothing.
std::span<const Tool> tool_list() noexcept;

// The tool whose name has exactly these bytes (no case folding, trimming or normalising), or
// nullptr. A linear search in table order that allocates nothing.
const Tool* find_tool(std::string_view name) noexcept;

}  // namespace photo_app::ai
