// Cell id texts to coordinates and back.
#include "core/sheet/cell_id.h"

#include <charconv>

#include "core/syntax/expr.h"

namespace quilm {

std::string column_letters(uint32_t col) {
  char buf[8];
  int n = 0;
  uint64_t c = col;
  while (c > 0) {
    uint64_t rem = (c - 1) % 26;
    buf[n++] = static_cast<char>('A' + rem);
    c = (c - 1) / 26;
  }
  return std::string(std::make_reverse_iterator(buf + n), std::make_reverse_iterator(buf));
}

std::string make_cell_id(CellCoord c) {
  std::string id = column_letters(c.col);
  id += std::to_string(c.row);
  return id;
}

std::optional<CellCoord> parse_letters_digits(std::string_view id) {
  size_t i = 0;
  while (i < id.size() && id[i] >= 'A' && id[i] <= 'Z') ++i;
  if (i == 0 || i == id.size() || i > 7) return std::nullopt;
  for (size_t k = i; k < id.size(); ++k)
    if (id[k] < '0' || id[k] > '9') return std::nullopt;
  uint64_t col = 0;
  for (size_t k = 0; k < i; ++k) col = col * 26 + static_cast<uint64_t>(id[k] - 'A' + 1);
  if (col > UINT32_MAX) return std::nullopt;
  uint32_t row = 0;
  auto res = std::from_chars(id.data() + i, id.data() + id.size(), row);
  if (res.ec != std::errc() || res.ptr != id.data() + id.size()) return std::nullopt;
  return CellCoord{row, static_cast<uint32_t>(col)};
}

bool is_canonical(std::string_view id, CellCoord c) {
  if (c.row == 0) return false;
  size_t digits = id.find_first_of("0123456789");
  return id[digits] != '0';
}

}  // namespace quilm
