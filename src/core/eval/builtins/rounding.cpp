// ABS and ROUND: elementwise numeric functions. Both read "the numbers of the
// list" (the element, then the top-left values of further arguments), so a
// non-numeric element lets a later argument stand in for it.
#include <climits>
#include <cmath>
#include <optional>

#include "core/eval/builtins/families.h"
#include "core/eval/custom_coercions.h"

namespace quilm::builtins {
namespace {

// The first `N` numbers of the list; fewer when the list has fewer.
template <size_t N>
size_t first_numbers(std::span<const Value> args, const RegistrySnapshot* registry, double (&out)[N]) {
  size_t found = 0;
  for (const Value& v : args) {
    if (found == N) break;
    if (auto n = number_of(v, registry)) out[found++] = *n;
  }
  return found;
}

// Decimals: NaN counts as 0, otherwise truncated toward zero and held to the
// signed 32-bit range.
double decimals_of(double d) {
  if (std::isnan(d)) return 0;
  d = std::trunc(d);
  if (d < INT_MIN) return INT_MIN;
  if (d > INT_MAX) return INT_MAX;
  return d;
}

EvalResult abs(std::span<const Value> args, const RegistrySnapshot* registry) {
  double n[1];
  if (first_numbers(args, registry, n) == 0) return Value();
  return Value::number(std::fabs(n[0]));
}

// Rounds half away from zero at 10^decimals. Where that power overflows or
// underflows the plain formula would give NaN or an infinity, so: a value or
// scaled value that is not finite comes back unchanged, and a factor that
// underflowed to zero gives zero with the value's sign.
EvalResult round(std::span<const Value> args, const RegistrySnapshot* registry) {
  double n[2];
  size_t found = first_numbers(args, registry, n);
  if (found == 0) return Value();
  double value = n[0];
  if (!std::isfinite(value)) return Value::number(value);
  double factor = found == 2 ? std::pow(10.0, decimals_of(n[1])) : 1.0;
  if (factor == 0) return Value::number(std::copysign(0.0, value));
  double scaled = value * factor;
  if (!std::isfinite(scaled)) return Value::number(value);
  return Value::number(std::round(scaled) / factor);
}

// Catalogue rows, shown to users verbatim.
constexpr ParamInfo kAbsParams[] = {{"value", "The number to take the absolute value of.", false}};
constexpr ParamInfo kRoundParams[] = {
    {"value", "The number to round.", false},
    {"decimals", "Number of decimal places (default 0).", true},
};
constexpr ExampleInfo kAbsExamples[] = {{"=ABS(-5)", "5"}};
constexpr ExampleInfo kRoundExamples[] = {{"=ROUND(3.456, 2)", "3.46"}, {"=ROUND(3.456)", "3"}};

constexpr CatalogueEntry kRows[] = {
    scalar_row("ABS", EvalKind::Elementwise, abs, Category::Math,
               kAbsParams, nullptr,
               "Returns the absolute value of a number. Elementwise over arrays.", kAbsExamples),
    scalar_row("ROUND", EvalKind::Elementwise, round, Category::Math,
               kRoundParams, nullptr,
               "Rounds a number to a fixed number of decimal places. Elementwise.", kRoundExamples),
};

}  // namespace

std::span<const CatalogueEntry> rounding_rows() { return kRows; }

}  // namespace quilm::builtins
