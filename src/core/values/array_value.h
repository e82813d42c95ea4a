// ArrayValue: a rows x cols rectangle of values in row-major order; every
// evaluation result is one. A 1x1 array keeps its value inline so scalars
// never touch the heap; larger arrays own a vector.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/internal_error.h"
#include "core/values/value.h"

namespace quilm {

inline constexpr uint64_t MAX_CELLS = 100000;

// The failure of whatever would hold more than MAX_CELLS cells:
// "#SIZE! <what> exceeds 100000 cells".
inline ErrorCode too_many_cells(std::string_view what) {
  return ErrorCode::size(std::string(what) + " exceeds " + std::to_string(MAX_CELLS) + " cells");
}

class ArrayValue {
 public:
  ArrayValue() : rows_(1), cols_(1) {}
  explicit ArrayValue(Value v) : rows_(1), cols_(1), single_(std::move(v)) {}
  // Checked assembly: the element count must equal rows x cols.
  ArrayValue(uint32_t rows, uint32_t cols, std::vector<Value> elements) : rows_(rows), cols_(cols) {
    if (static_cast<uint64_t>(rows) * cols != elements.size()) throw InternalError("shape/data mismatch");
    if (elements.size() == 1) {
      single_ = std::move(elements[0]);
    } else {
      many_ = std::move(elements);
    }
  }

  uint32_t rows() const { return rows_; }
  uint32_t cols() const { return cols_; }
  uint64_t size() const { return static_cast<uint64_t>(rows_) * cols_; }
  bool is_scalar() const { return size() == 1; }

  const Value* data() const { return size() == 1 ? &single_ : many_.data(); }
  Value* data() { return size() == 1 ? &single_ : many_.data(); }
  const Value& at(uint32_t r, uint32_t c) const { return data()[static_cast<uint64_t>(r) * cols_ + c]; }
  const Value& operator[](uint64_t i) const { return data()[i]; }
  Value& operator[](uint64_t i) { return data()[i]; }
  const Value* begin() const { return data(); }
  const Value* end() const { return data() + size(); }

  // Copy of element (0, 0), or Empty when there are no elements.
  Value top_left() const { return size() == 0 ? Value() : data()[0]; }

  friend bool operator==(const ArrayValue& a, const ArrayValue& b) {
    if (a.rows_ != b.rows_ || a.cols_ != b.cols_) return false;
    for (uint64_t i = 0; i < a.size(); ++i)
      if (!(a[i] == b[i])) return false;
    return true;
  }

 private:
  uint32_t rows_, cols_;
  Value single_;
  std::vector<Value> many_;
};

}  // namespace quilm
