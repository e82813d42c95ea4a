#include "datetime/register_datetime.h"

#include <memory>
#include <string_view>
#include <vector>

#include "core/eval/builtins.h"
#include "core/values/unicode.h"
#include "datetime/functions/function_list.h"
#include "datetime/types/temporal_type.h"

namespace quilm::datetime {
namespace {

std::string collision(std::string_view name) { return "custom function name collides with existing: " + std::string(name); }

// The list's own names against the built-ins and each other (what the
// registry would refuse before any user registration is involved).
std::optional<std::string> check_names(const std::vector<std::shared_ptr<const CustomFunction>>& functions) {
  std::vector<std::string> seen;
  seen.reserve(functions.size());
  for (const auto& f : functions) {
    std::string name = f->name();
    if (is_builtin_name(unicode_upper(name))) return collision(name);
    for (const std::string& earlier : seen)
      if (ascii_iequals(earlier, name)) return collision(name);
    seen.push_back(std::move(name));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> register_datetime(Registry& registry) {
  for (int k = 0; k < kTemporalKindCount; ++k) {
    if (auto error = registry.register_type(std::make_shared<TemporalType>(static_cast<TemporalKind>(k)))) return error;
  }
  const auto functions = make_datetime_functions();
  if (auto error = check_names(functions)) return error;
  for (const auto& f : functions) {
    if (auto error = registry.register_function(f)) return error;
  }
  return std::nullopt;
}

}  // namespace quilm::datetime
