// A strict pull reader of JSON text (RFC 8259): hands out one token at a time, each with its
// byte offset, line and column. Owns only scratch space for unescaped strings; never builds a
// tree (see parse.h) and never reads outside the text it was given.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/result.h"

namespace base::json {

// Where a token starts. Lines and columns count from 1; columns count bytes.
struct Position {
  std::size_t offset = 0;
  std::size_t line = 1;
  std::size_t column = 1;
  friend bool operator==(const Position&, const Position&) = default;
};

enum class ErrorKind : std::uint8_t {
  // Syntax, found by the reader.
  EndOfInput,
  ByteOrderMark,
  ExpectedValue,
  ExpectedKey,
  ExpectedColon,
  ExpectedCommaOrBrace,
  ExpectedCommaOrBracket,
  TrailingComma,
  TrailingCharacters,
  InvalidLiteral,
  InvalidNumber,
  LeadingZero,
  NumberOutOfRange,
  ControlCharacter,
  InvalidEscape,
  LoneSurrogate,
  InvalidUtf8,
  DepthLimit,
  DuplicateMember,
  // Shape, found by typed readers built on this one; they put the expectation or the
  // offending name in the error's detail.
  InvalidType,
  InvalidValue,
  InvalidLength,
  UnknownVariant,
  MissingMember,
};

// The lower-case message of an error kind.
std::string_view message(ErrorKind kind) noexcept;

// A value from a document as an error's detail quotes it: whole up to 40 characters, else its
// first 40 characters and "…", so that a huge value never makes a huge message. Characters are
// counted by their lead bytes, so a UTF-8 sequence is never split.
std::string detail_excerpt(std::string_view value);

struct ReadError {
  ErrorKind kind = ErrorKind::ExpectedValue;
  Position pos;
  std::string detail;  // a key, an expectation or a name; may be empty

  // "duplicate member: a at line 1 column 10"
  std::string message() const;
  friend bool operator==(const ReadError&, const ReadError&) = default;
};

struct ReaderOptions {
  // Deepest nesting of arrays and objects; the outermost container is level 1 and a container
  // one level deeper fails with DepthLimit.
  std::size_t max_depth = 127;
  // Skip a leading UTF-8 byte-order mark instead of failing with ByteOrderMark.
  bool allow_bom = false;
  // Fail with DuplicateMember at the second occurrence of a key within one object.
  bool reject_duplicate_members = false;
  // Hand out a number beyond the double range and a string (or key) that is not well-formed
  // UTF-8 as a token marked `bad` instead of failing: the number as an infinity of its sign,
  // the string with U+FFFD for each byte that begins no well-formed sequence and for each
  // escaped lone surrogate. Only readers that keep going past one bad value ask for this;
  // the structure around it is checked as strictly as ever.
  bool tolerate_bad_scalars = false;
};

enum class Token : std::uint8_t {
  BeginObject,
  EndObject,
  BeginArray,
  EndArray,
  Key,
  String,
  Number,
  Bool,
  Null,
  End,  // only whitespace remains after the document's value
};

// An integer literal without "-" is Unsigned when it fits 64 bits, one with "-" is Signed when
// it fits; everything else (a fraction, an exponent, or too many digits) is Float.
enum class NumberKind : std::uint8_t { Unsigned, Signed, Float };

struct Number {
  NumberKind kind = NumberKind::Unsigned;
  bool integer_literal = true;  // written without fraction or exponent
  std::uint64_t u = 0;          // the value when Unsigned
  std::int64_t i = 0;           // the value when Signed
  double f = 0;                 // the value as the nearest double, for every kind
};

// The number as a T when it is an integer literal within T's range (a "5" for a byte, never a
// "5.0" or a "256"), else nothing.
template <std::integral T>
  requires(!std::same_as<T, bool>)
std::optional<T> integer_as(const Number& n) noexcept {
  if (n.kind == NumberKind::Unsigned && std::in_range<T>(n.u)) return static_cast<T>(n.u);
  if (n.kind == NumberKind::Signed && std::in_range<T>(n.i)) return static_cast<T>(n.i);
  return std::nullopt;
}

struct Event {
  Token token = Token::End;
  Position pos;
  // Key and String: the unescaped UTF-8 content; Number: the literal as written. Valid until
  // the reader's next call.
  std::string_view text;
  bool boolean = false;
  Number number;
  // Only with ReaderOptions::tolerate_bad_scalars: a String, Key or Number that the strict
  // reader would have refused.
  bool bad = false;
};

enum class SkipDepth : std::uint8_t {
  Limited,   // nesting inside the skipped value counts against max_depth
  Unlimited  // the skipped value may nest to any depth (it is still checked in full)
};

// Grammar, escapes, UTF-8 and number syntax are checked as tokens are read; after the
// document's value only whitespace (space, tab, line feed, carriage return) may follow. The
// first error is sticky: every later call returns it again.
class Reader {
 public:
  explicit Reader(std::string_view text, const ReaderOptions& options = {});
  // Tokens may point into the reader's own scratch space, so it stays where it was made.
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Consumes and returns the next token. Fails with the first syntax error.
  Result<Event, ReadError> next();
  // Returns the next token without consuming it.
  Result<Event, ReadError> peek();
  // Consumes the whole value that the next token begins (a scalar, or a container up to its
  // end). Fails with ExpectedValue, not consuming, when the next token begins no value.
  Result<void, ReadError> skip_value(SkipDepth depth = SkipDepth::Limited);

  // Number of containers open after the last consumed token.
  std::size_t depth() const noexcept { return kinds_.size(); }
  // Position of the first byte not yet consumed.
  Position position() const noexcept;
  std::string_view text() const noexcept { return text_; }

 private:
  enum class State : std::uint8_t {
    Value,            // a value must come (document start, after ':' or after ',' in an array)
    FirstValueOrEnd,  // just after '['
    FirstKeyOrEnd,    // just after '{'
    Key,              // after ',' in an object
    AfterValue,       // a value ended
    Finished,         // End was returned
  };
  enum class Push : std::uint8_t { None, Object, Array, Pop };

  // A scanned token and the reader state once it is consumed.
  struct Scan {
    Event event;
    std::size_t cursor = 0;
    std::size_t line = 1;
    std::size_t line_start = 0;
    State state = State::Value;
    Push push = Push::None;
    bool over_depth = false;
  };

  Result<Scan, ReadError> scan();
  Result<void, ReadError> scan_value(Scan& s, std::size_t& i);
  Result<void, ReadError> scan_string(std::size_t& i, std::string_view& out, bool& bad);
  Result<void, ReadError> scan_number(std::size_t& i, Event& e);
  Position position_at(std::size_t offset, std::size_t line, std::size_t line_start) const;
  ReadError error_at(ErrorKind kind, std::size_t offset, std::size_t line, std::size_t line_start,
                     std::string detail = {}) const;
  Result<Event, ReadError> fail_with(ReadError e);
  void commit(const Scan& s);

  std::string_view text_;
  ReaderOptions options_;
  std::size_t cursor_ = 0;
  std::size_t line_ = 1;
  std::size_t line_start_ = 0;
  State state_ = State::Value;
  std::vector<bool> kinds_;  // per open container: true for an object
  bool unbounded_ = false;   // inside skip_value(SkipDepth::Unlimited)

  bool has_peek_ = false;
  Scan peeked_;
  bool failed_ = false;
  ReadError error_;
  std::string scratch_;
  // Keys seen per open object, when duplicates are rejected.
  std::vector<std::unordered_set<std::string>> keys_;
};

}  // namespace base::json
