#include "grid_native/distinct_ids.h"

#include <algorithm>
#include <optional>
#include <string>

#include "grid_native/id_table.h"

namespace quilm::grid {

IdCheck::~IdCheck() {
  Py_XDECREF(others_);
  Py_XDECREF(other_repeated_);
}

bool IdCheck::note(std::string_view id, PyObject* key) {
  if (const std::optional<CellAddress> at = parse_cell_address(id)) {
    note_place(*at);
    return true;
  }
  if (other_repeated_) return true;
  if (!others_ && !(others_ = PySet_New(nullptr))) return false;
  const Py_ssize_t before = PySet_GET_SIZE(others_);
  if (PySet_Add(others_, key) < 0) return false;
  if (PySet_GET_SIZE(others_) == before) other_repeated_ = Py_NewRef(key);
  return true;
}

PyObject* IdCheck::repeated(bool& failed) {
  failed = false;
  if (other_repeated_) return Py_NewRef(other_repeated_);
  const size_t n = places_.size();
  const uint64_t rows = first_row_ <= last_row_ ? uint64_t{last_row_} - first_row_ + 1 : 0;
  const uint64_t cols = first_col_ <= last_col_ ? uint64_t{last_col_} - first_col_ + 1 : 0;
  const bool dense = rows * cols <= 64 * uint64_t{n} + 65536;  // rows and cols are below 2^32: no overflow
  std::vector<uint64_t> bits(dense ? (rows * cols + 63) / 64 : 0);
  CoordTable<char> table(dense ? 0 : n, Span::of(first_row_, last_row_, first_col_, std::max(first_col_, last_col_)));
  for (const uint64_t place : places_) {
    const CellAddress at{static_cast<uint32_t>(place >> 32), static_cast<uint32_t>(place)};
    bool twice;
    if (dense) {
      const uint64_t i = (uint64_t{at.row} - first_row_) * cols + (at.col - first_col_);
      const uint64_t bit = uint64_t{1} << (i % 64);
      twice = bits[i / 64] & bit;
      bits[i / 64] |= bit;
    } else {
      twice = !table.add(at, 1);
    }
    if (twice) {
      std::string id;
      append_cell_address(id, at);
      PyObject* key = PyUnicode_FromStringAndSize(id.data(), static_cast<Py_ssize_t>(id.size()));
      failed = !key;
      return key;
    }
  }
  return nullptr;
}

}  // namespace quilm::grid
