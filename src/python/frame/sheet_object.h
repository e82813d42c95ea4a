// The memory layout of a Sheet instance, which every Sheet method's entry
// reads its state from. The type itself (sheet_methods/sheet_type.cpp) is a
// heap type made from a spec: final, without instance dict, weak-reference
// slot or cyclic GC, with __new__ as its only special method.
#pragma once

#include "python/frame/owned.h"
#include "python/frame/sheet_state.h"

namespace quilm::py {

struct SheetObject {
  PyObject_HEAD
  SheetState state;
};

inline SheetState& sheet_state(PyObject* self) { return reinterpret_cast<SheetObject*>(self)->state; }

}  // namespace quilm::py
