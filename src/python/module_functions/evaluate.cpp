// The module function `evaluate`: one-shot evaluation of a formula or cell
// text with no sheet behind it.
#include "core/eval/evaluator.h"
#include "python/module_functions/functions.h"

namespace quilm::py {
namespace {

// evaluate_one_shot yields either a OneShotError or an optional text. The error is raised as
// ValueError with its message, so "=1/0" gives ValueError("#DIV/0!"). An empty optional means an
// empty top-left value and is returned as None.
PyOwned evaluate(std::string_view formula) {
  auto result = quilm::evaluate_one_shot(formula);
  if (auto* failure = std::get_if<quilm::OneShotError>(&result)) raise(PyExc_ValueError, failure->message);
  const auto& text = std::get<std::optional<std::string>>(result);
  return text ? text_to_python(*text) : PyOwned::none();
}

}  // namespace

// The part before "--" is the signature Python shows, and the text after the blank line is the
// docstring.
constinit const FunctionDef evaluate_function = module_function<evaluate,
    "evaluate(formula)\n--\n\n"
    "One-shot formula evaluation (no sheet state).\n\n"
    "A text that starts with \"=\" is parsed and evaluated with no cells (every reference reads\n"
    "as empty), no names, no custom types or functions, and a sheet extent of 1000 rows and\n"
    "26 columns. Any other text is classified as a cell would be: a number, TRUE or FALSE in\n"
    "any case, or the text itself.\n\n"
    "Returns the display text of the result's top-left value, or None when it is empty.\n"
    "Raises ValueError with the error's display text (such as \"#DIV/0!\") when the formula\n"
    "does not parse or its evaluation fails.">();

}  // namespace quilm::py
