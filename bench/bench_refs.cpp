// Throughput of the formula tooling over 100 000 generated formulas of the
// kinds a workbook holds (cells, ranges, whole columns and rows, functions,
// strings, names, spills). Each benchmark runs one function over the whole
// set; items/s is formulas per second. The lexing baselines (tokenize into a
// list, and a bare scan_token loop) are measured in the same run, since the
// token-based functions should cost little more than lexing once.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/syntax/lexer.h"
#include "refs/a1.h"
#include "refs/block_move.h"
#include "refs/extract.h"
#include "refs/rewrite.h"
#include "refs/shift.h"
#include "refs/token_classes.h"

namespace {

using namespace quilm;
using namespace quilm::refs;

constexpr size_t kFormulas = 100000;

class Workbook {
 public:
  Workbook() : rng_(42) {
    formulas.reserve(kFormulas);
    ids.reserve(kFormulas);
    for (size_t i = 0; i < kFormulas; ++i) {
      formulas.push_back(formula());
      ids.push_back(cell());
    }
  }
  std::vector<std::string> formulas;
  std::vector<std::string> ids;

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::string col() { return index_to_col(static_cast<uint32_t>(pick(0, 40))); }
  std::string row() { return std::to_string(pick(1, 5000)); }
  std::string cell() {
    switch (pick(0, 5)) {
      case 0: return "$" + col() + "$" + row();
      case 1: return col() + "$" + row();
      default: return col() + row();
    }
  }
  std::string range() { return cell() + ":" + col() + row(); }
  std::string name() {
    static const char* names[] = {"rate", "tax_rate", "growth", "Revenue", "fx_usd"};
    return names[pick(0, 4)];
  }
  std::string formula() {
    switch (pick(0, 11)) {
      case 0: return "=" + cell() + "+" + cell();
      case 1: return "=SUM(" + range() + ")";
      case 2: return "=" + cell() + "*" + name();
      case 3: return "=IF(" + cell() + ">0, \"yes\", \"no\")&" + cell();
      case 4: return "=ROUND(AVERAGE(" + range() + "), 2) * (1 + " + name() + ")";
      case 5: return "=SUM(" + col() + ":" + col() + ") - SUM(" + row() + ":" + row() + ")";
      case 6: return "=CONCAT(\"Total for \", " + cell() + ", \": \", SUM(" + range() + "))";
      case 7: return "=" + cell() + "#";
      case 8: return "=(" + cell() + "-" + cell() + ")/" + cell() + "^2";
      case 9: return "=MAX(" + range() + ", " + range() + ", " + cell() + ")";
      case 10: return "=IF(AND(" + cell() + ">=" + name() + ", " + cell() + "<>\"\"), " + range() +
                      ", {1,2;3,4})";
      default: return "=" + cell();
    }
  }
  std::mt19937 rng_;
};

const Workbook& workbook() {
  static const Workbook wb;
  return wb;
}

template <class F>
void over_formulas(benchmark::State& state, F&& f) {
  const auto& formulas = workbook().formulas;
  for (auto _ : state) {
    for (const std::string& formula : formulas) benchmark::DoNotOptimize(f(formula));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * formulas.size()));
}

void BM_LexTokenize(benchmark::State& state) {
  over_formulas(state, [](std::string_view f) { return tokenize(f.substr(1)); });
}
void BM_LexScanLoop(benchmark::State& state) {
  over_formulas(state, [](std::string_view f) {
    std::string_view body = f.substr(1);
    LexPos pos;
    size_t n = 0;
    for (;;) {
      ScanResult r = scan_token(body, pos);
      if (r.status != ScanResult::Status::Token) break;
      pos = r.next;
      ++n;
    }
    return n;
  });
}

const std::vector<uint32_t> kFive = {5};
const std::vector<uint32_t> kNone;

void BM_ExtractRefs(benchmark::State& s) { over_formulas(s, [](auto f) { return extract_refs(f); }); }
void BM_FormulaTokens(benchmark::State& s) {
  over_formulas(s, [](auto f) { return formula_tokens(f); });
}
void BM_AdjustForInsertion(benchmark::State& s) {
  over_formulas(s, [](auto f) { return adjust_refs_for_insertion(f, kNone, kFive); });
}
void BM_AdjustForDeletion(benchmark::State& s) {
  over_formulas(s, [](auto f) { return adjust_refs_for_deletion(f, kNone, kFive); });
}
void BM_RewriteForDeletion(benchmark::State& s) {
  over_formulas(s, [](auto f) { return rewrite_refs_for_deletion(f, kFive, kNone); });
}
void BM_ShiftFormulaRefs(benchmark::State& s) {
  over_formulas(s, [](auto f) { return shift_formula_refs(f, 1, 1, 1048576, 16384); });
}
void BM_RowBlockMove(benchmark::State& s) {
  over_formulas(s, [](auto f) { return adjust_refs_for_row_block_move(f, 10, 20, 100); });
}
void BM_RowBlockMoveDataFollowing(benchmark::State& s) {
  over_formulas(s, [](auto f) {
    return adjust_refs_for_row_block_move_data_following(f, 10, 20, 100);
  });
}
void BM_ColumnBlockMove(benchmark::State& s) {
  over_formulas(s, [](auto f) { return adjust_refs_for_column_block_move(f, 1, 2, 7); });
}
void BM_ColumnBlockMoveDataFollowing(benchmark::State& s) {
  over_formulas(s, [](auto f) {
    return adjust_refs_for_column_block_move_data_following(f, 1, 2, 7);
  });
}

template <class F>
void over_ids(benchmark::State& state, F&& f) {
  const auto& ids = workbook().ids;
  for (auto _ : state) {
    for (const std::string& id : ids) benchmark::DoNotOptimize(f(id));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ids.size()));
}

void BM_ParseCellId(benchmark::State& s) { over_ids(s, [](auto id) { return parse_cell_id(id); }); }
void BM_ParseRange(benchmark::State& s) {
  over_ids(s, [](const std::string& id) { return parse_range(id + ":B2"); });
}
void BM_CellId(benchmark::State& s) {
  uint32_t i = 0;
  over_ids(s, [&](auto&) { return cell_id(++i % 5000, i % 700); });
}
void BM_ColToIndex(benchmark::State& s) {
  over_ids(s, [](auto&) { return col_to_index("XFD"); });
}

BENCHMARK(BM_LexTokenize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexScanLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractRefs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaTokens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdjustForInsertion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdjustForDeletion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteForDeletion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftFormulaRefs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowBlockMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowBlockMoveDataFollowing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnBlockMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnBlockMoveDataFollowing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseCellId)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellId)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColToIndex)->Unit(benchmark::kMillisecond);

}  // namespace
