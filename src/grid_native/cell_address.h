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

// Reads a canonical id into `at`; false (and `at` unspecified) for any other
// text. Inline, as every structural pass and every save reads each cell's id
// with it.
inline bool read_cell_address(std::string_view id, CellAddress& at) {
  const char* p = id.data();
  const char* const end = p + id.size();
  uint64_t col = 0;
  for (; p != end && *p >= 'A' && *p <= 'Z'; ++p) {
    col = col * 26 + static_cast<uint64_t>(*p - 'A' + 1);
    if (col > uint64_t{kMaxIndex} + 1) return false;
  }
  if (col == 0 || p == end || *p == '0') return false;
  uint64_t row = 0;
  for (; p != end; ++p) {
    if (*p < '0' || *p > '9') return false;
    row = row * 10 + static_cast<uint64_t>(*p - '0');
    if (row > uint64_t{kMaxIndex} + 1) return false;
  }
  at = CellAddress{static_cast<uint32_t>(row - 1), static_cast<uint32_t>(col - 1)};
  return true;
}

// The coordinates of a canonical id, or nothing for any other text.
inline std::optional<CellAddress> parse_cell_address(std::string_view id) {
  CellAddress at;
  return read_cell_address(id, at) ? std::optional<CellAddress>(at) : std::nullopt;
}

// The longest canonical id: "MWLQKWU4294967295".
inline constexpr size_t kMaxCellAddressLength = 17;

// Writes the canonical id of a cell at `out` (room for
// kMaxCellAddressLength bytes); past its end.
char* put_cell_address(char* out, CellAddress a);

// Appends the canonical id of a cell.
inline void append_cell_address(std::string& out, CellAddress a) {
  char id[kMaxCellAddressLength];
  out.append(id, put_cell_address(id, a));
}

}  // namespace quilm::grid
