// Evaluates a syntax tree against a context: literals, references, ranges,
// broadcasting operators, comparisons, array literals, spill references and
// calls (custom functions first, then built-ins).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/eval/eval_context.h"
#include "core/eval/eval_result.h"
#include "core/syntax/expr.h"

namespace quilm {

EvalResult evaluate(const Expr& expr, const EvalContext& ctx);
EvalResult evaluate(const ExprTree& tree, const EvalContext& ctx);

// Classification of a non-formula text: registered custom types first, then a
// finite number, then TRUE/FALSE in any ASCII case, then Empty for "", else
// the text itself.
Value classify_text(std::string_view raw, const RegistrySnapshot* registry);

// One-shot evaluation without a sheet: the display text of the top-left value
// (nullopt for Empty), or the display text of the failure as an error.
struct OneShotError {
  std::string message;
};
std::variant<std::optional<std::string>, OneShotError> evaluate_one_shot(std::string_view formula);

}  // namespace quilm
