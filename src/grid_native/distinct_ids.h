// Whether the cell ids read from a grid file are distinct, checked without a
// Python dict of them (the store is made later, only when something reads
// it). Canonical ids are noted as runs of rows down a column (a column
// filled down is one run, however its cells interleave with other columns),
// then told apart by place: a bit per place of the rows and columns they
// span when that area is small next to their number (a sheet filled row by
// row over a few columns), else a table by place. Other ids, which are
// rare, go through a Python set.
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

  // Notes an id by its UTF-8 bytes and its str; false with a Python error
  // set when the check itself could not run.
  bool note(std::string_view id, PyObject* key);

  // Notes an id that is not canonical (as note() does); false with a Python
  // error set when the check itself could not run.
  bool note_other(PyObject* key);

  // Notes a canonical id by its place (the same as note() with its text).
  void note_place(CellAddress at) {
    if (at.col < kTracked) {
      if (open_.empty()) open_.assign(kTracked, kNone);
      uint32_t& open = open_[at.col];
      if (open != kNone && runs_[open].last + 1 == uint64_t{at.row}) {
        runs_[open].last = at.row;
        return;
      }
      open = static_cast<uint32_t>(runs_.size());
    } else if (!runs_.empty() && runs_.back().col == at.col && runs_.back().last + 1 == uint64_t{at.row}) {
      runs_.back().last = at.row;
      return;
    }
    runs_.push_back(Run{at.col, at.row, at.row});
  }

  // An id noted twice (a new reference), or NULL. NULL with `failed` set
  // and a Python error set when the check itself could not run.
  PyObject* repeated(bool& failed);

 private:
  struct Run {
    uint32_t col, first, last;  // rows first to last of the column
  };
  // Columns below this have the run they extend looked up directly; the
  // others extend only the last run.
  static constexpr uint32_t kTracked = 1024;
  static constexpr uint32_t kNone = UINT32_MAX;
  std::vector<Run> runs_;
  std::vector<uint32_t> open_;  // per tracked column, the index of its last run
  PyObject* others_ = nullptr;         // the set of the other ids
  PyObject* other_repeated_ = nullptr;  // the first of them noted twice
};

}  // namespace quilm::grid
