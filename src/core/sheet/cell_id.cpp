// Cell id texts to coordinates and back.
#include "core/sheet/cell_id.h"

#include "base/a1_text.h"
#include "base/ascii.h"

namespace quilm {

std::string column_letters(uint32_t col) {
  std::string out;
  append_column_letters(out, col);
  return out;
}

std::string make_cell_id(OneBasedCoord c) {
  std::string id;
  append_column_letters(id, c.col);
  append_decimal(id, c.row);
  return id;
}

IdShape id_shape(std::string_view id) {
  size_t i = 0;
  uint64_t col = 0;
  while (i < id.size() && is_ascii_upper(id[i])) {
    // Column letters count in base 26 with A = 1: "AB" is 1*26+2 = 28.
    col = col * 26 + static_cast<uint64_t>(id[i] - 'A' + 1);
    if (++i > 7) return {};  // beyond the largest column, MWLQKWU
  }
  // Missing letters, missing digits or a column above kMaxColumnValue give coordinate (0, 0), not
  // canonical.
  if (i == 0 || i == id.size() || col > kMaxColumnValue) return {};
  // This is the index of the first digit.
  const size_t digits = i;
  uint64_t row = 0;
  for (; i < id.size(); ++i) {
    if (!is_ascii_digit(id[i])) return {};
    row = row * 10 + static_cast<uint64_t>(id[i] - '0');
    if (row > kMaxRowNumber) return {};
  }
  IdShape shape;
  shape.coord = OneBasedCoord{static_cast<uint32_t>(row), static_cast<uint32_t>(col)};
  // "A01" maps to (1, 1) but is not canonical. "A0" keeps row 0 and is not canonical either.
  shape.canonical = row != 0 && id[digits] != '0';
  return shape;
}

}  // namespace quilm
