// formula_tokens: the shared reference matcher decides ranges, cells and
// function-or-name; every other token is classed by its kind. Gaps between
// tokens can only be lexer blanks, so they are "whitespace".
#include "refs/token_classes.h"

#include <algorithm>

#include "refs/ref_match.h"
#include "refs/ref_rewriter.h"

namespace quilm::refs {
namespace {

// Lexer kinds without a reference pattern get their class here; Eof and any other value give
// Unknown.
TokenClass class_of_kind(TokenKind kind) {
  switch (kind) {
    case TokenKind::Number: return TokenClass::Number;
    case TokenKind::String: return TokenClass::String;
    case TokenKind::Boolean: return TokenClass::Boolean;
    case TokenKind::CellRef: return TokenClass::CellRef;
    case TokenKind::Function: return TokenClass::Name;
    case TokenKind::Operator:
    case TokenKind::Colon:
    case TokenKind::Hash: return TokenClass::Operator;
    case TokenKind::Comma:
    case TokenKind::Semicolon: return TokenClass::Comma;
    case TokenKind::LParen:
    case TokenKind::RParen:
    case TokenKind::LBrace:
    case TokenKind::RBrace: return TokenClass::Paren;
    case TokenKind::Eof: break;
  }
  return TokenClass::Unknown;
}

// Emits spans in order, filling gaps with whitespace; next_ is where the last span ended, in body
// code points.
class SpanWriter {
 public:
  explicit SpanWriter(std::vector<ClassSpan>& out) : out_(out) {}
  // Emits a span over body code points [begin, end), preceded by a
  // whitespace span over any gap.
  void emit(size_t begin, size_t end, TokenClass kind) {
    gap_to(begin);
    // Adds one to move from body offsets to formula offsets with "=" at 0. An empty token adds no
    // span but still advances next_.
    if (end > begin) out_.push_back({begin + 1, end + 1, kind});
    next_ = end;
  }
  void gap_to(size_t begin) {
    if (begin > next_) out_.push_back({next_ + 1, begin + 1, TokenClass::Whitespace});
    // The max keeps next_ from moving back when begin lies inside earlier output.
    next_ = std::max(next_, begin);
  }

 private:
  std::vector<ClassSpan>& out_;
  size_t next_ = 0;
};

}  // namespace

std::string_view token_class_name(TokenClass c) {
  // Indexed by enumerator value, so the order must match the TokenClass declaration.
  static constexpr std::string_view names[] = {"number",   "string",   "boolean",  "cell_ref",
                                               "range",    "name",     "function", "operator",
                                               "paren",    "comma",    "whitespace", "unknown"};
  return names[static_cast<size_t>(c)];
}

std::vector<ClassSpan> formula_tokens(std::string_view formula) {
  std::vector<ClassSpan> spans;
  if (!is_formula(formula)) return spans;
  const std::string_view body = formula.substr(1);
  TokenCursor cursor(body);
  SpanWriter writer(spans);
  while (cursor.peek(0)) {
    RefMatch m = match_reference(cursor);
    // Most shapes use one token. A spill's "#" is therefore classed on its own as an operator, and
    // a cell keeps CellRef from its kind.
    size_t used = 1;
    TokenClass kind = class_of_kind(m.first_token->kind);
    switch (m.shape) {
      case RefShape::Range:
      case RefShape::WholeColumns:
      case RefShape::WholeRows:
        kind = TokenClass::Range;
        used = 3;
        break;
      case RefShape::FunctionName: kind = TokenClass::Function; break;
      default: break;
    }
    // A range spans from its first endpoint to its last; every other span is the first token
    // alone.
    writer.emit(m.first.point_begin, used == 3 ? m.last.point_end : m.first.point_end, kind);
    cursor.advance(used);
  }
  // Covers trailing blanks up to where the cursor stopped. The "=" at 0 is never inside a span.
  writer.gap_to(cursor.stop().point);
  // After a lex failure, the rest of the body becomes one Unknown span.
  if (cursor.failed()) writer.emit(cursor.stop().point, count_code_points(body), TokenClass::Unknown);
  return spans;
}

}  // namespace quilm::refs
