// The registry of custom types and functions of one sheet, where the Python
// handlers and the native extensions register. Both lists only grow, in
// registration order; a function may not take the name of a built-in (the
// table beside it, builtins/builtin_table.h) or of an earlier function.
// Evaluations hold an immutable snapshot (registry_snapshot.h); a
// registration while a snapshot is shared copies the lists (copy on write).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/eval/registry_snapshot.h"
#include "core/extension/custom.h"

namespace quilm {

class Registry {
 public:
  Registry();

  // Error text on a collision, nothing on success.
  std::optional<std::string> register_type(std::shared_ptr<const CustomType> type);
  std::optional<std::string> register_function(std::shared_ptr<const CustomFunction> function);

  // First type with the tag asked parse_with; unknown tags give nothing.
  std::optional<CustomValue> try_parse(std::string_view tag, std::string_view raw, std::string_view options) const;

  const RegistrySnapshot& current() const { return *lists_; }
  // Counts registrations: what was worked out from the registry stays valid
  // while this is unchanged.
  uint64_t version() const { return version_; }
  std::shared_ptr<const RegistrySnapshot> snapshot() const { return lists_; }

 private:
  RegistrySnapshot& writable();
  std::shared_ptr<RegistrySnapshot> lists_;
  uint64_t version_ = 0;
};

}  // namespace quilm
