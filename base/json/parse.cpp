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

}  // namespace

Result<Value, ReadError> read_value(Reader& reader) {
  // An explicit stack rather than recursion, so that a caller's high depth limit cannot run
  // the thread out of stack.
  if (auto first = reader.peek(); !first) {
    return fail(std::move(first.error()));
  } else if (first->token == Token::Key || first->token == Token::EndObject ||
             first->token == Token::EndArray || first->token == Token::End) {
    return fail(ReadError{ErrorKind::ExpectedValue, first->pos, {}});
  }
  std::vector<Value> open;
  std::vector<std::string> keys;  // the pending key of each open object
  while (true) {
    auto e = reader.next();
    if (!e) return fail(std::move(e.error()));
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
    if (open.empty()) return done;
    if (Array* a = open.back().if_array())
      a->push_back(std::move(done));
    else
      open.back().as_object().insert(std::move(keys.back()), std::move(done));
  }
}

Result<Value, ReadError> parse(std::string_view text, const ReaderOptions& options) {
  Reader reader(text, options);
  auto v = read_value(reader);
  if (!v) return v;
  if (auto end = reader.next(); !end) return fail(std::move(end.error()));
  return v;
}

}  // namespace base::json
