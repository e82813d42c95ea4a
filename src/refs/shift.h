// Copy-and-paste shifting of a formula's references: every relative row and
// column moves by the deltas, "$"-marked components stay. It reads references
// with its own character scanner rather than the lexer, so it also shifts the
// references of formulas that do not lex, and it leaves string literals alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quilm::refs {

// References that leave the grid of max_row rows by max_col columns become
// "#REF!" (a range or spill as a whole). Returns the input itself when it is
// not a formula, when both deltas are 0, when max_row or max_col is 0, or when
// nothing moves.
std::string shift_formula_refs(std::string_view formula, int32_t d_row, int32_t d_col,
                               uint32_t max_row, uint32_t max_col);

}  // namespace quilm::refs
