#include "base/json/parse.h"

#include <string>
#include <utility>
#include <vector>

namespace base::json {

namespace {

Value scalar(const Event& e) {
  switch (e.token) {
    case Token::String:
      return Value(std::string(e.text));
    case Token::Bool:
      return Value(e.boolean);
    case Token::Number:
      // Beyond the double range: no number can hold it, and a non-finite number is written
      // as null anyway.
      if (e.bad) return Value();
      switch (e.number.kind) {
        case NumberKind::Unsigned:
          return Value(e.number.u);
        case NumberKind::Signed:
          return Value(e.number.i);
        case NumberKind::Float:
          return Value(e.number.f);
      }
      break;
    default:
      break;
  }
  return Value();
}

// The part of tree_bytes a token adds on its own (a container's contents come later).
std::size_t token_bytes(const Event& e) {
  std::size_t n = sizeof(Value);
  if (e.token == Token::String) n += e.text.size();
  return n;
}

}  // namespace

std::size_t member_bytes(std::string_view key, const Value& value) {
  return sizeof(std::string) + key.size() + tree_bytes(value);
}

std::size_t tree_bytes(const Value& value) {
  std::size_t n = sizeof(Value);
  if (const std::string* s = value.if_string()) {
    n += s->size();
  } else if (const Array* a = value.if_array()) {
    for (const Value& e : *a) n += tree_bytes(e);
  } else if (const Object* o = value.if_object()) {
    for (const Member& m : *o) n += member_bytes(m.key, m.value);
  }
  return n;
}

Result<std::optional<Value>, ReadError> read_value_within(Reader& reader, std::size_t& budget) {
  // An explicit stack rather than recursion, so that a caller's high depth limit cannot run
  // the thread out of stack.
  if (auto first = reader.peek(); !first) {
    return fail(std::move(first.error()));
  } else if (first->token == Token::Key || first->token == Token::EndObject ||
             first->token == Token::EndArray || first->token == Token::End) {
    return fail(ReadError{ErrorKind::ExpectedValue, first->pos, {}});
  }
  const std::size_t outer_depth = reader.depth();
  std::size_t cost = 0;
  std::vector<Value> open;
  std::vector<std::string> keys;  // the pending key of each open object
  while (true) {
    auto e = reader.next();
    if (!e) return fail(std::move(e.error()));
    const std::size_t more =
        e->token == Token::Key ? sizeof(std::string) + e->text.size() : token_bytes(*e);
    if (e->token != Token::EndObject && e->token != Token::EndArray) {
      if (more > budget - cost) {
        // Too large to keep: the rest of the value is read and dropped.
        while (reader.depth() > outer_depth) {
          if (auto skipped = reader.next(); !skipped) return fail(std::move(skipped.error()));
        }
        return std::optional<Value>();
      }
      cost += more;
    }
    Value done;
    switch (e->token) {
      case Token::BeginObject:
        open.emplace_back(Object{});
        keys.emplace_back();
        continue;
      case Token::BeginArray:
        open.emplace_back(Array{});
        continue;
      case Token::Key:
        keys.back().assign(e->text);
        continue;
      case Token::EndObject:
        keys.pop_back();
        [[fallthrough]];
      case Token::EndArray:
        done = std::move(open.back());
        open.pop_back();
        break;
      default:
        done = scalar(*e);
        break;
    }
    if (open.empty()) {
      budget -= cost;
      return std::optional<Value>(std::move(done));
    }
    if (Array* a = open.back().if_array())
      a->push_back(std::move(done));
    else
      open.back().as_object().insert(std::move(keys.back()), std::move(done));
  }
}

Result<Value, ReadError> read_value(Reader& reader) {
  std::size_t unlimited = static_cast<std::size_t>(-1);
  auto v = read_value_within(reader, unlimited);
  if (!v) return fail(std::move(v.error()));
  return std::move(**v);
}

Result<Value, ReadError> parse(std::string_view text, const ReaderOptions& options) {
  Reader reader(text, options);
  auto v = read_value(reader);
  if (!v) return v;
  if (auto end = reader.next(); !end) return fail(std::move(end.error()));
  return v;
}

}  // namespace base::json
