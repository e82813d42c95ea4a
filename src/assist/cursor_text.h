// The part of a formula an editor question looks at: the text between the
// leading "=" and the cursor. Cursors are code-point offsets from the "="
// (Python string indices); a cursor beyond the end counts as the end. The
// code points are counted the way the lexer counts them, so token positions
// and cursors always agree.
#pragma once

#include <cstdint>
#include <string_view>

namespace quilm::assist {

struct TextBeforeCursor {
  uint64_t cursor = 0;     // the cursor held to the formula's length in code points
  std::string_view body;   // after the "=", before the cursor; empty for cursors 0 and 1
};

// For a formula that starts with "=".
TextBeforeCursor text_before_cursor(std::string_view formula, uint64_t cursor);

}  // namespace quilm::assist
