/*
 * Turns the text of key contexts, context predicates and key bindings into values, and evaluates
 * predicates. Binding and context texts go through for_each_piece, which cuts them at white space
 * and stops at the first piece its callback refuses. Predicates go through a recursive descent
 * parser that appends nodes to a flat vector, which eval_node later walks by index. Parse errors
 * come back as results carrying the text that failed.
 */
#include "gui/key_binding.h"

#include <algorithm>
#include <optional>

#include "base/utf8.h"

namespace gui {

namespace {

// Deeper nesting than any hand-written predicate; keeps the recursive parser's stack small.
constexpr int max_predicate_depth = 32;

// Shared by KeyContext::parse and the predicate parser, so both accept the same spellings of a
// name. ASCII only: a byte of a multi-byte character ends a name in a predicate and fails a
// context.
bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// The code point at `s[i]` and its length; a broken sequence reads as one byte U+FFFD.
std::pair<char32_t, std::size_t> decode(std::string_view s, std::size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  // The high bits of the lead byte give the length. E3 80 80 has the lead 0xE3, so n is 3; its low
  // four bits give 3, and two rounds of six zero bits make that U+3000, a white space.
  std::size_t n = b < 0x80           ? 1
                  : (b >> 5) == 0x6  ? 2
                  : (b >> 4) == 0xe  ? 3
                  : (b >> 3) == 0x1e ? 4
                                     : 0;
  // Consuming a single byte lets the caller's scan pick up again at the very next one, whatever it
  // is.
  if (n == 0 || i + n > s.size()) return {0xfffd, 1};
  char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1f) : n == 3 ? (b & 0x0f) : (b & 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xc0) != 0x80) return {0xfffd, 1};
    cp = (cp << 6) | (c & 0x3f);
  }
  return {cp, n};
}

// Runs `f(piece)` for the pieces of `text` between runs of white space, in order, until it
// answers false; false then. Without a list of them: contexts are parsed by the elements
// that name them, in every frame.
template <class F>
bool for_each_piece(std::string_view text, F&& f) {
  // `start` is where the current piece begins. For "a  b" the first space hands over "a", the
  // second finds i == start and hands over nothing, and "b" is left for the final return.
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    auto [cp, n] = decode(text, i);
    if (base::is_unicode_white_space(cp)) {
      if (i > start && !f(text.substr(start, i - start))) return false;
      start = i + n;
    }
    i += n;
  }
  // Text that is empty or ends in white space leaves no last piece, and the answer is then true.
  // Callers that need at least one piece have to check for that themselves.
  return start >= text.size() || f(text.substr(start));
}

// One method per precedence level: parse_or calls parse_and, which calls parse_unary, so "a || b
// && c" groups as a || (b && c). Operands are stored before their operator and named by index,
// which stays valid while the vector grows.
class PredicateParser {
 public:
  PredicateParser(std::string_view text, std::vector<ContextPredicate::Node>& nodes)
      : text_(text), nodes_(nodes) {}

  std::optional<std::uint32_t> parse() {
    auto root = parse_or(0);
    skip();
    // The whole text must be used up: "a b" stops at "b" and fails. Nodes added before a failure
    // stay in the vector, so the caller must drop it.
    if (!root || pos_ != text_.size()) return std::nullopt;
    return root;
  }

 private:
  using Node = ContextPredicate::Node;

  void skip() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  // Skips blanks first and keeps them skipped even when the token is not there, which is harmless
  // because blanks between tokens mean nothing.
  bool eat(std::string_view token) {
    skip();
    if (text_.substr(pos_, token.size()) != token) return false;
    pos_ += token.size();
    return true;
  }
  std::uint32_t add(Node n) {
    nodes_.push_back(std::move(n));
    return static_cast<std::uint32_t>(nodes_.size() - 1);
  }
  std::optional<std::uint32_t> parse_or(int depth) {
    auto left = parse_and(depth);
    while (left && eat("||")) {
      auto right = parse_and(depth);
      if (!right) return std::nullopt;
      // The result becomes the next left operand, so chains group to the left: "a || b || c"
      // stores a, b, (0 or 1), c, (2 or 3), with the root at index 4.
      left = add({Node::Kind::Or, {}, *left, *right});
    }
    return left;
  }
  std::optional<std::uint32_t> parse_and(int depth) {
    auto left = parse_unary(depth);
    while (left && eat("&&")) {
      auto right = parse_unary(depth);
      if (!right) return std::nullopt;
      left = add({Node::Kind::And, {}, *left, *right});
    }
    return left;
  }
  std::optional<std::uint32_t> parse_unary(int depth) {
    // Both "!" and "(" raise the depth, so a long run of either fails here instead of using up the
    // stack.
    if (depth > max_predicate_depth) return std::nullopt;
    if (eat("!")) {
      // The operand is another unary, not a whole expression, so "!a && b" reads as (!a) && b.
      auto operand = parse_unary(depth + 1);
      if (!operand) return std::nullopt;
      return add({Node::Kind::Not, {}, *operand, 0});
    }
    if (eat("(")) {
      auto inner = parse_or(depth + 1);
      if (!inner || !eat(")")) return std::nullopt;
      return inner;
    }
    skip();
    std::size_t start = pos_;
    while (pos_ < text_.size() && is_name_char(text_[pos_])) ++pos_;
    // An operand is required here, so an empty text, "a &&" and "()" all fail at this check.
    if (pos_ == start) return std::nullopt;
    return add({Node::Kind::Name, std::string(text_.substr(start, pos_ - start)), 0, 0});
  }

  std::string_view text_;
  std::vector<Node>& nodes_;
  std::size_t pos_ = 0;
};

}  // namespace

base::Result<KeyContext, KeyParseError> KeyContext::parse(std::string_view text) {
  KeyContext c;
  const bool names = for_each_piece(text, [&](std::string_view piece) {
    if (!std::ranges::all_of(piece, is_name_char)) return false;
    c.names_.emplace_back(piece);
    return true;
  });
  // An empty or blank text passes for_each_piece without a single call, hence the separate test
  // for no names.
  if (!names || c.names_.empty())
    return base::fail(KeyParseError{KeyParseErrorKind::InvalidContext, std::string(text)});
  return c;
}

bool KeyContext::contains(std::string_view name) const {
  for (const SharedString& n : names_) {
    if (n == name) return true;
  }
  return false;
}

base::Result<ContextPredicate, KeyParseError> ContextPredicate::parse(std::string_view text) {
  ContextPredicate p;
  PredicateParser parser(text, p.nodes_);
  auto root = parser.parse();
  if (!root) return base::fail(KeyParseError{KeyParseErrorKind::InvalidContext, std::string(text)});
  p.root_ = *root;
  p.text_ = std::string(text);
  return p;
}

bool ContextPredicate::eval(std::span<const KeyContext> contexts) const {
  // With no context even a negated predicate is false: "!Input" needs some context to hold in.
  // With contexts Photos then Input, "Photos" is false, as the innermost one alone is read.
  if (contexts.empty()) return false;
  return eval_node(root_, contexts.back());
}

bool ContextPredicate::eval_node(std::uint32_t n, const KeyContext& innermost) const {
  const Node& node = nodes_[n];
  switch (node.kind) {
    case Node::Kind::Name:
      return innermost.contains(node.name);
    case Node::Kind::Not:
      return !eval_node(node.left, innermost);
    case Node::Kind::And:
      return eval_node(node.left, innermost) && eval_node(node.right, innermost);
    case Node::Kind::Or:
      return eval_node(node.left, innermost) || eval_node(node.right, innermost);
  }
  return false;
}

base::Result<KeyBinding, KeyParseError> KeyBinding::parse(std::string_view keystrokes,
                                                          BoxedAction action,
                                                          std::optional<std::string_view> context) {
  KeyBinding b;
  // for_each_piece reports only that it stopped, so the callback leaves the reason here.
  std::optional<KeyParseError> error;
  for_each_piece(keystrokes, [&](std::string_view piece) {
    auto ks = Keystroke::parse(piece);
    if (!ks) {
      error = std::move(ks.error());
      return false;
    }
    b.keystrokes.push_back(std::move(*ks));
    return true;
  });
  // Comes before the empty test: when the first piece fails, the list is empty too, and the more
  // exact error should win.
  if (error) return base::fail(std::move(*error));
  if (b.keystrokes.empty())
    return base::fail(KeyParseError{KeyParseErrorKind::EmptyKeystroke, std::string(keystrokes)});
  if (context) {
    auto p = ContextPredicate::parse(*context);
    if (!p) return base::fail(p.error());
    b.context = std::move(*p);
  }
  b.action = std::move(action);
  return b;
}

// Aliases and spacing come out in one form: "control-k   ctrl-s" gives "ctrl-k ctrl-s".
std::string KeyBinding::unparse() const {
  std::string out;
  for (const Keystroke& k : keystrokes) {
    if (!out.empty()) out += ' ';
    out += k.unparse();
  }
  return out;
}

std::string KeyBinding::label() const {
  std::string out;
  for (const Keystroke& k : keystrokes) {
    if (!out.empty()) out += ' ';
    out += k.label();
  }
  return out;
}

}  // namespace gui
