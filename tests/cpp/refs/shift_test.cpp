// shift_formula_refs: relative components move, "$" ones stay, string
// literals are untouched, and references leaving the grid become "#REF!".
#include "refs/shift.h"

#include <gtest/gtest.h>

namespace quilm::refs {
namespace {

TEST(ShiftFormulaRefs, OnAGridOf100RowsBy26Columns) {
  struct Case {
    const char* formula;
    int32_t d_row, d_col;
    const char* expected;
  } cases[] = {
      {"=A1+$B$1", 1, 1, "=B2+$B$1"},
      {"=SUM(A1:B2)", -1, 0, "=SUM(#REF!)"},
      {"=A1:$B$2", 1, 0, "=A2:$B$2"},
      {"=a1", 0, 1, "=B1"},
      {"=a1+$b$1", 0, 1, "=B1+$b$1"},          // unchanged references keep their text
      {"=SUM(A:B)", 0, 1, "=SUM(B:C)"},
      {"=SUM(A:B)", 1, 0, "=SUM(A:B)"},
      {"=SUM($A:B)", 0, 1, "=SUM($A:C)"},
      {"=SUM(Y:Z)", 0, 1, "=SUM(#REF!)"},
      {"=1:3", 2, 0, "=3:5"},
      {"=$1:3", 2, 0, "=$1:5"},
      {"=1:$3", 2, 0, "=3:$3"},
      {"=99:100", 1, 0, "=#REF!"},
      {"=A1#", 1, 1, "=B2#"},
      {"=A100#+1", 1, 0, "=#REF!+1"},
      {"=\"A1\"&A1&'B2'", 1, 0, "=\"A1\"&A2&'B2'"},
      {"=\"A1", 1, 0, "=\"A1"},                // an unterminated literal runs to the end
      {"=A1&\"x", 1, 0, "=A2&\"x"},            // no lexer: a broken formula still shifts
      {"=SUM(A1,LOG10,my_A1,A1B)", 1, 0, "=SUM(A2,#REF!,my_A1,A1B)"},  // LOG10: column 8509
      {"=ZZ9", 1, 0, "=#REF!"},                // a relative column off the grid, even unshifted
      {"=A007", 1, 0, "=A8"},
      {"=A$1+$A1", 1, 1, "=B$1+$A2"},
      {"=Z1", 0, 1, "=#REF!"},
      {"=A0+A1", 1, 0, "=A0+A2"},              // not a reference: copied
      {"=1.5+A1:B", 1, 0, "=1.5+A2:B"},
      {"=é+A1", 1, 0, "=é+A2"},
      {"A1", 1, 1, "A1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shift_formula_refs(c.formula, c.d_row, c.d_col, 100, 26), c.expected) << c.formula;
}

TEST(ShiftFormulaRefs, NoShiftOrNoGridReturnsTheText) {
  EXPECT_EQ(shift_formula_refs("=ZZ999", 0, 0, 10, 10), "=ZZ999");
  EXPECT_EQ(shift_formula_refs("=ZZ999", 1, 1, 0, 10), "=ZZ999");
  EXPECT_EQ(shift_formula_refs("=ZZ999", 1, 1, 10, 0), "=ZZ999");
}

TEST(ShiftFormulaRefs, FullIndexRange) {
  const uint32_t max = 4294967295u;
  EXPECT_EQ(shift_formula_refs("=MWLQKWT4294967294", 1, 1, max, max), "=MWLQKWU4294967295");
  EXPECT_EQ(shift_formula_refs("=MWLQKWU4294967295", 1, 0, max, max), "=#REF!");
  EXPECT_EQ(shift_formula_refs("=B2", INT32_MIN, 0, max, max), "=#REF!");
  EXPECT_EQ(shift_formula_refs("=A1", INT32_MAX, 0, max, max), "=A2147483648");
}

}  // namespace
}  // namespace quilm::refs
