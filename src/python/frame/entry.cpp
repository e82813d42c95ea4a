// The non-template half of the entry-point frame; see entry.h.
#include "python/frame/entry.h"

#include <string>

namespace quilm::py {

void prefix_type_error(std::string_view param_name) {
  PyObject* raised = PyErr_GetRaisedException();
  if (!raised) return;
  // Only a plain TypeError is reworded; subclasses raised by user code pass as they are.
  if (!Py_IS_TYPE(raised, reinterpret_cast<PyTypeObject*>(PyExc_TypeError))) {
    PyErr_SetRaisedException(raised);
    return;
  }
  std::string name(param_name);
  PyObject* message = PyUnicode_FromFormat("argument '%s': %S", name.c_str(), raised);
  PyObject* wrapped = message ? PyObject_CallOneArg(PyExc_TypeError, message) : nullptr;
  Py_XDECREF(message);
  if (!wrapped) {
    Py_DECREF(raised);  // the error of the rewording is pending instead
    return;
  }
  PyException_SetCause(wrapped, raised);
  PyErr_SetRaisedException(wrapped);
}

}  // namespace quilm::py
