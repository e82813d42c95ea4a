// IF: chooses between two arrays element by element, broadcasting the
// condition and both branches to one shape. No short-circuit: all arguments
// arrive evaluated.
#include <algorithm>
#include <string>

#include "core/eval/builtins/functions.h"
#include "core/values/coercions.h"

namespace quilm::builtins {
namespace {

// Element (r, c) of an argument: a dimension of size 1 is read at index 0, a
// position that does not exist reads as Empty.
const Value& broadcast_at(const ArrayValue& a, uint32_t r, uint32_t c) {
  static const Value kEmpty;
  uint32_t rr = a.rows() == 1 ? 0 : r;
  uint32_t cc = a.cols() == 1 ? 0 : c;
  if (rr >= a.rows() || cc >= a.cols()) return kEmpty;
  return a.at(rr, cc);
}

}  // namespace

EvalResult if_(std::span<const ArrayValue> args, const RegistrySnapshot*) {
  // Missing arguments stand for a 1x1 empty array.
  const ArrayValue missing;
  const ArrayValue* parts[3] = {&missing, &missing, &missing};
  for (size_t i = 0; i < 3 && i < args.size(); ++i) parts[i] = &args[i];

  uint32_t rows = 0, cols = 0;
  for (const ArrayValue* a : parts) {
    rows = std::max(rows, a->rows());
    cols = std::max(cols, a->cols());
  }
  for (const ArrayValue* a : parts)
    if (a->rows() != 1 && a->rows() != rows) return ErrorCode::invalid_value("IF: incompatible rows");
  for (const ArrayValue* a : parts)
    if (a->cols() != 1 && a->cols() != cols) return ErrorCode::invalid_value("IF: incompatible cols");
  // A column condition against a row branch can ask for far more cells than
  // any argument holds; refuse before allocating, like every broadcast.
  if (static_cast<uint64_t>(rows) * cols > MAX_CELLS)
    return ErrorCode::size("IF result exceeds " + std::to_string(MAX_CELLS) + " cells");

  // The common scalar case stays inline, without building a vector.
  if (rows == 1 && cols == 1)
    return Value(truthy(broadcast_at(*parts[0], 0, 0)) ? broadcast_at(*parts[1], 0, 0) : broadcast_at(*parts[2], 0, 0));

  std::vector<Value> out;
  out.reserve(static_cast<size_t>(rows) * cols);
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < cols; ++c)
      out.push_back(truthy(broadcast_at(*parts[0], r, c)) ? broadcast_at(*parts[1], r, c)
                                                          : broadcast_at(*parts[2], r, c));
  return ArrayValue(rows, cols, std::move(out));
}

}  // namespace quilm::builtins
