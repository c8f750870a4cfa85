// The JSON form of develop settings: canonical compact text, the same members inside a larger
// document, and the ordered value tree.
// All only read their argument; none clamps, sanitizes or keeps state.
#pragma once

#include <string>

#include "base/json/value.h"
#include "base/json/write.h"
#include "settings/settings.h"

namespace settings {

// Compact canonical text (the same value always gives the same bytes): the 28 members in
// declaration order, then each `unread` entry in map order. Floats in the shortest form that
// reads back as the same 32-bit float, with ".0" when whole; NaN and infinities as null.
std::string settings_to_json(const Settings& s);

// The same members, order and value forms written by a document writer at its current place
// (after a key or where an array element is due), for the settings inside a larger document;
// in the indented layout every member, element and point coordinate takes its own line.
void write_settings_pretty(const Settings& s, base::json::Writer& w);

// The same document as an ordered object: floats widened exactly to 64-bit floating numbers
// (never integers), non-finite ones null, `turns`, `id`, `width` and `height` unsigned
// integers, `unread` entries deep-copied. An `unread` key equal to a field's name replaces
// that field's value in its place.
base::json::Object settings_to_value(const Settings& s);

}  // namespace settings
