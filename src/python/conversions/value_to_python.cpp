// Engine value -> Python object; see value_to_python.h. Cannot fail except
// for lack of memory.
#include "python/conversions/value_to_python.h"

#include <cmath>

namespace quilm::py {

PyOwned number_to_python(double x) {
  // Below 2^53 every integral double converts exactly to long long. NaN and the infinities fail
  // isfinite and stay float.
  constexpr double kTwoPow53 = 9007199254740992.0;
  // Example: 3.0 becomes int 3, -0.0 becomes 0, and both 2.5 and 1e16 stay float.
  if (std::isfinite(x) && std::fabs(x) < kTwoPow53 && x == std::trunc(x)) {
    return own(PyLong_FromLongLong(static_cast<long long>(x)));
  }
  return own(PyFloat_FromDouble(x));
}

PyOwned custom_to_python(const quilm::CustomValue& custom) {
  PyOwned dict = own(PyDict_New());
  PyOwned tag = text_to_python(custom.type_tag);
  PyOwned data = text_to_python(custom.data);
  // These keys form the dict shape that value_from_python reads back as a custom value.
  check_status(PyDict_SetItemString(dict.get(), "type_tag", tag.get()));
  check_status(PyDict_SetItemString(dict.get(), "data", data.get()));
  return dict;
}

PyOwned value_to_python(const quilm::Value& value) {
  switch (value.kind()) {
    case quilm::ValueKind::Number:
      return number_to_python(value.as_number());
    case quilm::ValueKind::String:
      return text_to_python(value.as_string());
    case quilm::ValueKind::Boolean:
      return PyOwned::borrow(value.as_boolean() ? Py_True : Py_False);
    case quilm::ValueKind::Empty:
      return PyOwned::none();
    case quilm::ValueKind::Error:
      // An error becomes plain text, so Python code cannot tell it apart from a string value with
      // the same text.
      return text_to_python(quilm::error_display(value.as_error()));
    case quilm::ValueKind::Custom:
      return custom_to_python(value.as_custom());
  }
  // Reached only for a kind the switch does not list, which gives None.
  return PyOwned::none();
}

}  // namespace quilm::py
