// Classification of a formula's characters for syntax colouring. Lexing is
// lenient: text the lexer cannot read ends the classified part and is given
// as one final "unknown" span, so an editor can colour a formula while it is
// being typed. The spans tile the text after "=" in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quilm::refs {

enum class TokenClass : uint8_t {
  Number,
  String,
  Boolean,
  CellRef,
  Range,
  Name,
  Function,
  Operator,
  Paren,
  Comma,
  Whitespace,
  Unknown,
};

// "number", "string", ..., "whitespace", "unknown".
std::string_view token_class_name(TokenClass c);


struct ClassSpan {
  size_t start = 0;  // code points of the whole formula, half-open
  size_t end = 0;
  TokenClass kind = TokenClass::Unknown;
};

// Empty when the text does not start with "=".
std::vector<ClassSpan> formula_tokens(std::string_view formula);

}  // namespace quilm::refs
