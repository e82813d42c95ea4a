// Recursive-descent parser over a token stream scanned on demand. The text is
// scanned once beforehand to find lexical errors (they take precedence over
// every parse error) and to size the tree: every node consumes at least one
// token of its own, so the token count bounds the node count, and the token
// texts bound the text pool.
//
// Two guards keep every later tree walk within the stack: the recursion
// depth of the parser itself (parentheses, calls, arrays, signs) and the
// height of the tree it builds (long left-associative chains such as
// 1+1+...+1 nest without recursion here but would recurse in the evaluator).
#include "core/syntax/parser.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "base/ascii.h"
#include "core/syntax/token_stream.h"
#include "core/values/coercions.h"

namespace quilm {

namespace {

// height counts the nodes on the longest path down, with a leaf counting 1, and node() checks it
// against MAX_NESTING.
struct Parsed {
  Expr node;
  unsigned height = 0;
};

// Thrown by fail() and caught only in parse_formula, which returns its message as the error
// result.
struct ParseError {
  std::string message;
};

// std::from_chars rejects a "+" sign, so one is stripped by hand. Every remaining byte must be a
// digit, so "-1", "" and "1.5" fail, and "4294967296" fails as out of range.
bool parse_u32(std::string_view text, uint32_t& out) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text)
    if (!is_ascii_digit(c)) return false;
  auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

// An empty word counts as not letters-only.
bool letters_only(std::string_view s) {
  for (char c : s)
    if (!is_ascii_alpha(c)) return false;
  return !s.empty();
}

// tokens starts at 1 because the stream yields one Eof token after the last scanned token.
struct ScanTotals {
  size_t tokens = 1;  // the Eof token
  size_t text_bytes = 0;
};

// Scans the whole body: its totals, or the first lexical error.
std::variant<ScanTotals, std::string> scan_totals(std::string_view body) {
  ScanTotals totals;
  LexPos at;
  Token token;
  std::string error;
  for (;;) {
    auto status = scan_into(body, at, token, error);
    if (status == ScanResult::Status::Error) return error;
    if (status == ScanResult::Status::End) return totals;
    ++totals.tokens;
    totals.text_bytes += token.text.size();
  }
}

class Parser {
 public:
  // The tree's node and text capacity come from the pre-scan, so the tree is sized once before
  // parsing begins.
  Parser(std::string_view body, const ScanTotals& totals, RefOrigin origin)
      : t_(body), tree_(std::make_unique<ExprTree>(totals.tokens, totals.text_bytes)), origin_(origin) {}

  // After one comparison-level expression, only Eof may follow, so "1 2" fails with "Unexpected
  // token: 2". The root is copied into a slot of its own because parsed nodes travel by value
  // until then.
  ExprPtr parse_top() {
    Parsed e = comparison();
    if (peek().kind != TokenKind::Eof) fail("Unexpected token: " + peek().text);
    Expr* root = tree_->allocate(1);
    *root = e.node;
    tree_->set_root(root);
    // The tree moves to the caller, so the Parser holds no tree afterwards.
    return std::move(tree_);
  }

 private:
  [[noreturn]] void fail(std::string msg) { throw ParseError{std::move(msg)}; }

  const Token& peek(size_t ahead = 0) { return t_.peek(ahead); }
  Token& advance() { return t_.advance(); }
  bool at_operator(std::string_view op) { return peek().kind == TokenKind::Operator && peek().text == op; }

  // The message names both kinds, for example "Expected RParen but got Eof" for "(1".
  void expect(TokenKind kind) {
    if (peek().kind != kind)
      fail("Expected " + std::string(token_kind_name(kind)) + " but got " + std::string(token_kind_name(peek().kind)));
    advance();
  }

  // Enters one level of parser recursion.
  struct Nest {
    // Counts one level of recursion while the guard lives. The level past MAX_NESTING fails with
    // the nesting message.
    explicit Nest(Parser& p) : p(p) {
      if (++p.depth_ > MAX_NESTING) p.fail(nesting_limit_message());
    }
    ~Nest() { --p.depth_; }
    Parser& p;
  };

  // A node stands one above its tallest child. This check catches long left-associative chains,
  // which never recurse here: in 1+1+...+1 each "+" adds one level, so the 1024th "+" reaches 1025
  // and fails.
  Parsed node(const Expr& e, unsigned child_height) {
    unsigned h = child_height + 1;
    if (h > MAX_NESTING) fail(nesting_limit_message());
    return Parsed{e, h};
  }

  // Places `kids` contiguously in the tree as the children of `e`.
  void adopt(Expr& e, const Expr* kids, size_t n) {
    // The kids are copied, so the caller may pass a temporary array; their own child pointers
    // already point into the tree.
    Expr* slots = tree_->allocate(n);
    std::copy(kids, kids + n, slots);
    e.children = slots;
    e.child_count = static_cast<uint32_t>(n);
  }

  // Moves the children pending above `base` into the tree as e's children.
  void adopt_pending(Expr& e, size_t base) {
    // Nested calls pop their own children before returning, so everything above base belongs to e.
    if (pending_.size() > base) adopt(e, pending_.data() + base, pending_.size() - base);
    pending_.resize(base);
  }

  // Both binary and comparison nodes are built here: op holds the character for Binary, and cmp
  // holds the operator for Compare.
  Parsed pair(ExprKind kind, char op, CompareOp cmp, const Parsed& l, const Parsed& r) {
    Expr e;
    e.kind = kind;
    e.op = op;
    e.cmp = cmp;
    const Expr kids[2] = {l.node, r.node};
    adopt(e, kids, 2);
    return node(e, std::max(l.height, r.height));
  }

  // Precedence from low to high is comparison, "&", "+ -", "* / %", "^", then sign. Every level is
  // a left-associative loop, so 2^3^2 is (2^3)^2. Because sign binds tighter than "^", -2^2 is
  // (-2)^2.
  Parsed comparison() {
    Parsed left = concatenation();
    for (;;) {
      if (peek().kind != TokenKind::Operator) return left;
      // Any operator that is not a comparison, such as a stray ")" partner or "+", is left for the
      // caller.
      std::optional<CompareOp> op = compare_op_of(peek().text);
      if (!op) return left;
      advance();
      Parsed right = concatenation();
      left = pair(ExprKind::Compare, 0, *op, left, right);
    }
  }

  Parsed concatenation() {
    Parsed left = additive();
    while (at_operator("&")) {
      advance();
      Parsed right = additive();
      left = pair(ExprKind::Binary, '&', {}, left, right);
    }
    return left;
  }

  Parsed additive() {
    Parsed left = multiplicative();
    while (at_operator("+") || at_operator("-")) {
      char op = advance().text[0];
      Parsed right = multiplicative();
      left = pair(ExprKind::Binary, op, {}, left, right);
    }
    return left;
  }

  Parsed multiplicative() {
    Parsed left = power();
    while (at_operator("*") || at_operator("/") || at_operator("%")) {
      char op = advance().text[0];
      Parsed right = power();
      left = pair(ExprKind::Binary, op, {}, left, right);
    }
    return left;
  }

  Parsed power() {
    Parsed left = unary();
    while (at_operator("^")) {
      advance();
      Parsed right = unary();
      left = pair(ExprKind::Binary, '^', {}, left, right);
    }
    return left;
  }

  Parsed unary() {
    // Signs recurse, so "--1" makes two Unary nodes and uses two levels of depth.
    if (at_operator("+") || at_operator("-")) {
      Nest nest(*this);
      char op = advance().text[0];
      Parsed operand = unary();
      Expr e;
      e.kind = ExprKind::Unary;
      e.op = op;
      adopt(e, &operand.node, 1);
      return node(e, operand.height);
    }
    return primary();
  }

  // Reads a CellRef token into a reference's coordinates: as written where
  // the token has a "$" marker, else as an offset from the origin.
  void read_cell(const Token& tok, uint32_t& row, uint32_t& col, uint8_t& fixed, uint8_t row_bit,
                 uint8_t col_bit) {
    const std::string& text = tok.text;
    size_t d = 0;
    while (d < text.size() && !is_ascii_digit(text[d])) ++d;
    // A row over 32 bits fails with the text quoted. An unmarked row becomes an offset that wraps,
    // as in formula_shape, so the two agree on equal keys.
    if (!parse_u32(std::string_view(text).substr(d), row)) fail("Invalid cell reference: " + text);
    col = column_number(std::string_view(text).substr(0, d));
    // fixed gathers bits from both ends of a range; row_bit and col_bit say which end is being
    // read.
    if (tok.markers & kRowMarker) fixed |= row_bit;
    else row -= origin_.row;
    if (tok.markers & kColumnMarker) fixed |= col_bit;
    else col -= origin_.col;
  }

  Parsed primary() {
    const Token& tok = peek();
    switch (tok.kind) {
      case TokenKind::Number: {
        Expr e;
        // "Number : Number" is a whole-row range such as 1:3, with both bounds absolute. Each
        // bound must be a plain integer, so "1.5:3" fails with "Invalid row number: 1.5".
        if (peek(1).kind == TokenKind::Colon && peek(2).kind == TokenKind::Number) {
          e.kind = ExprKind::RowRange;
          e.fixed = kFixedAll;
          // These references stay valid through the next two advances because the four-token
          // window keeps the tokens consumed last.
          const std::string& first = advance().text;
          advance();
          const std::string& second = advance().text;
          if (!parse_u32(first, e.row)) fail("Invalid row number: " + first);
          if (!parse_u32(second, e.row2)) fail("Invalid row number: " + second);
          return node(e, 0);
        }
        const std::string& text = advance().text;
        auto value = parse_decimal(text);
        if (!value) fail("Invalid number: " + text);
        e.kind = ExprKind::NumberLit;
        e.number = *value;
        return node(e, 0);
      }
      case TokenKind::String: {
        Expr e;
        e.kind = ExprKind::StringLit;
        e.text = tree_->keep_text(advance().text);
        return node(e, 0);
      }
      case TokenKind::Boolean: {
        Expr e;
        e.kind = ExprKind::BooleanLit;
        // The lexer upper-cases words, so comparing with "TRUE" alone is enough.
        e.boolean = advance().text == "TRUE";
        return node(e, 0);
      }
      case TokenKind::CellRef: {
        Expr e;
        read_cell(advance(), e.row, e.col, e.fixed, kFixedRow, kFixedCol);
        // A ":" after a reference makes a range, whose end must be another reference. A "#"
        // instead makes a spill reference.
        if (peek().kind == TokenKind::Colon) {
          advance();
          // For "A1:5" this fails with "Expected CellRef but got Number".
          if (peek().kind != TokenKind::CellRef) expect(TokenKind::CellRef);
          read_cell(advance(), e.row2, e.col2, e.fixed, kFixedRow2, kFixedCol2);
          e.kind = ExprKind::Range;
        } else if (peek().kind == TokenKind::Hash) {
          advance();
          e.kind = ExprKind::SpillRef;
        } else {
          e.kind = ExprKind::CellRef;
        }
        return node(e, 0);
      }
      case TokenKind::Function:
        return identifier();
      // Parentheses cost one recursion level but add no node, so "(1)" builds the same tree as
      // "1".
      case TokenKind::LParen: {
        Nest nest(*this);
        advance();
        Parsed inner = comparison();
        expect(TokenKind::RParen);
        return inner;
      }
      case TokenKind::LBrace:
        return array_literal();
      default:
        fail("Unexpected token: " + std::string(token_kind_name(tok.kind)) + " (" + tok.text + ")");
    }
  }

  Parsed identifier() {
    // "A:C" lexes as Function, Colon, Function. All-letter words on both sides make an absolute
    // whole-column range.
    if (peek(1).kind == TokenKind::Colon && peek(2).kind == TokenKind::Function && letters_only(peek().text)) {
      Expr e;
      e.kind = ExprKind::ColumnRange;
      e.fixed = kFixedAll;
      const std::string& first = advance().text;
      advance();
      const std::string& end = advance().text;
      if (!letters_only(end)) fail("Invalid column range end: " + end);
      e.col = column_number(first);
      e.col2 = column_number(end);
      return node(e, 0);
    }
    Expr e;
    // Token text lives in the reused window, so the name is copied into the tree's text pool.
    e.text = tree_->keep_text(advance().text);
    if (peek().kind != TokenKind::LParen) {
      e.kind = ExprKind::Name;
      return node(e, 0);
    }
    Nest nest(*this);
    advance();
    e.kind = ExprKind::Call;
    unsigned h = 0;
    // base marks where this call's arguments start in the shared pending_ stack. The children of
    // nested calls are pushed and removed above it before this call's next argument is pushed.
    const size_t base = pending_.size();
    // "F()" has no arguments. "F(1,)" fails because primary meets ")".
    if (peek().kind != TokenKind::RParen) {
      for (;;) {
        Parsed arg = comparison();
        h = std::max(h, arg.height);
        pending_.push_back(arg.node);
        if (peek().kind != TokenKind::Comma) break;
        advance();
      }
    }
    expect(TokenKind::RParen);
    adopt_pending(e, base);
    // A call stands one above its tallest argument, or has height 1 with none.
    return node(e, h);
  }

  // Rows are split by ";" and elements by ",", and all are stored row-major among the children:
  // {1,2;3,4} gives 2 rows, 2 columns and 4 children.
  Parsed array_literal() {
    Nest nest(*this);
    advance();
    if (peek().kind == TokenKind::RBrace) fail("Array literal must contain at least one element");
    const size_t base = pending_.size();
    size_t rows = 0, width0 = 0;
    // The first uneven row is reported only after the closing brace, so a syntax error later in
    // the literal takes precedence over the width message.
    std::optional<std::string> uneven;  // the first row whose width differs from row 0's
    unsigned h = 0;
    for (;;) {
      size_t width = 0;
      for (;;) {
        Parsed el = comparison();
        h = std::max(h, el.height);
        pending_.push_back(el.node);
        ++width;
        if (peek().kind != TokenKind::Comma) break;
        advance();
      }
      if (rows == 0) width0 = width;
      else if (width != width0 && !uneven)
        uneven = "Array literal rows have inconsistent widths (row " + std::to_string(rows) + " has " +
                 std::to_string(width) + ", row 0 has " + std::to_string(width0) + ")";
      ++rows;
      if (peek().kind == TokenKind::Semicolon) {
        advance();
        continue;
      }
      if (peek().kind == TokenKind::RBrace) {
        advance();
        break;
      }
      // At the end of the text the quoted token text is empty.
      fail("Expected `,`, `;`, or `}` in array literal; got " + peek().text);
    }
    if (uneven) fail(std::move(*uneven));
    Expr e;
    e.kind = ExprKind::ArrayLit;
    e.array_rows = static_cast<uint32_t>(rows);
    e.array_cols = static_cast<uint32_t>(width0);
    adopt_pending(e, base);
    return node(e, h);
  }

  TokenStream t_;
  ExprPtr tree_;
  // Children of call and array nodes wait here until their parent is
  // complete; each parse has its own (no per-thread buffer, whose lazy
  // allocation by the loader could abort the process when memory runs out).
  std::vector<Expr> pending_;
  RefOrigin origin_;
  // The current recursion depth, raised and lowered by Nest.
  unsigned depth_ = 0;
};

}  // namespace

std::string nesting_limit_message() { return "Formula nesting exceeds " + std::to_string(MAX_NESTING) + " levels"; }

std::variant<ExprPtr, std::string> parse_formula(std::string_view formula, RefOrigin origin) {
  // Only one "=" is removed, so "==1" fails with "Unexpected token: Operator (=)".
  if (!formula.empty() && formula[0] == '=') formula.remove_prefix(1);
  auto totals = scan_totals(formula);
  // A lexical error anywhere in the text is returned before parsing starts, so it wins over any
  // parse error.
  if (auto* err = std::get_if<std::string>(&totals)) return std::move(*err);
  try {
    Parser parser(formula, std::get<ScanTotals>(totals), origin);
    return parser.parse_top();
  } catch (ParseError& e) {
    return std::move(e.message);
  }
}

}  // namespace quilm
