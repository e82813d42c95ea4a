// Python objects as engine values: the value vocabulary of results returned
// by Python functions and hooks. Tests in order, first success decides:
// None -> empty; bool (or a NumPy bool) -> boolean; anything float() accepts
// -> number; str -> text; a dict whose "type_tag" and "data" items are both
// str -> custom value; anything else -> text of str(obj).
#pragma once

#include <string>
#include <variant>

#include "core/values/value.h"
#include "python/frame/owned.h"

namespace quilm::py {

// A conversion that failed: the failure text of the Python exception raised
// by a dict lookup or by str() (frame/failure_text.h).
struct PythonFailure {
  std::string text;
};

// Never leaves a Python exception pending.
std::variant<quilm::Value, PythonFailure> value_from_python(PyObject* obj);

// UTF-8 of a str; lone surrogates, which have no UTF-8 form, become "?" so
// the rest of the text still reaches the engine. Never leaves an error set.
std::string lossy_utf8(PyObject* str);

}  // namespace quilm::py
