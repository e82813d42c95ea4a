// Python objects of the grid helper: UTF-8 views of str objects, str objects
// from UTF-8 and from cell places, and an owned reference. A str holding lone surrogates has no UTF-8 form; it is encoded with
// "surrogatepass" and results are decoded the same way, so such text passes
// through a rewrite untouched, as it does through the module's own tooling.
#pragma once

#include <Python.h>

#include <string>
#include <string_view>

#include "grid_native/cell_address.h"

namespace quilm::grid {

// The UTF-8 bytes of a str. `holder` keeps an encoded copy alive when one was
// needed. Returns false with a Python error set on failure.
bool utf8_view(PyObject* text, std::string_view& out, PyObject*& holder);

// A new str from UTF-8 (surrogates passed through); NULL with an error set.
PyObject* str_from_utf8(std::string_view text);

// A new str of a cell's canonical id (ASCII: no scan of its bytes); NULL
// with an error set.
PyObject* cell_id_str(CellAddress a);

// A strong reference released at scope exit.
struct Owned {
  PyObject* p = nullptr;
  explicit Owned(PyObject* o = nullptr) : p(o) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { Py_XDECREF(p); }
  PyObject* release() {
    PyObject* o = p;
    p = nullptr;
    return o;
  }
};

}  // namespace quilm::grid
