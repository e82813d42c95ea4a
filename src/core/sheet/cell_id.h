// Cell ids and coordinates. A canonical id (upper-case column letters, then a
// row from 1 without leading zeros) is what formulas produce, so only such ids
// are reachable by references. Coordinates here are 1-based: (row, column
// number) with A = 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quilm {

// A cell's row and column numbers, both from 1 (A = 1). The reference tools
// count from 0 instead (refs::ZeroBasedCoord); the names keep them apart.
struct OneBasedCoord {
  uint32_t row = 0;
  uint32_t col = 0;
  friend bool operator==(OneBasedCoord, OneBasedCoord) = default;
};

// Upper-case column letters for a column number (A = 1).
std::string column_letters(uint32_t col);
// Canonical id for 1-based coordinates ("B12").
std::string make_cell_id(OneBasedCoord c);

// What an id text says about its cell: `coord` when it is upper-case letters
// followed by digits (leading zeros allowed, row may be 0: what counts for
// the sheet's extent and can anchor a spill), else (0, 0); `canonical` when
// it is exactly the id formulas produce for that coordinate.
struct IdShape {
  OneBasedCoord coord;
  bool canonical = false;
};
IdShape id_shape(std::string_view id);

}  // namespace quilm
