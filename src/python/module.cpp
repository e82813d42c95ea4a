// Module initialisation: builds the module `quilm` once per process and adds
// its attributes in the documented order (Sheet, the functions, then
// InternalError), and last __version__, the package version that the build
// reads from pyproject.toml. The module keeps no state of its own, but the
// engine is not prepared for several interpreters, so the first interpreter
// to import it owns it: a repeated import there returns the same module object, an import
// from any other interpreter fails with ImportError.
#include <atomic>
#include <cstdint>
#include <vector>

#include "python/frame/entry.h"
#include "python/frame/exception_translation.h"
#include "python/frame/sheet_object.h"
#include "python/module_functions/functions.h"
#include "python/sheet_methods/methods.h"

#ifndef QUILM_VERSION
#error "QUILM_VERSION must name the package version (src/python/version.cmake)"
#endif

namespace quilm::py {
namespace {

PyModuleDef g_module_def = {
    PyModuleDef_HEAD_INIT,
    "quilm",
    "Python module exported as `quilm`.",
    0,  // no per-module state; a non-negative size lets a re-import call PyInit_quilm again
    nullptr,  // functions are added after Sheet, to keep the documented attribute order
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

std::atomic<int64_t> g_owner_interpreter{-1};
PyObject* g_module = nullptr;  // owned for the life of the process

// PyModule_AddFunctions keeps pointers into the table, so it lives for the process.
PyMethodDef* function_table() {
  static std::vector<PyMethodDef> table = [] {
    std::vector<PyMethodDef> out;
    for (const FunctionDef* def : kModuleFunctions) out.push_back(def->method_def());
    out.push_back({nullptr, nullptr, 0, nullptr});
    return out;
  }();
  return table.data();
}

PyOwned create_module() {
  PyOwned module = own(PyModule_Create(&g_module_def));
  PyOwned sheet_type = create_sheet_type(module.get());
  check_status(PyModule_AddObjectRef(module.get(), "Sheet", sheet_type.get()));
  check_status(PyModule_AddFunctions(module.get(), function_table()));
  check_status(PyModule_AddObjectRef(module.get(), "InternalError", internal_error_class().get()));
  check_status(PyModule_AddStringConstant(module.get(), "__version__", QUILM_VERSION));
  return module;
}

}  // namespace
}  // namespace quilm::py

PyMODINIT_FUNC PyInit_quilm() {
  using namespace quilm::py;
  if (!prepare_thread_readiness()) return nullptr;
  return guarded([] {
    int64_t interpreter = PyInterpreterState_GetID(PyInterpreterState_Get());
    int64_t owner = -1;
    if (!g_owner_interpreter.compare_exchange_strong(owner, interpreter) && owner != interpreter) {
      raise(PyExc_ImportError,
            "quilm does not support sub-interpreters: it can only be imported in the interpreter that imported it "
            "first");
    }
    if (!g_module) g_module = create_module().release();
    return PyOwned::borrow(g_module);
  });
}
