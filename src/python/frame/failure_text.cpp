// Formatting of a pending Python exception as failure text; see failure_text.h.
#include "python/frame/failure_text.h"

#include "python/frame/interrupt.h"
#include "python/frame/owned.h"

namespace quilm::py {
namespace {

// UTF-8 of a str; unencodable code points (lone surrogates) become "?".
std::string utf8_lossy(PyObject* text) {
  PyOwned bytes = PyOwned::steal(PyUnicode_AsEncodedString(text, "utf-8", "replace"));
  // If encoding fails anyway, its error is cleared so building failure text never leaves an
  // exception pending.
  if (!bytes) {
    PyErr_Clear();
    return "?";
  }
  return std::string(PyBytes_AS_STRING(bytes.get()), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes.get())));
}

}  // namespace

std::string take_failure_text() {
  // Stealing the raised exception clears the indicator.
  PyOwned exception = PyOwned::steal(PyErr_GetRaisedException());
  if (!exception) return interrupted() ? interrupt_text() : "SystemError: no exception was raised";
  std::string text = failure_text_of(exception.get());
  // keep_if_interrupt takes its own reference, so this PyOwned may release ours; the text is
  // stored so skipped calls report the same text.
  keep_if_interrupt(exception.get(), text);
  return text;
}

std::string failure_text_of(PyObject* exception) {
  std::string out;
  // For example, ValueError("bad") gives "ValueError: bad"; if the qualified name cannot be read,
  // the type's tp_name is used instead.
  PyOwned qualname = PyOwned::steal(PyType_GetQualName(Py_TYPE(exception)));
  if (qualname) {
    out = utf8_lossy(qualname.get());
  } else {
    PyErr_Clear();
    out = Py_TYPE(exception)->tp_name;
  }
  // str() may run user code and raise; that error is cleared so the caller still gets text and
  // nothing stays pending.
  PyOwned message = PyOwned::steal(PyObject_Str(exception));
  if (!message) {
    PyErr_Clear();
    return out + ": <exception str() failed>";
  }
  return out + ": " + utf8_lossy(message.get());
}

void drop_pending_error() {
  PyOwned exception = PyOwned::steal(PyErr_GetRaisedException());
  // A non-interrupt is simply released when `exception` goes out of scope; the text is built only
  // for an interrupt.
  if (is_interrupt(exception.get())) keep_if_interrupt(exception.get(), failure_text_of(exception.get()));
}

}  // namespace quilm::py
