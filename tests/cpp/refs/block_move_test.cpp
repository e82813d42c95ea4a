// Block moves: the index permutation, interior bounding boxes, and the
// positional versus data-following treatment of bounded ranges.
#include "refs/block_move.h"

#include <gtest/gtest.h>

namespace quilm::refs {
namespace {

struct Case {
  const char* formula;
  const char* positional;
  const char* data_following;
};

TEST(ColumnBlockMove, ColumnBLandsAtD) {
  const Case cases[] = {
      {"=B1", "=D1", "=D1"},
      {"=C1", "=B1", "=B1"},
      {"=D1", "=C1", "=C1"},
      {"=A1+E1", "=A1+E1", "=A1+E1"},
      {"=$B$2", "=$D$2", "=$D$2"},
      {"=b2#", "=D2#", "=D2#"},
      {"=SUM(A1:C5)", "=SUM(A1:C5)", "=SUM(A1:D5)"},
      {"=SUM(C5:A1)", "=SUM(C5:A1)", "=SUM(A5:D1)"},
      {"=SUM($C$5:A1)", "=SUM($C$5:A1)", "=SUM($A$5:D1)"},
      {"=SUM(B1:B9)", "=SUM(B1:B9)", "=SUM(D1:D9)"},
      {"=SUM(A1:D1)", "=SUM(A1:D1)", "=SUM(A1:D1)"},  // the box of a whole window is itself
      {"=SUM(B:C)", "=SUM(B:D)", "=SUM(B:D)"},
      {"=SUM($B:C)", "=SUM($B:D)", "=SUM($B:D)"},
      {"=SUM(1:3)", "=SUM(1:3)", "=SUM(1:3)"},
      {"=B1&\"x", "=B1&\"x", "=B1&\"x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(adjust_refs_for_column_block_move(c.formula, 1, 1, 3), c.positional) << c.formula;
    EXPECT_EQ(adjust_refs_for_column_block_move_data_following(c.formula, 1, 1, 3),
              c.data_following)
        << c.formula;
  }
}

TEST(RowBlockMove, Rows1And2LandAt6) {
  const Case cases[] = {
      {"=A1", "=A6", "=A6"},
      {"=A2", "=A7", "=A7"},
      {"=A3", "=A1", "=A1"},
      {"=A7", "=A5", "=A5"},
      {"=A8", "=A8", "=A8"},
      {"=SUM(1:2)", "=SUM(6:7)", "=SUM(6:7)"},
      {"=SUM($1:2)", "=SUM($6:7)", "=SUM($6:7)"},
      {"=SUM(A:C)", "=SUM(A:C)", "=SUM(A:C)"},
      {"=SUM(A1:A3)", "=SUM(A1:A3)", "=SUM(A1:A7)"},
      {"=SUM(A3:A4)", "=SUM(A3:A4)", "=SUM(A1:A2)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(adjust_refs_for_row_block_move(c.formula, 0, 1, 5), c.positional) << c.formula;
    EXPECT_EQ(adjust_refs_for_row_block_move_data_following(c.formula, 0, 1, 5), c.data_following)
        << c.formula;
  }
}

TEST(RowBlockMove, TowardLowerIndices) {
  // Rows 6-7 (indices 5, 6) land at index 1: rows 2-5 move down by two.
  EXPECT_EQ(adjust_refs_for_row_block_move("=A6+A7+A2+A5+A1+A8", 5, 6, 1),
            "=A2+A3+A4+A7+A1+A8");
  EXPECT_EQ(adjust_refs_for_row_block_move_data_following("=A1:A2", 5, 6, 1), "=A1:A4");
}

// The last column with A1 letters (MWLQKWU) and the last row take part in
// moves; an index past them has no A1 form, so such a move changes nothing.
TEST(BlockMove, UpperBounds) {
  EXPECT_EQ(adjust_refs_for_column_block_move("=MWLQKWT1+A1", 4294967294u, 4294967294u, 0), "=MWLQKWU1+B1");
  EXPECT_EQ(adjust_refs_for_column_block_move("=MWLQKWT1+A1", 0, 0, 4294967294u), "=MWLQKWS1+MWLQKWU1");
  EXPECT_EQ(adjust_refs_for_row_block_move("=A4294967294+A1", 4294967294u, 4294967294u, 0),
            "=A4294967295+A2");
  EXPECT_EQ(adjust_refs_for_column_block_move("=MWLQKWT1+A1", 4294967295u, 4294967295u, 0), "=MWLQKWT1+A1");
  EXPECT_EQ(adjust_refs_for_row_block_move("=A1", 0, 0, 4294967295u), "=A1");
}

TEST(BlockMove, NoMoveReturnsTheText) {
  for (auto [s, e, f] : {std::tuple{1u, 1u, 1u}, {3u, 2u, 0u}, {0u, 1u, 4294967294u}}) {
    EXPECT_EQ(adjust_refs_for_row_block_move("=A1:A3+B2+1:2", s, e, f), "=A1:A3+B2+1:2");
    EXPECT_EQ(adjust_refs_for_column_block_move_data_following("=A1:C3+B2+A:B", s, e, f),
              "=A1:C3+B2+A:B");
  }
}

}  // namespace
}  // namespace quilm::refs
