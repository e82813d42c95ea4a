// Broadcasting: how operators and IF combine arrays of different shapes. In
// each dimension a size of 1 stretches to the others' size; any other sizes
// must agree. Callers report a disagreement with their own message, so the
// two dimensions are answered separately.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/values/array_value.h"

namespace quilm {

struct BroadcastShape {
  uint32_t rows = 1, cols = 1;
  bool rows_agree = true, cols_agree = true;
  bool agrees() const { return rows_agree && cols_agree; }
  uint64_t cells() const { return static_cast<uint64_t>(rows) * cols; }
};

inline BroadcastShape broadcast_shape(std::initializer_list<const ArrayValue*> parts) {
  BroadcastShape s;
  for (const ArrayValue* a : parts) {
    if (a->rows() != 1) s.rows = a->rows();
    if (a->cols() != 1) s.cols = a->cols();
  }
  for (const ArrayValue* a : parts) {
    s.rows_agree = s.rows_agree && (a->rows() == 1 || a->rows() == s.rows);
    s.cols_agree = s.cols_agree && (a->cols() == 1 || a->cols() == s.cols);
  }
  return s;
}

// Element (r, c) of an array broadcast to a larger shape: a dimension of size
// 1 is read at index 0; a position that does not exist reads as Empty.
inline const Value& broadcast_element(const ArrayValue& a, uint32_t r, uint32_t c) {
  static const Value kEmpty;
  uint32_t rr = a.rows() == 1 ? 0 : r;
  uint32_t cc = a.cols() == 1 ? 0 : c;
  if (rr >= a.rows() || cc >= a.cols()) return kEmpty;
  return a.at(rr, cc);
}

}  // namespace quilm
