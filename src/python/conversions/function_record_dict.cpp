// Function metadata records as Python dicts, keys in their documented order.
#include "python/conversions/function_record_dict.h"

namespace quilm::py {

namespace {

// The value is taken by ownership, so a fresh object made just for this call is released on
// return; the dict holds its own reference to it.
void set_item(PyObject* dict, const char* key, PyOwned value) {
  check_status(PyDict_SetItemString(dict, key, value.get()));
}

PyOwned param_to_python(const quilm::ParamInfo& p) {
  PyOwned d = own(PyDict_New());
  set_item(d.get(), "name", text_to_python(p.name));
  // The True and False singletons are borrowed, so the PyOwned adds a reference of its own instead
  // of stealing one it was never given.
  set_item(d.get(), "optional", PyOwned::borrow(p.optional ? Py_True : Py_False));
  set_item(d.get(), "description", text_to_python(p.description));
  return d;
}

}  // namespace

PyOwned function_record_to_python(const quilm::FunctionRecord& r) {
  PyOwned d = own(PyDict_New());
  set_item(d.get(), "name", text_to_python(r.name));
  PyOwned aliases = own(PyList_New(0));
  // Aliases keep the record's order; each one becomes a str before it is appended.
  for (auto a : r.aliases) check_status(PyList_Append(aliases.get(), text_to_python(a).get()));
  set_item(d.get(), "aliases", aliases);
  set_item(d.get(), "category", text_to_python(r.category));
  PyOwned params = own(PyList_New(0));
  for (const auto& p : r.params) check_status(PyList_Append(params.get(), param_to_python(p).get()));
  set_item(d.get(), "params", params);
  // When the record has no variadic parameter this is None; otherwise it is a dict with the same
  // shape as each entry of "params".
  set_item(d.get(), "variadic", r.variadic ? param_to_python(*r.variadic) : PyOwned::none());
  set_item(d.get(), "description", text_to_python(r.description));
  PyOwned examples = own(PyList_New(0));
  // Each example becomes a {"formula", "result"} dict, in the record's order.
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
  // The list keeps the order that list_function_records gives for this registry.
  for (const auto& r : quilm::list_function_records(registry))
    check_status(PyList_Append(list.get(), function_record_to_python(r).get()));
  return list;
}

}  // namespace quilm::py
