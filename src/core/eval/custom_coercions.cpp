// The coercions through the registered custom types; plain values follow the
// shared rules of values/coercions.h.
#include "core/eval/custom_coercions.h"

#include "core/values/coercions.h"

namespace quilm {

// Booleans count as 1 and 0, text counts only when parse_decimal accepts it, and Empty and errors
// reach the default and are dropped.
std::optional<double> number_of_other(const Value& v, const RegistrySnapshot* registry) {
  switch (v.kind()) {
    case ValueKind::Number:
      return v.as_number();
    case ValueKind::Boolean:
      return v.as_boolean() ? 1.0 : 0.0;
    case ValueKind::String:
      return parse_decimal(v.as_string());
    case ValueKind::Custom: {
      // Without a registry, or for a tag no type claims, a custom value is dropped; otherwise its
      // type's as_number decides.
      if (!registry) return std::nullopt;
      const CustomType* t = registry->type_by_tag(v.as_custom().type_tag);
      return t ? t->as_number(v.as_custom()) : std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::string text_view(const Value& v, const RegistrySnapshot* registry) {
  if (v.is_custom() && registry) {
    if (const CustomType* t = registry->type_by_tag(v.as_custom().type_tag)) return t->display(v.as_custom());
  }
  return display_text(v);
}

}  // namespace quilm
