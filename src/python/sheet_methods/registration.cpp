// Sheet methods that reach the registry of custom types and functions from
// Python: register_type and register_function (exclusive access, no
// recalculation) and try_parse (shared access, so a handler's parse_with may
// read the sheet it is asked for).
#include "python/adapters/function_adapter.h"
#include "python/adapters/type_adapter.h"
#include "python/conversions/value_to_python.h"
#include "python/sheet_methods/methods.h"

namespace quilm::py {
namespace {

// The adapter captures the handler's attributes at this point; if the registry refuses it, for
// example because the tag is already taken, the returned message is raised as ValueError.
PyOwned register_type(SheetState& sheet, PyObject* handler) {
  auto adapter = PythonTypeAdapter::capture(handler);
  if (auto err = sheet.engine.registry().register_type(std::move(adapter))) raise(PyExc_ValueError, *err);
  return PyOwned::none();
}

PyOwned register_function(SheetState& sheet, std::string_view name, PyObject* func) {
  // An empty name is refused here, before any adapter is built or the registry is consulted.
  if (name.empty()) raise(PyExc_ValueError, "register_function: name must be non-empty");
  // The name is copied into a std::string because the string_view only lives for this call, while
  // the adapter outlives it inside the registry.
  auto adapter = std::make_shared<PythonFunctionAdapter>(std::string(name), func);
  if (auto err = sheet.engine.registry().register_function(std::move(adapter))) raise(PyExc_ValueError, *err);
  return PyOwned::none();
}

// Both an unknown tag and a handler that does not claim the text give an empty optional, so Python
// sees None in either case; the call never writes cells.
PyOwned try_parse(SheetState& sheet, std::string_view type_tag, std::string_view raw, std::string_view options) {
  std::optional<quilm::CustomValue> parsed = sheet.engine.registry().try_parse(type_tag, raw, options);
  return parsed ? custom_to_python(*parsed) : PyOwned::none();
}

}  // namespace

// Exclusive access because registering changes the sheet's registry, even though it does not
// recalculate.
constinit const FunctionDef register_type_method = sheet_method<register_type, Access::Exclusive,
    "register_type($self, handler)\n--\n\n"
    "Register a Python custom-type handler.\n\n"
    "`handler.type_tag` must be a non-empty str, unique on this sheet. The optional attributes\n"
    "parse_literal(raw), parse_with(raw, options), display(v), edit_repr(v),\n"
    "binary_op(op, lhs, rhs), compare(op, lhs, rhs) and as_number(v) are read once, now;\n"
    "later changes to the handler have no effect. Custom values reach them as\n"
    "{\"type_tag\": str, \"data\": str}. Does not recalculate the sheet.">();

// Exclusive access because, like register_type, this call adds to the registry.
constinit const FunctionDef register_function_method = sheet_method<register_function, Access::Exclusive,
    "register_function($self, name, func)\n--\n\n"
    "Register a Python callable as a custom spreadsheet function.\n\n"
    "Formulas call it by `name` in any letter case; `func` receives one list holding the\n"
    "flattened argument values and returns a value (None, bool, number, str or a custom\n"
    "value dict). An exception it raises becomes the cell's error text. Raises ValueError\n"
    "for an empty name or one that collides with a built-in or registered function.">();

constinit const FunctionDef try_parse_method = sheet_method<try_parse, Access::Shared,
    "try_parse($self, type_tag, raw, options)\n--\n\n"
    "Probe a registered custom-type handler with handler-specific options.\n\n"
    "Asks the type registered under `type_tag` (case-sensitive) to parse `raw` with\n"
    "`options` and returns {\"type_tag\": str, \"data\": str}, or None when it does not claim\n"
    "the text or no such type is registered. Nothing is written to the sheet.">();

}  // namespace quilm::py
