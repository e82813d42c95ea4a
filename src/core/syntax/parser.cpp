// Recursive-descent parser over the token list. Two guards keep every later
// tree walk within the stack: the recursion depth of the parser itself
// (parentheses, calls, arrays, signs) and the height of the tree it builds
// (long left-associative chains such as 1+1+...+1 nest without recursion
// here but would recurse in the evaluator).
#include "core/syntax/parser.h"

#include <algorithm>
#include <charconv>

#include "base/ascii_a1.h"
#include "core/syntax/lexer.h"
#include "core/values/coercions.h"

namespace quilm {

namespace {

struct Parsed {
  Expr node;
  unsigned height = 0;
};

struct ParseError {
  std::string message;
};

bool parse_u32(std::string_view text, uint32_t& out) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text)
    if (!is_ascii_digit(c)) return false;
  auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

bool letters_only(std::string_view s) {
  for (char c : s)
    if (!is_ascii_alpha(c)) return false;
  return !s.empty();
}

// Every node consumes at least one token of its own, so the token count
// bounds the node count, and the token texts bound the text pool.
size_t text_bytes(const std::vector<Token>& tokens) {
  size_t n = 0;
  for (const Token& t : tokens) n += t.text.size();
  return n;
}

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens)
      : t_(std::move(tokens)), tree_(std::make_unique<ExprTree>(t_.size(), text_bytes(t_))) {}

  ExprPtr parse_top() {
    Parsed e = comparison();
    if (peek().kind != TokenKind::Eof) fail("Unexpected token: " + peek().text);
    Expr* root = tree_->allocate(1);
    *root = e.node;
    tree_->set_root(root);
    return std::move(tree_);
  }

 private:
  [[noreturn]] void fail(std::string msg) { throw ParseError{std::move(msg)}; }

  const Token& peek(size_t ahead = 0) const {
    size_t i = std::min(pos_ + ahead, t_.size() - 1);
    return t_[i];
  }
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
    explicit Nest(Parser& p) : p(p) {
      if (++p.depth_ > MAX_NESTING) p.fail(nesting_limit_message());
    }
    ~Nest() { --p.depth_; }
    Parser& p;
  };

  Parsed node(const Expr& e, unsigned child_height) {
    unsigned h = child_height + 1;
    if (h > MAX_NESTING) fail(nesting_limit_message());
    return Parsed{e, h};
  }

  // Places `kids` contiguously in the tree as the children of `e`.
  void adopt(Expr& e, const Expr* kids, size_t n) {
    Expr* slots = tree_->allocate(n);
    std::copy(kids, kids + n, slots);
    e.children = slots;
    e.child_count = static_cast<uint32_t>(n);
  }

  Parsed pair(ExprKind kind, char op, CompareOp cmp, const Parsed& l, const Parsed& r) {
    Expr e;
    e.kind = kind;
    e.op = op;
    e.cmp = cmp;
    const Expr kids[2] = {l.node, r.node};
    adopt(e, kids, 2);
    return node(e, std::max(l.height, r.height));
  }

  Parsed comparison() {
    Parsed left = concatenation();
    for (;;) {
      if (peek().kind != TokenKind::Operator) return left;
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

  // Splits a CellRef token text into column letters and row.
  void split_cell(const std::string& text, std::string_view& letters, uint32_t& row) {
    size_t d = 0;
    while (d < text.size() && !is_ascii_digit(text[d])) ++d;
    letters = std::string_view(text).substr(0, d);
    if (!parse_u32(std::string_view(text).substr(d), row)) fail("Invalid cell reference: " + text);
  }

  Parsed primary() {
    const Token& tok = peek();
    switch (tok.kind) {
      case TokenKind::Number: {
        Expr e;
        if (peek(1).kind == TokenKind::Colon && peek(2).kind == TokenKind::Number) {
          e.kind = ExprKind::RowRange;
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
        e.boolean = advance().text == "TRUE";
        return node(e, 0);
      }
      case TokenKind::CellRef: {
        Expr e;
        const std::string& text = advance().text;
        std::string_view letters;
        split_cell(text, letters, e.row);
        e.col = column_number(letters);
        if (peek().kind == TokenKind::Colon) {
          advance();
          if (peek().kind != TokenKind::CellRef) expect(TokenKind::CellRef);
          const std::string& end = advance().text;
          std::string_view end_letters;
          split_cell(end, end_letters, e.row2);
          e.col2 = column_number(end_letters);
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
    if (peek(1).kind == TokenKind::Colon && peek(2).kind == TokenKind::Function && letters_only(peek().text)) {
      Expr e;
      e.kind = ExprKind::ColumnRange;
      const std::string& first = advance().text;
      advance();
      const std::string& end = advance().text;
      if (!letters_only(end)) fail("Invalid column range end: " + end);
      e.col = column_number(first);
      e.col2 = column_number(end);
      return node(e, 0);
    }
    Expr e;
    e.text = tree_->keep_text(advance().text);
    if (peek().kind != TokenKind::LParen) {
      e.kind = ExprKind::Name;
      return node(e, 0);
    }
    Nest nest(*this);
    advance();
    e.kind = ExprKind::Call;
    unsigned h = 0;
    std::vector<Expr> args;
    if (peek().kind != TokenKind::RParen) {
      for (;;) {
        Parsed arg = comparison();
        h = std::max(h, arg.height);
        args.push_back(arg.node);
        if (peek().kind != TokenKind::Comma) break;
        advance();
      }
    }
    expect(TokenKind::RParen);
    if (!args.empty()) adopt(e, args.data(), args.size());
    return node(e, h);
  }

  Parsed array_literal() {
    Nest nest(*this);
    advance();
    if (peek().kind == TokenKind::RBrace) fail("Array literal must contain at least one element");
    std::vector<Expr> elements;
    std::vector<size_t> widths;
    unsigned h = 0;
    for (;;) {
      size_t before = elements.size();
      for (;;) {
        Parsed el = comparison();
        h = std::max(h, el.height);
        elements.push_back(el.node);
        if (peek().kind != TokenKind::Comma) break;
        advance();
      }
      widths.push_back(elements.size() - before);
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
    for (size_t i = 0; i < widths.size(); ++i) {
      if (widths[i] != widths[0])
        fail("Array literal rows have inconsistent widths (row " + std::to_string(i) + " has " +
             std::to_string(widths[i]) + ", row 0 has " + std::to_string(widths[0]) + ")");
    }
    Expr e;
    e.kind = ExprKind::ArrayLit;
    e.array_rows = static_cast<uint32_t>(widths.size());
    e.array_cols = static_cast<uint32_t>(widths[0]);
    adopt(e, elements.data(), elements.size());
    return node(e, h);
  }

  std::vector<Token> t_;
  ExprPtr tree_;
  size_t pos_ = 0;
  unsigned depth_ = 0;
};

}  // namespace

std::string nesting_limit_message() { return "Formula nesting exceeds " + std::to_string(MAX_NESTING) + " levels"; }

std::variant<ExprPtr, std::string> parse_formula(std::string_view formula) {
  if (!formula.empty() && formula[0] == '=') formula.remove_prefix(1);
  auto lexed = tokenize(formula);
  if (auto* err = std::get_if<std::string>(&lexed)) return std::move(*err);
  Parser parser(std::move(std::get<std::vector<Token>>(lexed)));
  try {
    return parser.parse_top();
  } catch (ParseError& e) {
    return std::move(e.message);
  }
}

}  // namespace quilm
