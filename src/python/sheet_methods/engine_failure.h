// Engine operation errors raised to Python: ValueError with the display text.
#pragma once

#include <optional>

#include "core/sheet/engine_error.h"
#include "python/frame/owned.h"

namespace quilm::py {

inline PyOwned none_or_raise(const std::optional<quilm::EngineError>& err) {
  if (err) raise(PyExc_ValueError, err->display());
  return PyOwned::none();
}

}  // namespace quilm::py
