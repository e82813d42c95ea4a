// Engine values as Python objects, by the typed rule shared by the typed
// readers and every value handed to Python code: integral numbers below 2^53
// as int, other numbers as float, text as str, booleans as bool, empty as
// None, errors as their display text, custom values as
// {"type_tag": str, "data": str}.
#pragma once

#include "core/values/value.h"
#include "python/frame/owned.h"

namespace quilm::py {

// The number rule alone: int when finite, integral and |x| < 2^53 (so -0.0
// becomes 0), float otherwise.
PyOwned number_to_python(double x);

PyOwned custom_to_python(const quilm::CustomValue& custom);

PyOwned value_to_python(const quilm::Value& value);

}  // namespace quilm::py
