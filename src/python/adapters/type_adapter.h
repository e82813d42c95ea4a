// Python handler objects as custom cell types, and the two mechanics every
// adapter of Python code to the engine shares: references that the engine
// holds and may drop from any thread, and the scope of one call into Python.
//
// A handler is read once, at registration: its `type_tag` is validated and
// copied, and each of the seven optional hooks is captured as the attribute's
// value at that moment (later changes to the handler have no effect; the
// handler itself is not kept). Every hook answers by the engine's rules
// whatever the Python code does: exceptions of any class are either cleared
// (the operation falls back to its default) or become failure text, and no
// exception is left pending once the hook returns.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/extension/custom.h"
#include "python/frame/owned.h"

namespace quilm::py {

// A strong reference owned by an engine-side object. The engine may destroy
// such objects on a thread that does not hold the interpreter lock, so the
// release takes the lock first. Once the interpreter is gone (or is being
// finalised by another thread) the reference is deliberately leaked: there is
// nothing left to release it into, and waiting for the lock would never end.
class EngineOwned {
 public:
  EngineOwned() = default;
  // Takes a new reference to `o` (NULL allowed); the caller holds the lock.
  explicit EngineOwned(PyObject* o) : p_(Py_XNewRef(o)) {}
  ~EngineOwned() { release(p_); }
  EngineOwned(EngineOwned&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  EngineOwned& operator=(EngineOwned&& other) noexcept {
    release(std::exchange(p_, std::exchange(other.p_, nullptr)));
    return *this;
  }

  PyObject* get() const { return p_; }

 private:
  static void release(PyObject* o) noexcept;
  PyObject* p_ = nullptr;
};

// The scope of one call from the engine into Python: holds the interpreter
// lock, sets aside an exception that might already be pending, and on exit
// drops anything the call left pending and restores what was set aside, so
// the engine's caller never sees a hook's exception.
class PythonCallScope {
 public:
  PythonCallScope();
  ~PythonCallScope();
  PythonCallScope(const PythonCallScope&) = delete;
  PythonCallScope& operator=(const PythonCallScope&) = delete;

 private:
  PyGILState_STATE lock_;
  PyObject* set_aside_;
};

// Calls `callable` with positional arguments inside a recursion guard (a
// handler that re-enters the module through other sheets cannot exhaust the
// C stack). NULL with the exception pending when the call fails.
PyOwned call_python(PyObject* callable, std::initializer_list<PyObject*> args);

class PythonTypeAdapter final : public quilm::CustomType {
 public:
  // The optional hooks, in the order they are read from the handler.
  enum Hook { ParseLiteral, ParseWith, Display, EditRepr, BinaryOp, Compare, AsNumber, kHookCount };

  // Validates the handler's `type_tag` and captures its hooks. Raises
  // ValueError (PythonErrorSet) when the tag is unreadable, not a str or empty.
  static std::shared_ptr<const PythonTypeAdapter> capture(PyObject* handler);

  std::string type_tag() const override { return tag_; }
  std::optional<quilm::CustomValue> parse_literal(std::string_view raw) const override;
  std::optional<quilm::CustomValue> parse_with(std::string_view raw, std::string_view options) const override;
  std::string display(const quilm::CustomValue& v) const override;
  std::string edit_repr(const quilm::CustomValue& v) const override;
  quilm::BinaryOpAnswer binary_op(quilm::BinaryOp op, const quilm::Value& left,
                                  const quilm::Value& right) const override;
  quilm::CompareAnswer compare(quilm::CompareOp op, const quilm::Value& left,
                               const quilm::Value& right) const override;
  std::optional<double> as_number(const quilm::CustomValue& v) const override;
  // Python code may keep state or read the clock.
  bool pure() const override { return false; }

  explicit PythonTypeAdapter(std::string tag) : tag_(std::move(tag)) {}

 private:
  std::optional<quilm::CustomValue> claimed(PyOwned answer) const;
  std::string text_or_data(Hook hook, const quilm::CustomValue& v) const;
  // Asks binary_op or compare about (operator text, left, right): not
  // handled for None or operands that cannot be handed over, the failure
  // text for an exception, else what `read` makes of the answer.
  template <class Answer, class Read>
  Answer ask_operator(Hook hook, std::string_view op, const quilm::Value& left, const quilm::Value& right,
                      Read read) const;

  std::string tag_;
  std::array<EngineOwned, kHookCount> hooks_;
};

}  // namespace quilm::py
