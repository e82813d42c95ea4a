// FILTER: keeps the rows (condition is a column) or the cells (condition has
// the array's shape) whose condition element is truthy. Nothing kept is the
// value #N/A, not a failure.
#include "core/eval/builtins/families.h"
#include "core/values/coercions.h"

namespace quilm::builtins {
namespace {

EvalResult filter(std::span<const ArrayValue> args, const RegistrySnapshot*) {
  if (args.empty()) return ErrorCode::invalid_value("FILTER: array required");
  if (args.size() == 1) return ErrorCode::invalid_value("FILTER: condition required");
  const ArrayValue& array = args[0];
  const ArrayValue& cond = args[1];
  if (cond.rows() != array.rows() || (cond.cols() != 1 && cond.cols() != array.cols()))
    return ErrorCode::invalid_value("FILTER: condition shape must match array or be a column vector");

  std::vector<Value> out;
  uint32_t kept_rows = 0, out_cols = 0;
  if (cond.cols() == 1) {
    out_cols = array.cols();
    for (uint32_t r = 0; r < array.rows(); ++r) {
      if (!truthy(cond.at(r, 0))) continue;
      ++kept_rows;
      const Value* row = array.data() + static_cast<uint64_t>(r) * array.cols();
      out.insert(out.end(), row, row + array.cols());
    }
  } else {
    out_cols = 1;
    for (uint64_t i = 0; i < array.size(); ++i)
      if (truthy(cond[i])) out.push_back(array[i]);
    kept_rows = static_cast<uint32_t>(out.size());
  }
  if (kept_rows == 0) return Value::error(ErrorKind::NotAvailable);
  return ArrayValue(kept_rows, out_cols, std::move(out));
}

// Catalogue rows, shown to users verbatim.
constexpr ParamInfo kFilterParams[] = {
    {"array", "Array to filter.", false},
    {"condition", "Same-shape boolean array. Rows (or cells) where condition is truthy survive.", false},
};
constexpr ExampleInfo kFilterExamples[] = {{"=FILTER(A1:A5, A1:A5>2)", "(values greater than 2)"}};

constexpr CatalogueEntry kRows[] = {
    array_row("FILTER", filter, Category::Array, kFilterParams,
              "Returns the rows of `array` where the matching element of `condition` is truthy.",
              kFilterExamples),
};

}  // namespace

std::span<const CatalogueEntry> filter_rows() { return kRows; }

}  // namespace quilm::builtins
