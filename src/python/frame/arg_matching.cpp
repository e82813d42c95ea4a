// Argument matching by position and keyword; see arg_matching.h.
#include "python/frame/arg_matching.h"

#include <string>

namespace quilm::py {
namespace {

// Example: owner "Sheet" and name "get" give "Sheet.get()"; an empty owner gives "get()".
std::string label(CallableName c) {
  std::string out;
  if (!c.owner.empty()) {
    out.append(c.owner);
    out.push_back('.');
  }
  out.append(c.name);
  out.append("()");
  return out;
}

[[noreturn]] void raise_type_error(const std::string& message) { raise(PyExc_TypeError, message); }

// Example: max 1 and given 3 give "Sheet.get() takes 1 positional argument but 3 were given".
[[noreturn]] void surplus_positional(CallableName c, std::size_t max, Py_ssize_t given) {
  std::string msg = label(c) + " takes " + std::to_string(max) + " positional argument" + (max == 1 ? "" : "s") +
                    " but " + std::to_string(given) + (given == 1 ? " was" : " were") + " given";
  raise_type_error(msg);
}

[[noreturn]] void unexpected_keyword(CallableName c, PyObject* keyword) {
  // %U formats the keyword object itself, so the name is shown without being encoded to UTF-8
  // first.
  PyOwned text = own(PyUnicode_FromFormat("%s got an unexpected keyword argument '%U'", label(c).c_str(), keyword));
  PyErr_SetObject(PyExc_TypeError, text.get());
  throw PythonErrorSet{};
}

// "'a'", "'a' and 'b'", "'a', 'b' and 'c'", as CPython lists missing names.
std::string quoted_list(std::span<const std::string_view> names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The separator before the last name is " and "; before any other name it is ", ".
    if (i > 0) out.append(i + 1 == names.size() ? " and " : ", ");
    out.push_back('\'');
    out.append(names[i]);
    out.push_back('\'');
  }
  return out;
}

int find_param(std::span<const ParamSpec> params, PyObject* keyword) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    const auto& name = params[i].name;
    // Compares the Python str with each UTF-8 name without building a new object; the first match
    // wins.
    if (PyUnicode_EqualToUTF8AndSize(keyword, name.data(), static_cast<Py_ssize_t>(name.size()))) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

void match_arguments(CallableName callable, std::span<const ParamSpec> params, PyObject* const* args,
                     Py_ssize_t nargs, PyObject* kwnames, PyObject** slots) {
  // This check runs before any slot is filled. slots must have room for params.size() entries.
  if (static_cast<std::size_t>(nargs) > params.size()) surplus_positional(callable, params.size(), nargs);
  for (std::size_t i = 0; i < params.size(); ++i) {
    slots[i] = i < static_cast<std::size_t>(nargs) ? args[i] : nullptr;
  }
  Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
  for (Py_ssize_t k = 0; k < nkw; ++k) {
    PyObject* keyword = PyTuple_GET_ITEM(kwnames, k);
    int index = find_param(params, keyword);
    if (index < 0) unexpected_keyword(callable, keyword);
    // A slot already filled by position or by an earlier keyword means the same argument was given
    // twice.
    if (slots[index]) {
      raise_type_error(label(callable) + " got multiple values for argument '" +
                       std::string(params[index].name) + "'");
    }
    // Keyword values follow the nargs positional values in args, in the order of kwnames.
    slots[index] = args[nargs + k];
  }
  // At most 16 names are collected. Beyond that, both the count and the list in the message stop
  // at 16.
  std::string_view missing[16];
  std::size_t n_missing = 0;
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (!slots[i] && !params[i].optional && n_missing < std::size(missing)) missing[n_missing++] = params[i].name;
  }
  if (n_missing > 0) {
    raise_type_error(label(callable) + " missing " + std::to_string(n_missing) + " required argument" +
                     (n_missing == 1 ? "" : "s") + ": " + quoted_list({missing, n_missing}));
  }
}

void refuse_arguments(CallableName callable, PyObject* args, PyObject* kwargs) {
  // A NULL args tuple or kwargs dict counts as no arguments.
  Py_ssize_t nargs = args ? PyTuple_GET_SIZE(args) : 0;
  if (nargs > 0) surplus_positional(callable, 0, nargs);
  if (kwargs && PyDict_GET_SIZE(kwargs) > 0) {
    Py_ssize_t pos = 0;
    PyObject* keyword = nullptr;
    // Only the first keyword the dict yields is reported.
    PyDict_Next(kwargs, &pos, &keyword, nullptr);
    unexpected_keyword(callable, keyword);
  }
}

}  // namespace quilm::py
