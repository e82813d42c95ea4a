// UTF-8 views of Python str objects and str objects from UTF-8, for the grid
// helper. A str holding lone surrogates has no UTF-8 form; it is encoded with
// "surrogatepass" and results are decoded the same way, so such text passes
// through a rewrite untouched, as it does through the module's own tooling.
#pragma once

#include <Python.h>

#include <string>
#include <string_view>

namespace quilm::grid {

// The UTF-8 bytes of a str. `holder` keeps an encoded copy alive when one was
// needed. Returns false with a Python error set on failure.
bool utf8_view(PyObject* text, std::string_view& out, PyObject*& holder);

// A new str from UTF-8 (surrogates passed through); NULL with an error set.
PyObject* str_from_utf8(std::string_view text);

}  // namespace quilm::grid
