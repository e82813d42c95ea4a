// What one evaluation may read: cell values by coordinates, spilled arrays of
// the current pass, the registry, and the sheet's extent.
#pragma once

#include <cstdint>

#include "core/eval/registry_snapshot.h"
#include "core/syntax/expr.h"
#include "core/values/array_value.h"
#include "core/values/cell_rect.h"

namespace quilm {

class CellSource {
 public:
  virtual ~CellSource() = default;
  // Value of the cell at 1-based (row, column number); Empty when absent.
  virtual Value cell(uint32_t row, uint32_t col) const = 0;
  // Values of the cells inside `r`, row-major into `out`, whose r.rows() x
  // r.cols() slots hold Empty on entry; row and column 0 stay Empty. A
  // source that knows which cells it has writes only those.
  virtual void read_rect(const CellRect& r, Value* out) const {
    for (uint64_t row = r.top; row <= r.bottom; ++row)
      for (uint64_t col = r.left; col <= r.right; ++col, ++out)
        if (row > 0 && col > 0) *out = cell(static_cast<uint32_t>(row), static_cast<uint32_t>(col));
  }
  // Array spilled from the anchor at (row, column number) in the current pass,
  // or nullptr.
  virtual const ArrayValue* spill(uint32_t row, uint32_t col) const { return nullptr; }
};

struct EvalContext {
  const CellSource* cells = nullptr;  // nullptr: no cells, every reference reads Empty
  const RegistrySnapshot* registry = nullptr;
  uint32_t max_row = 1;  // extent: largest row number in use (>= 1)
  uint32_t max_col = 1;  // extent: largest column number in use (>= 1)
  RefOrigin origin;      // the cell being evaluated: relative references start here
};

}  // namespace quilm
