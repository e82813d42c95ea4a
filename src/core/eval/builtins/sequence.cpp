// SEQUENCE: a rows x cols array of start + k * step. The size is checked
// against MAX_CELLS before anything is allocated.
#include <string>

#include "core/eval/builtins/count_arg.h"
#include "core/eval/builtins/families.h"
#include "core/values/coercions.h"

namespace quilm::builtins {
namespace {

// The single number of argument `i`, or `fallback` when absent or missing.
double number_or(std::span<const ArrayValue> args, size_t i, double fallback) {
  if (i >= args.size()) return fallback;
  return single_number(args[i]).value_or(fallback);
}

EvalResult sequence(std::span<const ArrayValue> args, const RegistrySnapshot*) {
  std::optional<double> rows_arg = args.empty() ? std::nullopt : single_number(args[0]);
  if (!rows_arg) return ErrorCode::invalid_value("SEQUENCE: rows required");
  double rows_n = *rows_arg;
  double cols_n = number_or(args, 1, 1);
  double start = number_or(args, 2, 1);
  double step = number_or(args, 3, 1);
  // Written so that NaN passes, as the count conversion below turns it into 0.
  if (rows_n < 1 || cols_n < 1) return ErrorCode::invalid_value("SEQUENCE: rows and cols must be >= 1");

  uint32_t rows = count_from_number(rows_n), cols = count_from_number(cols_n);
  uint64_t cells = static_cast<uint64_t>(rows) * cols;
  if (cells > MAX_CELLS) return too_many_cells("SEQUENCE");

  std::vector<Value> out;
  out.reserve(cells);
  // Each cell computed afresh, not by repeated addition, so no error drifts in.
  for (uint64_t k = 0; k < cells; ++k) out.push_back(Value::number(static_cast<double>(k) * step + start));
  return ArrayValue(rows, cols, std::move(out));
}

// Catalogue rows, shown to users verbatim.
constexpr ParamInfo kSequenceParams[] = {
    {"rows", "Number of rows to generate.", false},
    {"cols", "Number of columns (default 1).", true},
    {"start", "Starting value (default 1).", true},
    {"step", "Increment (default 1).", true},
};
constexpr ExampleInfo kSequenceExamples[] = {
    {"=SEQUENCE(5)", "{1; 2; 3; 4; 5}"},
    {"=SEQUENCE(2, 3)", "{1, 2, 3; 4, 5, 6}"},
    {"=SEQUENCE(3, 1, 10, 2)", "{10; 12; 14}"},
};

constexpr CatalogueEntry kRows[] = {
    array_row("SEQUENCE", sequence, Category::Array, kSequenceParams,
              "Generates a rows\u00d7cols array of sequential numbers.",
              kSequenceExamples),
};

}  // namespace

std::span<const CatalogueEntry> sequence_rows() { return kRows; }

}  // namespace quilm::builtins
