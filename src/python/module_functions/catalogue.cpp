// list_functions, as a module function (the built-ins) and as a Sheet method
// (the built-ins, then the sheet's custom functions).
#include "python/conversions/function_record_dict.h"
#include "python/module_functions/functions.h"
#include "python/sheet_methods/methods.h"

namespace quilm::py {

namespace {

PyOwned list_functions() { return function_list_to_python(nullptr); }

PyOwned sheet_list_functions(SheetState& sheet) {
  auto snapshot = sheet.engine.registry().snapshot();  // keeps custom names alive
  return function_list_to_python(snapshot.get());
}

}  // namespace

constinit const FunctionDef list_functions_function = module_function<list_functions,
    "list_functions()\n--\n\n"
    "Metadata for every builtin function.\n\n"
    "Returns a list of dicts in catalogue order, each with \"name\", \"aliases\", \"category\",\n"
    "\"params\", \"variadic\", \"description\" and \"examples\".">();

constinit const FunctionDef list_functions_method = sheet_method<sheet_list_functions, Access::Shared,
    "list_functions($self)\n--\n\n"
    "Metadata for every function the sheet can dispatch on: the builtins first, then the\n"
    "registered custom functions in registration order (minimal records).">();

}  // namespace quilm::py
