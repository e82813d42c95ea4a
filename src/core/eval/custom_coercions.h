// The coercions that ask the registered custom types: the number of a value
// in a list (a custom value answers through its type's as_number) and the
// text view (its type's display). `registry` may be nullptr: no custom types.
#pragma once

#include <optional>
#include <string>

#include "core/eval/registry_snapshot.h"
#include "core/values/value.h"

namespace quilm {

// Number of one value for the numbers-of-a-list rule (nothing when dropped).
// Numbers, by far the most common, are answered inline.
std::optional<double> number_of_other(const Value& v, const RegistrySnapshot* registry);
inline std::optional<double> number_of(const Value& v, const RegistrySnapshot* registry) {
  if (v.is_number()) return v.as_number();
  return number_of_other(v, registry);
}

// Text view: a registered custom type's display, else the display text.
std::string text_view(const Value& v, const RegistrySnapshot* registry);

}  // namespace quilm
