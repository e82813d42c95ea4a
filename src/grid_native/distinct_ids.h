// Whether the cell ids read from a grid file are distinct, checked without a
// Python dict of them (the store is made later, only when something reads
// it). Canonical ids are told apart by place: a bit per place of the rows
// and columns they span when that area is small next to their number (a
// sheet filled row by row over a few columns), else a table by place. Other
// ids, which are rare, go through a Python set.
#pragma once

#include <Python.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "grid_native/cell_address.h"

namespace quilm::grid {

class IdCheck {
 public:
  IdCheck() = default;
  IdCheck(const IdCheck&) = delete;
  IdCheck& operator=(const IdCheck&) = delete;
  ~IdCheck();

  // Room for `n` ids, so that noting them moves nothing.
  void reserve(size_t n) { places_.reserve(n); }

  // Notes an id by its UTF-8 bytes and its str; false with a Python error
  // set when the check itself could not run.
  bool note(std::string_view id, PyObject* key);

  // Notes a canonical id by its place (the same as note() with its text).
  void note_place(CellAddress at) {
    places_.push_back((uint64_t{at.row} << 32) | at.col);
    if (at.row < first_row_) first_row_ = at.row;
    if (at.row > last_row_) last_row_ = at.row;
    if (at.col < first_col_) first_col_ = at.col;
    if (at.col > last_col_) last_col_ = at.col;
  }

  // An id noted twice (a new reference), or NULL. NULL with `failed` set
  // and a Python error set when the check itself could not run.
  PyObject* repeated(bool& failed);

 private:
  std::vector<uint64_t> places_;  // row << 32 | col of each canonical id
  uint32_t first_row_ = UINT32_MAX, last_row_ = 0, first_col_ = UINT32_MAX, last_col_ = 0;
  PyObject* others_ = nullptr;         // the set of the other ids
  PyObject* other_repeated_ = nullptr;  // the first of them noted twice
};

}  // namespace quilm::grid
