// The formula lexer. One scanner decides, for the whole system, what is a
// cell reference, an identifier, a number or a string; the parser, the
// reference tools, completion and name validation all build on it.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/syntax/token.h"

namespace quilm {

// A position in the body: a byte offset for the scanner and the matching
// code-point index that tokens and messages report.
struct LexPos {
  size_t byte = 0;
  uint32_t point = 0;
};

struct ScanResult {
  enum class Status { Token, End, Error } status = Status::End;
  Token token;        // when Status::Token
  std::string error;  // when Status::Error: the exact lexical message
  LexPos next;        // position after the token (Token), after skipped blanks (End/Error)
};

// Scans one token starting at `at` (white space is skipped first).
ScanResult scan_token(std::string_view body, LexPos at);

// Tokenizes a whole body: tokens ending with exactly one Eof, or the first
// lexical error message.
std::variant<std::vector<Token>, std::string> tokenize(std::string_view body);

// Number of code points in a UTF-8 text.
uint32_t count_code_points(std::string_view utf8);

}  // namespace quilm
