// Statements whose text is joined at run time (filters with a varying number of conditions)
// and their dynamically typed parameters. A text is built from compile-time `Sql` pieces only,
// so, as with `Sql` itself, outside input reaches a statement only as a bound value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "catalog/sqlite.h"

namespace photo_app::catalog {

namespace sql {

class SqlBuilder {
 public:
  SqlBuilder() = default;
  explicit SqlBuilder(Sql first) { append(first); }

  SqlBuilder& append(Sql piece) {
    text_.append(piece.text());
    return *this;
  }
  // The pieces in order with `separator` between each two.
  SqlBuilder& append_joined(std::span<const Sql> pieces, Sql separator) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) append(separator);
      append(pieces[i]);
    }
    return *this;
  }

  std::string_view text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace sql

using SqlBlob = std::vector<std::uint8_t>;

// One statement parameter: null, integer, real, text or blob.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string, SqlBlob>;

// Binds the values in order to parameters 1, 2, 3 ... (an empty blob as a zero-length blob,
// not as NULL). Fails unless there are exactly as many values as the statement has
// parameters, or with the first bind SQLite refuses.
base::Result<void, sql::SqliteFailure> bind_dynamic_params(sql::Statement& statement,
                                                           std::span<const SqlValue> values);

}  // namespace photo_app::catalog
