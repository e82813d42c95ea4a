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

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/syntax/expr.h"
#include "core/syntax/token.h"

namespace quilm {

// Reused buffers for building shape keys, so that keying a formula allocates
// nothing once they have grown.
struct ShapeScratch {
  std::string key;
  Token token;
  std::string error;
  // The byte ranges [first, second) of the body that hold the row digits of
  // a cell reference with a relative row, in order: the only digits whose
  // value the key does not hold as written.
  std::vector<std::pair<uint32_t, uint32_t>> relative_rows;
};

// Writes the key of `body` (a formula without its "=") for a cell at
// `origin` into scratch.key. False when the body does not lex or has a cell
// reference whose row is beyond 32 bits: such a formula has no shape and is
// parsed on its own.
bool formula_shape(std::string_view body, RefOrigin origin, ShapeScratch& scratch);

// Whether `body` at `origin` has the shape that `base` (whose key
// formula_shape made at `base_origin`, leaving `relative_rows`) has, told
// without lexing: a formula filled down from another differs from it only in
// the row digits of its relative references, each moved by the distance
// between the cells. The lexer tells tokens apart by character classes
// alone, so the two texts tokenize alike when their other bytes agree and
// their digits fall in the same runs; the keys then agree when every other
// digit run is written alike and every relative row moved with the cell.
// False means only "not told so": formula_shape decides then.
bool same_shape_as(std::string_view base, RefOrigin base_origin,
                   std::span<const std::pair<uint32_t, uint32_t>> relative_rows, std::string_view body,
                   RefOrigin origin);

}  // namespace quilm
