// Switches Python's cyclic garbage collector off for a scope: the passes
// that make hundreds of thousands of objects, none of them in a cycle, would
// otherwise set it scanning the heap again and again, and a collection can
// run finalizers (any Python code) in the middle of a pass.
#pragma once

#include <Python.h>

namespace quilm::grid {

struct GcPause {
  int was_enabled = PyGC_Disable();
  GcPause() = default;
  GcPause(const GcPause&) = delete;
  GcPause& operator=(const GcPause&) = delete;
  ~GcPause() {
    if (was_enabled) PyGC_Enable();
  }
};

}  // namespace quilm::grid
