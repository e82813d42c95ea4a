// The two primitive helpers every converter leans on: raising with a UTF-8
// message and building a str from engine text.
#include "python/frame/owned.h"

namespace quilm::py {

void raise(PyObject* type, std::string_view message) {
  PyOwned text = text_to_python(message);
  PyErr_SetObject(type, text.get());
  throw PythonErrorSet{};
}

PyOwned text_to_python(std::string_view text) {
  return own(PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace"));
}

}  // namespace quilm::py
