// Syntax tree storage and column numbers.
#include "core/syntax/expr.h"

#include <algorithm>

#include "base/a1_text.h"
#include "core/internal_error.h"

namespace quilm {

uint32_t column_number(std::string_view letters) {
  // No letters give column 0; letters whose value is missing or too large saturate at
  // kMaxColumnValue.
  if (letters.empty()) return 0;
  return static_cast<uint32_t>(column_value(letters).value_or(kMaxColumnValue));
}

ExprTree::ExprTree(size_t node_capacity, size_t text_capacity)
    : nodes_(std::make_unique<Expr[]>(node_capacity)),
      capacity_(node_capacity),
      text_(text_capacity ? std::make_unique<char[]>(text_capacity) : nullptr),
      text_capacity_(text_capacity) {}

Expr* ExprTree::allocate(size_t n) {
  // Compared as a remainder so that used_ + n cannot wrap around.
  if (n > capacity_ - used_) throw InternalError("expression tree capacity exceeded");
  Expr* slots = nodes_.get() + used_;
  used_ += n;
  return slots;
}

std::string_view ExprTree::keep_text(std::string_view s) {
  if (s.empty()) return {};
  if (s.size() > text_capacity_ - text_used_) throw InternalError("expression text capacity exceeded");
  char* at = text_.get() + text_used_;
  std::copy(s.begin(), s.end(), at);
  text_used_ += s.size();
  return std::string_view(at, s.size());
}

}  // namespace quilm
