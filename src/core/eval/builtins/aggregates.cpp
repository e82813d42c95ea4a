// SUM, AVERAGE, MIN, MAX and COUNT: folds over the numbers of the flattened
// argument list. Each walks the list once through number_of, so no vector of
// numbers is built for a call.
#include <cmath>
#include <limits>

#include "core/eval/builtins/families.h"
#include "core/eval/custom_coercions.h"

namespace quilm::builtins {
namespace {

struct Tally {
  double sum = -0.0;  // starts at negative zero: no numbers sum to -0
  double count = 0;
};

Tally tally(std::span<const Value> args, const RegistrySnapshot* registry) {
  Tally t;
  for (const Value& v : args) {
    if (auto n = number_of(v, registry)) {
      t.sum += *n;
      t.count += 1;
    }
  }
  return t;
}

// A left-to-right fold from `start` taking x whenever better(x, acc); NaN is
// never better, so it is passed over. No numbers at all yield Empty.
template <typename Better>
EvalResult extreme(std::span<const Value> args, const RegistrySnapshot* registry, double start, Better better) {
  double acc = start;
  bool any = false;
  for (const Value& v : args) {
    if (auto n = number_of(v, registry)) {
      any = true;
      if (better(*n, acc)) acc = *n;
    }
  }
  return any ? Value::number(acc) : Value();
}

EvalResult sum(std::span<const Value> args, const RegistrySnapshot* registry) {
  return Value::number(tally(args, registry).sum);
}

EvalResult average(std::span<const Value> args, const RegistrySnapshot* registry) {
  Tally t = tally(args, registry);
  if (t.count == 0) return Value();
  return Value::number(t.sum / t.count);
}

EvalResult min(std::span<const Value> args, const RegistrySnapshot* registry) {
  return extreme(args, registry, std::numeric_limits<double>::infinity(), [](double x, double acc) { return x < acc; });
}

EvalResult max(std::span<const Value> args, const RegistrySnapshot* registry) {
  return extreme(args, registry, -std::numeric_limits<double>::infinity(), [](double x, double acc) { return x > acc; });
}

EvalResult count(std::span<const Value> args, const RegistrySnapshot* registry) {
  return Value::number(tally(args, registry).count);
}

// Catalogue rows, shown to users verbatim.
constexpr ParamInfo kSumValue{"value", "A number, cell reference, or range to add.", false};
constexpr ParamInfo kAverageValue{"value", "A number, cell reference, or range to average.", false};
constexpr ParamInfo kMinMaxValue{"value", "A number, cell reference, or range.", false};
constexpr ParamInfo kCountValue{"value", "A value, cell, or range. Non-numeric values are ignored.", false};
constexpr std::string_view kAverageAliases[] = {"MEAN", "AVG"};
constexpr ExampleInfo kSumExamples[] = {{"=SUM(1, 2, 3)", "6"}, {"=SUM(A1:A10)", "(sum of A1 through A10)"}};
constexpr ExampleInfo kAverageExamples[] = {{"=AVERAGE(2, 4, 6)", "4"}, {"=AVERAGE(A1:A10)", "(mean of A1:A10)"}};
constexpr ExampleInfo kMinExamples[] = {{"=MIN(3, 1, 5)", "1"}};
constexpr ExampleInfo kMaxExamples[] = {{"=MAX(3, 1, 5)", "5"}};
constexpr ExampleInfo kCountExamples[] = {{"=COUNT(1, \"x\", 2)", "2"}};

constexpr CatalogueEntry kRows[] = {
    scalar_row("SUM", EvalKind::Aggregate, sum, Category::Math,
               kNoParams, &kSumValue,
               "Returns the sum of a series of numbers and/or cells.", kSumExamples),
    scalar_row("AVERAGE", EvalKind::Aggregate, average, Category::Statistical,
               kNoParams, &kAverageValue,
               "Returns the arithmetic mean of the supplied numbers.", kAverageExamples, kAverageAliases),
    scalar_row("MIN", EvalKind::Aggregate, min, Category::Statistical,
               kNoParams, &kMinMaxValue,
               "Returns the smallest of the supplied numbers.", kMinExamples),
    scalar_row("MAX", EvalKind::Aggregate, max, Category::Statistical,
               kNoParams, &kMinMaxValue,
               "Returns the largest of the supplied numbers.", kMaxExamples),
    scalar_row("COUNT", EvalKind::Aggregate, count, Category::Statistical,
               kNoParams, &kCountValue,
               "Counts how many of the supplied values are numeric.", kCountExamples),
};

}  // namespace

std::span<const CatalogueEntry> aggregate_rows() { return kRows; }

}  // namespace quilm::builtins
