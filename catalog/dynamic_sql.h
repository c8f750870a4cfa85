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

// A multi-row INSERT of two values a row. Bulk writes go in statements of insert_pair_rows
// rows each: one statement per row costs a statement (and a savepoint of every virtual table
// written before) per row, and a long statement parsed anew each time costs its parse. The
// full statement is a compile-time text, so the statement cache keeps it.
inline constexpr std::size_t insert_pair_rows = 250;

template <std::size_t Size>
struct PairInsertText {
  char text[Size] = {};
};

// `head` followed by insert_pair_rows times "(?, ?)", comma separated.
template <std::size_t N>
consteval auto pair_insert_text(const char (&head)[N]) {
  PairInsertText<N + insert_pair_rows * 8> out;
  std::size_t at = 0;
  for (std::size_t i = 0; i + 1 < N; ++i) out.text[at++] = head[i];
  for (std::size_t r = 0; r < insert_pair_rows; ++r) {
    for (const char* p = r == 0 ? "(?, ?)" : ", (?, ?)"; *p != '\0'; ++p) out.text[at++] = *p;
  }
  out.text[at] = '\0';
  return out;
}

struct PairInsert {
  Sql head;  // "INSERT ... VALUES "
  Sql full;  // the head and insert_pair_rows rows, from pair_insert_text
};

// Runs the insert over `count` rows; `bind(statement, first_parameter, row)` binds one row's two
// values. Fails with the first failure.
template <class Bind>
base::Result<void, SqliteFailure> insert_pairs(Connection& connection, const PairInsert& insert,
                                               std::size_t count, Bind bind) {
  for (std::size_t first = 0; first < count; first += insert_pair_rows) {
    const std::size_t n = count - first < insert_pair_rows ? count - first : insert_pair_rows;
    base::Result<Statement, SqliteFailure> statement = std::unexpected(SqliteFailure{});
    if (n == insert_pair_rows) {
      statement = connection.prepare(insert.full);
    } else {
      SqlBuilder text(insert.head);
      for (std::size_t i = 0; i < n; ++i) text.append(i == 0 ? Sql("(?, ?)") : Sql(", (?, ?)"));
      statement = connection.prepare_uncached(text);
    }
    if (!statement) return base::fail(std::move(statement.error()));
    for (std::size_t i = 0; i < n; ++i) bind(*statement, static_cast<int>(2 * i + 1), first + i);
    if (auto done = statement->execute(); !done) return base::fail(std::move(done.error()));
  }
  return {};
}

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
