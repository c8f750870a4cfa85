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

// Keeps the members of the document that the typed reader keeps in `unread` (the unknown
// ones, in order, then the set-aside object) within what it may hold, so that the final read
// drops nothing the load chose to keep: the unknown members as a whole, the set-aside entries
// one by one (list elements one by one), each dropped when it does not fit any more.
void bound_unread(Object& doc, Object& aside) {
  std::size_t budget = max_unread_bytes;
  std::size_t dropped = 0;
  const auto take = [&](std::size_t bytes) {
    if (bytes > budget) return false;
    budget -= bytes;
    return true;
  };
  std::vector<std::string> unknown;
  for (const Member& m : doc) {
    if (!is_field_key(m.key) && !take(base::json::member_bytes(m.key, m.value))) {
      unknown.push_back(m.key);
    }
  }
  for (const std::string& key : unknown) doc.swap_erase(key);
  dropped += unknown.size();
  if (aside.empty()) {
    if (dropped != 0) report_dropped_unread(dropped);
    return;
  }
  // The set-aside object's own member of the document comes before its entries.
  if (!take(base::json::member_bytes(set_aside_key, Value(Object{})))) {
    report_dropped_unread(dropped + aside.size());
    aside.clear();
    return;
  }
  Object kept;
  for (Member& m : aside) {
    if (Array* list = m.value.if_array(); list && is_list_key(m.key)) {
      const std::size_t entry = base::json::member_bytes(m.key, Value(Array{}));
      if (!take(entry)) {
        dropped += list->size();
        continue;
      }
      Array fits;
      for (Value& e : *list) {
        if (take(base::json::tree_bytes(e))) {
          fits.push_back(std::move(e));
        } else {
          ++dropped;
        }
      }
      if (fits.empty()) {
        budget += entry;
        continue;
      }
      kept.insert(std::move(m.key), Value(std::move(fits)));
    } else if (take(base::json::member_bytes(m.key, m.value))) {
      kept.insert(std::move(m.key), std::move(m.value));
    } else {
      ++dropped;
    }
  }
  aside = std::move(kept);
  if (dropped != 0) report_dropped_unread(dropped);
}

// The lenient load of a document, with `old` the entries of its old set-aside object to try
// again.
Settings load_lenient(Object doc, Object old) {
  Object aside;
  for (Member& e : old) dissolve_entry(doc, aside, std::move(e.key), std::move(e.value));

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

  bound_unread(doc, aside);
  if (!aside.empty()) doc.insert(std::string(set_aside_key), Value(std::move(aside)));

  auto s = deserialize_settings(doc);
  if (!s) return default_settings();
  return sanitized(std::move(*s));
}

// Takes the old set-aside object out of the document, by the removal rule; only an object's
// entries are tried again.
Object take_old_aside(Object& doc) {
  Value* held = doc.find(set_aside_key);
  if (held == nullptr) return {};
  Value old = std::move(*held);
  doc.swap_erase(set_aside_key);
  if (Object* entries = old.if_object()) return std::move(*entries);
  return {};
}

using base::json::Reader;
using base::json::ReadError;
using base::json::Token;

// The members of the object whose "{" was just consumed, through its "}", as a tree. What
// `unread` would hold (unknown members, and the entries of the old set-aside object when
// `top`) is read within the limit of what it may hold; a member past it is dropped.
base::Result<Object, ReadError> read_members(Reader& r, bool top, std::size_t& unread_budget,
                                             std::size_t& dropped) {
  Object out;
  while (true) {
    auto k = r.next();
    if (!k) return base::fail(std::move(k.error()));
    if (k->token == Token::EndObject) return out;
    std::string key(k->text);
    auto p = r.peek();
    if (!p) return base::fail(std::move(p.error()));
    if (top && key == set_aside_key && p->token == Token::BeginObject) {
      (void)r.next();
      auto entries = read_members(r, false, unread_budget, dropped);
      if (!entries) return base::fail(std::move(entries.error()));
      out.insert(std::move(key), Value(std::move(*entries)));
      continue;
    }
    if (top && is_field_key(key)) {
      auto v = base::json::read_value(r);
      if (!v) return base::fail(std::move(v.error()));
      out.insert(std::move(key), std::move(*v));
      continue;
    }
    auto v = base::json::read_value_within(r, unread_budget);
    if (!v) return base::fail(std::move(v.error()));
    if (!*v) {
      ++dropped;
      continue;
    }
    out.insert(std::move(key), std::move(**v));
  }
}

// Step 6 of parse_settings, for a text that begins with "{": the text read whole as a tree.
// A number beyond the double range reads as null and a string that is not well-formed UTF-8
// as its repaired text (base::json::ReaderOptions::tolerate_bad_scalars), so that each is
// judged as a value of its member like any other: a null where a number belongs is set
// aside; a repaired name is a name. Only broken structure, nesting too deep or text after
// the object give the defaults.
Settings parse_leniently(std::string_view text) {
  base::json::ReaderOptions options;
  options.tolerate_bad_scalars = true;
  Reader r(text, options);
  if (auto open = r.next(); !open || open->token != Token::BeginObject) return default_settings();
  std::size_t unread_budget = max_unread_bytes;
  std::size_t dropped = 0;
  auto doc = read_members(r, true, unread_budget, dropped);
  if (!doc) return default_settings();
  if (auto end = r.next(); !end) return default_settings();
  if (dropped != 0) report_dropped_unread(dropped);
  Object old = take_old_aside(*doc);
  return load_lenient(std::move(*doc), std::move(old));
}

}  // namespace

Settings parse_settings(std::string_view text) {
  // A byte-order mark that another program put in front is no part of the document.
  constexpr std::string_view byte_order_mark = "\xef\xbb\xbf";
  if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  const std::size_t start = text.find_first_not_of(" \t\n\r");
  // Any document that is not an object loads as the defaults, whether it parses or not.
  if (start == std::string_view::npos || text[start] != '{') return default_settings();
  if (auto s = deserialize_settings(text); s && !s->unread.contains(set_aside_key)) {
    return sanitized(std::move(*s));
  }
  return parse_leniently(text);
}

Settings load_settings_object(Object document) {
  if (auto s = deserialize_settings(document); s && !s->unread.contains(set_aside_key)) {
    return sanitized(std::move(*s));
  }
  return settings_from_value(Value(std::move(document)));
}

Settings settings_from_value(Value document) {
  Object* doc = document.if_object();
  if (doc == nullptr) return default_settings();
  Object old = take_old_aside(*doc);
  return load_lenient(std::move(*doc), std::move(old));
}

}  // namespace settings
