// Workbook names: validation of a name and expansion of the names in a
// parsed formula into their parsed definitions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/syntax/expr.h"
#include "core/sheet/ordered_map.h"

namespace quilm {

// Largest tree a name expansion may build; definitions that refer to other
// names twice could otherwise grow exponentially.
inline constexpr size_t MAX_EXPANDED_NODES = 1000000;

// The validation message for a name, or nothing when it is valid.
std::optional<std::string> validate_name(std::string_view name);

// The name between double quotes with quotes, backslashes and control
// characters escaped.
std::string quote_name(std::string_view name);

// Replaces every Name node by its definition's tree, recursively. Fails with
// "#NAME?" (undefined), "#CIRCULAR!" (self reference), a definition's parse
// message, or the nesting or size limit message.
std::variant<ExprPtr, std::string> expand_names(const Expr& tree, const OrderedMap<std::string, std::string>& names);

bool contains_names(const Expr& tree);

}  // namespace quilm
