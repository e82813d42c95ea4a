// Sheet methods for workbook names: set_name, remove_name, get_name, names.
#include "python/sheet_methods/engine_failure.h"
#include "python/sheet_methods/methods.h"

namespace quilm::py {
namespace {

// Forwards the name and its definition to the engine; a refusal comes back as an EngineError and
// is raised as ValueError with its display text.
PyOwned set_name(SheetState& sheet, std::string_view name, std::string_view definition) {
  return none_or_raise(sheet.engine.set_name(name, definition));
}

PyOwned remove_name(SheetState& sheet, std::string_view name) { return none_or_raise(sheet.engine.remove_name(name)); }

// An absent definition gives None; a present one is returned as its raw text.
PyOwned get_name(SheetState& sheet, std::string_view name) {
  auto def = sheet.engine.get_name(name);
  return def ? text_to_python(*def) : PyOwned::none();
}

// Builds a new dict on each call from the engine's walk of its names; the keys are the names
// exactly as the engine reports them.
PyOwned names(SheetState& sheet) {
  PyOwned out = own(PyDict_New());
  sheet.engine.for_each_name([&](const std::string& name, const std::string& definition) {
    check_status(PyDict_SetItem(out.get(), text_to_python(name).get(), text_to_python(definition).get()));
  });
  return out;
}

}  // namespace

// Exclusive access because defining a name writes to the sheet and recalculates.
constinit const FunctionDef set_name_method = sheet_method<set_name, Access::Exclusive,
    "set_name($self, name, definition)\n--\n\n"
    "Define (or overwrite) a workbook-global named range and recalculate.\n\n"
    "The definition is a formula (\"=B1\", \"=A1:A10\"), a number or a text. Raises ValueError\n"
    "for an invalid name, a definition that does not parse, or a dependency cycle.">();

constinit const FunctionDef remove_name_method = sheet_method<remove_name, Access::Exclusive,
    "remove_name($self, name)\n--\n\n"
    "Remove a named range and recalculate.">();

// Shared access because the call only reads the stored definition.
constinit const FunctionDef get_name_method = sheet_method<get_name, Access::Shared,
    "get_name($self, name)\n--\n\n"
    "Look up a name's raw definition, or None if undefined.">();

constinit const FunctionDef names_method = sheet_method<names, Access::Shared,
    "names($self)\n--\n\n"
    "Return all defined names as a dict mapping uppercased name \xE2\x86\x92 definition.">();

}  // namespace quilm::py
