// Small steps the application's document readers share on top of settings' read rules.
#pragma once

#include <utility>

#include "base/json/reader.h"
#include "base/result.h"

namespace photo_app {

// Stores a read value in its field, or hands the error on.
template <class T>
base::Result<void, base::json::ReadError> read_into(base::Result<T, base::json::ReadError> value,
                                                    T& field) {
  if (!value) return base::fail(std::move(value.error()));
  field = std::move(*value);
  return {};
}

// Whether only white space follows the document's value.
inline bool only_white_space_left(base::json::Reader& reader) {
  auto end = reader.next();
  return end && end->token == base::json::Token::End;
}

}  // namespace photo_app
