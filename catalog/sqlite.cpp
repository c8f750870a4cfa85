/*
 * Runs SQL through SQLite and turns its return codes into results callers must check. A Connection
 * looks in its cache for a compiled statement, or compiles one, and lends it out as a Statement;
 * the caller binds values, steps through rows and reads typed columns. When the Statement is
 * destroyed or assigned over, it resets its handle into the cache, or finalizes it if it came from
 * prepare_uncached. Connection and Statements share one Owner, so the database handle closes only
 * after the last of them lets go. A failed bind is remembered and surfaces at the next step.
 */
#include "catalog/sqlite.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <list>
#include <utility>

#include "catalog/dynamic_sql.h"

namespace photo_app::catalog::sql {

// The connection and its statement cache. Lent-out statements keep it alive, so a statement
// never outlives the handle it was prepared on.
struct Statement::Owner {
  // The SQL text is the lookup key; the handle belongs to the cache while the entry is in the
  // list.
  struct Entry {
    std::string sql;
    sqlite3_stmt* stmt;
  };

  // Stays null until sqlite3_open_v2 fills it, and closing a null handle does nothing.
  sqlite3* db = nullptr;
  std::size_t capacity = 16;
  std::list<Entry> cache;  // most recently used first

  Owner() = default;
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;
  ~Owner() {
    // Cached statements are finalized before the close; lent-out ones cannot exist here, since
    // each holds a reference to this Owner.
    for (Entry& e : cache) sqlite3_finalize(e.stmt);
    sqlite3_close_v2(db);
  }

  // Removes the entry it finds, so one handle is never lent to two Statements at once: a second
  // prepare of the same text meanwhile compiles its own. Texts must match byte for byte, so
  // "SELECT 1" and "select 1" are different entries. Returns null on a miss.
  sqlite3_stmt* take(std::string_view sql) {
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      if (it->sql == sql) {
        sqlite3_stmt* stmt = it->stmt;
        cache.erase(it);
        return stmt;
      }
    }
    return nullptr;
  }

  // The reset ends the run, releasing the read it may hold open, and clearing the bindings keeps
  // one borrower's values from reaching the next. With capacity 16, a 17th entry pushes out the
  // one returned longest ago; with capacity 0 the statement is finalized at once.
  void give_back(std::string sql, sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    cache.push_front(Entry{std::move(sql), stmt});
    while (cache.size() > capacity) {
      sqlite3_finalize(cache.back().stmt);
      cache.pop_back();
    }
  }
};

namespace {

// A null handle is possible when opening fails before SQLite could allocate one; then only the
// generic text for the code is available.
SqliteFailure failure_of(sqlite3* db, int rc) {
  // sqlite3_errmsg describes the most recent failure of the connection, which is the one just
  // returned as long as the connection is used by one thread: the case here.
  const char* text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return SqliteFailure{rc, text != nullptr ? text : sqlite3_errstr(rc)};
}

const char* storage_class_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "integer";
    case SQLITE_FLOAT:
      return "real";
    case SQLITE_TEXT:
      return "text";
    case SQLITE_BLOB:
      return "blob";
    default:
      return "null";
  }
}

}  // namespace

// ---- Statement ----

Statement::Statement(Statement&& other) noexcept
    : owner_(std::move(other.owner_)),
      sql_(std::move(other.sql_)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      cached_(other.cached_),
      bind_failure_(std::move(other.bind_failure_)) {}

// The statement held so far goes back first, or its handle would be lost. The self-check keeps an
// assignment to itself from giving away the very handle it should keep.
Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    give_back();
    owner_ = std::move(other.owner_);
    sql_ = std::move(other.sql_);
    stmt_ = std::exchange(other.stmt_, nullptr);
    cached_ = other.cached_;
    bind_failure_ = std::move(other.bind_failure_);
  }
  return *this;
}

Statement::~Statement() {
  give_back();
}

// Does nothing for a moved-from Statement, whose handle is null. The Owner is released last
// because that may destroy it, closing the database, and by then the handle must be in the cache
// or finalized.
void Statement::give_back() {
  if (stmt_ != nullptr && owner_) {
    if (cached_) {
      owner_->give_back(std::move(sql_), stmt_);
    } else {
      sqlite3_finalize(stmt_);
    }
  }
  stmt_ = nullptr;
  owner_.reset();
}

SqliteFailure Statement::failure(int rc) const {
  return failure_of(owner_->db, rc);
}

// Keeps the first failure only, which lets bind calls be chained without a check after each; a
// later successful bind does not clear it.
Statement& Statement::record_bind(int rc) {
  if (rc != SQLITE_OK && !bind_failure_) bind_failure_ = failure(rc);
  return *this;
}

// Binds nothing, but the recorded failure stops the statement from running with that parameter
// left unset.
Statement& Statement::refuse_bind(int index) {
  if (!bind_failure_) {
    bind_failure_ =
        SqliteFailure{SQLITE_RANGE, fmt::format("parameter {} is out of the integer range", index)};
  }
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  return record_bind(sqlite3_bind_int64(stmt_, index, value));
}

Statement& Statement::bind(int index, double value) {
  return record_bind(sqlite3_bind_double(stmt_, index, value));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go away before the
// statement runs.
Statement& Statement::bind(int index, std::string_view text) {
  return record_bind(
      sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

Statement& Statement::bind(int index, std::nullopt_t) {
  return record_bind(sqlite3_bind_null(stmt_, index));
}

// True means a row is ready to read, false that the run is complete. A completed run is not reset
// here, and SQLite refuses new bindings until it is, which is why fill_search_index resets the
// handle before binding each range.
base::Result<bool, SqliteFailure> Statement::step() {
  if (bind_failure_) return base::fail(*bind_failure_);
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  SqliteFailure f = failure(rc);
  // Leave the statement ready for another run; the failure is already taken.
  sqlite3_reset(stmt_);
  return base::fail(std::move(f));
}

// Steps to the end and discards any rows. The count is SQLite's for the latest INSERT, UPDATE or
// DELETE, so after a statement such as DROP it says nothing about that statement.
base::Result<std::int64_t, SqliteFailure> Statement::execute() {
  for (;;) {
    auto row = step();
    if (!row) return base::fail(std::move(row.error()));
    if (!*row) break;
  }
  return sqlite3_changes64(owner_->db);
}

SqliteFailure Statement::mismatch(int column, const char* expected) const {
  return SqliteFailure{
      SQLITE_MISMATCH,
      fmt::format("column {} ({}) holds {} where {} was expected", column,
                  sqlite3_column_name(stmt_, column) ? sqlite3_column_name(stmt_, column) : "?",
                  storage_class_name(sqlite3_column_type(stmt_, column)), expected)};
}

int Statement::column_count() const {
  return sqlite3_column_count(stmt_);
}

// Strict on purpose of type: SQLite would convert the text "12" to 12, but here it is a mismatch,
// and so is NULL. The index is checked first because SQLite leaves reading a column out of range
// undefined.
base::Result<std::int64_t, SqliteFailure> Statement::column_int(int column) const {
  if (column < 0 || column >= column_count()) {
    return base::fail(SqliteFailure{SQLITE_RANGE, fmt::format("no column {}", column)});
  }
  if (sqlite3_column_type(stmt_, column) != SQLITE_INTEGER) {
    return base::fail(mismatch(column, "integer"));
  }
  return sqlite3_column_int64(stmt_, column);
}

base::Result<std::optional<std::int64_t>, SqliteFailure> Statement::column_optional_int(
    int column) const {
  // Only a NULL in an existing column gives an empty optional; a bad index falls through to
  // column_int, which reports it.
  if (column >= 0 && column < column_count() && sqlite3_column_type(stmt_, column) == SQLITE_NULL) {
    return std::optional<std::int64_t>();
  }
  return column_int(column);
}

base::Result<double, SqliteFailure> Statement::column_real(int column) const {
  if (column < 0 || column >= column_count()) {
    return base::fail(SqliteFailure{SQLITE_RANGE, fmt::format("no column {}", column)});
  }
  int type = sqlite3_column_type(stmt_, column);
  // Integers are accepted too, as they widen to a real: a stored 3 reads as 3.0.
  if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return base::fail(mismatch(column, "real"));
  return sqlite3_column_double(stmt_, column);
}

base::Result<std::optional<double>, SqliteFailure> Statement::column_optional_real(
    int column) const {
  if (column >= 0 && column < column_count() && sqlite3_column_type(stmt_, column) == SQLITE_NULL) {
    return std::optional<double>();
  }
  return column_real(column);
}

base::Result<std::string, SqliteFailure> Statement::column_text(int column) const {
  if (column < 0 || column >= column_count()) {
    return base::fail(SqliteFailure{SQLITE_RANGE, fmt::format("no column {}", column)});
  }
  if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT)
    return base::fail(mismatch(column, "text"));
  // The text is fetched before its size, since fetching may convert the value to UTF-8 and change
  // the byte count. Using that count keeps any NUL characters inside the text.
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  if (text == nullptr) return base::fail(failure(sqlite3_errcode(owner_->db)));  // out of memory
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

// ---- Connection ----

base::Result<Connection, SqliteFailure> Connection::open(const std::filesystem::path& file,
                                                         const ConnectionOptions& options) {
  std::error_code ec;
  // With SQLITE_OPEN_URI set, a name starting with "file:" would be parsed as a URI; an absolute
  // path does not start that way.
  std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  if (ec) return base::fail(SqliteFailure{SQLITE_CANTOPEN, ec.message()});

  auto owner = std::make_shared<Statement::Owner>();
  owner->capacity = options.statement_cache_size;
  // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use it, or its
  // Statements, at the same time.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                    SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  int rc = sqlite3_open_v2(absolute.c_str(), &owner->db, flags,
                           options.vfs.empty() ? nullptr : options.vfs.c_str());
  if (rc != SQLITE_OK) return base::fail(failure_of(owner->db, rc));  // Owner closes the handle
  sqlite3_extended_result_codes(owner->db, 1);
  // Makes SQLite retry a locked database up to this limit before it reports busy.
  rc = sqlite3_busy_timeout(owner->db, static_cast<int>(options.busy_timeout.count()));
  if (rc != SQLITE_OK) return base::fail(failure_of(owner->db, rc));
  return Connection(std::move(owner));
}

sqlite3* Connection::handle() const {
  return owner_->db;
}

SqliteFailure Connection::failure(int rc) const {
  return failure_of(owner_->db, rc);
}

// Compiles exactly one statement; on success the caller owns the handle.
base::Result<sqlite3_stmt*, SqliteFailure> Connection::compile(std::string_view text,
                                                               unsigned flags) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v3(owner_->db, text.data(), static_cast<int>(text.size()), flags, &stmt,
                              &tail);
  if (rc != SQLITE_OK) return base::fail(failure(rc));
  if (stmt == nullptr) {
    // Only white space or a comment: nothing SQLite could run.
    return base::fail(SqliteFailure{SQLITE_MISUSE, "empty statement"});
  }
  // A second statement would be dropped silently by SQLite; refuse the text instead.
  std::string_view rest(tail, text.data() + text.size() - tail);
  // For "SELECT 1; SELECT 2" the rest is " SELECT 2" and the text is refused; for "SELECT 1; "
  // only a space remains and it passes. A comment after the semicolon is refused as well.
  if (rest.find_first_not_of(" \t\n\r;") != std::string_view::npos) {
    sqlite3_finalize(stmt);
    return base::fail(SqliteFailure{SQLITE_MISUSE, "more than one statement"});
  }
  return stmt;
}

// The text travels with the Statement, to serve as its cache key on return. The persistent flag
// tells SQLite that the statement will be kept for long.
base::Result<Statement, SqliteFailure> Connection::prepare(Sql sql) {
  if (sqlite3_stmt* cached = owner_->take(sql.text())) {
    return Statement(owner_, std::string(sql.text()), cached);
  }
  auto stmt = compile(sql.text(), SQLITE_PREPARE_PERSISTENT);
  if (!stmt) return base::fail(std::move(stmt.error()));
  return Statement(owner_, std::string(sql.text()), *stmt);
}

// For text assembled at run time, like the DROPs in drop_search_objects, which would otherwise
// push reusable statements out of the cache. No key is stored, since the handle is finalized after
// use.
base::Result<Statement, SqliteFailure> Connection::prepare_uncached(const SqlBuilder& sql) {
  auto stmt = compile(sql.text(), 0);
  if (!stmt) return base::fail(std::move(stmt.error()));
  return Statement(owner_, std::string(), *stmt, /*cached=*/false);
}

// Runs the statements in order and stops at the first failure; those before it stay in effect
// unless an enclosing transaction is rolled back.
base::Result<void, SqliteFailure> Connection::execute_batch(Sql sql) {
  std::string text(sql.text());  // sqlite3_exec wants a terminated string
  char* message = nullptr;
  int rc = sqlite3_exec(owner_->db, text.c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return {};
  SqliteFailure f{rc, message != nullptr ? message : sqlite3_errstr(rc)};
  sqlite3_free(message);
  return base::fail(std::move(f));
}

base::Result<void, SqliteFailure> Connection::execute_cached(Sql sql) {
  auto statement = prepare(sql);
  if (!statement) return base::fail(std::move(statement.error()));
  auto done = statement->execute();
  if (!done) return base::fail(std::move(done.error()));
  return {};
}

// Asks SQLite itself, because some errors make it roll back a transaction on its own, which a
// separate flag would miss.
bool Connection::in_transaction() const {
  return sqlite3_get_autocommit(owner_->db) == 0;
}

// Must be read before another insert on this connection replaces it, as hold_search_index does
// right after its own.
std::int64_t Connection::last_insert_rowid() const {
  return sqlite3_last_insert_rowid(owner_->db);
}

// Statements currently lent out are not counted.
std::size_t Connection::cached_statement_count() const {
  return owner_->cache.size();
}

}  // namespace photo_app::catalog::sql
