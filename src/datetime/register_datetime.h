// Switching the date-time extension on for one sheet's registry: the six
// cell types, then the formula functions.
#pragma once

#include <optional>
#include <string>

#include "core/eval/registry.h"

namespace quilm::datetime {

// Registers jzoned, jdatetime, jdate, jtime, jspan, jtimezone in that order,
// then the functions of make_datetime_functions(): the list is first checked
// against the built-in names and against itself, then each function is
// registered in order. Returns the first registry message ("custom type tag
// already registered: jzoned", "custom function name collides with existing:
// DATE") and stops there; what was registered before it stays.
std::optional<std::string> register_datetime(Registry& registry);

}  // namespace quilm::datetime
