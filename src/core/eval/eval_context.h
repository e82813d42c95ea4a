// What one evaluation may read: cell values by coordinates, spilled arrays of
// the current pass, the registry, and the sheet's extent.
#pragma once

#include <cstdint>

#include "core/values/array_value.h"
#include "core/values/cell_rect.h"
#include "core/extension/registry.h"
#include "core/syntax/expr.h"

namespace quilm {

class CellSource {
 public:
  virtual ~CellSource() = default;
  // Value of the cell at 1-based (row, column number); Empty when absent.
  virtual Value cell(uint32_t row, uint32_t col) const = 0;
  // Array spilled from the anchor at (row, column number) in the current pass,
  // or nullptr.
  virtual const ArrayValue* spill(uint32_t row, uint32_t col) const { return nullptr; }
  // Values of the cells of `r` into `out`, row-major, which the caller has
  // filled with Empty: a source that can visit only the cells it holds
  // overrides this, so that reading a large range costs what it contains.
  virtual void cells_in(const CellRect& r, Value* out) const {
    for (uint64_t row = r.top; row <= r.bottom; ++row)
      for (uint64_t col = r.left; col <= r.right; ++col)
        *out++ = cell(static_cast<uint32_t>(row), static_cast<uint32_t>(col));
  }
};

struct EvalContext {
  const CellSource* cells = nullptr;  // nullptr: no cells, every reference reads Empty
  const RegistrySnapshot* registry = nullptr;
  uint32_t max_row = 1;  // extent: largest row number in use (>= 1)
  uint32_t max_col = 1;  // extent: largest column number in use (>= 1)
  RefOrigin origin;      // the cell being evaluated: relative references start here
};

}  // namespace quilm
