// Coordinate index: cells at random far coordinates cost bounded bytes each,
// lookups and rectangle walks agree with a plain map of the same cells (also
// under overwrites around tile edges), and erasing undoes inserting.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "core/sheet/cell_index.h"

using namespace quilm;

namespace {

using Cells = std::map<std::pair<uint32_t, uint32_t>, uint32_t>;  // (row, col) -> idx

// Placements of n distinct cells: spread over the whole 32-bit plane, in one
// column, in one row, as clusters, and as a filled block near the far corner.
Cells place(const std::string& layout, size_t n, std::mt19937_64& rng) {
  Cells cells;
  auto any = [&] { return static_cast<uint32_t>(rng() % UINT32_MAX) + 1; };
  uint32_t fixed_row = any(), fixed_col = any();
  while (cells.size() < n) {
    uint32_t row, col;
    if (layout == "spread") {
      row = any(), col = any();
    } else if (layout == "column") {
      row = any(), col = fixed_col;
    } else if (layout == "row") {
      row = fixed_row, col = any();
    } else if (layout == "clusters") {
      uint32_t cluster = static_cast<uint32_t>(rng() % 16);
      row = 1 + cluster * 268435456u + static_cast<uint32_t>(rng() % 2000);
      col = 1 + cluster * 134217728u + static_cast<uint32_t>(rng() % 7);
    } else {  // "corner": a filled block ending at row and column 4294967295
      size_t k = cells.size();
      row = UINT32_MAX - static_cast<uint32_t>(k / 50);
      col = UINT32_MAX - static_cast<uint32_t>(k % 50);
    }
    cells.emplace(std::make_pair(row, col), static_cast<uint32_t>(cells.size()));
  }
  return cells;
}

// The cells of `sorted` (in row, column order) inside `r`.
std::vector<std::pair<OneBasedCoord, uint32_t>> brute_force(const std::vector<std::pair<OneBasedCoord, uint32_t>>& sorted,
                                                        const CellRect& r) {
  std::vector<std::pair<OneBasedCoord, uint32_t>> out;
  for (const auto& [c, idx] : sorted)
    if (c.row >= r.top && c.row <= r.bottom && c.col >= r.left && c.col <= r.right) out.push_back({c, idx});
  return out;
}

std::vector<std::pair<OneBasedCoord, uint32_t>> walked(const CellIndex& index, const CellRect& r) {
  std::vector<std::pair<OneBasedCoord, uint32_t>> out;
  index.for_each_in(r, [&](OneBasedCoord c, uint32_t idx) { out.push_back({c, idx}); });
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return std::tie(a.first.row, a.first.col) < std::tie(b.first.row, b.first.col);
  });
  return out;
}

bool same(const std::vector<std::pair<OneBasedCoord, uint32_t>>& a, const std::vector<std::pair<OneBasedCoord, uint32_t>>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
           return x.first == y.first && x.second == y.second;
         });
}

// A rectangle around a present cell (small, or reaching far) or anywhere.
CellRect some_rect(const std::vector<std::pair<OneBasedCoord, uint32_t>>& cells, std::mt19937_64& rng) {
  const OneBasedCoord& at = cells[rng() % cells.size()].first;
  uint64_t reach = rng() % 3 == 0 ? UINT32_MAX : rng() % 200;
  auto lo = [&](uint32_t v) { return static_cast<uint32_t>(v > reach ? v - rng() % (reach + 1) : 0); };
  auto hi = [&](uint32_t v) { return static_cast<uint32_t>(std::min<uint64_t>(UINT32_MAX, v + rng() % (reach + 1))); };
  return CellRect{lo(at.row), lo(at.col), hi(at.row), hi(at.col)};
}

}  // namespace

TEST(CellIndex, MemoryFollowsCellsWhereverTheyAre) {
  for (const char* layout : {"spread", "column", "row", "clusters", "corner"}) {
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(layout) + " seed " + std::to_string(seed));
      std::mt19937_64 rng(seed);
      for (size_t n : {1, 10, 1000, 20000}) {
        Cells cells = place(layout, n, rng);
        CellIndex index;
        std::vector<std::pair<OneBasedCoord, uint32_t>> sorted;
        for (const auto& [rc, idx] : cells) {
          index.insert(OneBasedCoord{rc.first, rc.second}, idx);
          sorted.push_back({OneBasedCoord{rc.first, rc.second}, idx});
        }
        // About 57 bytes for a lone cell (a map slot at the lowest load),
        // 16 a cell in a short list, 32 a cell in the sparsest dense tile.
        EXPECT_LE(index.bytes(), 64 * n + 256) << n << " cells";
        for (const auto& [c, idx] : sorted) ASSERT_EQ(index.find(c), idx);
        for (int k = 0, probes = n > 1000 ? 30 : 200; k < probes; ++k) {
          OneBasedCoord probe{static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng())};
          ASSERT_EQ(index.find(probe).has_value(), cells.count({probe.row, probe.col}) > 0);
          CellRect r = some_rect(sorted, rng);
          ASSERT_TRUE(same(walked(index, r), brute_force(sorted, r)))
              << "rows " << r.top << ".." << r.bottom << " cols " << r.left << ".." << r.right;
        }
      }
    }
  }
}

TEST(CellIndex, EraseUndoesInsertThroughEveryTileShape) {
  // A 64x4 tile filled cell by cell passes from inline to list to dense.
  CellIndex index;
  std::vector<OneBasedCoord> coords;
  for (uint32_t r = 64; r < 128; ++r)
    for (uint32_t c = 4; c < 8; ++c) coords.push_back(OneBasedCoord{r, c});
  for (uint32_t i = 0; i < coords.size(); ++i) {
    index.insert(coords[i], i);
    ASSERT_EQ(index.find(coords[i]), i);
  }
  index.insert(coords[5], 999);  // a coordinate maps to its latest index
  EXPECT_EQ(index.find(coords[5]), 999u);
  index.erase(coords[5], 5);  // not the index it holds: nothing happens
  EXPECT_EQ(index.find(coords[5]), 999u);
  auto held = [](uint32_t i) { return i == 5 ? 999u : i; };
  for (uint32_t i = static_cast<uint32_t>(coords.size()); i-- > 0;) {
    index.erase(coords[i], held(i));
    ASSERT_FALSE(index.find(coords[i]).has_value());
    if (i > 0) ASSERT_EQ(index.find(coords[i - 1]), held(i - 1));
  }
  EXPECT_TRUE(walked(index, CellRect{1, 1, UINT32_MAX, UINT32_MAX}).empty());
}

TEST(CellIndex, AgreesWithAMapUnderRandomInsertsAndOverwrites) {
  std::mt19937 rng(7);
  CellIndex index;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> reference;
  // Mostly a small block; sometimes coordinates on either side of a tile's
  // edge, or at the ends of the 32-bit range (row and column 0 included).
  auto edge = [&](uint32_t size) { return size * static_cast<uint32_t>(1 + rng() % 8) - 1 + rng() % 2; };
  auto coordinate = [&]() -> OneBasedCoord {
    uint32_t small_row = static_cast<uint32_t>(rng() % 64), small_col = static_cast<uint32_t>(rng() % 64);
    switch (rng() % 8) {
      case 0: return {static_cast<uint32_t>(edge(IndexTile::kRows)), static_cast<uint32_t>(edge(IndexTile::kCols))};
      case 1: return {rng() % 2 ? UINT32_MAX - small_row : small_row, rng() % 2 ? UINT32_MAX - small_col : small_col};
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
