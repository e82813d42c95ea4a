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

// The cell a formula belongs to. References are stored relative to it, so
// that formulas of one shape in different cells (B2 holding =A2*2, B3
// holding =A3*2) have equal trees and can share one; a part written with a
// "$" marker is stored as written. Offsets wrap modulo 2^32, so every
// coordinate, row 0 and the saturated column included, comes back exactly.
// Trees parsed without an origin use (0, 0): their offsets are the
// coordinates themselves.
struct RefOrigin {
  uint32_t row = 0, col = 0;
};

// Which coordinates of a reference node are stored as written (the others
// are offsets from the origin).
inline constexpr uint8_t kFixedRow = 1, kFixedCol = 2, kFixedRow2 = 4, kFixedCol2 = 8;
inline constexpr uint8_t kFixedAll = kFixedRow | kFixedCol | kFixedRow2 | kFixedCol2;

// What a Call node's name resolved to at its last evaluation: filled and read
// only by the evaluator, valid while `stamp` matches the registry it used.
struct CallMemo {
  uint64_t stamp = 0;
  const void* target = nullptr;
  uint8_t kind = 0;
};

struct Expr {
  ExprKind kind = ExprKind::NumberLit;
  char op = 0;                  // Binary and Unary: the operator character
  CompareOp cmp = CompareOp::Eq;
  bool boolean = false;
  uint8_t fixed = 0;            // reference nodes: kFixed* bits
  uint32_t child_count = 0;
  const Expr* children = nullptr;  // child_count nodes, contiguous in the owning tree
  double number = 0;
  std::string_view text;  // kept in the owning tree's text pool
  uint32_t row = 0, row2 = 0;  // reference nodes: see RefOrigin
  uint32_t col = 0, col2 = 0;  // column numbers, A = 1, saturating at UINT32_MAX
  uint32_t array_rows = 0, array_cols = 0;
  mutable CallMemo memo;  // Call nodes

  const Expr& child(size_t i) const { return children[i]; }
  std::span<const Expr> kids() const { return {children, child_count}; }

  // Coordinates of a reference node seen from the cell at `o`.
  uint32_t row_at(RefOrigin o) const { return fixed & kFixedRow ? row : row + o.row; }
  uint32_t col_at(RefOrigin o) const { return fixed & kFixedCol ? col : col + o.col; }
  uint32_t row2_at(RefOrigin o) const { return fixed & kFixedRow2 ? row2 : row2 + o.row; }
  uint32_t col2_at(RefOrigin o) const { return fixed & kFixedCol2 ? col2 : col2 + o.col; }
};

// One formula's tree: all nodes in one block and all texts in one pool, so a
// formula costs two allocations however many nodes it has. Capacities are
// fixed when the tree is made (a parse knows its token count, an expansion
// counts first); going past them is an internal fault.
class ExprTree {
 public:
  ExprTree(size_t node_capacity, size_t text_capacity);

  const Expr& root() const { return *root_; }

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
