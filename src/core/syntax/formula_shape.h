// The shape of a formula: its tokens with every reference written relative to
// the formula's cell (see RefOrigin). Two formulas of one shape parse to
// equal trees, wherever their cells are, so a sheet parses each shape once
// and its cells share the tree: B2 =A2*2+1 and B3 =A3*2+1 have one shape.
//
// The key holds exactly what a successful parse reads from the tokens: each
// token's kind, the text of every token but a cell reference, and for a cell
// reference its "$" markers and its row and column number (relative unless
// marked). Texts are length-prefixed, so the key is unambiguous. Only
// formulas that parse can share: a parse message may quote a reference's
// text, so a formula that fails is never looked up by its shape.
#pragma once

#include <string>
#include <string_view>

#include "core/syntax/expr.h"
#include "core/syntax/token.h"

namespace quilm {

// Reused buffers for building shape keys, so that keying a formula allocates
// nothing once they have grown.
struct ShapeScratch {
  std::string key;
  Token token;
  std::string error;
};

// Writes the key of `body` (a formula without its "=") for a cell at
// `origin` into scratch.key. False when the body does not lex or has a cell
// reference whose row is beyond 32 bits: such a formula has no shape and is
// parsed on its own.
bool formula_shape(std::string_view body, RefOrigin origin, ShapeScratch& scratch);

}  // namespace quilm
