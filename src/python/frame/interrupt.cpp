// The per-call scopes that keep interrupts; see interrupt.h.
#include "python/frame/interrupt.h"

namespace quilm::py {
namespace {

// The most recently opened scope still open, of any thread.
InterruptScope* newest = nullptr;

}  // namespace

// A thread's scopes nest, so its innermost one is the newest of its own.
InterruptScope* innermost_scope() {
  PyThreadState* thread = PyThreadState_Get();
  for (InterruptScope* s = newest; s; s = s->older_)
    if (s->thread_ == thread) return s;
  return nullptr;
}

InterruptScope::InterruptScope() noexcept : thread_(PyThreadState_Get()), older_(newest) {
  if (older_) older_->newer_ = this;
  newest = this;
}

InterruptScope::~InterruptScope() {
  if (newer_) newer_->older_ = older_;
  else newest = older_;
  if (older_) older_->newer_ = newer_;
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
  if (!is_interrupt(exception)) return false;
  InterruptScope* innermost = innermost_scope();
  if (!innermost) return false;
  if (!innermost->kept_) {
    innermost->kept_ = Py_NewRef(exception);
    innermost->text_ = text;
  }
  return true;
}

bool interrupted() {
  InterruptScope* innermost = innermost_scope();
  return innermost && innermost->kept_;
}

std::string interrupt_text() {
  InterruptScope* innermost = innermost_scope();
  return innermost && innermost->kept_ ? innermost->text_ : std::string();
}

}  // namespace quilm::py
