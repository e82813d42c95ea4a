// Owned Python references and the C++ signal that a Python error is pending.
// Every function of the binding layer that can fail sets a Python error and
// throws PythonErrorSet; the entry-point wrapper turns that back into a NULL
// return. Unwinding through RAII is what guarantees that references, access
// guards and temporary buffers are released on every path.
#pragma once

#include <Python.h>

#include <string_view>
#include <utility>

namespace quilm::py {

// Thrown after a Python exception has been set; carries nothing itself.
struct PythonErrorSet {};

// A strong reference that is released when it goes out of scope.
class PyOwned {
 public:
  PyOwned() = default;
  // Takes ownership of a new reference (which may be NULL).
  static PyOwned steal(PyObject* o) { return PyOwned(o); }
  // Adds a reference to a borrowed one.
  static PyOwned borrow(PyObject* o) { return PyOwned(Py_XNewRef(o)); }
  static PyOwned none() { return PyOwned(Py_NewRef(Py_None)); }

  PyOwned(const PyOwned& other) : p_(Py_XNewRef(other.p_)) {}
  PyOwned(PyOwned&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  PyOwned& operator=(PyOwned other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~PyOwned() { Py_XDECREF(p_); }

  PyObject* get() const { return p_; }
  PyObject* release() { return std::exchange(p_, nullptr); }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  explicit PyOwned(PyObject* o) : p_(o) {}
  PyObject* p_ = nullptr;
};

// Throws PythonErrorSet when the C API reported a failure by returning NULL.
inline PyObject* check(PyObject* o) {
  if (!o) throw PythonErrorSet{};
  return o;
}
// Owns a new reference returned by the C API, throwing on NULL.
inline PyOwned own(PyObject* o) { return PyOwned::steal(check(o)); }
// Throws PythonErrorSet when the C API reported a failure by returning -1.
inline int check_status(int status) {
  if (status < 0) throw PythonErrorSet{};
  return status;
}

// Sets `type` with the UTF-8 message and throws.
[[noreturn]] void raise(PyObject* type, std::string_view message);

// A Python str holding UTF-8 text; undecodable bytes become U+FFFD, so text
// that came out of the engine always reaches Python.
PyOwned text_to_python(std::string_view text);

}  // namespace quilm::py
