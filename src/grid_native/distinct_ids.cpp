#include "grid_native/distinct_ids.h"

#include <algorithm>
#include <optional>

#include "grid_native/id_table.h"

namespace quilm::grid {

IdCheck::~IdCheck() = default;

void IdCheck::note(std::string_view id, PyObject* key) {
  if (const std::optional<CellAddress> at = parse_cell_address(id)) {
    note_place(*at, key);
    return;
  }
  keys_.push_back(key);
  places_.push_back(kOther);
}

void IdCheck::note_place(CellAddress at, PyObject* key) {
  keys_.push_back(key);
  places_.push_back((uint64_t{at.row} << 32) | at.col);
  first_row_ = std::min(first_row_, at.row);
  last_row_ = std::max(last_row_, at.row);
  first_col_ = std::min(first_col_, at.col);
  last_col_ = std::max(last_col_, at.col);
}

PyObject* IdCheck::repeated(bool& failed) {
  failed = false;
  const size_t n = places_.size();
  const uint64_t rows = first_row_ <= last_row_ ? uint64_t{last_row_} - first_row_ + 1 : 0;
  const uint64_t cols = first_col_ <= last_col_ ? uint64_t{last_col_} - first_col_ + 1 : 0;
  const bool dense = rows * cols <= 64 * uint64_t{n} + 65536;  // rows and cols are below 2^32: no overflow
  std::vector<uint64_t> bits(dense ? (rows * cols + 63) / 64 : 0);
  CoordTable<char> table(dense ? 0 : n, Span::of(first_row_, last_row_, first_col_, std::max(first_col_, last_col_)));
  PyObject* others = nullptr;
  PyObject* found = nullptr;
  for (size_t i = 0; i < n && !found; ++i) {
    const uint64_t place = places_[i];
    if (place != kOther) {
      const auto row = static_cast<uint32_t>(place >> 32), col = static_cast<uint32_t>(place);
      if (dense) {
        const uint64_t at = (uint64_t{row} - first_row_) * cols + (col - first_col_);
        const uint64_t bit = uint64_t{1} << (at % 64);
        if (bits[at / 64] & bit) found = keys_[i];
        bits[at / 64] |= bit;
      } else if (!table.add(CellAddress{row, col}, 1)) {
        found = keys_[i];
      }
      continue;
    }
    if (!others && !(others = PySet_New(nullptr))) {
      failed = true;
      break;
    }
    const Py_ssize_t before = PySet_GET_SIZE(others);
    if (PySet_Add(others, keys_[i]) < 0) {
      failed = true;
      break;
    }
    if (PySet_GET_SIZE(others) == before) found = keys_[i];
  }
  Py_XDECREF(others);
  return found;
}

}  // namespace quilm::grid
