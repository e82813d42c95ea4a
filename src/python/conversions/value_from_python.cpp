// Python object -> engine value; see value_from_python.h.
#include "python/conversions/value_from_python.h"

#include <cstring>
#include <optional>

#include "python/frame/failure_text.h"
#include "python/frame/interrupt.h"

namespace quilm::py {
namespace {

// NumPy's boolean scalar, recognised by type name so NumPy need not be loaded.
bool is_numpy_bool(PyObject* obj) {
  const char* name = Py_TYPE(obj)->tp_name;
  return std::strcmp(name, "numpy.bool") == 0 || std::strcmp(name, "numpy.bool_") == 0;
}

// The float conversion of `obj`, or nothing when the interpreter refuses it
// (its error is discarded: refusal only means "not a number").
std::optional<double> as_float(PyObject* obj) {
  if (PyFloat_CheckExact(obj)) return PyFloat_AS_DOUBLE(obj);
  if (PyUnicode_CheckExact(obj)) return std::nullopt;  // str has neither __float__ nor __index__
  double d = PyFloat_AsDouble(obj);
  if (d == -1.0 && PyErr_Occurred()) {
    drop_pending_error();
    return std::nullopt;
  }
  return d;
}


// The str item `key` of a dict: set when present and a str, empty when absent
// or not a str, failure when the lookup raised or the text cannot be encoded.
enum class Lookup { Found, Missing, Failed };
Lookup text_item(PyObject* dict, const char* key, std::string& out) {
  PyObject* item = nullptr;
  int found = PyDict_GetItemStringRef(dict, key, &item);
  if (found < 0) return Lookup::Failed;
  PyOwned held = PyOwned::steal(item);
  if (found == 0 || !PyUnicode_Check(item)) return Lookup::Missing;
  std::optional<std::string> text = utf8_of(item);
  if (!text) return Lookup::Failed;
  out = std::move(*text);
  return Lookup::Found;
}

// The engine's text of a str, or the failure of encoding it.
std::variant<quilm::Value, PythonFailure> text_value(PyObject* str) {
  std::optional<std::string> text = utf8_of(str);
  if (!text) return PythonFailure{take_failure_text()};
  return quilm::Value::string(std::move(*text));
}

}  // namespace

std::variant<quilm::Value, PythonFailure> value_from_python(PyObject* obj) {
  if (obj == Py_None) return quilm::Value::empty();
  if (PyBool_Check(obj)) return quilm::Value::boolean(obj == Py_True);
  if (is_numpy_bool(obj)) {
    int truth = PyObject_IsTrue(obj);
    if (truth < 0) return PythonFailure{take_failure_text()};
    return quilm::Value::boolean(truth == 1);
  }
  if (auto number = as_float(obj)) return quilm::Value::number(*number);
  if (interrupted()) return PythonFailure{interrupt_text()};  // float() was interrupted: no str() call
  if (PyUnicode_Check(obj)) return text_value(obj);
  if (PyDict_Check(obj)) {
    std::string tag, data;
    Lookup tag_found = text_item(obj, "type_tag", tag);
    if (tag_found == Lookup::Failed) return PythonFailure{take_failure_text()};
    if (tag_found == Lookup::Found) {
      Lookup data_found = text_item(obj, "data", data);
      if (data_found == Lookup::Failed) return PythonFailure{take_failure_text()};
      if (data_found == Lookup::Found) return quilm::Value::custom(std::move(tag), std::move(data));
    }
  }
  PyOwned text = PyOwned::steal(PyObject_Str(obj));
  if (!text) return PythonFailure{take_failure_text()};
  return text_value(text.get());
}

std::optional<std::string> utf8_of(PyObject* str) {
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(str, &size);
  if (!utf8) return std::nullopt;
  return std::string(utf8, static_cast<std::size_t>(size));
}

}  // namespace quilm::py
