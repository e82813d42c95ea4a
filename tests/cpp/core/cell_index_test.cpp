// The cell index: coordinates to interned indexes, dense per-column arrays
// for the common layout and a hash map beyond it. The cases sit on both sides
// of each dense limit, so a coordinate answered from the wrong store (or a
// column array grown too little) shows.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

#include "core/sheet/cell_index.h"

using namespace quilm;

namespace {

constexpr uint32_t kCols = CellIndex::kDenseCols;
constexpr uint32_t kRows = CellIndex::kDenseRows;

}  // namespace

TEST(CellIndex, BothSidesOfTheDenseLimits) {
  const OneBasedCoord coords[] = {
      {1, 1},          {0, 0},         {kRows - 1, 1},    {kRows, 1},        {1, kCols - 1},
      {1, kCols},      {kRows - 1, kCols - 1}, {kRows, kCols}, {UINT32_MAX, UINT32_MAX}, {UINT32_MAX, 1},
      {1, UINT32_MAX}, {1000, 3},
  };
  CellIndex index;
  uint32_t next = 0;
  for (OneBasedCoord c : coords) {
    EXPECT_FALSE(index.find(c)) << c.row << "," << c.col;
    index.insert(c, next++);
  }
  next = 0;
  for (OneBasedCoord c : coords) EXPECT_EQ(index.find(c), next++) << c.row << "," << c.col;
  // Neighbours of every stored coordinate stay absent (same column, beyond
  // or before the stored rows; a column that was never touched).
  for (OneBasedCoord c : {OneBasedCoord{2, 1}, OneBasedCoord{999, 3}, OneBasedCoord{1001, 3},
                          OneBasedCoord{1, 2}, OneBasedCoord{kRows + 1, 1}, OneBasedCoord{1, kCols + 1}})
    EXPECT_FALSE(index.find(c)) << c.row << "," << c.col;
}

TEST(CellIndex, AgreesWithAMapUnderRandomInsertsAndOverwrites) {
  std::mt19937 rng(7);
  CellIndex index;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> reference;
  // Mostly a small block; sometimes rows around the row limit (in two columns
  // only, as a dense column that tall takes megabytes) or columns around the
  // column limit.
  auto near = [&](uint32_t limit) { return limit - 2 + static_cast<uint32_t>(rng() % 4); };
  auto coordinate = [&]() -> OneBasedCoord {
    uint32_t small_row = static_cast<uint32_t>(rng() % 64), small_col = static_cast<uint32_t>(rng() % 64);
    switch (rng() % 8) {
      case 0: return {near(kRows), 1 + small_col % 2};
      case 1: return {small_row, near(kCols)};
      default: return {small_row, small_col};
    }
  };
  for (uint32_t i = 0; i < 4000; ++i) {
    OneBasedCoord c = coordinate();
    if (rng() % 3) {
      index.insert(c, i);  // a second insert for the same cell overwrites
      reference[{c.row, c.col}] = i;
    }
    OneBasedCoord probe = coordinate();
    auto it = reference.find({probe.row, probe.col});
    std::optional<uint32_t> expected;
    if (it != reference.end()) expected = it->second;
    ASSERT_EQ(index.find(probe), expected) << probe.row << "," << probe.col;
  }
}
