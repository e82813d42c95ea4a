// Parser: tree shapes, precedence, every message, and the nesting guard.
#include <gtest/gtest.h>

#include "core/sheet/cell_id.h"
#include "core/values/number_text.h"
#include "core/syntax/parser.h"

using namespace quilm;

namespace {

// Renders a tree as prefix text. Literals show as values, and references show in A1 form with any
// "$" dropped. Operators, calls and arrays show as head(child,...) through the kids lambda, which
// recurses over child(i). Unary operators get a "u" prefix, and arrays carry their rows x columns
// with elements in row order.
std::string show(const Expr& e) {
  auto kids = [&](std::string head) {
    head += "(";
    for (size_t i = 0; i < e.child_count; ++i) {
      if (i) head += ",";
      head += show(e.child(i));
    }
    return head + ")";
  };
  switch (e.kind) {
    // Numbers go through format_number, so ".5" prints as 0.5.
    case ExprKind::NumberLit: return format_number(e.number);
    case ExprKind::StringLit: return "\"" + std::string(e.text) + "\"";
    case ExprKind::BooleanLit: return e.boolean ? "TRUE" : "FALSE";
    case ExprKind::CellRef: return column_letters(e.col) + std::to_string(e.row);
    case ExprKind::Range: return column_letters(e.col) + std::to_string(e.row) + ":" + column_letters(e.col2) + std::to_string(e.row2);
    case ExprKind::ColumnRange: return column_letters(e.col) + ":" + column_letters(e.col2);
    case ExprKind::RowRange: return std::to_string(e.row) + ":" + std::to_string(e.row2);
    case ExprKind::Name: return "name " + std::string(e.text);
    case ExprKind::Binary: return kids(std::string(1, e.op));
    case ExprKind::Unary: return kids("u" + std::string(1, e.op));
    case ExprKind::Call: return kids(std::string(e.text));
    case ExprKind::ArrayLit: return kids("array" + std::to_string(e.array_rows) + "x" + std::to_string(e.array_cols));
    case ExprKind::SpillRef: return column_letters(e.col) + std::to_string(e.row) + "#";
    case ExprKind::Compare: return kids(std::string(op_text(e.cmp)));
  }
  // This is reached only for a kind value outside the cases listed above.
  return "?";
}

// Like the lexer helper, a message becomes "error: …", so trees and failures compare in one
// equality.
std::string parse(std::string_view f) {
  auto r = parse_formula(f);
  if (auto* err = std::get_if<std::string>(&r)) return "error: " + *err;
  return show(std::get<ExprPtr>(r)->root());
}

}  // namespace

// The cases fix precedence and grouping. * binds before +. - and ^ both group left, so 2^3^2 is
// (2^3)^2. Unary minus binds tighter than ^. Comparisons sit lowest and chain left. The leading
// "=" is optional, parentheses leave no node, a reversed range keeps its written order, and A0
// parses.
TEST(Parser, Trees) {
  struct Case {
    const char* formula;
    const char* tree;
  } cases[] = {
      {"=1+2*3", "+(1,*(2,3))"},
      {"=1-2-3", "-(-(1,2),3)"},
      {"=2^3^2", "^(^(2,3),2)"},
      {"=-2^2", "^(u-(2),2)"},
      {"=--1", "u-(u-(1))"},
      {"=1<2=TRUE", "=(<(1,2),TRUE)"},
      {"=a1&\"x\"", "&(A1,\"x\")"},
      {"=sum(a1:b2)", "SUM(A1:B2)"},
      {"=A:C", "A:C"},
      {"=$A:$C", "A:C"},
      {"=3:5", "3:5"},
      {"=$1:$3", "1:3"},
      {"=B3:A1", "B3:A1"},
      {"=F()", "F()"},
      {"=F(1,2)", "F(1,2)"},
      {"=RATE", "name RATE"},
      {"=A1#", "A1#"},
      {"1+1", "+(1,1)"},
      {"={1,2;3,4}", "array2x2(1,2,3,4)"},
      {"={1+1}", "array1x1(+(1,1))"},
      {"=5%3", "%(5,3)"},
      {"=A0", "A0"},
      {"=(1)", "1"},
      {"=.5", "0.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.formula), c.tree) << c.formula;
}

// Some messages name the token's kind and text while others give only its text, and lexer failures
// pass through unchanged. TRUE and LOG10 lex as a Boolean and a CellRef, so a "(" after them is
// unexpected. In the width message, rows are counted from 0.
TEST(Parser, Errors) {
  struct Case {
    const char* formula;
    const char* message;
  } cases[] = {
      {"=A:C1", "Unexpected token: :"},
      {"=A1:B", "Expected CellRef but got Function"},
      {"=A:B1", "Unexpected token: :"},
      {"=1.5:3", "Invalid row number: 1.5"},
      {"=1:99999999999", "Invalid row number: 99999999999"},
      {"=A99999999999", "Invalid cell reference: A99999999999"},
      {"=A1:B99999999999", "Invalid cell reference: B99999999999"},
      {"=A:B_1", "Invalid column range end: B_1"},
      {"={1,2;3}", "Array literal rows have inconsistent widths (row 1 has 1, row 0 has 2)"},
      {"={1;2,3;4}", "Array literal rows have inconsistent widths (row 1 has 2, row 0 has 1)"},
      {"={}", "Array literal must contain at least one element"},
      {"={1,2", "Expected `,`, `;`, or `}` in array literal; got "},
      {"={1)", "Expected `,`, `;`, or `}` in array literal; got )"},
      {"=(1", "Expected RParen but got Eof"},
      {"=1)", "Unexpected token: )"},
      {"=)", "Unexpected token: RParen ())"},
      {"=A1:B2#", "Unexpected token: #"},
      {"==1", "Unexpected token: Operator (=)"},
      {"=SUM(1,,2)", "Unexpected token: Comma (,)"},
      {"=TRUE(1)", "Unexpected token: ("},
      {"=LOG10(1)", "Unexpected token: ("},
      {"=50%", "Unexpected token: Eof ()"},
      {"=", "Unexpected token: Eof ()"},
      {"=SUM(1", "Expected RParen but got Eof"},
      {"=\"abc", "Unterminated string"},
      {"=1 ! 2", "Unexpected character: ! at position 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.formula), std::string("error: ") + c.message) << c.formula;
}

// Each input nests a different way: parentheses, unary minus, array braces, calls, a left-grouped
// chain of +, and unclosed parentheses. At 100000 levels, every one must give the nesting message
// rather than run out of stack.
TEST(Parser, NestingIsBounded) {
  const std::string too_deep = "error: Formula nesting exceeds " + std::to_string(MAX_NESTING) + " levels";
  auto repeat = [](const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  const size_t huge = 100000;
  EXPECT_EQ(parse("=" + repeat("(", huge) + "1" + repeat(")", huge)), too_deep);
  EXPECT_EQ(parse("=" + repeat("-", huge) + "1"), too_deep);
  EXPECT_EQ(parse("=" + repeat("{", huge) + "1" + repeat("}", huge)), too_deep);
  EXPECT_EQ(parse("=" + repeat("F(", huge) + repeat(")", huge)), too_deep);
  EXPECT_EQ(parse("=1" + repeat("+1", huge)), too_deep);
  EXPECT_EQ(parse("=" + repeat("(", huge)), too_deep);
  // Just inside the limit parses.
  const size_t ok = MAX_NESTING - 1;
  EXPECT_EQ(parse("=" + repeat("(", ok) + "1" + repeat(")", ok)), "1");
  // Each +1 adds one level, so "1" followed by MAX_NESTING - 2 "+1" terms stays within the limit.
  EXPECT_FALSE(parse("=1" + repeat("+1", ok - 1)).starts_with("error"));
  // Wide but shallow formulas are fine.
  EXPECT_FALSE(parse("=SUM(" + repeat("1,", huge) + "1)").starts_with("error"));
}
