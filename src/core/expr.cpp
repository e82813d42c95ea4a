// Syntax tree helpers: deep copies, column numbers, operator texts.
#include "core/expr.h"

#include <limits>

namespace quilm {

// Indexed by BinaryOpCode, whose order the table follows; any code outside 0..6 gives "?" instead
// of reading past the table.
const char* binary_op_text(int code) {
  static const char* texts[] = {"+", "-", "*", "/", "^", "%", "&"};
  return code >= 0 && code < 7 ? texts[code] : "?";
}

const char* compare_op_text(int code) {
  static const char* texts[] = {"=", "<>", "<", "<=", ">", ">="};
  return code >= 0 && code < 6 ? texts[code] : "?";
}

// Base 26 with no zero digit, lower case folded to upper first: "ab" gives 1*26 + 2 = 28.
uint32_t column_number(std::string_view letters) {
  uint64_t n = 0;
  for (char c : letters) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    n = n * 26 + static_cast<uint64_t>(c - 'A' + 1);
    // Checked after every letter, so n never exceeds UINT32_MAX*26+26 and the 64-bit accumulator
    // cannot wrap; the remaining letters are then ignored.
    if (n > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
  }
  return static_cast<uint32_t>(n);
}

std::unique_ptr<Expr> Expr::clone() const {
  auto copy = std::make_unique<Expr>();
  copy->kind = kind;
  copy->op = op;
  copy->cmp = cmp;
  copy->boolean = boolean;
  copy->number = number;
  copy->text = text;
  copy->row = row;
  copy->row2 = row2;
  copy->col = col;
  copy->col2 = col2;
  copy->array_rows = array_rows;
  copy->array_cols = array_cols;
  copy->children.reserve(children.size());
  // Each child is cloned recursively, so the copy shares no node with the original and can be
  // rewritten freely.
  for (const auto& c : children) copy->children.push_back(c->clone());
  return copy;
}

}  // namespace quilm
