// Formula core throughput: lexing alone, lexing plus parsing, evaluation of
// parsed trees, and a whole-sheet recalculation, over a set of typical
// formulas.
#include <benchmark/benchmark.h>

#include "core/sheet/engine.h"
#include "core/eval/evaluator.h"
#include "core/syntax/lexer.h"
#include "core/syntax/parser.h"

using namespace quilm;

namespace {

const std::vector<std::string>& formulas() {
  static const std::vector<std::string> f = {
      "=1+2*3",
      "=SUM(A1:A10)+MAX(B1:B10)",
      "=IF(A1>10,\"big\",\"small\")",
      "=ROUND(AVERAGE(1,2,3,4,5)*1.075,2)",
      "=CONCAT(\"Total: \",A1,\" units\")",
      "=(A1+B1)/(C1-D1)^2",
      "=SEQUENCE(5,5,1,2)",
      "=SORT({3,1,2;6,5,4})",
      "=UPPER(\"quarterly report\")&\" \"&LEN(\"abc\")",
      "=$A$1*B2-C$3+$D4",
  };
  return f;
}

void BM_Lex(benchmark::State& state) {
  for (auto _ : state)
    for (const auto& f : formulas()) benchmark::DoNotOptimize(tokenize(std::string_view(f).substr(1)));
  state.SetItemsProcessed(state.iterations() * formulas().size());
}
BENCHMARK(BM_Lex);

void BM_LexAndParse(benchmark::State& state) {
  for (auto _ : state)
    for (const auto& f : formulas()) benchmark::DoNotOptimize(parse_formula(f));
  state.SetItemsProcessed(state.iterations() * formulas().size());
}
BENCHMARK(BM_LexAndParse);

void BM_EvaluateParsed(benchmark::State& state) {
  std::vector<ExprPtr> trees;
  for (const auto& f : formulas()) trees.push_back(std::move(std::get<ExprPtr>(parse_formula(f))));
  EvalContext ctx;
  ctx.max_row = 1000;
  ctx.max_col = 26;
  for (auto _ : state)
    for (const auto& t : trees) benchmark::DoNotOptimize(evaluate(*t, ctx));
  state.SetItemsProcessed(state.iterations() * trees.size());
}
BENCHMARK(BM_EvaluateParsed);

void BM_OneShotEvaluate(benchmark::State& state) {
  for (auto _ : state)
    for (const auto& f : formulas()) benchmark::DoNotOptimize(evaluate_one_shot(f));
  state.SetItemsProcessed(state.iterations() * formulas().size());
}
BENCHMARK(BM_OneShotEvaluate);

// Chain workload: A{i} = i, B{i} = A{i}*2+1, C{i} = B{i}+C{i-1}, D1 = SUM(B).
void BM_RecalculateChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::pair<std::string, std::string>> cells;
  for (int i = 1; i <= n; ++i) {
    std::string r = std::to_string(i);
    cells.emplace_back("A" + r, r);
    cells.emplace_back("B" + r, "=A" + r + "*2+1");
    cells.emplace_back("C" + r, i == 1 ? "=B1" : "=B" + r + "+C" + std::to_string(i - 1));
  }
  cells.emplace_back("D1", "=SUM(B1:B" + std::to_string(n) + ")");
  Engine e;
  e.set_cells(cells);
  int k = 0;
  for (auto _ : state) e.set_cells({{"A1", std::to_string(++k)}});
  state.SetItemsProcessed(state.iterations() * cells.size());
}
BENCHMARK(BM_RecalculateChain)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
