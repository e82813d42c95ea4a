// extract_refs over the shared reference matcher; it differs from the
// rewriters only in reporting names and spills and in keeping references
// whose corners are invalid (with no cells).
#include "refs/extract.h"

#include <algorithm>

#include "refs/a1.h"
#include "refs/ref_match.h"
#include "refs/ref_rewriter.h"

namespace quilm::refs {
namespace {

// Builds the rectangle from two corners in either order. It is absent when either corner is
// missing (an invalid endpoint) or when the rectangle is over kMaxListedCells. Example: corners at
// row 4, col 1 and row 2, col 3 give top 2, left 1, bottom 4, right 3, which is 9 cells.
std::optional<CellRect> rect_of(const std::optional<CellEndpoint>& a,
                                const std::optional<CellEndpoint>& b) {
  if (!a || !b) return std::nullopt;
  CellRect r{std::min(a->row, b->row), std::min(a->col, b->col), std::max(a->row, b->row),
             std::max(a->col, b->col)};
  if (r.cell_count() > kMaxListedCells) return std::nullopt;
  return r;
}

}  // namespace

// Turns a kind into the name the header lists.
std::string_view ref_kind_name(RefKind kind) {
  switch (kind) {
    case RefKind::Cell: return "cell";
    case RefKind::Range: return "range";
    case RefKind::WholeColumn: return "whole_column";
    case RefKind::WholeRow: return "whole_row";
    case RefKind::Name: return "name";
    case RefKind::Spill: return "spill";
  }
  // Reached only for a value outside the enumerators, which gets an empty name.
  return "";
}

std::vector<ExtractedRef> extract_refs(std::string_view formula) {
  std::vector<ExtractedRef> refs;
  // Text that does not start with "=" gives an empty list without lexing.
  if (!is_formula(formula)) return refs;
  // Positions from the cursor count from the body after "=", so they are shifted by one below.
  TokenCursor cursor(formula.substr(1));
  while (cursor.peek(0)) {
    RefMatch m = match_reference(cursor);
    ExtractedRef ref;
    switch (m.shape) {
      case RefShape::Cell: ref.kind = RefKind::Cell; break;
      case RefShape::Spill: ref.kind = RefKind::Spill; break;
      case RefShape::Range: ref.kind = RefKind::Range; break;
      case RefShape::WholeColumns: ref.kind = RefKind::WholeColumn; break;
      case RefShape::WholeRows: ref.kind = RefKind::WholeRow; break;
      case RefShape::Name: ref.kind = RefKind::Name; break;
      // Function names and unmatched tokens add no entry; their token_count is 1, so only that
      // token is skipped.
      case RefShape::FunctionName:
      case RefShape::None:
        cursor.advance(m.token_count);
        continue;
    }
    // Turns body code points into whole-formula ones. In "=A1+B2", B2 covers body points 3 to 5,
    // which become 4 to 6.
    ref.start = size_t{m.first.point_begin} + 1;
    ref.end = size_t{m.last.point_end} + 1;
    if (ref.kind == RefKind::Name) {
      // A name takes its token text rather than the source slice.
      ref.text = m.first_token->text;
    } else {
      // Slices from the first token's start byte to the last token's end byte, so a range or spill
      // keeps its ":" or "#" and anything written between its tokens.
      ref.text = cursor.body().substr(m.first.begin, m.last.end - m.first.begin);
    }
    if (ref.kind == RefKind::Range) {
      // Kept even when a corner is invalid; only the rectangle is absent then.
      ref.cells = rect_of(m.cells[0], m.cells[1]);
    } else if (ref.kind == RefKind::Cell || ref.kind == RefKind::Spill) {
      // A cell or spill uses its one corner twice to get a one-cell rectangle; whole columns,
      // whole rows and names leave cells absent.
      ref.cells = rect_of(m.cells[0], m.cells[0]);
    }
    refs.push_back(std::move(ref));
    cursor.advance(m.token_count);
  }
  // A lex failure anywhere drops even the references found before it.
  if (cursor.failed()) refs.clear();
  return refs;
}

std::vector<std::string> cell_ids(const CellRect& rect) {
  std::vector<std::string> ids;
  if (rect.cell_count() > kMaxListedCells) return ids;
  ids.reserve(static_cast<size_t>(rect.cell_count()));
  // The counters are 64-bit, so a bottom or right of UINT32_MAX still ends the loops.
  for (uint64_t row = rect.top; row <= rect.bottom; ++row) {
    for (uint64_t col = rect.left; col <= rect.right; ++col) {
      std::string& id = ids.emplace_back();
      // Row and column come from uint32_t bounds, so the casts keep their values.
      append_cell(id, static_cast<uint32_t>(row), static_cast<uint32_t>(col));
    }
  }
  return ids;
}

}  // namespace quilm::refs
