// The Sheet type: __new__, dealloc and the method table. Instances own their
// state through placement new so that the engine is an ordinary C++ member.
// The class is final and invisible to the cyclic collector on purpose: the
// engine holds Python handlers that may refer back to their sheet, and such
// a pair is meant to stay alive together rather than be broken up.
#include <new>
#include <vector>

#include "python/frame/arg_matching.h"
#include "python/frame/entry.h"
#include "python/frame/sheet_object.h"
#include "python/sheet_methods/methods.h"

namespace quilm::py {
namespace {

constexpr const char* kSheetDoc =
    "Sheet()\n--\n\n"
    "Python-visible spreadsheet backed by quilm-core.\n\n"
    "Each Sheet owns one calculation engine: raw cell texts, computed values, typed values,\n"
    "workbook names, spilled arrays, pins and the registry of custom types and functions.\n"
    "A Sheet admits any number of concurrent readers or a single writer; re-entering it\n"
    "against that rule raises RuntimeError.";

PyObject* sheet_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
  return guarded([&] {
    refuse_arguments({{}, "Sheet"}, args, kwargs);
    PyObject* self = check(type->tp_alloc(type, 0));
    try {
      new (&sheet_state(self)) SheetState();
    } catch (...) {
      type->tp_free(self);
      Py_DECREF(type);
      throw;
    }
    return PyOwned::steal(self);
  });
}

void sheet_dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  // Tearing the engine down releases Python objects whose finalisers may run;
  // keep whatever exception is in flight intact across them.
  PyObject* pending = PyErr_GetRaisedException();
  sheet_state(self).~SheetState();
  PyErr_SetRaisedException(pending);
  type->tp_free(self);
  Py_DECREF(type);
}

// PyType_FromSpec keeps a pointer to the table, so it lives for the process.
PyMethodDef* method_table() {
  static std::vector<PyMethodDef> table = [] {
    std::vector<PyMethodDef> out;
    for (const FunctionDef* def : kSheetMethods) {
      if (def != kExtensionMethodsHere) {
        out.push_back(def->method_def());
        continue;
      }
      for (const FunctionDef& extension : extension_methods()) out.push_back(extension.method_def());
    }
    out.push_back({nullptr, nullptr, 0, nullptr});
    return out;
  }();
  return table.data();
}

}  // namespace

PyOwned create_sheet_type(PyObject* module) {
  PyType_Slot slots[] = {
      {Py_tp_new, reinterpret_cast<void*>(sheet_new)},
      {Py_tp_dealloc, reinterpret_cast<void*>(sheet_dealloc)},
      {Py_tp_doc, const_cast<char*>(kSheetDoc)},
      {Py_tp_methods, method_table()},
      {0, nullptr},
  };
  // No Py_TPFLAGS_BASETYPE (final), no Py_TPFLAGS_HAVE_GC, no dict or weakref offsets.
  PyType_Spec spec{"quilm.Sheet", static_cast<int>(sizeof(SheetObject)), 0,
                   Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE, slots};
  return own(PyType_FromModuleAndSpec(module, &spec, nullptr));
}

}  // namespace quilm::py
