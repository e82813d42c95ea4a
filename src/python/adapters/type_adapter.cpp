// Python handlers as custom types; see type_adapter.h. Each hook
// reads its answer strictly: only the kinds the handler protocol names are
// taken, anything else (or an exception) gives the operation's fallback, and
// only binary_op and compare turn a failure into error text for the cell.
#include "python/adapters/type_adapter.h"

#include <cstring>

#include "python/conversions/value_from_python.h"
#include "python/conversions/value_to_python.h"
#include "python/frame/converters.h"
#include "python/frame/failure_text.h"
#include "python/frame/interrupt.h"

namespace quilm::py {
namespace {

// Attribute names of the optional hooks, in PythonTypeAdapter::Hook order.
constexpr const char* kHookNames[PythonTypeAdapter::kHookCount] = {
    "parse_literal", "parse_with", "display", "edit_repr", "binary_op", "compare", "as_number"};


// Runs `make`, which builds arguments and calls Python; a Python error it
// signals leaves an empty PyOwned with the exception pending.
template <class F>
PyOwned pending_on_error(F&& make) {
  try {
    return make();
  } catch (const PythonErrorSet&) {
    return PyOwned();
  }
}

// NumPy's boolean scalar counts as a bool, as it does for returned values;
// recognised by type name so NumPy need not be loaded.
bool is_bool_answer(PyObject* o) {
  if (PyBool_Check(o)) return true;
  const char* name = Py_TYPE(o)->tp_name;
  return std::strcmp(name, "numpy.bool") == 0 || std::strcmp(name, "numpy.bool_") == 0;
}

}  // namespace

void EngineOwned::release(PyObject* o) noexcept {
  if (!o || !Py_IsInitialized()) return;
  if (!PyGILState_Check() && Py_IsFinalizing()) return;
  PyGILState_STATE lock = PyGILState_Ensure();
  PyObject* pending = PyErr_GetRaisedException();  // finalisers run here must not disturb it
  Py_DECREF(o);
  PyErr_SetRaisedException(pending);
  PyGILState_Release(lock);
}

PythonCallScope::PythonCallScope() : lock_(PyGILState_Ensure()), set_aside_(PyErr_GetRaisedException()) {}

PythonCallScope::~PythonCallScope() {
  drop_pending_error();
  PyErr_SetRaisedException(set_aside_);
  PyGILState_Release(lock_);
}

PyOwned call_python(PyObject* callable, std::initializer_list<PyObject*> args) {
  if (interrupted()) return PyOwned();  // the program is being stopped: no more Python code
  PyOwned held = PyOwned::borrow(callable);  // the callable outlives its own call whatever it does
  if (Py_EnterRecursiveCall(" while calling a quilm handler")) return PyOwned();
  PyObject* result = PyObject_Vectorcall(held.get(), args.begin(), args.size(), nullptr);
  Py_LeaveRecursiveCall();
  return PyOwned::steal(result);
}

std::shared_ptr<const PythonTypeAdapter> PythonTypeAdapter::capture(PyObject* handler) {
  PyOwned tag = PyOwned::steal(PyObject_GetAttrString(handler, "type_tag"));
  if (!tag) {
    drop_pending_error();  // whatever the read raised, the handler simply has no usable tag
    raise(PyExc_ValueError, "handler: missing `type_tag`");
  }
  if (!PyUnicode_Check(tag.get())) raise(PyExc_ValueError, "handler: `type_tag` must be str");
  if (PyUnicode_GET_LENGTH(tag.get()) == 0) raise(PyExc_ValueError, "handler: `type_tag` must be non-empty");
  auto adapter = std::make_shared<PythonTypeAdapter>(std::string(as_text(tag.get())));
  for (int hook = 0; hook < kHookCount; ++hook) {
    PyOwned value = PyOwned::steal(PyObject_GetAttrString(handler, kHookNames[hook]));
    if (!value) {
      drop_pending_error();  // an unreadable hook is an absent one
      continue;
    }
    adapter->hooks_[hook] = EngineOwned(value.get());
  }
  return adapter;
}

std::optional<quilm::CustomValue> PythonTypeAdapter::claimed(PyOwned answer) const {
  if (!answer) {
    drop_pending_error();
    return std::nullopt;
  }
  if (!PyDict_Check(answer.get())) return std::nullopt;
  PyObject* data = nullptr;
  int found = PyDict_GetItemStringRef(answer.get(), "data", &data);
  PyOwned held = PyOwned::steal(data);
  if (found < 0) drop_pending_error();
  if (found <= 0 || !PyUnicode_Check(data)) return std::nullopt;
  std::optional<std::string> text = utf8_of(data);
  if (!text) {
    drop_pending_error();  // data that cannot be encoded is not claimed
    return std::nullopt;
  }
  return quilm::CustomValue{tag_, std::move(*text)};
}

std::optional<quilm::CustomValue> PythonTypeAdapter::parse_literal(std::string_view raw) const {
  PyObject* hook = hooks_[ParseLiteral].get();
  if (!hook) return std::nullopt;
  PythonCallScope scope;
  return claimed(pending_on_error([&] {
    PyOwned text = text_to_python(raw);
    return call_python(hook, {text.get()});
  }));
}

std::optional<quilm::CustomValue> PythonTypeAdapter::parse_with(std::string_view raw,
                                                                 std::string_view options) const {
  PyObject* hook = hooks_[ParseWith].get();
  if (!hook) return parse_literal(raw);
  PythonCallScope scope;
  return claimed(pending_on_error([&] {
    PyOwned text = text_to_python(raw);
    PyOwned opts = text_to_python(options);
    return call_python(hook, {text.get(), opts.get()});
  }));
}

std::string PythonTypeAdapter::text_or_data(Hook which, const quilm::CustomValue& v) const {
  PyObject* hook = hooks_[which].get();
  if (!hook) return v.data;
  PythonCallScope scope;
  PyOwned answer = pending_on_error([&] {
    PyOwned value = custom_to_python(v);
    return call_python(hook, {value.get()});
  });
  if (!answer) {
    drop_pending_error();
    return v.data;
  }
  if (!PyUnicode_Check(answer.get())) return v.data;
  std::optional<std::string> text = utf8_of(answer.get());
  if (!text) {
    drop_pending_error();  // a text that cannot be encoded gives the fallback
    return v.data;
  }
  return std::move(*text);
}

std::string PythonTypeAdapter::display(const quilm::CustomValue& v) const { return text_or_data(Display, v); }

std::string PythonTypeAdapter::edit_repr(const quilm::CustomValue& v) const { return text_or_data(EditRepr, v); }

template <class Answer, class Read>
Answer PythonTypeAdapter::ask_operator(Hook which, std::string_view op, const quilm::Value& left,
                                       const quilm::Value& right, Read read) const {
  PythonCallScope scope;
  PyOwned op_text, lhs, rhs;
  try {
    op_text = own(PyUnicode_FromStringAndSize(op.data(), static_cast<Py_ssize_t>(op.size())));
    lhs = value_to_python(left);
    rhs = value_to_python(right);
  } catch (const PythonErrorSet&) {
    drop_pending_error();  // operands that cannot be handed over leave the operator unhandled
    return quilm::NotApplicable{};
  }
  PyOwned answer = call_python(hooks_[which].get(), {op_text.get(), lhs.get(), rhs.get()});
  if (!answer) return quilm::HookError{take_failure_text()};
  if (answer.get() == Py_None) return quilm::NotApplicable{};
  return read(answer.get());
}

// Python handlers receive the operator's text ("+", "<=", ...).
quilm::BinaryOpAnswer PythonTypeAdapter::binary_op(quilm::BinaryOp op, const quilm::Value& left,
                                                   const quilm::Value& right) const {
  if (!hooks_[BinaryOp].get()) return quilm::NotApplicable{};
  return ask_operator<quilm::BinaryOpAnswer>(
      BinaryOp, quilm::op_text(op), left, right, [](PyObject* answer) -> quilm::BinaryOpAnswer {
        auto value = value_from_python(answer);
        if (auto* failure = std::get_if<PythonFailure>(&value)) return quilm::HookError{std::move(failure->text)};
        return std::get<quilm::Value>(std::move(value));
      });
}

quilm::CompareAnswer PythonTypeAdapter::compare(quilm::CompareOp op, const quilm::Value& left,
                                                const quilm::Value& right) const {
  if (!hooks_[Compare].get()) return quilm::NotApplicable{};
  return ask_operator<quilm::CompareAnswer>(
      Compare, quilm::op_text(op), left, right, [](PyObject* answer) -> quilm::CompareAnswer {
        if (is_bool_answer(answer)) {
          int truth = PyObject_IsTrue(answer);
          if (truth < 0) return quilm::HookError{take_failure_text()};
          return truth == 1;
        }
        // Anything else, 1 and 0 included, is refused the way a bool conversion refuses it.
        PyErr_Format(PyExc_TypeError, "'%T' object cannot be converted to 'bool'", answer);
        return quilm::HookError{take_failure_text()};
      });
}

std::optional<double> PythonTypeAdapter::as_number(const quilm::CustomValue& v) const {
  PyObject* hook = hooks_[AsNumber].get();
  if (!hook) return std::nullopt;
  PythonCallScope scope;
  PyOwned answer = pending_on_error([&] {
    PyOwned value = custom_to_python(v);
    return call_python(hook, {value.get()});
  });
  if (!answer || answer.get() == Py_None) {
    drop_pending_error();
    return std::nullopt;
  }
  double number = PyFloat_AsDouble(answer.get());
  if (number == -1.0 && PyErr_Occurred()) {
    drop_pending_error();
    return std::nullopt;
  }
  return number;
}

}  // namespace quilm::py
