// Canonical cell ids of the grid helper: upper-case column letters followed
// by a row number without leading zeros ("B12"), the only ids a formula can
// reach and so the only ones a structural edit moves. Written here (a dozen
// lines) rather than taken from the engine's internal headers, which are
// being reorganised; the rules are those of A1 addressing: bijective base-26
// letters, rows 1 to 4294967295, the largest column MWLQKWU.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quilm::grid {

// Zero-based coordinates; both at most kMaxIndex.
struct CellAddress {
  uint32_t row = 0;
  uint32_t col = 0;
};

inline constexpr uint32_t kMaxIndex = 4294967294u;

// The coordinates of a canonical id, or nothing for any other text.
std::optional<CellAddress> parse_cell_address(std::string_view id);

// Appends the canonical id of a cell.
void append_cell_address(std::string& out, CellAddress a);

}  // namespace quilm::grid
