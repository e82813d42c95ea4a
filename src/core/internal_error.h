// The engine's one C++ exception type: a broken internal invariant. Every
// Python entry point turns it (and any other C++ exception) into the module's
// BaseException-derived error (python/exception_translation.h); ordinary
// failures are values, never exceptions.
#pragma once

#include <stdexcept>

namespace quilm {

class InternalError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace quilm
