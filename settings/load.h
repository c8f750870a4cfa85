// Loading stored develop settings without ever failing: one typed read for a document the
// system wrote, a lenient path for damaged or foreign ones that keeps every value it cannot
// read in the document itself, set aside under the top-level key "unread" for later loads.
#pragma once

#include <string_view>

#include "base/json/value.h"
#include "settings/settings.h"

namespace settings {

// The top-level key of a document's set-aside object.
inline constexpr std::string_view set_aside_key = "unread";

// Settings from stored text, after a leading UTF-8 byte-order mark if any: the sanitized typed
// read when the text is one object that reads whole and holds no key "unread"; otherwise the
// lenient load of the text's JSON value, in which a number beyond the double range is null
// and an ill-formed string its repaired text (each is then one more value of its member);
// `default_settings` for text that is not JSON or not an object.
Settings parse_settings(std::string_view text);

// The same for a document already held as an object (pasted groups, blended looks).
Settings load_settings_object(base::json::Object document);

// The lenient load: readable top-level keys are kept, each other one takes its default and
// its value is set aside; "masks" and "spots" are judged element by element. Set-aside
// values that read now are restored where the document lacks the key, holds the key's
// default, or holds a value that cannot be read (which is then set aside in their stead).
// A readable mask or spot that the list has no room for stays set aside; a value nested too
// deeply to be kept aside within the readers' limit is dropped, and so are unknown members and
// set-aside values past what `unread` may hold (max_unread_bytes, reported). Anything but an
// object gives `default_settings`.
Settings settings_from_value(base::json::Value document);

}  // namespace settings
