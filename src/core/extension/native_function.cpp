// The count check every native function makes first.
#include "core/extension/native_function.h"

namespace quilm {

CallAnswer NativeFunction::call(std::vector<Value> args) const {
  ArgumentReader reader(spec_.label != nullptr ? spec_.label : spec_.name, args);
  if (!reader.count_within(spec_.min_args, spec_.max_args, spec_.arity_message)) return reader.failure();
  return spec_.body(reader);
}

}  // namespace quilm
