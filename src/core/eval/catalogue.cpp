// The metadata records of the built-ins (their table rows) and of custom
// functions (made from the name alone), listed and looked up.
#include "core/eval/catalogue.h"

#include "core/values/unicode.h"

namespace quilm {
namespace {

// The variadic parameter shared by every custom record; it has static storage, so the views a
// record holds into it never dangle.
constexpr ParamInfo kCustomArgs{"args", "", true};

}  // namespace

std::string_view category_text(Category c) {
  switch (c) {
    case Category::Math:
      return "Math";
    case Category::Statistical:
      return "Statistical";
    case Category::Logical:
      return "Logical";
    case Category::Text:
      return "Text";
    case Category::Array:
      return "Array";
  }
  // Reached only for a value outside the listed enumerators, which gets an empty category text.
  return "";
}

FunctionRecord record_of(const CatalogueEntry& e) {
  FunctionRecord r{e.name, e.aliases, category_text(e.category), e.params, std::nullopt, e.description, e.examples};
  // A built-in without a variadic entry keeps the nullopt set just above.
  if (e.variadic) r.variadic = *e.variadic;
  return r;
}

FunctionRecord custom_record(std::string_view name) {
  return FunctionRecord{name, {}, CUSTOM_CATEGORY, {}, kCustomArgs, "", {}};
}

std::vector<FunctionRecord> list_function_records(const RegistrySnapshot* registry) {
  std::vector<FunctionRecord> out;
  // Reserves exactly what the two loops below push.
  out.reserve(builtin_catalogue().size() + (registry ? registry->functions.size() : 0));
  for (const CatalogueEntry& e : builtin_catalogue()) out.push_back(record_of(e));
  if (registry)
    for (const RegisteredFunction& f : registry->functions) out.push_back(custom_record(f.name));
  return out;
}

std::optional<FunctionRecord> lookup_function_record(std::string_view upper_name, const RegistrySnapshot* registry) {
  // Built-ins are checked first and matched exactly; a custom match reports the registered
  // spelling, not upper_name.
  if (const CatalogueEntry* e = find_catalogue_entry(upper_name)) return record_of(*e);
  if (registry)
    for (const RegisteredFunction& f : registry->functions)
      if (ascii_iequals(f.name, upper_name)) return custom_record(f.name);
  return std::nullopt;
}

}  // namespace quilm
