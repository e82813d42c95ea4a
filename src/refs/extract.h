// Extraction of the references in a formula, with their positions in code
// points of the whole formula ("=" at 0) and the cells they cover, for a
// host that highlights referenced cells. Cells are given as a rectangle of
// coordinates; ids are only rendered when the caller asks for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm::refs {

enum class RefKind : uint8_t { Cell, Range, WholeColumn, WholeRow, Name, Spill };

// "cell", "range", "whole_column", "whole_row", "name", "spill".
std::string_view ref_kind_name(RefKind kind);

// Largest number of cells a reference's cell list may hold.
inline constexpr uint64_t kMaxListedCells = 100000;

// Inclusive zero-based bounds, top <= bottom and left <= right.
struct CellRect {
  uint32_t top = 0, left = 0, bottom = 0, right = 0;
  uint64_t cell_count() const {
    return (uint64_t{bottom} - top + 1) * (uint64_t{right} - left + 1);
  }
};

struct ExtractedRef {
  size_t start = 0;  // code points, half-open
  size_t end = 0;
  std::string text;  // as written; a name's upper-cased token text
  RefKind kind = RefKind::Cell;
  // The cells covered, row by row; absent (an empty list) for whole columns
  // and rows, names, invalid corners and rectangles over kMaxListedCells.
  std::optional<CellRect> cells;
};

// References in order of appearance; empty when the text is not a formula or
// does not lex.
std::vector<ExtractedRef> extract_refs(std::string_view formula);

// The canonical ids of a rectangle's cells, top row first, left to right.
std::vector<std::string> cell_ids(const CellRect& rect);

}  // namespace quilm::refs
