// Rendering of a function's signature and help text from its record.
#include "assist/function_help_text.h"

namespace quilm::assist {

// Lists each parameter, marking optional ones with "?", then the variadic name followed by ",
// ...", so a variadic "value" with no fixed parameters gives "SUM(value, ...)".
std::string rendered_signature(const FunctionRecord& record) {
  std::string out(record.name);
  out += '(';
  bool first = true;
  // Puts ", " before every item except the first, whether it is a fixed parameter or the variadic
  // one.
  auto separate = [&] {
    if (!first) out += ", ";
    first = false;
  };
  for (const ParamInfo& p : record.params) {
    separate();
    out += p.name;
    if (p.optional) out += '?';
  }
  if (record.variadic) {
    separate();
    out += record.variadic->name;
    out += ", ...";
  }
  out += ')';
  return out;
}

std::string help_text(const FunctionRecord& record) {
  std::string out(record.description);
  // Without examples, the help is only the description, with no trailing "Examples:" heading.
  if (record.examples.empty()) return out;
  out += "\n\nExamples:";
  for (const ExampleInfo& e : record.examples) {
    out += "\n  ";
    out += e.formula;
    out += " \u2192 ";
    out += e.result;
  }
  return out;
}

}  // namespace quilm::assist
