// IF: chooses between two arrays element by element, broadcasting the
// condition and both branches to one shape. No short-circuit: all arguments
// arrive evaluated.
#include "core/eval/broadcast.h"
#include "core/eval/builtins/families.h"
#include "core/values/coercions.h"

namespace quilm::builtins {
namespace {

EvalResult if_(std::span<const ArrayValue> args, const RegistrySnapshot*) {
  // Missing arguments stand for a 1x1 empty array.
  const ArrayValue missing;
  const ArrayValue* parts[3] = {&missing, &missing, &missing};
  for (size_t i = 0; i < 3 && i < args.size(); ++i) parts[i] = &args[i];

  BroadcastShape shape = broadcast_shape({parts[0], parts[1], parts[2]});
  if (!shape.rows_agree) return ErrorCode::invalid_value("IF: incompatible rows");
  if (!shape.cols_agree) return ErrorCode::invalid_value("IF: incompatible cols");
  // A column condition against a row branch can ask for far more cells than
  // any argument holds; refuse before allocating, like every broadcast.
  if (shape.cells() > MAX_CELLS) return too_many_cells("IF result");
  const uint32_t rows = shape.rows, cols = shape.cols;

  // The common scalar case stays inline, without building a vector.
  if (rows == 1 && cols == 1)
    return Value(truthy(broadcast_element(*parts[0], 0, 0)) ? broadcast_element(*parts[1], 0, 0) : broadcast_element(*parts[2], 0, 0));

  std::vector<Value> out;
  out.reserve(static_cast<size_t>(rows) * cols);
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < cols; ++c)
      out.push_back(truthy(broadcast_element(*parts[0], r, c)) ? broadcast_element(*parts[1], r, c)
                                                          : broadcast_element(*parts[2], r, c));
  return ArrayValue(rows, cols, std::move(out));
}

// Catalogue rows, shown to users verbatim.
constexpr ParamInfo kIfParams[] = {
    {"condition", "Truthy: nonzero number or non-empty string. May be an array.", false},
    {"then_value", "Returned when the condition is truthy.", true},
    {"else_value", "Returned when the condition is falsy.", true},
};
constexpr ExampleInfo kIfExamples[] = {{"=IF(A1>0, \"yes\", \"no\")", "\"yes\" or \"no\""}};

constexpr CatalogueEntry kRows[] = {
    array_row("IF", if_, Category::Logical, kIfParams,
              "Returns one of two values depending on a condition. Broadcasts across arrays.",
              kIfExamples),
};

}  // namespace

std::span<const CatalogueEntry> if_rows() { return kRows; }

}  // namespace quilm::builtins
