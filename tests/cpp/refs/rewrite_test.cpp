// Insertion, deletion and deletion marking: mapping of cells, ranges, whole
// columns and rows, "$" markers, "#REF!" and the untouched cases.
#include "refs/rewrite.h"

#include <gtest/gtest.h>

#include <vector>

namespace quilm::refs {
namespace {

using Indices = std::vector<uint32_t>;

struct Case {
  const char* formula;
  Indices cols, rows;
  const char* expected;
};

TEST(AdjustRefsForInsertion, Table) {
  const Case cases[] = {
      {"=SUM(A1:A5)", {}, {2}, "=SUM(A1:A6)"},
      {"=SUM(A1:A5)", {}, {0}, "=SUM(A2:A6)"},
      {"=$A$1", {0}, {0}, "=$B$2"},
      {"=A5", {}, {5}, "=A5"},
      {"=A5", {}, {1, 1}, "=A7"},
      {"=A5", {}, {4, 1}, "=A7"},
      {"=B:C", {2}, {}, "=B:D"},
      {"=$B:C", {0}, {}, "=$C:D"},
      {"=2:3", {}, {0}, "=3:4"},
      {"=$2:3", {}, {0}, "=$3:4"},
      {"=2:3", {0}, {}, "=2:3"},
      {"=b$2:$a1", {0}, {}, "=C$2:$B1"},       // written order kept, markers from the source
      {"=a007", {}, {0}, "=A8"},               // upper case, no leading zeros
      {"=A1 : B2", {1}, {}, "=A1:C2"},         // blanks around ":" belong to the range
      {"=A1#+rate", {0}, {}, "=B1#+rate"},     // the spill keeps its "#"
      {"=\"A1\"&A1", {0}, {}, "=\"A1\"&B1"},   // strings are never touched
      {"=SUM(A1)", {}, {}, "=SUM(A1)"},
      {"=A1&\"x", {0}, {0}, "=A1&\"x"},        // does not lex: unchanged
      {"A1", {0}, {0}, "A1"},
      {"=A0+MWLQKWU1", {0}, {0}, "=A0+MWLQKWU1"},  // invalid endpoints are left alone
      {"=A0:B2", {0}, {0}, "=A0:B2"},
      {"=1.5:3", {}, {0}, "=1.5:3"},
      {"=1.0:3", {}, {0}, "=2:4"},
      {"=A4294967295", {}, {0}, "=#REF!"},     // pushed past the last row
      // The upper bounds: MWLQKWU (2^32 - 1) and row 4294967295 are still
      // written; only a value beyond 32 bits is lost.
      {"=MWLQKWT1", {0}, {}, "=MWLQKWU1"},
      {"=MWLQKWT1:A1", {0}, {}, "=MWLQKWU1:B1"},
      {"=MWLQKWT1", {0, 0}, {}, "=#REF!"},
      {"=MWLQKWS:MWLQKWT", {0}, {}, "=MWLQKWT:MWLQKWU"},
      {"=A:MWLQKWT", {0, 0}, {}, "=#REF!"},
      {"=A4294967294", {}, {0}, "=A4294967295"},
      {"=4294967294:1", {}, {0}, "=4294967295:2"},
      {"=4294967295:1", {}, {0}, "=#REF!"},
      {"=LOG10", {}, {0}, "=LOG11"},          // letters and digits are a cell, as the lexer says
  };
  for (const auto& c : cases)
    EXPECT_EQ(adjust_refs_for_insertion(c.formula, c.cols, c.rows), c.expected) << c.formula;
}

TEST(AdjustRefsForDeletion, Table) {
  const Case cases[] = {
      {"=SUM(A1:A5)", {}, {1}, "=SUM(A1:A4)"},
      {"=A3", {}, {1}, "=A2"},
      {"=A2", {}, {1}, "=#REF!"},
      {"=SUM(A1:A5)", {}, {0, 1, 2, 3, 4}, "=SUM(#REF!)"},
      {"=$A$5", {}, {0}, "=A4"},
      {"=B2:A1", {5}, {}, "=B2:A1"},
      {"=B2:A1", {}, {5, 5}, "=B2:A1"},
      {"=A1:C3", {1}, {}, "=A1:B3"},
      {"=C3:A1", {1}, {}, "=A1:B3"},           // corners come out in order
      {"=A1:C3", {0}, {}, "=A1:B3"},           // the low end raised past the deleted column
      {"=A1:C3", {2}, {}, "=A1:B3"},
      {"=B:D", {1, 2, 3}, {}, "=#REF!"},
      {"=B:D", {3, 2, 1, 2}, {}, "=#REF!"},
      {"=$B:D", {0}, {}, "=A:C"},
      {"=B:D", {}, {0}, "=B:D"},
      {"=2:4", {}, {0}, "=1:3"},
      {"=2:4", {}, {1, 2, 3}, "=#REF!"},
      {"=rate*A2", {}, {0}, "=rate*A1"},
      {"=A1#", {}, {0}, "=#REF!#"},
      {"=A1&\"x", {0}, {}, "=A1&\"x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(adjust_refs_for_deletion(c.formula, c.cols, c.rows), c.expected) << c.formula;
}

TEST(RewriteRefsForDeletion, Table) {
  const Case cases[] = {
      {"=SUM(A1:B5)+C2", {}, {4}, "=SUM(A1:#REF!)+C2"},
      {"=SUM(A1:B5)+C2", {}, {1}, "=SUM(A1:B5)+#REF!"},
      {"=A1:B5", {}, {0}, "=#REF!:B5"},
      {"=A1 : B5", {0, 1}, {}, "=#REF!"},
      {"=$A$1 : B5", {}, {2}, "=$A$1 : B5"},
      {"=A:C", {2}, {}, "=A:#REF!"},
      {"=A:C", {1}, {}, "=A:C"},               // only endpoints are tested
      {"=1:3", {}, {0, 2}, "=#REF!"},
      {"=1:3", {0}, {}, "=1:3"},
      {"=A2#", {}, {1}, "=#REF!#"},
      {"=A1&\"x", {0}, {0}, "=A1&\"x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rewrite_refs_for_deletion(c.formula, c.cols, c.rows), c.expected) << c.formula;
}

}  // namespace
}  // namespace quilm::refs
