// Tokens of the formula language. Positions and lengths count Unicode code
// points from the first character after the formula's leading "=".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quilm {

enum class TokenKind : uint8_t {
  Number,
  String,
  Boolean,
  CellRef,
  Function,
  Operator,
  LParen,
  RParen,
  LBrace,
  RBrace,
  Comma,
  Colon,
  Semicolon,
  Hash,
  Eof,
};

// The kind's name as it appears in parser messages ("CellRef", "RParen", ...).
std::string_view token_kind_name(TokenKind k);

struct Token {
  std::string text;    // upper-cased identifiers, string contents, markers dropped
  uint32_t start = 0;  // code-point position of the first source character
  uint32_t length = 0; // source code points covered (quotes and "$" included)
  TokenKind kind = TokenKind::Eof;
};

}  // namespace quilm
