// The module's exception for broken internal invariants, and the one place
// that translates C++ exceptions into Python ones. The class derives from
// BaseException so that a host's `except Exception` does not swallow a fault
// of the engine as if it were an ordinary failure.
#pragma once

#include "python/frame/owned.h"

namespace quilm::py {

// Creates the exception class (once per process) and returns a new reference.
PyOwned internal_error_class();

// Must be called inside a catch block: sets the Python exception matching
// the C++ exception being handled. PythonErrorSet leaves the pending error;
// std::bad_alloc becomes MemoryError; quilm::InternalError and every other
// C++ exception become the internal error class with the exception's text.
void translate_current_exception() noexcept;

}  // namespace quilm::py
