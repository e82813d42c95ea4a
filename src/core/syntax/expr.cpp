// Syntax tree storage, column numbers, operator texts.
#include "core/syntax/expr.h"

#include <algorithm>
#include <limits>

#include "core/internal_error.h"

namespace quilm {

const char* binary_op_text(int code) {
  static const char* texts[] = {"+", "-", "*", "/", "^", "%", "&"};
  return code >= 0 && code < 7 ? texts[code] : "?";
}

const char* compare_op_text(int code) {
  static const char* texts[] = {"=", "<>", "<", "<=", ">", ">="};
  return code >= 0 && code < 6 ? texts[code] : "?";
}

uint32_t column_number(std::string_view letters) {
  uint64_t n = 0;
  for (char c : letters) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    n = n * 26 + static_cast<uint64_t>(c - 'A' + 1);
    if (n > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
  }
  return static_cast<uint32_t>(n);
}

ExprTree::ExprTree(size_t node_capacity, size_t text_capacity)
    : nodes_(std::make_unique<Expr[]>(node_capacity)),
      capacity_(node_capacity),
      text_(text_capacity ? std::make_unique<char[]>(text_capacity) : nullptr),
      text_capacity_(text_capacity) {}

Expr* ExprTree::allocate(size_t n) {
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
