// Interrupts raised by Python code that the engine calls. KeyboardInterrupt,
// SystemExit and every other exception that derives from BaseException but
// not from Exception ask the program to stop; they are not a failure of a
// cell. The first one raised inside a hook or custom function during an
// entry point's call is kept; from then on no Python code is called for the
// rest of that call (call_python refuses, so hooks give their fallbacks and
// functions and operators an error with the interrupt's text); the operation
// still runs to its end, so the sheet is left consistent; and the entry point
// raises the kept exception instead of returning.
//
// Entry points nest (a hook may use another sheet), so each call opens its
// own scope and the innermost one of the calling thread keeps what is raised
// inside it. The open scopes form one list for the process, guarded by the
// interpreter lock, each marked with its thread's state: no thread-local
// variable, whose lazy allocation by the loader could abort the process when
// memory runs out.
#pragma once

#include <string>

#include "python/frame/owned.h"

namespace quilm::py {

class InterruptScope {
 public:
  InterruptScope() noexcept;
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

  // Makes the kept interrupt the pending exception (replacing any other)
  // and returns true; false when nothing was kept.
  bool raise_kept() noexcept;

 private:
  friend bool keep_if_interrupt(PyObject*, const std::string&);
  friend bool interrupted();
  friend std::string interrupt_text();
  friend InterruptScope* innermost_scope();
  PyThreadState* thread_;
  InterruptScope* older_;  // the scope opened before this one, on any thread
  InterruptScope* newer_ = nullptr;
  PyObject* kept_ = nullptr;
  std::string text_;
};

// True for an exception instance that derives from BaseException but not
// from Exception.
bool is_interrupt(PyObject* exception);

// Keeps `exception` (with its failure text) in the innermost scope when it is
// an interrupt, no other is kept yet and a scope is open; true if it is held
// there now. The caller keeps its own reference.
bool keep_if_interrupt(PyObject* exception, const std::string& text);

// True once the innermost scope holds an interrupt: call no more Python code.
bool interrupted();

// The failure text of the kept interrupt ("KeyboardInterrupt: "), for the
// calls that were skipped because of it.
std::string interrupt_text();

}  // namespace quilm::py
