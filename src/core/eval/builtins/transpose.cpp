// TRANSPOSE: an R x C array becomes C x R.
#include "core/eval/builtins/families.h"

namespace quilm::builtins {
namespace {

// Reads only the first argument; any further arguments are ignored.
EvalResult transpose(std::span<const ArrayValue> args, const RegistrySnapshot*) {
  if (args.empty()) return ErrorCode::invalid_value("TRANSPOSE: array required");
  const ArrayValue& a = args[0];
  // A scalar comes back unchanged, without building a new vector.
  if (a.is_scalar()) return a;
  std::vector<Value> out;
  out.reserve(a.size());
  // Columns in the outer loop read the input column by column, which fills the result row by row:
  // a 2x3 input's column 0 becomes the first row of the 3x2 result.
  for (uint32_t c = 0; c < a.cols(); ++c)
    for (uint32_t r = 0; r < a.rows(); ++r) out.push_back(a.at(r, c));
  return ArrayValue(a.cols(), a.rows(), std::move(out));
}

// Catalogue rows, shown to users verbatim.
constexpr ParamInfo kTransposeParams[] = {{"array", "Array to transpose.", false}};
constexpr ExampleInfo kTransposeExamples[] = {{"=TRANSPOSE(A1:C1)", "(column of 3 values)"}};

constexpr CatalogueEntry kRows[] = {
    array_row("TRANSPOSE", transpose, Category::Array, kTransposeParams,
              "Swaps the rows and columns of an array.",
              kTransposeExamples),
};

}  // namespace

// FILTER's position in the table's family list fixes where this row appears in listing and lookup.
std::span<const CatalogueEntry> transpose_rows() { return kRows; }

}  // namespace quilm::builtins
