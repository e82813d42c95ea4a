// Python callables as custom functions; see function_adapter.h.
#include "python/adapters/function_adapter.h"

#include "python/conversions/value_from_python.h"
#include "python/conversions/value_to_python.h"
#include "python/frame/failure_text.h"

namespace quilm::py {
namespace {

// The arguments as one Python list, by the typed rule.
PyOwned argument_list(const std::vector<quilm::Value>& args) {
  PyOwned list = own(PyList_New(static_cast<Py_ssize_t>(args.size())));
  for (std::size_t i = 0; i < args.size(); ++i) {
    // PyList_SET_ITEM steals the reference, so release() hands the converted value to the list.
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), value_to_python(args[i]).release());
  }
  return list;
}

}  // namespace

quilm::CallAnswer PythonFunctionAdapter::call(std::vector<quilm::Value> args) const {
  PythonCallScope scope;
  PyOwned answer;
  try {
    PyOwned list = argument_list(args);
    // The whole list goes as the one positional argument.
    answer = call_python(func_.get(), {list.get()});
  } catch (const PythonErrorSet&) {
  }
  // A conversion error caught above also leaves answer empty, so its pending exception becomes the
  // cell's error text.
  if (!answer) return quilm::HookError{take_failure_text()};
  auto value = value_from_python(answer.get());
  // An answer the value reader refuses is reported like a raised one.
  if (auto* failure = std::get_if<PythonFailure>(&value)) return quilm::HookError{std::move(failure->text)};
  return std::get<quilm::Value>(std::move(value));
}

}  // namespace quilm::py
