// The lookups evaluation makes in a registry snapshot, and the stamps that
// tell its states apart.
#include "core/eval/registry_snapshot.h"

#include <atomic>

#include "core/values/unicode.h"

namespace quilm {

const CustomType* RegistrySnapshot::type_by_tag(std::string_view tag) const {
  for (const auto& t : types)
    if (t.tag == tag) return t.type.get();
  return nullptr;
}

const CustomFunction* RegistrySnapshot::function_by_name(std::string_view name) const {
  for (const auto& f : functions)
    if (ascii_iequals(f.name, name)) return f.function.get();
  return nullptr;
}

uint64_t RegistrySnapshot::next_stamp() {
  static std::atomic<uint64_t> counter{1};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace quilm
