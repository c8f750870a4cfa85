/*
 * Splits JSON text into tokens one call at a time, checking grammar as it goes and building no
 * tree. peek runs scan from the committed cursor and state and caches the outcome; next takes that
 * cached scan, applies the depth limit and commits it, which moves the cursor, line count and
 * stack of open containers. scan dispatches on the state and hands scalars and opening brackets to
 * scan_value. Unescaped text lives in one shared scratch buffer, so a token's text must be used
 * before another scan overwrites it. Syntax and depth errors go through fail_with and are repeated
 * by later calls.
 */
#include "base/json/reader.h"

#include <fmt/format.h>

#include <charconv>
#include <limits>
#include <system_error>

namespace base::json {

namespace {

bool is_space(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

int hex_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the well-formed UTF-8 sequence at s[i] (a byte >= 0x80), or 0. Rejects overlong
// forms, encoded surrogates and code points above U+10FFFF.
std::size_t utf8_length(std::string_view s, std::size_t i) noexcept {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t n;
  // Only the second byte has a range that depends on the lead byte, so narrowing lo and hi is
  // enough to shut out the bad forms; later bytes need just the 10xxxxxx test.
  unsigned char lo = 0x80, hi = 0xbf;  // allowed range of the second byte
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    // e0 80 80 would spell U+0000 in three bytes; starting at a0 makes U+0800 the smallest result.
    if (c == 0xe0) lo = 0xa0;
    // ed a0 80 would be U+D800, so the second byte stops at 9f, just below the surrogates.
    if (c == 0xed) hi = 0x9f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    if (c == 0xf0) lo = 0x90;
    if (c == 0xf4) hi = 0x8f;
  } else {
    return 0;
  }
  if (s.size() - i < n) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if ((b(i + k) & 0xc0) != 0x80) return 0;
  return n;
}

// Appends cp as one to four bytes; cp must be at most 0x10ffff and no surrogate, which scan_string
// sees to before calling. U+20AC takes the three-byte branch: 0xe0 | 2, 0x80 | 0x02, 0x80 | 0x2c,
// giving e2 82 ac.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

}  // namespace

std::string_view message(ErrorKind kind) noexcept {
  switch (kind) {
    case ErrorKind::EndOfInput:
      return "unexpected end of input";
    case ErrorKind::ByteOrderMark:
      return "byte-order mark before the document";
    case ErrorKind::ExpectedValue:
      return "expected value";
    case ErrorKind::ExpectedKey:
      return "key must be a string";
    case ErrorKind::ExpectedColon:
      return "expected ':'";
    case ErrorKind::ExpectedCommaOrBrace:
      return "expected ',' or '}'";
    case ErrorKind::ExpectedCommaOrBracket:
      return "expected ',' or ']'";
    case ErrorKind::TrailingComma:
      return "trailing comma";
    case ErrorKind::TrailingCharacters:
      return "trailing characters";
    case ErrorKind::InvalidLiteral:
      return "invalid literal";
    case ErrorKind::InvalidNumber:
      return "invalid number";
    case ErrorKind::LeadingZero:
      return "leading zero in number";
    case ErrorKind::NumberOutOfRange:
      return "number out of range";
    case ErrorKind::ControlCharacter:
      return "control character in string";
    case ErrorKind::InvalidEscape:
      return "invalid escape";
    case ErrorKind::LoneSurrogate:
      return "lone surrogate in escape";
    case ErrorKind::InvalidUtf8:
      return "invalid utf-8";
    case ErrorKind::DepthLimit:
      return "recursion limit exceeded";
    case ErrorKind::DuplicateMember:
      return "duplicate member";
    case ErrorKind::InvalidType:
      return "invalid type";
    case ErrorKind::InvalidValue:
      return "invalid value";
    case ErrorKind::InvalidLength:
      return "invalid length";
    case ErrorKind::UnknownVariant:
      return "unknown variant";
    case ErrorKind::MissingMember:
      return "missing member";
  }
  return "invalid json";
}

std::string detail_excerpt(std::string_view value) {
  constexpr std::size_t max_chars = 40;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if ((static_cast<unsigned char>(value[i]) & 0xc0) == 0x80) continue;  // continuation byte
    // The cut happens on meeting the lead byte of character 41, so i is the end of character 40,
    // and a text of exactly 40 characters comes back whole.
    if (chars == max_chars) return std::string(value.substr(0, i)) + "\u2026";
    ++chars;
  }
  return std::string(value);
}

std::string ReadError::message() const {
  // The qualification is needed because the member function hides the free message(kind).
  const std::string_view what = json::message(kind);
  if (detail.empty()) return fmt::format("{} at line {} column {}", what, pos.line, pos.column);
  return fmt::format("{}: {} at line {} column {}", what, detail, pos.line, pos.column);
}

Reader::Reader(std::string_view text, const ReaderOptions& options)
    : text_(text), options_(options) {
  // Moving line_start_ along with the cursor keeps the first byte after the mark at column 1,
  // while offsets still count the mark's three bytes.
  if (options_.allow_bom && text_.starts_with("\xef\xbb\xbf")) cursor_ = line_start_ = 3;
}

Position Reader::position_at(std::size_t offset, std::size_t line, std::size_t line_start) const {
  return Position{offset, line, offset - line_start + 1};
}

Position Reader::position() const noexcept {
  return position_at(cursor_, line_, line_start_);
}

ReadError Reader::error_at(ErrorKind kind, std::size_t offset, std::size_t line,
                           std::size_t line_start, std::string detail) const {
  return ReadError{kind, position_at(offset, line, line_start), std::move(detail)};
}

// Records e so that peek, and through it next and skip_value, returns the same error from now on.
// An error that bypasses this function leaves the reader usable.
Result<Event, ReadError> Reader::fail_with(ReadError e) {
  failed_ = true;
  error_ = std::move(e);
  return fail(error_);
}

Result<void, ReadError> Reader::scan_string(std::size_t& i, std::string_view& out, bool& bad) {
  // i is just past the opening quote. Strings without escapes are handed out as views into
  // the text; the first escape (or, when tolerated, the first ill-formed character) switches
  // to copying into scratch.
  const std::size_t start = i;
  bool copying = false;
  const auto err = [&](ErrorKind k, std::size_t at) {
    return fail(error_at(k, at, line_, line_start_));
  };
  // Must run before i moves past the character that forced the copy, since it saves everything
  // from start up to i.
  const auto start_copying = [&] {
    if (copying) return;
    scratch_.assign(text_.data() + start, i - start);
    copying = true;
  };
  // An ill-formed character that the options let through becomes U+FFFD.
  const auto replace = [&] {
    bad = true;
    scratch_ += "\xef\xbf\xbd";
  };
  while (true) {
    if (i >= text_.size()) return err(ErrorKind::EndOfInput, i);
    const auto c = static_cast<unsigned char>(text_[i]);
    if (c == '"') {
      // The view of scratch_ is taken only now, because the buffer may have reallocated while it
      // grew.
      out = copying ? std::string_view(scratch_) : text_.substr(start, i - start);
      ++i;
      return {};
    }
    // This also refuses a raw line feed, so no string spans lines and only skip_space has to count
    // them.
    if (c < 0x20) return err(ErrorKind::ControlCharacter, i);
    if (c >= 0x80) {
      const std::size_t n = utf8_length(text_, i);
      if (n == 0) {
        if (!options_.tolerate_bad_scalars) return err(ErrorKind::InvalidUtf8, i);
        start_copying();
        replace();
        // Only one byte is given up and the next is judged afresh: e2 82 followed by x yields two
        // U+FFFD and then x.
        ++i;
        continue;
      }
      if (copying) scratch_.append(text_.data() + i, n);
      i += n;
      continue;
    }
    if (c != '\\') {
      if (copying) scratch_ += static_cast<char>(c);
      ++i;
      continue;
    }
    start_copying();
    const std::size_t esc = i;
    if (i + 1 >= text_.size()) return err(ErrorKind::EndOfInput, i + 1);
    const char e = text_[i + 1];
    i += 2;
    switch (e) {
      case '"':
        scratch_ += '"';
        break;
      case '\\':
        scratch_ += '\\';
        break;
      case '/':
        scratch_ += '/';
        break;
      case 'b':
        scratch_ += '\b';
        break;
      case 'f':
        scratch_ += '\f';
        break;
      case 'n':
        scratch_ += '\n';
        break;
      case 'r':
        scratch_ += '\r';
        break;
      case 't':
        scratch_ += '\t';
        break;
      case 'u': {
        // Reads four hex digits into v without moving i, so the caller can look at a second escape
        // before deciding to take it.
        const auto read_hex4 = [&](std::size_t at, std::uint32_t& v) -> Result<void, ReadError> {
          v = 0;
          for (std::size_t k = 0; k < 4; ++k) {
            if (at + k >= text_.size()) return err(ErrorKind::EndOfInput, at + k);
            const int h = hex_value(text_[at + k]);
            if (h < 0) return err(ErrorKind::InvalidEscape, esc);
            v = v * 16 + static_cast<std::uint32_t>(h);
          }
          return {};
        };
        std::uint32_t cp;
        if (auto r = read_hex4(i, cp); !r) return r;
        i += 4;
        const auto lone = [&]() -> Result<void, ReadError> {
          if (!options_.tolerate_bad_scalars) return err(ErrorKind::LoneSurrogate, esc);
          replace();
          return {};
        };
        if (cp >= 0xdc00 && cp <= 0xdfff) {
          if (auto r = lone(); !r) return r;
          break;
        }
        if (cp >= 0xd800 && cp <= 0xdbff) {
          // A high surrogate must be followed at once by an escaped low one.
          if (i + 1 >= text_.size() || text_[i] != '\\' || text_[i + 1] != 'u') {
            // Text that stops here, or after a single backslash, may be a pair cut short, so it
            // counts as end of input even when bad scalars are tolerated.
            if (i + 1 >= text_.size() && (i >= text_.size() || text_[i] == '\\'))
              return err(ErrorKind::EndOfInput, text_.size());
            if (auto r = lone(); !r) return r;
            break;
          }
          std::uint32_t lo;
          if (auto r = read_hex4(i + 2, lo); !r) return r;
          if (lo < 0xdc00 || lo > 0xdfff) {
            // The escape after it is read on its own.
            if (auto r = lone(); !r) return r;
            break;
          }
          i += 6;
          cp = 0x10000 + ((cp - 0xd800) << 10) + (lo - 0xdc00);
        }
        append_utf8(scratch_, cp);
        break;
      }
      default:
        return err(ErrorKind::InvalidEscape, esc);
    }
  }
}

// Checks the literal against the grammar while collecting its magnitude and digit counts, then
// picks Unsigned, Signed or Float. i must be at '-' or a digit. Reading stops at the first
// character that cannot continue the number; in 1x the x is left for the next scan to refuse.
Result<void, ReadError> Reader::scan_number(std::size_t& i, Event& e) {
  const std::size_t start = i;
  const auto err = [&](ErrorKind k) { return fail(error_at(k, start, line_, line_start_)); };
  const std::size_t n = text_.size();
  const bool negative = text_[i] == '-';
  if (negative) ++i;
  if (i >= n) return err(ErrorKind::EndOfInput);
  std::uint64_t magnitude = 0;
  bool fits = true;
  int int_digits = 0;  // significant digits before the point
  if (text_[i] == '0') {
    ++i;
    if (i < n && is_digit(text_[i])) return err(ErrorKind::LeadingZero);
  } else if (is_digit(text_[i])) {
    while (i < n && is_digit(text_[i])) {
      const auto d = static_cast<std::uint64_t>(text_[i] - '0');
      // Tests before multiplying, as the product could wrap. With magnitude 1844674407370955161 a
      // next digit 5 gives exactly the 64-bit maximum and passes; 6 lowers the bound by one and
      // fails. Once false, fits stays false and the remaining digits are merely counted.
      if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) fits = false;
      if (fits) magnitude = magnitude * 10 + d;
      ++int_digits;
      ++i;
    }
  } else {
    return err(ErrorKind::InvalidNumber);
  }
  int leading_fraction_zeros = 0;
  bool fraction_nonzero = false;
  bool integer_literal = true;
  if (i < n && text_[i] == '.') {
    integer_literal = false;
    ++i;
    if (i >= n) return err(ErrorKind::EndOfInput);
    if (!is_digit(text_[i])) return err(ErrorKind::InvalidNumber);
    while (i < n && is_digit(text_[i])) {
      if (text_[i] != '0') fraction_nonzero = true;
      if (!fraction_nonzero) ++leading_fraction_zeros;
      ++i;
    }
  }
  long exponent = 0;
  if (i < n && (text_[i] == 'e' || text_[i] == 'E')) {
    integer_literal = false;
    ++i;
    bool exp_negative = false;
    if (i < n && (text_[i] == '+' || text_[i] == '-')) exp_negative = text_[i++] == '-';
    if (i >= n) return err(ErrorKind::EndOfInput);
    if (!is_digit(text_[i])) return err(ErrorKind::InvalidNumber);
    while (i < n && is_digit(text_[i])) {
      // Stops accumulating once the value has nine digits, so exponent stays at or below 999999999
      // and fits even a 32-bit long, while further digits are still consumed.
      if (exponent < 100000000) exponent = exponent * 10 + (text_[i] - '0');
      ++i;
    }
    if (exp_negative) exponent = -exponent;
  }
  e.text = text_.substr(start, i - start);
  Number& num = e.number;
  num.integer_literal = integer_literal;
  // -0 must not end here, as its double has to keep the sign; it becomes Signed with i 0 and f
  // -0.0.
  if (integer_literal && fits && !negative) {
    num.kind = NumberKind::Unsigned;
    num.u = magnitude;
    num.f = static_cast<double>(magnitude);
    return {};
  }
  constexpr std::uint64_t min_magnitude = std::uint64_t{1} << 63;
  // Only negative literals get this far with both flags set. 2^63 is the magnitude of the smallest
  // int64 but is itself no int64, hence the separate case for it.
  if (integer_literal && fits && magnitude <= min_magnitude) {
    num.kind = NumberKind::Signed;
    num.i = magnitude == min_magnitude ? std::numeric_limits<std::int64_t>::min()
                                       : -static_cast<std::int64_t>(magnitude);
    num.f = -static_cast<double>(magnitude);
    return {};
  }
  num.kind = NumberKind::Float;
  const auto res = std::from_chars(e.text.data(), e.text.data() + e.text.size(), num.f);
  if (res.ec == std::errc::result_out_of_range) {
    // std::from_chars reports underflow and overflow alike. A value below 1 can only have
    // underflowed, and reads as zero of its sign; anything else is beyond the double range.
    const long point = int_digits > 0 ? int_digits : -leading_fraction_zeros;
    if (point + exponent > 0) {
      if (!options_.tolerate_bad_scalars) return err(ErrorKind::NumberOutOfRange);
      e.bad = true;
      num.f = negative ? -std::numeric_limits<double>::infinity()
                       : std::numeric_limits<double>::infinity();
      return {};
    }
    // Underflow is no error, and std::from_chars stores no result on a range error, so the zero is
    // written here.
    num.f = negative ? -0.0 : 0.0;
  } else if (res.ec != std::errc{} || res.ptr != e.text.data() + e.text.size()) {
    return err(ErrorKind::InvalidNumber);
  }
  return {};
}

Result<void, ReadError> Reader::scan_value(Scan& s, std::size_t& i) {
  Event& e = s.event;
  const char c = text_[i];
  // rest is shorter than word only when the text runs out: tru at the end is EndOfInput, trux is
  // InvalidLiteral. What follows a full word is not looked at, so the x of truex is refused by the
  // next scan.
  const auto literal = [&](std::string_view word) -> Result<void, ReadError> {
    const std::string_view rest = text_.substr(i, word.size());
    if (rest == word) {
      i += word.size();
      return {};
    }
    if (word.starts_with(rest))
      return fail(error_at(ErrorKind::EndOfInput, text_.size(), line_, line_start_));
    return fail(error_at(ErrorKind::InvalidLiteral, i, line_, line_start_));
  };
  s.state = State::AfterValue;
  switch (c) {
    case '{':
      e.token = Token::BeginObject;
      s.push = Push::Object;
      s.state = State::FirstKeyOrEnd;
      // Only noted here, so that peek can still show the bracket; next raises the error. With
      // max_depth 2 and two containers open, 2 >= 2 flags a third.
      s.over_depth = kinds_.size() >= options_.max_depth;
      ++i;
      return {};
    case '[':
      e.token = Token::BeginArray;
      s.push = Push::Array;
      s.state = State::FirstValueOrEnd;
      s.over_depth = kinds_.size() >= options_.max_depth;
      ++i;
      return {};
    case '"':
      e.token = Token::String;
      ++i;
      return scan_string(i, e.text, e.bad);
    case 't':
      e.token = Token::Bool;
      e.boolean = true;
      return literal("true");
    case 'f':
      e.token = Token::Bool;
      return literal("false");
    case 'n':
      e.token = Token::Null;
      return literal("null");
    default:
      if (c == '-' || is_digit(c)) {
        e.token = Token::Number;
        return scan_number(i, e);
      }
      return fail(error_at(ErrorKind::ExpectedValue, i, line_, line_start_));
  }
}

// Works out the next token from cursor_ and state_ without changing them; the returned Scan holds
// what commit must store. It does write scratch_ and keys_, so it may run only once per token,
// which the cache in peek ensures.
Result<Reader::Scan, ReadError> Reader::scan() {
  Scan s;
  std::size_t i = cursor_;
  State state = state_;
  const auto err = [&](ErrorKind k, std::size_t at, std::string detail = {}) {
    return fail(error_at(k, at, line_, line_start_, std::move(detail)));
  };
  const auto skip_space = [&] {
    while (i < text_.size() && is_space(text_[i])) {
      if (text_[i] == '\n') {
        ++line_;
        line_start_ = i + 1;
      }
      ++i;
    }
  };
  // Line counting moves forward as whitespace is skipped; the committed values are restored
  // below, so that a peek leaves the reader where it was.
  const std::size_t line0 = line_, line_start0 = line_start_;
  // Takes the error already built, because err reads line_ and line_start_ before they are put
  // back here.
  const auto finish = [&](Result<void, ReadError> r) -> Result<Scan, ReadError> {
    s.cursor = i;
    s.line = line_;
    s.line_start = line_start_;
    line_ = line0;
    line_start_ = line_start0;
    if (!r) return fail(r.error());
    return s;
  };
  const auto at_event = [&] { s.event.pos = position_at(i, line_, line_start_); };

  if (cursor_ == 0 && state == State::Value && kinds_.empty() && text_.starts_with("\xef\xbb\xbf"))
    return finish(err(ErrorKind::ByteOrderMark, 0));

  while (true) {
    skip_space();
    at_event();
    const bool at_end = i >= text_.size();
    switch (state) {
      case State::Finished:
        s.event.token = Token::End;
        s.state = State::Finished;
        return finish({});
      case State::AfterValue:
        if (kinds_.empty()) {
          if (!at_end) return finish(err(ErrorKind::TrailingCharacters, i));
          s.event.token = Token::End;
          s.state = State::Finished;
          return finish({});
        }
        if (at_end) return finish(err(ErrorKind::EndOfInput, i));
        if (text_[i] == ',') {
          ++i;
          // Never one of the First states, which is how a closing bracket after a comma is
          // recognised as TrailingComma.
          state = kinds_.back() ? State::Key : State::Value;
          continue;
        }
        if (kinds_.back()) {
          if (text_[i] != '}') return finish(err(ErrorKind::ExpectedCommaOrBrace, i));
          s.event.token = Token::EndObject;
        } else {
          if (text_[i] != ']') return finish(err(ErrorKind::ExpectedCommaOrBracket, i));
          s.event.token = Token::EndArray;
        }
        ++i;
        s.push = Push::Pop;
        s.state = State::AfterValue;
        return finish({});
      case State::FirstKeyOrEnd:
      case State::Key: {
        if (at_end) return finish(err(ErrorKind::EndOfInput, i));
        if (text_[i] == '}') {
          if (state == State::Key) return finish(err(ErrorKind::TrailingComma, i));
          ++i;
          s.event.token = Token::EndObject;
          s.push = Push::Pop;
          s.state = State::AfterValue;
          return finish({});
        }
        if (text_[i] != '"') return finish(err(ErrorKind::ExpectedKey, i));
        const std::size_t key_at = i;
        ++i;
        s.event.token = Token::Key;
        if (auto r = scan_string(i, s.event.text, s.event.bad); !r) return finish(r);
        if (options_.reject_duplicate_members) {
          auto& seen = keys_[kinds_.size() - 1];
          if (!seen.emplace(s.event.text).second)
            return finish(err(ErrorKind::DuplicateMember, key_at, std::string(s.event.text)));
        }
        skip_space();
        if (i >= text_.size()) return finish(err(ErrorKind::EndOfInput, i));
        if (text_[i] != ':') return finish(err(ErrorKind::ExpectedColon, i));
        ++i;
        s.state = State::Value;
        return finish({});
      }
      case State::FirstValueOrEnd:
      case State::Value:
        if (at_end) return finish(err(ErrorKind::EndOfInput, i));
        // At the top level or after a colon, ']' ends nothing and goes on to scan_value, which
        // reports ExpectedValue.
        if (text_[i] == ']' && !kinds_.empty() && !kinds_.back()) {
          if (state == State::Value) return finish(err(ErrorKind::TrailingComma, i));
          ++i;
          s.event.token = Token::EndArray;
          s.push = Push::Pop;
          s.state = State::AfterValue;
          return finish({});
        }
        return finish(scan_value(s, i));
    }
  }
}

void Reader::commit(const Scan& s) {
  cursor_ = s.cursor;
  line_ = s.line;
  line_start_ = s.line_start;
  state_ = s.state;
  switch (s.push) {
    case Push::None:
      break;
    case Push::Object:
      kinds_.push_back(true);
      if (options_.reject_duplicate_members) {
        // There is one set per nesting level. Sets are reused, so the keys of an earlier object at
        // this level have to be cleared.
        if (keys_.size() < kinds_.size()) keys_.resize(kinds_.size());
        keys_[kinds_.size() - 1].clear();
      }
      break;
    case Push::Array:
      kinds_.push_back(false);
      break;
    case Push::Pop:
      kinds_.pop_back();
      break;
  }
}

// Scans at most once until next consumes the token; repeated calls return the cached event. A
// container beyond the depth limit is still returned without an error.
Result<Event, ReadError> Reader::peek() {
  if (failed_) return fail(error_);
  if (!has_peek_) {
    auto s = scan();
    if (!s) return fail_with(std::move(s.error()));
    peeked_ = std::move(*s);
    has_peek_ = true;
  }
  return peeked_.event;
}

Result<Event, ReadError> Reader::next() {
  if (auto p = peek(); !p) return p;
  // Checked on consuming rather than on scanning, so skip_value can lift the limit for a bracket
  // that has already been peeked.
  if (peeked_.over_depth && !unbounded_)
    return fail_with(ReadError{ErrorKind::DepthLimit, peeked_.event.pos, {}});
  has_peek_ = false;
  commit(peeked_);
  return peeked_.event;
}

// Consumes tokens until the container depth is back where it began. A scalar leaves the depth
// unchanged and ends after one pass; [1] raises it by one, stays there for the 1, and drops back
// at the closing bracket.
Result<void, ReadError> Reader::skip_value(SkipDepth depth) {
  auto first = peek();
  if (!first) return fail(first.error());
  switch (first->token) {
    case Token::EndObject:
    case Token::EndArray:
    case Token::Key:
    case Token::End:
      // Built directly and not through fail_with, so it is not sticky; the peeked token remains to
      // be read.
      return fail(ReadError{ErrorKind::ExpectedValue, first->pos, {}});
    default:
      break;
  }
  const std::size_t start = kinds_.size();
  const bool was_unbounded = unbounded_;
  unbounded_ = was_unbounded || depth == SkipDepth::Unlimited;
  do {
    if (auto e = next(); !e) {
      unbounded_ = was_unbounded;
      return fail(e.error());
    }
  } while (kinds_.size() > start);
  // Put back so that the depth limit holds again for the tokens after the skipped value.
  unbounded_ = was_unbounded;
  return {};
}

}  // namespace base::json
