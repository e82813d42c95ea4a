// SUM, AVERAGE, MIN, MAX and COUNT: folds over the numbers of the flattened
// argument list. Each walks the list once through number_of, so no vector of
// numbers is built for a call.
#include <cmath>
#include <limits>

#include "core/eval/builtins/functions.h"
#include "core/values/coercions.h"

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

}  // namespace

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

}  // namespace quilm::builtins
