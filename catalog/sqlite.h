// The SQLite wrapper under every catalogue operation: connections, cached prepared statements,
// transactions. Owns the sqlite3 handles; statement texts are program literals (`Sql`), so no
// outside text can ever become SQL: values travel only as bound parameters.
#pragma once

#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace photo_app::catalog::sql {

// One failure reported by SQLite (or by the wrapper in SQLite's terms).
struct SqliteFailure {
  int code = 0;      // extended result code
  std::string text;  // SQLite's own text for it

  int primary_code() const { return code & 0xff; }
  bool operator==(const SqliteFailure&) const = default;
};

// A statement text. The constructor only accepts texts known at compile time, which is what
// keeps user input out of SQL.
class Sql {
 public:
  consteval Sql(const char* text) : text_(text) {}  // NOLINT: implicit from literals on purpose
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

struct ConnectionOptions {
  // Writers on other connections are waited for this long before a statement fails busy.
  std::chrono::milliseconds busy_timeout{10'000};
  // Prepared statements kept per connection; the least recently used one is dropped.
  std::size_t statement_cache_size = 16;
  // SQLite VFS by name; empty for SQLite's default (tests name a fault-injecting one).
  std::string vfs;
};

class Connection;
class SqlBuilder;  // catalog/dynamic_sql.h: a text joined from Sql pieces only

// A prepared statement lent out by a Connection's cache; returned to it (reset, bindings
// cleared) when destroyed, or finalized then when it was prepared uncached. Bind failures are
// kept and reported by the next step.
class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Parameters count from 1 (?1, ?2 ... or anonymous ? in order).
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, double value);
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, const std::string& text) {
    return bind(index, std::string_view(text));
  }
  Statement& bind(int index, std::nullopt_t);
  template <std::integral T>
  Statement& bind(int index, T value) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
      if (value > static_cast<T>(std::numeric_limits<std::int64_t>::max())) {
        return refuse_bind(index);
      }
    }
    return bind(index, static_cast<std::int64_t>(value));
  }
  template <class T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, std::nullopt);
  }

  // Advances one row: true when a row is ready, false when the statement is done.
  base::Result<bool, SqliteFailure> step();
  // Runs to the end, dropping any rows; returns the rows changed (sqlite3_changes).
  base::Result<std::int64_t, SqliteFailure> execute();

  // Column reads of the current row. A value of another storage class fails with
  // SQLITE_MISMATCH; an integer is accepted where a real is asked for.
  base::Result<std::int64_t, SqliteFailure> column_int(int column) const;
  base::Result<std::optional<std::int64_t>, SqliteFailure> column_optional_int(int column) const;
  base::Result<double, SqliteFailure> column_real(int column) const;
  base::Result<std::optional<double>, SqliteFailure> column_optional_real(int column) const;
  base::Result<std::string, SqliteFailure> column_text(int column) const;
  int column_count() const;

  sqlite3_stmt* handle() const { return stmt_; }

 private:
  friend class Connection;
  struct Owner;
  Statement(std::shared_ptr<Owner> owner, std::string sql, sqlite3_stmt* stmt, bool cached = true)
      : owner_(std::move(owner)), sql_(std::move(sql)), stmt_(stmt), cached_(cached) {}
  Statement& record_bind(int rc);
  Statement& refuse_bind(int index);
  void give_back();
  SqliteFailure failure(int rc) const;
  SqliteFailure mismatch(int column, const char* expected) const;

  std::shared_ptr<Owner> owner_;
  std::string sql_;
  sqlite3_stmt* stmt_ = nullptr;
  bool cached_ = true;
  std::optional<SqliteFailure> bind_failure_;
};

// One SQLite connection, opened read-write (created when missing), URI file names accepted,
// extended result codes on, without SQLite's connection mutex: one thread uses it at a time.
class Connection {
 public:
  // Opens `file`; the path is made absolute first, so that a relative name beginning
  // "file:" can never be read as a URI with options.
  static base::Result<Connection, SqliteFailure> open(const std::filesystem::path& file,
                                                      const ConnectionOptions& options = {});

  Connection(Connection&&) noexcept = default;
  Connection& operator=(Connection&&) noexcept = default;
  ~Connection() = default;

  // A prepared statement, from the cache when this text was prepared before.
  base::Result<Statement, SqliteFailure> prepare(Sql sql);
  // A statement of its own, finalized when dropped: for texts joined at run time, which would
  // only push the fixed statements out of the cache.
  base::Result<Statement, SqliteFailure> prepare_uncached(const SqlBuilder& sql);
  // Runs a batch of statements without parameters (schema steps, pragmas).
  base::Result<void, SqliteFailure> execute_batch(Sql sql);
  // Runs one statement without parameters through the statement cache: for the transaction
  // statements that frame every write, which would otherwise be compiled each time.
  base::Result<void, SqliteFailure> execute_cached(Sql sql);

  // True between BEGIN and COMMIT/ROLLBACK (the connection is not in autocommit mode).
  bool in_transaction() const;
  std::int64_t last_insert_rowid() const;
  // Statements kept in the cache now (not counting those lent out).
  std::size_t cached_statement_count() const;

  sqlite3* handle() const;

 private:
  explicit Connection(std::shared_ptr<Statement::Owner> owner) : owner_(std::move(owner)) {}
  SqliteFailure failure(int rc) const;
  base::Result<sqlite3_stmt*, SqliteFailure> compile(std::string_view text, unsigned flags);

  std::shared_ptr<Statement::Owner> owner_;
};

// Runs `body` (returning base::Result<T, E>, E constructible from SqliteFailure) inside
// "BEGIN DEFERRED" ... "COMMIT". On any failure, COMMIT's included, "ROLLBACK" runs when the
// connection is still inside a transaction (its own failure is dropped) and the first failure
// is returned.
//
// Called while the connection is already inside a transaction, the body runs inside a
// savepoint instead, released on success and rolled back to on failure, so that a caller can
// batch many writes into one commit and a failed one still leaves nothing of itself. Nothing
// is durable then until the caller commits.
template <class F>
auto with_transaction(Connection& connection, F&& body) -> std::invoke_result_t<F&> {
  using R = std::invoke_result_t<F&>;
  using E = typename R::error_type;
  const bool nested = connection.in_transaction();
  if (auto begun =
          connection.execute_cached(nested ? Sql("SAVEPOINT nested_write") : Sql("BEGIN DEFERRED"));
      !begun) {
    return R(std::unexpect, E(std::move(begun.error())));
  }
  R result = body();
  if (result) {
    if (auto committed =
            connection.execute_cached(nested ? Sql("RELEASE nested_write") : Sql("COMMIT"));
        !committed) {
      result = R(std::unexpect, E(std::move(committed.error())));
    }
  }
  if (!result && connection.in_transaction()) {
    if (nested) {
      // SQLite may have rolled back the whole transaction already (a full disk); then the
      // savepoint is gone and these fail harmlessly.
      (void)connection.execute_cached("ROLLBACK TO nested_write");
      (void)connection.execute_cached("RELEASE nested_write");
    } else {
      (void)connection.execute_cached("ROLLBACK");
    }
  }
  return result;
}

}  // namespace photo_app::catalog::sql
