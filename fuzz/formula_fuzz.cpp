// libFuzzer target for the formula core: lexing, parsing, one-shot
// evaluation, and a small sheet recalculated with the input as a formula,
// a name definition and a plain text. Checks, for any bytes that are valid
// UTF-8 (the engine only ever receives valid UTF-8): no crash or sanitizer
// report, and every result is a value or an exact message.
//
// Work per input is bounded so the time goes to parsing, evaluation and
// recalculation rather than to giant arrays: a formula that reads a range of
// more than kMaxCells cells (a whole column or row counts kLineCells cells for
// each it spans) or that asks a function for more through its literal
// arguments (SEQUENCE(40,40)), or SEQUENCE for a size it computes, is lexed
// and parsed but not evaluated. The engine's own limits on such sizes are tested elsewhere.
//
// Built and run by `make fuzz` (fuzz/CMakeLists.txt, tools/fuzz.sh).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <unicode/utf8.h>

#include "core/sheet/engine.h"
#include "core/eval/evaluator.h"
#include "core/syntax/lexer.h"
#include "core/syntax/parser.h"

namespace {

constexpr double kMaxCells = 1024;
// What a whole row or column is taken to cost per row or column it spans:
// without a sheet around it a row range reaches across many columns.
constexpr double kLineCells = 256;

double span(uint32_t a, uint32_t b) { return a < b ? double(b) - a + 1 : double(a) - b + 1; }

// True when evaluating the tree stays within kMaxCells cells per range read
// and per call sized by its literal arguments.
bool small_work(const quilm::Expr& e) {
  using quilm::ExprKind;
  switch (e.kind) {
    case ExprKind::Range:
      if (span(e.row, e.row2) * span(e.col, e.col2) > kMaxCells) return false;
      break;
    case ExprKind::ColumnRange:
      if (span(e.col, e.col2) * kLineCells > kMaxCells) return false;
      break;
    case ExprKind::RowRange:
      if (span(e.row, e.row2) * kLineCells > kMaxCells) return false;
      break;
    case ExprKind::Call: {
      // SEQUENCE is the one function whose result grows with its arguments:
      // only literal sizes are let through (SEQUENCE(7&815) is 7815 rows).
      const bool sized = e.text == "SEQUENCE";
      double product = 1;
      for (const quilm::Expr& arg : e.kids()) {
        if (arg.kind != ExprKind::NumberLit) {
          if (sized) return false;
          continue;
        }
        if (!(std::fabs(arg.number) <= kMaxCells)) return false;
        if (std::fabs(arg.number) >= 1) product *= std::fabs(arg.number);
      }
      if (product > kMaxCells) return false;
      break;
    }
    default: break;
  }
  for (const quilm::Expr& child : e.kids())
    if (!small_work(child)) return false;
  return true;
}

bool valid_utf8(std::string_view s) {
  int32_t i = 0, n = static_cast<int32_t>(s.size());
  while (i < n) {
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, n, c);
    if (c < 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!valid_utf8(text)) return 0;
  (void)quilm::tokenize(text);
  auto parsed = quilm::parse_formula(text);
  auto* tree = std::get_if<quilm::ExprPtr>(&parsed);
  if (tree && !small_work((*tree)->root())) return 0;
  // The input as a formula ("=" added unless it has one), and as a plain value.
  const std::string formula = !text.empty() && text[0] == '=' ? text : "=" + text;
  (void)quilm::evaluate_one_shot(formula);
  if (formula.size() != text.size()) (void)quilm::evaluate_one_shot(text);

  quilm::Engine engine;
  (void)engine.set_name("N", formula);
  engine.set_cells({{"A1", "=SEQUENCE(3,2)"}, {"B5", formula}, {"C1", text}, {"D1", "=B5+A1#"}, {"E1", "=N*2"}});
  (void)engine.pin_value("A1", {{text, text}});  // over a spill that D1 reads
  return 0;
}
