// Lexer: token kinds, texts, code-point positions and the three messages.
#include <gtest/gtest.h>

#include "core/syntax/lexer.h"

using namespace quilm;

namespace {

// Turns tokenize's result into one comparable string: a failure becomes its message prefixed
// "error: ", and a success lists every token, the closing Eof included, as kind(text)@start+length
// separated by spaces.
std::string describe(std::string_view body) {
  auto r = tokenize(body);
  if (auto* err = std::get_if<std::string>(&r)) return "error: " + *err;
  std::string out;
  for (const Token& t : std::get<std::vector<Token>>(r)) {
    if (!out.empty()) out += ' ';
    // Start and length count code points, not bytes. In "\"é\"&x" the quoted string spans 3
    // positions (quote, one character, quote), so & sits at 3 even though its byte offset is 4.
    out += std::string(token_kind_name(t.kind)) + "(" + t.text + ")@" + std::to_string(t.start) + "+" +
           std::to_string(t.length);
  }
  return out;
}

}  // namespace

// The cases pin the boundaries between kinds. "1e5" is Number 1 followed by CellRef E5, not an
// exponent. Letters after digits make "A1B" a Function. "TRUE1" is a CellRef, while "$true" is a
// Function. "a=<b" yields two operators rather than one. A doubled quote ends one String and
// starts another instead of escaping. References and identifiers come out upper-cased, but string
// text keeps its case.
TEST(Lexer, Tokens) {
  struct Case {
    const char* body;
    const char* tokens;
  } cases[] = {
      {"A1+b2", "CellRef(A1)@0+2 Operator(+)@2+1 CellRef(B2)@3+2 Eof()@5+0"},
      {"  1", "Number(1)@2+1 Eof()@3+0"},
      {"'it''s'", "String(it)@0+4 String(s)@4+3 Eof()@7+0"},
      {"\"\xC3\xA9\"", "String(\xC3\xA9)@0+3 Eof()@3+0"},
      {"\"\xC3\xA9\"&x", "String(\xC3\xA9)@0+3 Operator(&)@3+1 Function(X)@4+1 Eof()@5+0"},
      {"1e5", "Number(1)@0+1 CellRef(E5)@1+2 Eof()@3+0"},
      {".5", "Number(.5)@0+2 Eof()@2+0"},
      {"5.", "Number(5.)@0+2 Eof()@2+0"},
      {"1.2.3", "Number(1.2)@0+3 Number(.3)@3+2 Eof()@5+0"},
      {"$1:$3", "Number(1)@0+2 Colon(:)@2+1 Number(3)@3+2 Eof()@5+0"},
      {"A1#", "CellRef(A1)@0+2 Hash(#)@2+1 Eof()@3+0"},
      {"x_1", "Function(X_1)@0+3 Eof()@3+0"},
      {"$b$12", "CellRef(B12)@0+5 Eof()@5+0"},
      {"a01", "CellRef(A01)@0+3 Eof()@3+0"},
      {"sum", "Function(SUM)@0+3 Eof()@3+0"},
      {"my_rate2", "Function(MY_RATE2)@0+8 Eof()@8+0"},
      {"A1B", "Function(A1B)@0+3 Eof()@3+0"},
      {"true", "Boolean(TRUE)@0+4 Eof()@4+0"},
      {"$A", "Function(A)@0+2 Eof()@2+0"},
      {"$true", "Function(TRUE)@0+5 Eof()@5+0"},
      {"TRUE1", "CellRef(TRUE1)@0+5 Eof()@5+0"},
      {"a<>b", "Function(A)@0+1 Operator(<>)@1+2 Function(B)@3+1 Eof()@4+0"},
      {"a=<b", "Function(A)@0+1 Operator(=)@1+1 Operator(<)@2+1 Function(B)@3+1 Eof()@4+0"},
      {"1>=2", "Number(1)@0+1 Operator(>=)@1+2 Number(2)@3+1 Eof()@4+0"},
      {"{1;2}", "LBrace({)@0+1 Number(1)@1+1 Semicolon(;)@2+1 Number(2)@3+1 RBrace(})@4+1 Eof()@5+0"},
      {"", "Eof()@0+0"},
      {"\t\r\n\f", "Eof()@4+0"},
  };
  // Streaming the body into the failure names the case that broke.
  for (const auto& c : cases) EXPECT_EQ(describe(c.body), c.tokens) << c.body;
}

// An unexpected character is reported with its code-point position. In "\"é\" é" that position is
// 4 (quote, é, quote, space), not its byte offset. A "$" with nothing valid after it fails at the
// "$" itself.
TEST(Lexer, Errors) {
  struct Case {
    const char* body;
    const char* message;
  } cases[] = {
      {".", "error: Unexpected character: . at position 0"},
      {"_x", "error: Unexpected character: _ at position 0"},
      {"$A1B", "error: Unexpected character: $ at position 0"},
      {"A$", "error: Unexpected character: $ at position 1"},
      {"1+A$1B", "error: Unexpected character: $ at position 2"},
      {"$", "error: Unexpected character: $ at position 0"},
      {"\"abc", "error: Unterminated string"},
      {"\"\xC3\xA9\" \xC3\xA9", "error: Unexpected character: \xC3\xA9 at position 4"},
      {"1 ! 2", "error: Unexpected character: ! at position 2"},
      {"\v", "error: Unexpected character: \v at position 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.body), c.message) << c.body;
  // The string_view is built with an explicit length of 2 so the embedded NUL stays in the input;
  // a plain C string would end before it. The NUL is then reported at position 1 like any other
  // character.
  EXPECT_EQ(describe(std::string_view("1\0", 2)), "error: Unexpected character: " + std::string(1, '\0') + " at position 1");
}
