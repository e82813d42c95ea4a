// Recursive-descent parser: formula text to a syntax tree or one exact error
// message. Nesting is bounded (MAX_NESTING) so that no walk over a tree can
// exhaust the stack.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "core/syntax/expr.h"

namespace quilm {

// Deepest tree the parser builds; deeper formulas fail with the message
// "Formula nesting exceeds 1024 levels".
inline constexpr unsigned MAX_NESTING = 1024;

// "Formula nesting exceeds 1024 levels": also the message of a name expansion
// that would nest deeper.
std::string nesting_limit_message();

// Parses a formula; exactly one leading "=" is removed if present.
std::variant<ExprPtr, std::string> parse_formula(std::string_view formula);

}  // namespace quilm
