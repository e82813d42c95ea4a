// Function metadata records as Python dicts, keys in their documented order.
#include "python/function_record_dict.h"

#include "python/module_functions.h"
#include "python/sheet_methods.h"

namespace quilm::py {

namespace {

// The value is taken by value, so the temporary the caller built is released when this returns;
// PyDict_SetItemString adds its own reference, which leaves the dict as the only owner.
void set_item(PyObject* dict, const char* key, PyOwned value) {
  check_status(PyDict_SetItemString(dict, key, value.get()));
}

// Keys go in as name, optional, description, and Python dicts keep insertion order, so callers see
// them in that order; "optional" borrows the shared True or False object instead of making a new
// one.
PyOwned param_to_python(const quilm::ParamInfo& p) {
  PyOwned d = own(PyDict_New());
  set_item(d.get(), "name", text_to_python(p.name));
  set_item(d.get(), "optional", PyOwned::borrow(p.optional ? Py_True : Py_False));
  set_item(d.get(), "description", text_to_python(p.description));
  return d;
}

}  // namespace

// Each set_item call fixes one key's position, so the order of the calls below is the order of the
// keys. PyList_Append does not steal, so each temporary element drops its own reference after the
// append. A record without a variadic parameter gets None under "variadic"; one with it gets a
// dict shaped like a "params" item.
PyOwned function_record_to_python(const quilm::FunctionRecord& r) {
  PyOwned d = own(PyDict_New());
  set_item(d.get(), "name", text_to_python(r.name));
  PyOwned aliases = own(PyList_New(0));
  for (auto a : r.aliases) check_status(PyList_Append(aliases.get(), text_to_python(a).get()));
  set_item(d.get(), "aliases", aliases);
  set_item(d.get(), "category", text_to_python(r.category));
  PyOwned params = own(PyList_New(0));
  for (const auto& p : r.params) check_status(PyList_Append(params.get(), param_to_python(p).get()));
  set_item(d.get(), "params", params);
  set_item(d.get(), "variadic", r.variadic ? param_to_python(*r.variadic) : PyOwned::none());
  set_item(d.get(), "description", text_to_python(r.description));
  PyOwned examples = own(PyList_New(0));
  for (const auto& ex : r.examples) {
    PyOwned e = own(PyDict_New());
    set_item(e.get(), "formula", text_to_python(ex.formula));
    set_item(e.get(), "result", text_to_python(ex.result));
    check_status(PyList_Append(examples.get(), e.get()));
  }
  set_item(d.get(), "examples", examples);
  return d;
}

PyOwned function_list_to_python(const quilm::RegistrySnapshot* registry) {
  PyOwned list = own(PyList_New(0));
  for (const auto& r : quilm::list_function_records(registry))
    check_status(PyList_Append(list.get(), function_record_to_python(r).get()));
  return list;
}

namespace {

// A null registry asks list_function_records for the builtins alone, which is what the module
// docstring below promises.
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
