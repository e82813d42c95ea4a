// Recursive-descent parser over the token list. Two guards keep every later
// tree walk within the stack: the recursion depth of the parser itself
// (parentheses, calls, arrays, signs) and the height of the tree it builds
// (long left-associative chains such as 1+1+...+1 nest without recursion
// here but would recurse in the evaluator).
#include "core/parser.h"

#include <charconv>

#include "core/coercions.h"
#include "core/lexer.h"

namespace quilm {

namespace {

struct Parsed {
  ExprPtr expr;
  unsigned height = 0;
};

struct ParseError {
  std::string message;
};

// Accepts an optional leading '+', then only ASCII digits, so "+12" gives 12, while "", "+" and
// "1.5" give false. from_chars also fails on values above UINT32_MAX.
bool parse_u32(std::string_view text, uint32_t& out) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

bool letters_only(std::string_view s) {
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  // The empty string is not letters-only.
  return !s.empty();
}

class Parser {
 public:
  // peek and advance index t_.size() - 1, so the token list must be non-empty. At its end they
  // keep returning the last token, which parse_top expects to be Eof.
  explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

  // Parses one comparison-level expression. Any token left before Eof is an error, so "1 2" fails
  // at "2".
  Parsed parse_top() {
    Parsed e = comparison();
    if (peek().kind != TokenKind::Eof) fail("Unexpected token: " + peek().text);
    return e;
  }

 private:
  [[noreturn]] void fail(std::string msg) { throw ParseError{std::move(msg)}; }

  const Token& peek(size_t ahead = 0) const {
    size_t i = std::min(pos_ + ahead, t_.size() - 1);
    return t_[i];
  }
  // Returns the current token and moves on, but never past the last token.
  Token& advance() { return t_[pos_ < t_.size() - 1 ? pos_++ : pos_]; }
  bool at_operator(std::string_view op) const {
    return peek().kind == TokenKind::Operator && peek().text == op;
  }

  void expect(TokenKind kind) {
    if (peek().kind != kind)
      fail("Expected " + std::string(token_kind_name(kind)) + " but got " + std::string(token_kind_name(peek().kind)));
    advance();
  }

  // Enters one level of parser recursion.
  struct Nest {
    // Raises the depth before checking it, so entering level MAX_NESTING + 1 fails. The destructor
    // lowers it again, also while fail unwinds.
    explicit Nest(Parser& p) : p(p) {
      if (++p.depth_ > MAX_NESTING) p.fail(too_deep());
    }
    ~Nest() { --p.depth_; }
    Parser& p;
  };

  static std::string too_deep() { return "Formula nesting exceeds " + std::to_string(MAX_NESTING) + " levels"; }

  // A leaf passes 0 and gets height 1. The check catches long left-associative chains, which the
  // loops below build without recursing.
  Parsed node(ExprPtr e, unsigned child_height) {
    unsigned h = child_height + 1;
    if (h > MAX_NESTING) fail(too_deep());
    return Parsed{std::move(e), h};
  }

  Parsed binary(char op, Parsed l, Parsed r) {
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Binary;
    e->op = op;
    // (1+1)+1: left height 2, right 1, so the new node has height 3.
    unsigned h = std::max(l.height, r.height);
    e->children.push_back(std::move(l.expr));
    e->children.push_back(std::move(r.expr));
    return node(std::move(e), h);
  }

  // Lowest precedence and left-associative, so "1<2=TRUE" parses as (1<2)=TRUE. cmp stores the
  // operator's index in ops: = 0, <> 1, < 2, <= 3, > 4, >= 5.
  Parsed comparison() {
    Parsed left = concatenation();
    for (;;) {
      if (peek().kind != TokenKind::Operator) return left;
      static constexpr std::string_view ops[] = {"=", "<>", "<", "<=", ">", ">="};
      int code = -1;
      for (int i = 0; i < 6; ++i)
        if (peek().text == ops[i]) code = i;
      // Other operators end the chain and leave the token to the caller.
      if (code < 0) return left;
      advance();
      Parsed right = concatenation();
      auto e = std::make_unique<Expr>();
      e->kind = ExprKind::Compare;
      e->cmp = static_cast<uint8_t>(code);
      unsigned h = std::max(left.height, right.height);
      e->children.push_back(std::move(left.expr));
      e->children.push_back(std::move(right.expr));
      left = node(std::move(e), h);
    }
  }

  // '&' binds looser than + and -, so "1+2&3" parses as (1+2)&3.
  Parsed concatenation() {
    Parsed left = additive();
    while (at_operator("&")) {
      advance();
      left = binary('&', std::move(left), additive());
    }
    return left;
  }

  Parsed additive() {
    Parsed left = multiplicative();
    while (at_operator("+") || at_operator("-")) {
      // at_operator has already matched "+" or "-", so the first character is the operator.
      char op = advance().text[0];
      left = binary(op, std::move(left), multiplicative());
    }
    return left;
  }

  Parsed multiplicative() {
    Parsed left = power();
    while (at_operator("*") || at_operator("/") || at_operator("%")) {
      char op = advance().text[0];
      left = binary(op, std::move(left), power());
    }
    return left;
  }

  // The loop makes '^' left-associative: 2^3^2 is (2^3)^2. A sign binds tighter, so -2^2 is
  // (-2)^2.
  Parsed power() {
    Parsed left = unary();
    while (at_operator("^")) {
      advance();
      left = binary('^', std::move(left), unary());
    }
    return left;
  }

  Parsed unary() {
    if (at_operator("+") || at_operator("-")) {
      // Each sign counts once against the recursion depth (Nest) and once against the tree height
      // (node).
      Nest nest(*this);
      char op = advance().text[0];
      Parsed operand = unary();
      auto e = std::make_unique<Expr>();
      e->kind = ExprKind::Unary;
      e->op = op;
      unsigned h = operand.height;
      e->children.push_back(std::move(operand.expr));
      return node(std::move(e), h);
    }
    return primary();
  }

  // Splits a CellRef token text into column letters and row.
  void split_cell(const std::string& text, std::string& letters, uint32_t& row) {
    // Letters are everything before the first digit, and the rest must parse as a row: "AB12"
    // gives "AB" and 12. "A" fails, and "A0" is accepted with row 0.
    size_t d = 0;
    while (d < text.size() && !(text[d] >= '0' && text[d] <= '9')) ++d;
    letters = text.substr(0, d);
    if (!parse_u32(std::string_view(text).substr(d), row)) fail("Invalid cell reference: " + text);
  }

  Parsed primary() {
    const Token& tok = peek();
    switch (tok.kind) {
      case TokenKind::Number: {
        // A two-token lookahead makes "3:5" a row range from 3 to 5. A lone number stays a decimal
        // literal. The order of the two rows is not checked.
        if (peek(1).kind == TokenKind::Colon && peek(2).kind == TokenKind::Number) {
          auto e = std::make_unique<Expr>();
          e->kind = ExprKind::RowRange;
          std::string first = advance().text;
          advance();
          std::string second = advance().text;
          if (!parse_u32(first, e->row)) fail("Invalid row number: " + first);
          if (!parse_u32(second, e->row2)) fail("Invalid row number: " + second);
          return node(std::move(e), 0);
        }
        std::string text = advance().text;
        auto value = parse_decimal(text);
        if (!value) fail("Invalid number: " + text);
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::NumberLit;
        e->number = *value;
        return node(std::move(e), 0);
      }
      case TokenKind::String: {
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::StringLit;
        e->text = std::move(advance().text);
        return node(std::move(e), 0);
      }
      case TokenKind::Boolean: {
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::BooleanLit;
        // Only the exact text "TRUE" gives true.
        e->boolean = advance().text == "TRUE";
        return node(std::move(e), 0);
      }
      case TokenKind::CellRef: {
        auto e = std::make_unique<Expr>();
        std::string text = advance().text;
        // The column letters stay in e->text next to the column number.
        split_cell(text, e->text, e->row);
        e->col = column_number(e->text);
        // ':' makes an area such as A1:B2, '#' a reference to a spilled area such as A1#, and
        // anything else a single cell.
        if (peek().kind == TokenKind::Colon) {
          advance();
          // expect reports the mismatch, since the token is known not to be a CellRef.
          if (peek().kind != TokenKind::CellRef) expect(TokenKind::CellRef);
          std::string end = advance().text;
          std::string end_letters;
          split_cell(end, end_letters, e->row2);
          e->col2 = column_number(end_letters);
          e->kind = ExprKind::Range;
        } else if (peek().kind == TokenKind::Hash) {
          advance();
          e->kind = ExprKind::SpillRef;
        } else {
          e->kind = ExprKind::CellRef;
        }
        return node(std::move(e), 0);
      }
      case TokenKind::Function:
        return identifier();
      // Parentheses add a recursion level but no tree node, so (((1))) has height 1 and depth 3.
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
    // "A:C" arrives as Function, Colon, Function. Only a letters-only start is tried as a column
    // range, and the end is checked after it is consumed.
    if (peek(1).kind == TokenKind::Colon && peek(2).kind == TokenKind::Function && letters_only(peek().text)) {
      auto e = std::make_unique<Expr>();
      e->kind = ExprKind::ColumnRange;
      e->text = advance().text;
      advance();
      // t_ is never resized while parsing, so this reference stays valid.
      const std::string& end = advance().text;
      if (!letters_only(end)) fail("Invalid column range end: " + end);
      e->col = column_number(e->text);
      e->col2 = column_number(end);
      return node(std::move(e), 0);
    }
    auto e = std::make_unique<Expr>();
    e->text = advance().text;
    // An identifier without '(' is a name.
    if (peek().kind != TokenKind::LParen) {
      e->kind = ExprKind::Name;
      return node(std::move(e), 0);
    }
    Nest nest(*this);
    advance();
    e->kind = ExprKind::Call;
    unsigned h = 0;
    // "F()" has no arguments. A trailing comma, as in "F(1,)", fails because primary rejects the
    // ')'.
    if (peek().kind != TokenKind::RParen) {
      for (;;) {
        Parsed arg = comparison();
        h = std::max(h, arg.height);
        e->children.push_back(std::move(arg.expr));
        if (peek().kind != TokenKind::Comma) break;
        advance();
      }
    }
    expect(TokenKind::RParen);
    return node(std::move(e), h);
  }

  // Commas separate columns and semicolons separate rows: {1,2;3,4} is 2 by 2, stored row-major as
  // 1,2,3,4. Each element is a full comparison expression.
  Parsed array_literal() {
    Nest nest(*this);
    advance();
    if (peek().kind == TokenKind::RBrace) fail("Array literal must contain at least one element");
    std::vector<std::vector<ExprPtr>> rows;
    unsigned h = 0;
    for (;;) {
      rows.emplace_back();
      for (;;) {
        Parsed el = comparison();
        h = std::max(h, el.height);
        rows.back().push_back(std::move(el.expr));
        if (peek().kind != TokenKind::Comma) break;
        advance();
      }
      if (peek().kind == TokenKind::Semicolon) {
        advance();
        continue;
      }
      if (peek().kind == TokenKind::RBrace) {
        advance();
        break;
      }
      fail("Expected `,`, `;`, or `}` in array literal; got " + peek().text);
    }
    size_t width = rows[0].size();
    // Every row must be as wide as row 0, so {1,2;3} fails at row 1.
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].size() != width)
        fail("Array literal rows have inconsistent widths (row " + std::to_string(i) + " has " +
             std::to_string(rows[i].size()) + ", row 0 has " + std::to_string(width) + ")");
    }
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::ArrayLit;
    e->array_rows = static_cast<uint32_t>(rows.size());
    e->array_cols = static_cast<uint32_t>(width);
    e->children.reserve(rows.size() * width);
    for (auto& row : rows)
      for (auto& el : row) e->children.push_back(std::move(el));
    return node(std::move(e), h);
  }

  std::vector<Token> t_;
  size_t pos_ = 0;
  unsigned depth_ = 0;
};

}  // namespace

std::variant<ExprPtr, std::string> parse_formula(std::string_view formula) {
  // Only one leading '=' is stripped, so "=1+2" and "1+2" parse alike. Lexer errors pass through
  // unchanged, and parse errors come back as their messages.
  if (!formula.empty() && formula[0] == '=') formula.remove_prefix(1);
  auto lexed = tokenize(formula);
  if (auto* err = std::get_if<std::string>(&lexed)) return std::move(*err);
  Parser parser(std::move(std::get<std::vector<Token>>(lexed)));
  try {
    return std::move(parser.parse_top().expr);
  } catch (ParseError& e) {
    return std::move(e.message);
  }
}

}  // namespace quilm
