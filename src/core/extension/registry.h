// The registry of custom types and functions of one sheet. Both lists only
// grow, in registration order. Evaluations hold an immutable snapshot; a
// registration while a snapshot is shared copies the lists (copy on write).
#pragma once

#include <memory>
#include <optional>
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

// What evaluation reads: both lists and the lookups over them.
struct RegistrySnapshot {
  std::vector<RegisteredType> types;
  std::vector<RegisteredFunction> functions;

  // First type whose tag equals `tag` byte for byte.
  const CustomType* type_by_tag(std::string_view tag) const;
  // First function whose name equals `name` ignoring ASCII case.
  const CustomFunction* function_by_name(std::string_view name) const;
};

class Registry {
 public:
  Registry();

  // Error text on a collision, nothing on success.
  std::optional<std::string> register_type(std::shared_ptr<const CustomType> type);
  std::optional<std::string> register_function(std::shared_ptr<const CustomFunction> function);

  // First type with the tag asked parse_with; unknown tags give nothing.
  std::optional<CustomValue> try_parse(std::string_view tag, std::string_view raw, std::string_view options) const;

  const RegistrySnapshot& current() const { return *lists_; }
  std::shared_ptr<const RegistrySnapshot> snapshot() const { return lists_; }

 private:
  RegistrySnapshot& writable();
  std::shared_ptr<RegistrySnapshot> lists_;
};

}  // namespace quilm
