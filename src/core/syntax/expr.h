// The syntax tree of a formula. One node type with a kind tag: each kind uses
// the fields named beside it. A tree owns its nodes; trees share nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/syntax/operators.h"

namespace quilm {

enum class ExprKind : uint8_t {
  NumberLit,    // number
  StringLit,    // text
  BooleanLit,   // boolean
  CellRef,      // col, row
  Range,        // col/row = start corner, col2/row2 = end corner (as written)
  ColumnRange,  // col = first column, col2 = last column
  RowRange,     // row, row2
  Name,         // text = identifier (upper case)
  Binary,       // op, children[0..1]
  Unary,        // op, children[0]
  Call,         // text = function name (upper case), children = arguments
  ArrayLit,     // array_rows x array_cols elements in children, row-major
  SpillRef,     // col, row
  Compare,      // cmp, children[0..1]
};

struct Expr {
  ExprKind kind = ExprKind::NumberLit;
  char op = 0;                  // Binary and Unary: the operator character
  CompareOp cmp = CompareOp::Eq;
  bool boolean = false;
  uint32_t child_count = 0;
  const Expr* children = nullptr;  // child_count nodes, contiguous in the owning tree
  double number = 0;
  std::string_view text;  // kept in the owning tree's text pool
  uint32_t row = 0, row2 = 0;
  uint32_t col = 0, col2 = 0;  // column numbers, A = 1, saturating at UINT32_MAX
  uint32_t array_rows = 0, array_cols = 0;

  const Expr& child(size_t i) const { return children[i]; }
  std::span<const Expr> kids() const { return {children, child_count}; }
};

// One formula's tree: all nodes in one block and all texts in one pool, so a
// formula costs two allocations however many nodes it has. Capacities are
// fixed when the tree is made (a parse knows its token count, an expansion
// counts first); going past them is an internal fault.
class ExprTree {
 public:
  ExprTree(size_t node_capacity, size_t text_capacity);

  const Expr& root() const { return *root_; }
  size_t node_count() const { return used_; }

  // Contiguous slots for `n` nodes.
  Expr* allocate(size_t n);
  // A copy of `s` in the text pool.
  std::string_view keep_text(std::string_view s);
  void set_root(const Expr* root) { root_ = root; }

 private:
  std::unique_ptr<Expr[]> nodes_;
  size_t capacity_ = 0, used_ = 0;
  std::unique_ptr<char[]> text_;
  size_t text_capacity_ = 0, text_used_ = 0;
  const Expr* root_ = nullptr;
};

using ExprPtr = std::unique_ptr<ExprTree>;

// Column letters (the lexer's letters, either case) to a column number, A = 1,
// AA = 27; saturates at UINT32_MAX.
uint32_t column_number(std::string_view letters);

}  // namespace quilm
