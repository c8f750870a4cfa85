// The strict reader of settings text: the document settings_to_json writes, read in one pass
// straight into a `Settings` value. It returns the whole value or fails; it never clamps
// (sanitize the result) and keeps top-level members it does not know in `unread`.
#pragma once

#include <string_view>

#include "base/json/reader.h"
#include "base/json/value.h"
#include "base/result.h"
#include "settings/settings.h"

namespace settings {

// Reads one JSON object (strict JSON, nesting at most 127 levels, only whitespace after it).
// Member names match exactly after unescaping; an absent member takes its default; a known
// member given twice, null or a wrong kind of value fails. Every record below the top level
// may also be an array of its fields in member order. Unknown members inside records are
// skipped (at any depth) and lost; unknown top-level members go to `unread` in the order of
// their first appearance, with their last value.
base::Result<Settings, base::json::ReadError> deserialize_settings(std::string_view text);

// The same read of a document held as a tree, by the same rules (a tree cannot repeat a key).
// Failure positions refer to the tree's compact text.
base::Result<Settings, base::json::ReadError> deserialize_settings(
    const base::json::Object& document);

}  // namespace settings
