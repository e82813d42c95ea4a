// What evaluation reads of a sheet's registry: the custom types and functions
// in registration order, and the lookups over them. A snapshot never changes
// once an evaluation holds it; registering makes a new one (registry.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/extension/custom.h"

namespace quilm {

struct RegisteredType {
  std::string tag;  // captured at registration
  std::shared_ptr<const CustomType> type;
};

struct RegisteredFunction {
  std::string name;  // as the function reports it
  std::shared_ptr<const CustomFunction> function;
};

struct RegistrySnapshot {
  std::vector<RegisteredType> types;
  std::vector<RegisteredFunction> functions;
  // Different for every state of every registry in the process, so that what
  // was looked up in one state can be remembered with its stamp.
  uint64_t stamp = next_stamp();

  static uint64_t next_stamp();

  // First type whose tag equals `tag` byte for byte.
  const CustomType* type_by_tag(std::string_view tag) const;
  // First function whose name equals `name` ignoring ASCII case.
  const CustomFunction* function_by_name(std::string_view name) const;
};

}  // namespace quilm
