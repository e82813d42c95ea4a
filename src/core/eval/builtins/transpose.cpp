// TRANSPOSE: an R x C array becomes C x R.
#include "core/eval/builtins/functions.h"

namespace quilm::builtins {

EvalResult transpose(std::span<const ArrayValue> args, const RegistrySnapshot*) {
  if (args.empty()) return ErrorCode::invalid_value("TRANSPOSE: array required");
  const ArrayValue& a = args[0];
  if (a.is_scalar()) return a;
  std::vector<Value> out;
  out.reserve(a.size());
  for (uint32_t c = 0; c < a.cols(); ++c)
    for (uint32_t r = 0; r < a.rows(); ++r) out.push_back(a.at(r, c));
  return ArrayValue(a.cols(), a.rows(), std::move(out));
}

}  // namespace quilm::builtins
