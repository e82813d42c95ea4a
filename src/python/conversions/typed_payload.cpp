// Payload conversion for set_cells_typed. Messages are exact; the caller
// wraps them as "cell {cell_id}: ValueError: {message}".
#include "python/conversions/typed_payload.h"

#include "python/frame/converters.h"
#include "python/frame/failure_text.h"
#include "python/frame/interrupt.h"

namespace quilm::py {

namespace {

// Borrowed-or-owned item lookup that lets errors other than a missing key
// propagate.
PyOwned item(PyObject* dict, const char* key) {
  // PyDict_GetItemStringRef returns 1 with a new reference, 0 when the key is absent and -1 on
  // error. A lookup error propagates as PythonErrorSet instead of looking like a missing key, so
  // an absent key is the only way to get an empty PyOwned.
  PyObject* value = nullptr;
  int found = check_status(PyDict_GetItemStringRef(dict, key, &value));
  return found ? PyOwned::steal(value) : PyOwned();
}

// Index 0 holds the text and index 1 the message. Both alternatives are std::string, so each is
// built with in_place_index rather than by type. Example: kind "custom" without "data" gives
// "custom: missing key `data`".
std::variant<std::string, std::string> required_text(PyObject* dict, std::string_view kind, const char* key) {
  PyOwned v = item(dict, key);
  if (!v) return std::variant<std::string, std::string>(std::in_place_index<1>, std::string(kind) + ": missing key `" + key + "`");
  if (!PyUnicode_Check(v.get()))
    return std::variant<std::string, std::string>(std::in_place_index<1>, std::string(kind) + ": `" + key + "` must be str");
  return std::variant<std::string, std::string>(std::in_place_index<0>, std::string(as_text(v.get())));
}

}  // namespace

std::variant<quilm::TypedInput, std::string> typed_input_from_payload(PyObject* payload) {
  using Result = std::variant<quilm::TypedInput, std::string>;
  auto fail = [](std::string msg) { return Result(std::in_place_index<1>, std::move(msg)); };
  auto ok = [](quilm::TypedInput in) { return Result(std::in_place_index<0>, std::move(in)); };
  if (!PyDict_Check(payload)) return fail("payload must be a dict");
  PyOwned kind_obj = item(payload, "kind");
  if (!kind_obj) return fail("missing key `kind`");
  if (!PyUnicode_Check(kind_obj.get())) return fail("`kind` must be str");
  std::string kind(as_text(kind_obj.get()));
  // Both kinds need a str "value". raw keeps the text as the input's string alternative, while
  // string makes it a text value.
  if (kind == "raw" || kind == "string") {
    auto text = required_text(payload, kind, "value");
    if (text.index() == 1) return fail(std::get<1>(text));
    if (kind == "raw") return ok(quilm::TypedInput(std::in_place_index<0>, std::move(std::get<0>(text))));
    return ok(quilm::Value::string(std::move(std::get<0>(text))));
  }
  // empty reads no further keys and gives the string alternative holding an empty string.
  if (kind == "empty") return ok(quilm::TypedInput(std::in_place_index<0>, std::string()));
  if (kind == "number") {
    PyOwned v = item(payload, "value");
    if (!v) return fail("number: missing key `value`");
    // PyFloat_AsDouble accepts a float or anything with __float__ or __index__, such as an int.
    // Because -1.0 is a legal result, only a pending error marks failure. Example: a "value" of
    // "3" (a str) fails with "number: `value` must be numeric".
    double d = PyFloat_AsDouble(v.get());
    if (d == -1.0 && PyErr_Occurred()) {
      drop_pending_error();  // an interrupt of float() is raised by the entry point
      return fail("number: `value` must be numeric");
    }
    return ok(quilm::Value::number(d));
  }
  if (kind == "boolean") {
    PyOwned v = item(payload, "value");
    if (!v) return fail("boolean: missing key `value`");
    // Only a real bool passes; 1, 0 or a NumPy bool is refused.
    if (!PyBool_Check(v.get())) return fail("boolean: `value` must be bool");
    return ok(quilm::Value::boolean(v.get() == Py_True));
  }
  if (kind == "custom") {
    auto tag = required_text(payload, kind, "type_tag");
    if (tag.index() == 1) return fail(std::get<1>(tag));
    auto data = required_text(payload, kind, "data");
    if (data.index() == 1) return fail(std::get<1>(data));
    // Both items must be str; the tag is not checked against any registered type here.
    return ok(quilm::Value::custom(std::move(std::get<0>(tag)), std::move(std::get<0>(data))));
  }
  // Example: kind "date" gives "unknown kind `date`".
  return fail("unknown kind `" + kind + "`");
}

}  // namespace quilm::py
