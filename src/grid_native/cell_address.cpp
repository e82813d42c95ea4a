#include "grid_native/cell_address.h"

namespace quilm::grid {

std::optional<CellAddress> parse_cell_address(std::string_view id) {
  size_t i = 0;
  uint64_t col = 0;
  while (i < id.size() && id[i] >= 'A' && id[i] <= 'Z') {
    col = col * 26 + static_cast<uint64_t>(id[i] - 'A' + 1);
    if (col > uint64_t{kMaxIndex} + 1) return std::nullopt;
    ++i;
  }
  if (i == 0 || i == id.size() || id[i] == '0') return std::nullopt;
  uint64_t row = 0;
  for (; i < id.size(); ++i) {
    if (id[i] < '0' || id[i] > '9') return std::nullopt;
    row = row * 10 + static_cast<uint64_t>(id[i] - '0');
    if (row > uint64_t{kMaxIndex} + 1) return std::nullopt;
  }
  return CellAddress{static_cast<uint32_t>(row - 1), static_cast<uint32_t>(col - 1)};
}

void append_cell_address(std::string& out, CellAddress a) {
  char letters[8];
  int n = 0;
  for (uint64_t v = uint64_t{a.col} + 1; v > 0; v = (v - 1) / 26)
    letters[n++] = static_cast<char>('A' + (v - 1) % 26);
  while (n > 0) out.push_back(letters[--n]);
  char digits[12];
  n = 0;
  for (uint64_t v = uint64_t{a.row} + 1; v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  while (n > 0) out.push_back(digits[--n]);
}

}  // namespace quilm::grid
