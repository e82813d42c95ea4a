// An extension's native functions in its registration order. The rows live
// beside their bodies in the family files; the order is part of the
// extension's interface (list_functions shows it) and runs across families,
// so each extension keeps it apart as one list of names.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/extension/custom.h"
#include "core/extension/native_function.h"

namespace quilm {

// One function object per row of `families`, in the order `order` names
// them. A name without a row, or a row the order does not name exactly once,
// is a fault of the build and throws InternalError.
std::vector<std::shared_ptr<const CustomFunction>> native_functions_in_order(std::span<const std::string_view> order,
                                                                            std::span<const NativeFamily> families);

}  // namespace quilm
