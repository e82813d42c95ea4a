// Cell id texts to coordinates and back.
#include "core/sheet/cell_id.h"

#include <charconv>

#include "base/ascii_a1.h"

namespace quilm {

std::string column_letters(uint32_t col) {
  std::string out;
  append_column_letters(out, col);
  return out;
}

std::string make_cell_id(OneBasedCoord c) {
  std::string id = column_letters(c.col);
  id += std::to_string(c.row);
  return id;
}

std::optional<OneBasedCoord> parse_letters_digits(std::string_view id) {
  size_t i = 0;
  while (i < id.size() && is_ascii_upper(id[i])) ++i;
  if (i == 0 || i == id.size() || i > 7) return std::nullopt;
  for (size_t k = i; k < id.size(); ++k)
    if (!is_ascii_digit(id[k])) return std::nullopt;
  std::optional<uint64_t> col = column_value(id.substr(0, i));
  if (!col) return std::nullopt;
  uint32_t row = 0;
  auto res = std::from_chars(id.data() + i, id.data() + id.size(), row);
  if (res.ec != std::errc() || res.ptr != id.data() + id.size()) return std::nullopt;
  return OneBasedCoord{row, static_cast<uint32_t>(*col)};
}

bool is_canonical(std::string_view id, OneBasedCoord c) {
  if (c.row == 0) return false;
  size_t digits = id.find_first_of("0123456789");
  return id[digits] != '0';
}

}  // namespace quilm
