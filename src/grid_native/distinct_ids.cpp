/*
 * Implements the id check: canonical ids are gathered as column runs and compared only when
 * repeated() is asked, while other ids are found repeated as they are noted, through a set.
 */
#include "grid_native/distinct_ids.h"

#include <algorithm>
#include <optional>

#include "grid_native/id_table.h"
#include "grid_native/py_text.h"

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
  return note_other(key);
}

bool IdCheck::note_other(PyObject* key) {
  // After the first repeat, further ids need no noting: repeated() reports only that one.
  if (other_repeated_) return true;
  if (!others_ && !(others_ = PySet_New(nullptr))) return false;
  const Py_ssize_t before = PySet_GET_SIZE(others_);
  if (PySet_Add(others_, key) < 0) return false;
  // PySet_Add leaves the size unchanged for a key already present, which marks the repeat.
  if (PySet_GET_SIZE(others_) == before) other_repeated_ = Py_NewRef(key);
  return true;
}

PyObject* IdCheck::repeated(bool& failed) {
  failed = false;
  if (other_repeated_) return Py_NewRef(other_repeated_);
  uint64_t n = 0;
  uint32_t first_row = UINT32_MAX, last_row = 0, first_col = UINT32_MAX, last_col = 0;
  for (const Run& r : runs_) {
    // n counts ids, not distinct places: a place noted twice counts twice.
    n += uint64_t{r.last} - r.first + 1;
    first_row = std::min(first_row, r.first);
    last_row = std::max(last_row, r.last);
    first_col = std::min(first_col, r.col);
    last_col = std::max(last_col, r.col);
  }
  const uint64_t rows = first_row <= last_row ? uint64_t{last_row} - first_row + 1 : 0;
  const uint64_t cols = first_col <= last_col ? uint64_t{last_col} - first_col + 1 : 0;
  // A bit per place of the bounding box while it is at most 64 bits per id plus 65536: 1000 rows
  // by 5 columns (5000 places for 5000 ids) takes 79 words, while ids scattered across a large
  // sheet use the table.
  const bool dense = rows * cols <= 64 * n + 65536;  // rows and cols are below 2^32: no overflow
  std::vector<uint64_t> bits(dense ? (rows * cols + 63) / 64 : 0);
  CoordTable<char> table(dense ? 0 : static_cast<size_t>(n),
                         Span::of(first_row, last_row, first_col, std::max(first_col, last_col)));
  for (const Run& r : runs_) {
    for (uint64_t row = r.first; row <= r.last; ++row) {
      const CellAddress at{static_cast<uint32_t>(row), r.col};
      bool twice;
      if (dense) {
        const uint64_t i = (row - first_row) * cols + (r.col - first_col);
        const uint64_t bit = uint64_t{1} << (i % 64);
        twice = bits[i / 64] & bit;
        bits[i / 64] |= bit;
      } else {
        twice = !table.add(at, 1);
      }
      if (twice) {
        PyObject* key = cell_id_str(at);
        failed = !key;
        return key;
      }
    }
  }
  return nullptr;
}

}  // namespace quilm::grid
