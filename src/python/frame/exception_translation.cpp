// Translation of C++ exceptions at the Python boundary; see exception_translation.h.
#include "python/frame/exception_translation.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "core/internal_error.h"

namespace quilm::py {
namespace {

// Stays null until internal_error_class first succeeds; until then set_internal falls back to
// SystemError.
PyObject* g_internal_error = nullptr;  // owned for the life of the process

// Leaves exactly one exception pending: either `cls` with the decoded text or, if decoding fails,
// the decoding error.
void set_internal(const char* what) noexcept {
  PyObject* cls = g_internal_error ? g_internal_error : PyExc_SystemError;
  // The "replace" handler turns invalid UTF-8 bytes from what() into U+FFFD instead of failing.
  PyObject* text = PyUnicode_DecodeUTF8(what, static_cast<Py_ssize_t>(strlen(what)), "replace");
  if (!text) return;  // the decoding error is pending instead
  PyErr_SetObject(cls, text);
  Py_DECREF(text);
}

}  // namespace

// If creation fails, check throws with the error pending and the global stays null, so a later
// call tries again.
PyOwned internal_error_class() {
  if (!g_internal_error) {
    g_internal_error = check(PyErr_NewExceptionWithDoc(
        "quilm.InternalError",
        "A broken internal invariant of the engine. Derives from BaseException, not Exception:\n"
        "it reports a fault in quilm, never a problem with the caller's data.",
        PyExc_BaseException, nullptr));
  }
  // The global keeps its own reference; borrow adds one for the caller to release.
  return PyOwned::borrow(g_internal_error);
}

void translate_current_exception() noexcept {
  try {
    // Rethrowing the exception being handled lets the catch clauses choose by type; std::bad_alloc
    // derives from std::exception, so it must be caught first to become MemoryError.
    throw;
  } catch (const PythonErrorSet&) {
    // Returning NULL with nothing set would break the entry point's contract, so the missing error
    // is reported as internal.
    if (!PyErr_Occurred()) set_internal("a Python error was signalled but none is set");
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const quilm::InternalError& e) {
    set_internal(e.what());
  } catch (const std::exception& e) {
    set_internal(e.what());
  } catch (...) {
    set_internal("unknown C++ exception");
  }
}

}  // namespace quilm::py
