// The text that stands for a Python exception once it crosses into the
// engine (a failing custom function or hook, a value that cannot be
// converted): the exception type's qualified name, ": " and str() of the
// exception, or ": <exception str() failed>" when str() itself raises. A
// pending exception is taken here, as its text or dropped, and an interrupt
// among them is kept for the entry point (interrupt.h).
#pragma once

#include <string>

#include "python/frame/owned.h"

namespace quilm::py {

// Takes the pending Python exception (clearing it) and returns its text. An
// interrupt is kept for the entry point to raise (interrupt.h); with nothing
// pending while an interrupt is kept, the text is the interrupt's.
std::string take_failure_text();

// The text of an exception instance.
std::string failure_text_of(PyObject* exception);

// Drops the pending Python exception, if any, keeping it when it is an
// interrupt. Hooks whose failures fall back call this instead of PyErr_Clear.
void drop_pending_error();

}  // namespace quilm::py
