// Recognition of references in a token stream: the short token patterns that
// extraction, token classes and every token-based rewriter agree on (range,
// whole columns, whole rows, cell, spill, name, function name). One matcher
// keeps the tools from disagreeing about what a reference is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "refs/endpoint.h"
#include "refs/token_cursor.h"

namespace quilm::refs {

enum class RefShape : uint8_t {
  None,          // any other token
  Cell,          // A1
  Spill,         // A1 "#"
  Range,         // A1 ":" B2
  WholeColumns,  // A ":" C, letters A-Z only
  WholeRows,     // number ":" number
  Name,          // identifier not followed by "("
  FunctionName,  // identifier followed by "("
};

// One token's place: byte offsets into the body and code-point offsets into
// the body.
struct TokenSpan {
  size_t begin = 0;
  size_t end = 0;
  uint32_t point_begin = 0;
  uint32_t point_end = 0;
};

struct RefMatch {
  RefShape shape = RefShape::None;
  size_t token_count = 1;
  // The first and last token used (equal for one-token shapes); for ranges
  // these are the two endpoints, for a spill the cell and the "#".
  TokenSpan first;
  TokenSpan last;
  // Endpoints, present when valid: cells for Cell/Spill (cells[0]) and Range;
  // axes for WholeColumns and WholeRows.
  std::optional<CellEndpoint> cells[2];
  std::optional<AxisEndpoint> axes[2];
  // The token at the match's start; valid until the cursor advances.
  const Token* first_token = nullptr;

  bool both_cells() const { return cells[0] && cells[1]; }
  bool both_axes() const { return axes[0] && axes[1]; }
};

// Matches the pattern starting at the cursor's current token, which must
// exist. Does not advance the cursor.
RefMatch match_reference(TokenCursor& cursor);

}  // namespace quilm::refs
