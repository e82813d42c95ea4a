// Pairs the order list with the family rows. A registration does this once
// for a few dozen rows, so a plain search is enough.
#include "core/extension/native_function_list.h"

#include <string>

#include "core/internal_error.h"

namespace quilm {

std::vector<std::shared_ptr<const CustomFunction>> native_functions_in_order(std::span<const std::string_view> order,
                                                                            std::span<const NativeFamily> families) {
  std::vector<const NativeSpec*> rows;
  for (NativeFamily family : families)
    for (const NativeSpec& row : family()) rows.push_back(&row);
  if (rows.size() != order.size())
    throw InternalError("native functions: " + std::to_string(rows.size()) + " rows for " +
                        std::to_string(order.size()) + " names in the order");
  std::vector<std::shared_ptr<const CustomFunction>> functions;
  functions.reserve(order.size());
  for (std::string_view name : order) {
    const NativeSpec** row = nullptr;
    for (const NativeSpec*& candidate : rows)
      if (candidate != nullptr && name == candidate->name) row = &candidate;
    if (row == nullptr) throw InternalError("native functions: no row, or a second place, for " + std::string(name));
    functions.push_back(std::make_shared<NativeFunction>(**row));
    *row = nullptr;  // each row takes one place
  }
  return functions;
}

}  // namespace quilm
