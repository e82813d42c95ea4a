// The syntax tree of a formula. One node type with a kind tag: each kind uses
// the fields named beside it. Children are owned; trees have no sharing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quilm {

enum class ExprKind : uint8_t {
  NumberLit,    // number
  StringLit,    // text
  BooleanLit,   // boolean
  CellRef,      // text = column letters, col, row
  Range,        // text/col/row = start corner, col2/row2 = end corner (as written)
  ColumnRange,  // text/col = first column, col2 = last column
  RowRange,     // row, row2
  Name,         // text = identifier (upper case)
  Binary,       // op, children[0..1]
  Unary,        // op, children[0]
  Call,         // text = function name (upper case), children = arguments
  ArrayLit,     // array_rows x array_cols elements in children, row-major
  SpillRef,     // text = column letters, col, row
  Compare,      // cmp, children[0..1]
};

// Operator codes shared with custom types.
enum BinaryOpCode : uint8_t { OpAdd, OpSub, OpMul, OpDiv, OpPow, OpRem, OpConcat };
enum CompareCode : uint8_t { CmpEq, CmpNe, CmpLt, CmpLe, CmpGt, CmpGe };

const char* binary_op_text(int code);   // "+", "-", "*", "/", "^", "%", "&"
const char* compare_op_text(int code);  // "=", "<>", "<", "<=", ">", ">="

struct Expr {
  ExprKind kind = ExprKind::NumberLit;
  char op = 0;
  uint8_t cmp = 0;
  bool boolean = false;
  double number = 0;
  std::string text;
  uint32_t row = 0, row2 = 0;
  uint32_t col = 0, col2 = 0;  // column numbers, A = 1, saturating at UINT32_MAX
  uint32_t array_rows = 0, array_cols = 0;
  std::vector<std::unique_ptr<Expr>> children;

  std::unique_ptr<Expr> clone() const;
};

using ExprPtr = std::unique_ptr<Expr>;

// Column letters (upper case) to a column number, A = 1, AA = 27; saturates
// at UINT32_MAX.
uint32_t column_number(std::string_view letters);

}  // namespace quilm
