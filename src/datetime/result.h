// The outcome of a date-time operation: a value, or the message that says why
// the operation failed. Failures are ordinary answers here (the hooks and
// functions hand them on as error texts), so no exceptions are used.
#pragma once

#include <string>

#include "base/expected.h"

namespace quilm::datetime {

struct Failure {
  std::string message;
};

template <class T>
using Result = Expected<T, Failure>;

// "out of range: parameter 'month' is not in the required range of 1..=12"
Failure out_of_range(const char* parameter, long long lo, long long hi);

}  // namespace quilm::datetime
