// The strict reader of settings text: the document settings_to_json writes, read in one pass
// straight into a `Settings` value, on its own or as one value inside a larger document. It
// returns the whole value or fails; it never clamps (sanitize the result) and keeps top-level
// members it does not know in `unread`.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/json/reader.h"
#include "base/json/value.h"
#include "base/result.h"
#include "settings/settings.h"

namespace settings {

// What the unknown top-level members of one document may hold together, the set-aside object
// included, counted as their trees cost in memory (base::json::member_bytes). A member that
// would pass it is read to its end and dropped, and the drop is reported (settings/log.h), so
// that a small text cannot make a huge tree.
inline constexpr std::size_t max_unread_bytes = std::size_t{8} << 20;

// Reports that `members` unknown members (or set-aside values) were dropped for that limit.
void report_dropped_unread(std::size_t members);

// Reads one JSON object (strict JSON, nesting at most 127 levels, only whitespace after it).
// Member names match exactly after unescaping; an absent member takes its default; a known
// member given twice, null or a wrong kind of value fails. Every record below the top level
// may also be an array of its fields in member order. Unknown members inside records are
// skipped (at any depth) and lost; unknown top-level members go to `unread` in the order of
// their first appearance, with their last value, as far as max_unread_bytes allows.
base::Result<Settings, base::json::ReadError> deserialize_settings(std::string_view text);

// The same read of a document held as a tree, by the same rules (a tree cannot repeat a key).
// Failure positions refer to the tree's compact text.
base::Result<Settings, base::json::ReadError> deserialize_settings(
    const base::json::Object& document);

// The same read of the members of a settings object inside a larger document: the reader
// stands just after the object's "{" and, on success, just before its "}", which the caller
// consumes. The nesting limit is the reader's, counted from the document's outermost value.
base::Result<Settings, base::json::ReadError> deserialize_settings(base::json::Reader& r);

// A settings object at the reader's next value, braces included; any other value is
// InvalidType "struct Settings". Leaves the reader just past the "}".
base::Result<Settings, base::json::ReadError> read_settings_object(base::json::Reader& r);

// Values inside the settings, each read at the reader's next value and left just past it.
// A grading wheel: an object (absent members 0, unknown ones skipped) or an array of at most
// three numbers; anything else is InvalidType "struct Wheel".
base::Result<Wheel, base::json::ReadError> read_wheel(base::json::Reader& r);
// A curve's points: an array ("a sequence") of [x, y] pairs ("an array of length 2"), in the
// order given, neither sorted nor bounded.
base::Result<PointList, base::json::ReadError> read_point_list(base::json::Reader& r);
// "heal", "clone" or "red_eye", as a string or as the object {"name": null}.
base::Result<SpotMode, base::json::ReadError> read_spot_mode(base::json::Reader& r);

}  // namespace settings
