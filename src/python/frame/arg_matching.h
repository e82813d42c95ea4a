// Matching of a vectorcall's positional and keyword arguments to named
// parameters. Written by hand rather than with CPython's private argument
// clinic helpers, which are not part of the stable interface and word their
// errors differently. Messages follow CPython's own wording.
#pragma once

#include <span>
#include <string_view>

#include "python/frame/owned.h"
#include "python/frame/signature.h"

namespace quilm::py {

// How an entry point is named in argument errors: "evaluate()" for a module
// function, "Sheet.get()" for a method.
struct CallableName {
  std::string_view owner;  // "Sheet" for methods, empty for module functions
  std::string_view name;
};

// Fills slots[i] with the borrowed argument for params[i], or NULL when an
// optional parameter was omitted. Raises TypeError (and throws) on surplus
// positional arguments, unknown or repeated keywords and missing required
// arguments.
void match_arguments(CallableName callable, std::span<const ParamSpec> params, PyObject* const* args,
                     Py_ssize_t nargs, PyObject* kwnames, PyObject** slots);

// The same check for a call that takes no arguments, given as a tuple and dict
// (how CPython hands them to __new__).
void refuse_arguments(CallableName callable, PyObject* args, PyObject* kwargs);

}  // namespace quilm::py
