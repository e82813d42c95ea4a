// The memory layout of a Sheet instance and the type's creation. The type is
// a heap type made from a spec: final, without instance dict, weak-reference
// slot or cyclic GC, with __new__ as its only special method.
#pragma once

#include "python/owned.h"
#include "python/sheet_state.h"

namespace quilm::py {

struct SheetObject {
  PyObject_HEAD
  SheetState state;
};

inline SheetState& sheet_state(PyObject* self) { return reinterpret_cast<SheetObject*>(self)->state; }

// Creates the Sheet type with the method table assembled from the per-topic
// declarations (sheet_methods.h). `module` may be NULL (a type owned by no
// module, as the binding tests use).
PyOwned create_sheet_type(PyObject* module);

}  // namespace quilm::py
