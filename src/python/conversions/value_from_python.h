// Python objects as engine values: the value vocabulary of results returned
// by Python functions and hooks. Tests in order, first success decides:
// None -> empty; bool (or a NumPy bool) -> boolean; anything float() accepts
// -> number; str -> text; a dict whose "type_tag" and "data" items are both
// str -> custom value; anything else -> text of str(obj). A text that holds a
// lone surrogate cannot be converted: like an exception, it is a failure.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "core/values/value.h"
#include "python/frame/owned.h"

namespace quilm::py {

// A conversion that failed: the failure text of the Python exception raised
// by a dict lookup, by str() or by encoding a text (frame/failure_text.h).
struct PythonFailure {
  std::string text;
};

// Never leaves a Python exception pending.
std::variant<quilm::Value, PythonFailure> value_from_python(PyObject* obj);

// UTF-8 of a str, or nothing with UnicodeEncodeError pending when it holds a
// lone surrogate, which has no UTF-8 form: such a text never reaches the
// engine, as a str argument with one is refused.
std::optional<std::string> utf8_of(PyObject* str);

}  // namespace quilm::py
