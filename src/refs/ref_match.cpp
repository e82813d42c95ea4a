// Reference patterns over the token cursor. Patterns are disjoint by the kind
// of their first token, so their order only matters within one kind.
#include "refs/ref_match.h"

namespace quilm::refs {
namespace {

// Byte offsets come from the source token; code-point offsets come from the lexer token's start
// and length.
TokenSpan span_of(const SourceToken& t) {
  return {t.begin, t.end, t.token.start, t.token.start + t.token.length};
}

// Accepts a null token, so a peek past the end reads as "not this kind".
bool is(const SourceToken* t, TokenKind kind) { return t && t->token.kind == kind; }

// Bare column letters lex as Function tokens, so a column endpoint is an identifier whose text is
// column letters.
bool is_column_token(const SourceToken* t) {
  return is(t, TokenKind::Function) && is_column_letters(t->token.text);
}

}  // namespace

// Tries the three-token colon patterns first, then the one- and two-token shapes. The result
// defaults to None with token_count 1.
RefMatch match_reference(TokenCursor& cursor) {
  const SourceToken* a = cursor.peek(0);
  RefMatch m;
  m.first = m.last = span_of(*a);
  m.first_token = &a->token;
  const TokenKind kind = a->token.kind;
  if (kind != TokenKind::CellRef && kind != TokenKind::Function && kind != TokenKind::Number)
    return m;

  const SourceToken* b = cursor.peek(1);
  if (is(b, TokenKind::Colon)) {
    const SourceToken* c = cursor.peek(2);
    if (kind == TokenKind::CellRef && is(c, TokenKind::CellRef)) {
      m.shape = RefShape::Range;
      // Either endpoint may be nullopt when invalid; the shape is Range all the same.
      m.cells[0] = read_cell_endpoint(a->token.text, cursor.source(*a));
      m.cells[1] = read_cell_endpoint(c->token.text, cursor.source(*c));
    } else if (is_column_token(a) && is_column_token(c)) {
      m.shape = RefShape::WholeColumns;
      m.axes[0] = read_column_endpoint(a->token.text, cursor.source(*a));
      m.axes[1] = read_column_endpoint(c->token.text, cursor.source(*c));
    } else if (kind == TokenKind::Number && is(c, TokenKind::Number)) {
      m.shape = RefShape::WholeRows;
      m.axes[0] = read_row_endpoint(a->token.text, cursor.source(*a));
      m.axes[1] = read_row_endpoint(c->token.text, cursor.source(*c));
    }
    // A colon that fits no pair falls through, so "A1:3" matches only the Cell A1.
    if (m.shape != RefShape::None) {
      m.token_count = 3;
      m.last = span_of(*c);
      return m;
    }
  }

  if (kind == TokenKind::Function) {
    // Only a following "(" makes an identifier a function call.
    m.shape = is(b, TokenKind::LParen) ? RefShape::FunctionName : RefShape::Name;
  } else if (kind == TokenKind::CellRef) {
    m.cells[0] = read_cell_endpoint(a->token.text, cursor.source(*a));
    // A "#" straight after a cell is taken into the match as a spill.
    if (is(b, TokenKind::Hash)) {
      m.shape = RefShape::Spill;
      m.token_count = 2;
      m.last = span_of(*b);
    } else {
      m.shape = RefShape::Cell;
    }
  }
  return m;
}

}  // namespace quilm::refs
