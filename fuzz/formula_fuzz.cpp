// libFuzzer target for the formula core: lexing, parsing, one-shot
// evaluation, and a small sheet recalculated with the input as a formula,
// a name definition and a plain text. Checks, for any bytes that are valid
// UTF-8 (the engine only ever receives valid UTF-8): no crash or sanitizer
// report, and every result is a value or an exact message.
//
// Work per input is bounded so the time goes to parsing, evaluation and
// recalculation rather than to giant arrays: a formula is lexed and parsed,
// but evaluated only when no node of it yields more than kMaxCells cells and
// all its nodes together no more than kMaxWork. A node's size is estimated
// from its ranges (a whole column or row counts kLineCells cells for each it
// spans), array literals, SEQUENCE's literal sizes, and the broadcasting of
// operators and functions over their operands (A1:A800=A1:CV1 makes 80000);
// SEQUENCE for a size it computes is not evaluated either. The sheet is
// built only for formulas that parse: any other is an error wherever it is
// placed. The engine's own limits on sizes are tested elsewhere.
//
// The shortcut that tells a formula filled down from the one above without
// lexing it is held to the shape keys: the input moved down a row, and the
// input itself a row lower, are told alike only when their keys agree.
//
// Built and run by `make fuzz` (fuzz/CMakeLists.txt, tools/fuzz.sh).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/utf8.h>

#include "core/sheet/engine.h"
#include "core/eval/evaluator.h"
#include "core/syntax/formula_shape.h"
#include "core/syntax/lexer.h"
#include "core/syntax/parser.h"
#include "uninstrumented.h"

namespace {

// Most cells one node of a formula may produce, and most cells all of its
// nodes together may produce, when it is evaluated.
constexpr double kMaxCells = 256;
constexpr double kMaxWork = 2048;
// What a whole row or column is taken to cost per row or column it spans:
// without a sheet around it a row range reaches across many columns.
constexpr double kLineCells = 256;

double span(uint32_t a, uint32_t b) { return a < b ? double(b) - a + 1 : double(a) - b + 1; }

struct Shape {
  double rows = 1, cols = 1;
};

// The shape a node evaluates to at most: operators and functions broadcast
// their operands to the largest rows and columns among them (TRANSPOSE
// swaps them), so a column of 800 cells compared with a row of 100 makes
// 80000. Adds each node's cells to `work`; nullopt once a node exceeds
// kMaxCells or the work kMaxWork, or when SEQUENCE's size is not literal.
std::optional<Shape> bounded_shape(const quilm::Expr& e, double& work) {
  using quilm::ExprKind;
  Shape shape;
  switch (e.kind) {
    case ExprKind::Range:
      shape = {span(e.row, e.row2), span(e.col, e.col2)};
      break;
    case ExprKind::ColumnRange:
      shape = {kLineCells, span(e.col, e.col2)};
      break;
    case ExprKind::RowRange:
      shape = {span(e.row, e.row2), kLineCells};
      break;
    case ExprKind::ArrayLit:
      shape = {double(e.array_rows), double(e.array_cols)};
      break;
    case ExprKind::Call:
      // SEQUENCE is the one function whose result grows with its arguments:
      // only literal sizes are let through (SEQUENCE(7&815) is 7815 rows).
      if (e.text == "SEQUENCE") {
        const auto kids = e.kids();
        for (size_t k = 0; k < kids.size() && k < 2; ++k) {
          if (kids[k].kind != ExprKind::NumberLit || !(std::fabs(kids[k].number) <= kMaxCells)) return std::nullopt;
          (k == 0 ? shape.rows : shape.cols) = std::max(1.0, std::fabs(kids[k].number));
        }
      }
      break;
    default: break;
  }
  Shape widest{0, 0};
  for (const quilm::Expr& child : e.kids()) {
    const auto inner = bounded_shape(child, work);
    if (!inner) return std::nullopt;
    widest = {std::max(widest.rows, inner->rows), std::max(widest.cols, inner->cols)};
  }
  if (e.kind == ExprKind::Binary || e.kind == ExprKind::Unary || e.kind == ExprKind::Compare ||
      e.kind == ExprKind::Call) {
    shape = {std::max(shape.rows, widest.rows), std::max(shape.cols, widest.cols)};
    if (e.kind == ExprKind::Call && e.text == "TRANSPOSE") std::swap(shape.rows, shape.cols);
  }
  work += shape.rows * shape.cols;
  if (shape.rows * shape.cols > kMaxCells || work > kMaxWork) return std::nullopt;
  return shape;
}

UNINSTRUMENTED bool valid_utf8(std::string_view s) {
  int32_t i = 0, n = static_cast<int32_t>(s.size());
  while (i < n) {
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, n, c);
    if (c < 0) return false;
  }
  return true;
}

// Traps when the fill-down shortcut tells alike two formulas whose shape
// keys differ.
void check_fill_down(std::string_view body) {
  quilm::ShapeScratch base, other;
  const quilm::RefOrigin at{7, 3}, below{8, 3};
  if (!quilm::formula_shape(body, at, base)) return;
  std::string moved;  // every relative row one more
  size_t from = 0;
  for (const auto& [first, last] : base.relative_rows) {
    uint64_t row = 0;
    for (size_t i = first; i < last; ++i) row = row * 10 + static_cast<uint64_t>(body[i] - '0');
    moved.append(body.substr(from, first - from)).append(std::to_string(row + 1));
    from = last;
  }
  moved.append(body.substr(from));
  // And moved down with a digit before its first relative row changed: the
  // key holds that digit as written (the texts agree up to there).
  std::string changed = moved;
  const size_t before = base.relative_rows.empty() ? body.size() : base.relative_rows.front().first;
  for (size_t i = 0; i < before; ++i)
    if (body[i] >= '0' && body[i] <= '9') {
      changed[i] = body[i] == '0' ? '1' : '0';
      break;
    }
  for (std::string_view candidate : {std::string_view(moved), body, std::string_view(changed)})
    if (quilm::same_shape_as(body, at, base.relative_rows, candidate, below) &&
        (!quilm::formula_shape(candidate, below, other) || other.key != base.key))
      __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!valid_utf8(text)) return 0;
  check_fill_down(text);
  (void)quilm::tokenize(text);
  auto parsed = quilm::parse_formula(text);
  auto* tree = std::get_if<quilm::ExprPtr>(&parsed);
  double work = 0;
  if (tree && !bounded_shape((*tree)->root(), work)) return 0;
  // The input as a formula ("=" added unless it has one), and as a plain value.
  const std::string formula = !text.empty() && text[0] == '=' ? text : "=" + text;
  (void)quilm::evaluate_one_shot(formula);
  if (formula.size() != text.size()) (void)quilm::evaluate_one_shot(text);
  // A formula that does not parse is an error wherever it is placed: the
  // sheet is built only for formulas that do.
  if (!tree) return 0;

  quilm::Engine engine;
  (void)engine.set_name("N", formula);
  engine.set_cells({{"A1", "=SEQUENCE(3,2)"}, {"B5", formula}, {"C1", text}, {"D1", "=B5+A1#"}, {"E1", "=N*2"}});
  (void)engine.pin_value("A1", {{text, text}});  // over a spill that D1 reads
  return 0;
}
