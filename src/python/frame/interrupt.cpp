// The per-call scopes that keep interrupts; see interrupt.h.
#include "python/frame/interrupt.h"

namespace quilm::py {
namespace {

thread_local InterruptScope* innermost = nullptr;

}  // namespace

InterruptScope::InterruptScope() noexcept : outer_(innermost) { innermost = this; }

InterruptScope::~InterruptScope() {
  innermost = outer_;
  Py_XDECREF(kept_);
}

bool InterruptScope::raise_kept() noexcept {
  if (!kept_) return false;
  PyErr_SetRaisedException(kept_);  // steals the reference, replacing what was pending
  kept_ = nullptr;
  return true;
}

bool is_interrupt(PyObject* exception) {
  return exception && PyExceptionInstance_Check(exception) &&
         !PyErr_GivenExceptionMatches(exception, PyExc_Exception);
}

bool keep_if_interrupt(PyObject* exception, const std::string& text) {
  if (!innermost || !is_interrupt(exception)) return false;
  if (!innermost->kept_) {
    innermost->kept_ = Py_NewRef(exception);
    innermost->text_ = text;
  }
  return true;
}

bool interrupted() { return innermost && innermost->kept_; }

std::string interrupt_text() { return interrupted() ? innermost->text_ : std::string(); }

}  // namespace quilm::py
