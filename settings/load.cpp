#include "settings/load.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "base/json/parse.h"
#include "base/json/reader.h"
#include "base/json/write.h"
#include "settings/read_json.h"
#include "settings/sanitize.h"
#include "settings/write_json.h"

namespace settings {

namespace {

using base::json::Array;
using base::json::Member;
using base::json::Object;
using base::json::Value;

// The value form of `default_settings`: the 28 field keys with every float as a fractional
// number. It never changes, so it is made once; it only tells whether a document still holds
// a field's default and whether a key is a field key at all.
const Object& defaults_tree() {
  static const Object tree = settings_to_value(default_settings());
  return tree;
}

bool is_field_key(std::string_view key) {
  return defaults_tree().contains(key);
}

bool is_list_key(std::string_view key) {
  return key == "masks" || key == "spots";
}

bool reads_typed(const std::string& text) {
  return deserialize_settings(std::string_view(text)).has_value();
}

// Whether the one-member document {key: value} reads as settings. Every other field takes its
// default there, so only a field key with a value the typed reader refuses fails.
bool reads_alone(std::string_view key, const Value& value) {
  if (!is_field_key(key)) return true;
  std::string text;
  base::json::Writer w(text);
  w.begin_object();
  w.key(key);
  w.value(value);
  w.end_object();
  return reads_typed(text);
}

// Whether {key: [element]} reads: one mask or spot judged on its own.
bool element_reads_alone(std::string_view key, const Value& element) {
  std::string text;
  base::json::Writer w(text);
  w.begin_object();
  w.key(key);
  w.begin_array();
  w.value(element);
  w.end_array();
  w.end_object();
  return reads_typed(text);
}

void append_elements(Array& to, Array&& from) {
  to.reserve(to.size() + from.size());
  for (Value& e : from) to.push_back(std::move(e));
}

// Levels of arrays and objects in `v`, 0 for a scalar.
std::size_t nesting(const Value& v) {
  std::size_t inner = 0;
  if (const Array* a = v.if_array()) {
    for (const Value& e : *a) inner = std::max(inner, nesting(e));
  } else if (const Object* o = v.if_object()) {
    for (const Member& m : *o) inner = std::max(inner, nesting(m.value));
  } else {
    return 0;
  }
  return inner + 1;
}

// A set-aside value sits one level deeper than it did in the document. One that would pass
// the readers' nesting limit there is dropped: kept, it would make the whole document fail
// to read, on this load or the next, and every other value would be lost with it.
constexpr std::size_t max_nesting = base::json::ReaderOptions{}.max_depth;

bool fits_aside(const Value& v) {
  return 2 + nesting(v) <= max_nesting;  // the document and the set-aside object
}

// Set-aside elements of a list gather in one array; any other value takes the key's place.
void set_aside(Object& aside, std::string_view key, Value value) {
  if (is_list_key(key) && value.is_array()) {
    std::erase_if(value.as_array(), [](const Value& e) { return 3 + nesting(e) > max_nesting; });
    if (value.as_array().empty()) return;
  } else if (!fits_aside(value)) {
    return;
  }
  if (Value* held = aside.find(key); held && held->is_array() && value.is_array()) {
    append_elements(held->as_array(), std::move(value.as_array()));
    return;
  }
  aside.insert(std::string(key), std::move(value));
}

// One entry of the document's old set-aside object, tried against the document.
void dissolve_entry(Object& doc, Object& aside, std::string key, Value held) {
  if (key == set_aside_key) {
    // At the top level it would pass for the set-aside object itself, so it stays aside.
    set_aside(aside, key, std::move(held));
    return;
  }
  Value* own = doc.find(key);
  if (own == nullptr) {
    if ((is_list_key(key) && held.is_array()) || reads_alone(key, held)) {
      doc.insert(std::move(key), std::move(held));  // lists are judged element by element later
    } else {
      set_aside(aside, key, std::move(held));
    }
    return;
  }
  if (is_list_key(key) && own->is_array() && held.is_array()) {
    append_elements(own->as_array(), std::move(held.as_array()));
    return;
  }
  const bool held_reads = reads_alone(key, held);
  if (!reads_alone(key, *own)) {
    // The document's own value cannot be read, so the field would load at its default: a
    // readable set-aside value takes its place and the unreadable one is kept aside instead,
    // so neither is lost.
    if (held_reads) {
      Value unreadable = std::exchange(*own, std::move(held));
      set_aside(aside, key, std::move(unreadable));
      return;
    }
    if (is_list_key(key) && held.is_array()) {
      Array readable;
      for (Value& e : held.as_array()) {
        if (element_reads_alone(key, e)) readable.push_back(std::move(e));
      }
      if (!readable.empty()) {
        // The key's one set-aside slot goes to the document's own value; the set-aside
        // elements that still fail have no place left.
        Value unreadable = std::exchange(*own, Value(std::move(readable)));
        set_aside(aside, key, std::move(unreadable));
        return;
      }
    }
  }
  if (!held_reads) {
    set_aside(aside, key, std::move(held));
    return;
  }
  if (const Value* fallback = defaults_tree().find(key); fallback && *own == *fallback) {
    *own = std::move(held);
    return;
  }
  // The document holds a readable value of its own: it wins and the old one is dropped.
}

// Keeps the elements of the list under `key` that read; the others, and readable ones past
// `limit`, are set aside in order.
void sort_out_list(Object& doc, Object& aside, std::string_view key, std::size_t limit) {
  Value* list = doc.find(key);
  if (list == nullptr || !list->is_array()) return;
  Array kept;
  Array failed;
  for (Value& e : list->as_array()) {
    (element_reads_alone(key, e) ? kept : failed).push_back(std::move(e));
  }
  // Sanitizing would cut these; aside they come back once the list has room.
  Array overflow;
  for (std::size_t i = limit; i < kept.size(); ++i) overflow.push_back(std::move(kept[i]));
  if (kept.size() > limit) kept.resize(limit);
  *list = Value(std::move(kept));
  if (!failed.empty()) set_aside(aside, key, Value(std::move(failed)));
  if (!overflow.empty()) set_aside(aside, key, Value(std::move(overflow)));
}

Settings sanitized(Settings s) {
  sanitize_settings(s);
  return s;
}

}  // namespace

Settings parse_settings(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\n\r");
  // Any document that is not an object loads as the defaults, whether it parses or not.
  if (start == std::string_view::npos || text[start] != '{') return default_settings();
  if (auto s = deserialize_settings(text); s && !s->unread.contains(set_aside_key)) {
    return sanitized(std::move(*s));
  }
  auto value = base::json::parse(text);
  if (!value) return default_settings();
  return settings_from_value(std::move(*value));
}

Settings load_settings_object(Object document) {
  if (auto s = deserialize_settings(document); s && !s->unread.contains(set_aside_key)) {
    return sanitized(std::move(*s));
  }
  return settings_from_value(Value(std::move(document)));
}

Settings settings_from_value(Value document) {
  Object* doc_ptr = document.if_object();
  if (doc_ptr == nullptr) return default_settings();
  Object& doc = *doc_ptr;
  Object aside;

  // Dissolve the old set-aside object; the document's last key moves into its place.
  if (Value* old = doc.find(set_aside_key)) {
    Value held = std::move(*old);
    doc.swap_erase(set_aside_key);
    if (Object* entries = held.if_object()) {
      for (Member& e : *entries) dissolve_entry(doc, aside, std::move(e.key), std::move(e.value));
    }
  }

  sort_out_list(doc, aside, "masks", max_masks);
  sort_out_list(doc, aside, "spots", max_spots);

  // Whole keys: the keys as they stand now, in order, each removed by the same swap rule.
  std::vector<std::string> keys;
  keys.reserve(doc.size());
  for (const Member& m : doc) keys.push_back(m.key);
  for (const std::string& key : keys) {
    Value* v = doc.find(key);
    if (reads_alone(key, *v)) continue;
    Value unreadable = std::move(*v);
    doc.swap_erase(key);
    set_aside(aside, key, std::move(unreadable));
  }

  if (!aside.empty()) doc.insert(std::string(set_aside_key), Value(std::move(aside)));

  auto s = deserialize_settings(doc);
  if (!s) return default_settings();
  return sanitized(std::move(*s));
}

}  // namespace settings
