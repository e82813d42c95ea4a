// Registry of custom types and functions, shared copy-on-write with the
// evaluations that hold a snapshot of it.
#include "core/eval/registry.h"

#include "core/eval/builtins/builtin_table.h"
#include "core/values/unicode.h"

namespace quilm {

Registry::Registry() : lists_(std::make_shared<RegistrySnapshot>()) {}

RegistrySnapshot& Registry::writable() {
  if (lists_.use_count() > 1) lists_ = std::make_shared<RegistrySnapshot>(*lists_);
  lists_->stamp = RegistrySnapshot::next_stamp();
  ++version_;
  return *lists_;
}

std::optional<std::string> Registry::register_type(std::shared_ptr<const CustomType> type) {
  std::string tag = type->type_tag();
  if (lists_->type_by_tag(tag)) return "custom type tag already registered: " + tag;
  writable().types.push_back(RegisteredType{std::move(tag), std::move(type)});
  return std::nullopt;
}

std::optional<std::string> Registry::register_function(std::shared_ptr<const CustomFunction> function) {
  std::string name = function->name();
  if (is_builtin_name(unicode_upper(name)) || lists_->function_by_name(name))
    return "custom function name collides with existing: " + name;
  writable().functions.push_back(RegisteredFunction{std::move(name), std::move(function)});
  return std::nullopt;
}

std::optional<CustomValue> Registry::try_parse(std::string_view tag, std::string_view raw,
                                               std::string_view options) const {
  auto lists = lists_;  // keep the entry alive even if a hook registers more
  const CustomType* t = lists->type_by_tag(tag);
  if (!t) return std::nullopt;
  return t->parse_with(raw, options);
}

}  // namespace quilm
