// The text that stands for a Python exception once it crosses into the
// engine (a failing custom function or hook, a value that cannot be
// converted): the exception type's qualified name, ": " and str() of the
// exception, or ": <exception str() failed>" when str() itself raises.
#pragma once

#include <string>

namespace quilm::py {

// Takes the pending Python exception (clearing it) and returns its text.
std::string take_failure_text();

}  // namespace quilm::py
