// CONCAT, LEN, UPPER and LOWER: functions over the text view of values.
// Case mapping is ICU's full default mapping (ß to SS, final sigma), reached
// through core/values/unicode.h.
#include <string>

#include "core/eval/builtins/functions.h"
#include "core/values/coercions.h"
#include "core/values/unicode.h"

namespace quilm::builtins {
namespace {

// Text view of the first value of an elementwise list ("" when there is none).
std::string first_text(std::span<const Value> args, const RegistrySnapshot* registry) {
  return args.empty() ? std::string() : text_view(args.front(), registry);
}

}  // namespace

EvalResult concat(std::span<const Value> args, const RegistrySnapshot* registry) {
  std::string out;
  for (const Value& v : args) out += text_view(v, registry);
  return Value::string(std::move(out));
}

// Length in UTF-8 bytes, not characters.
EvalResult len(std::span<const Value> args, const RegistrySnapshot* registry) {
  return Value::number(static_cast<double>(first_text(args, registry).size()));
}

EvalResult upper(std::span<const Value> args, const RegistrySnapshot* registry) {
  return Value::string(unicode_upper(first_text(args, registry)));
}

EvalResult lower(std::span<const Value> args, const RegistrySnapshot* registry) {
  return Value::string(unicode_lower(first_text(args, registry)));
}

}  // namespace quilm::builtins
