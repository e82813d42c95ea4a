// An embedded interpreter for the binding-layer tests. The layer's entry
// points are exposed to snippets of Python as plain names in one namespace,
// and each test runs Python code that checks their behaviour. The interpreter
// is started once per process and finalised when the tests end.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "python/frame/entry.h"
#include "python/frame/failure_text.h"

namespace quilm::py::testing {

class EmbeddedPython : public ::testing::Test {
  struct Finaliser : ::testing::Environment {
    void TearDown() override { Py_FinalizeEx(); }
  };

 protected:
  static void SetUpTestSuite() {
    if (Py_IsInitialized()) return;
    Py_InitializeEx(0);
    ::testing::AddGlobalTestEnvironment(new Finaliser);
  }

  void SetUp() override {
    globals_ = PyOwned::steal(PyDict_New());
    PyDict_SetItemString(globals_.get(), "__builtins__", PyEval_GetBuiltins());
    run(R"py(
def expect_error(call, exc, message=None, prefix=None):
    try:
        call()
    except BaseException as error:
        assert type(error) is exc, f"{type(error).__name__}: {error}"
        assert message is None or str(error) == message, str(error)
        assert prefix is None or str(error).startswith(prefix), str(error)
        return error
    raise AssertionError("no exception raised")
)py");
  }

  // The namespace holds cycles (functions refer to their globals); break them
  // so every object made by the test is freed before the next one.
  void TearDown() override {
    PyDict_Clear(globals_.get());
    globals_ = PyOwned();
    PyGC_Collect();
  }

  // Makes a function defined with module_function<...>() callable as `name`.
  void expose(const char* name, const FunctionDef& def) {
    defs_.push_back(def.method_def());
    PyOwned function = own(PyCFunction_New(&defs_.back(), nullptr));
    PyDict_SetItemString(globals_.get(), name, function.get());
  }

  void set(const char* name, PyObject* value) { PyDict_SetItemString(globals_.get(), name, value); }
  PyObject* get(const char* name) { return PyDict_GetItemString(globals_.get(), name); }

  // Runs statements; a raised exception fails the test with its text.
  void run(const std::string& code) {
    PyOwned result = PyOwned::steal(PyRun_String(code.c_str(), Py_file_input, globals_.get(), globals_.get()));
    if (!result) ADD_FAILURE() << take_failure_text() << "\nin:\n" << code;
  }

  // Evaluates an expression, returning a new reference (NULL after a failure).
  PyOwned eval(const std::string& expression) {
    PyOwned result = PyOwned::steal(PyRun_String(expression.c_str(), Py_eval_input, globals_.get(), globals_.get()));
    if (!result) ADD_FAILURE() << take_failure_text() << "\nin: " << expression;
    return result;
  }

 private:
  PyOwned globals_;
  std::deque<PyMethodDef> defs_;  // PyCFunction keeps a pointer to its def
};

}  // namespace quilm::py::testing
