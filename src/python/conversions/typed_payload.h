// The payload dicts of set_cells_typed turned into typed cell inputs:
// {"kind": "raw"|"empty"|"string"|"number"|"boolean"|"custom", ...}.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "core/sheet/engine.h"
#include "python/frame/owned.h"

namespace quilm::py {

// The typed input of one payload, or the payload message (without the
// "cell ...: ValueError: " wrapping). A Python error raised while reading the
// dict propagates as PythonErrorSet.
std::variant<quilm::TypedInput, std::string> typed_input_from_payload(PyObject* payload);

}  // namespace quilm::py
