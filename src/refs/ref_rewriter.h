// The shared front end of the token-based rewriters (insertion, deletion,
// deletion marking, block moves): lex the body after "=", walk the reference
// patterns and let the caller replace what it rewrites. A body that fails to
// lex anywhere is returned unchanged, replacements included.
#pragma once

#include <string>
#include <string_view>

#include "refs/formula_editor.h"
#include "refs/ref_match.h"

namespace quilm::refs {

inline bool is_formula(std::string_view text) { return !text.empty() && text.front() == '='; }

// visit(const RefMatch&, FormulaEditor&) is called for every valid reference
// the rewriters consider: a Cell (also the cell part of a spill), a Range or
// a WholeColumns/WholeRows range with both endpoints valid. Editor offsets are
// the body byte offsets of the match's spans.
template <class Visit>
std::string rewrite_references(std::string_view formula, Visit&& visit) {
  if (!is_formula(formula)) return std::string(formula);
  TokenCursor cursor(formula.substr(1));
  FormulaEditor editor(formula);
  while (cursor.peek(0)) {
    RefMatch m = match_reference(cursor);
    switch (m.shape) {
      case RefShape::Cell:
      case RefShape::Spill:
        if (m.cells[0]) {
          m.shape = RefShape::Cell;
          m.last = m.first;
          visit(m, editor);
        }
        break;
      case RefShape::Range:
        if (m.both_cells()) visit(m, editor);
        break;
      case RefShape::WholeColumns:
      case RefShape::WholeRows:
        if (m.both_axes()) visit(m, editor);
        break;
      default:
        break;
    }
    // A spill's "#" is an ordinary token to the rewriters.
    cursor.advance(m.shape == RefShape::Cell ? 1 : m.token_count);
  }
  if (cursor.failed()) return std::string(formula);
  return std::move(editor).finish();
}

}  // namespace quilm::refs
