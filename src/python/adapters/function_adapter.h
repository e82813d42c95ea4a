// Python callables as custom spreadsheet functions. The convention is fixed
// and deliberately narrow: the callable gets exactly one positional argument,
// a list of the flattened argument values (typed rule), and its answer is
// read by the value vocabulary. It reports an error only by raising; the
// exception's failure text becomes the cell's error, so a returned str is
// always text, even one that looks like an error code.
#pragma once

#include <string>
#include <vector>

#include "core/extension/custom.h"
#include "python/adapters/type_adapter.h"

namespace quilm::py {

class PythonFunctionAdapter final : public quilm::CustomFunction {
 public:
  // Holds `func` unchecked (the caller holds the interpreter lock); a
  // callable that is not callable fails at call time like any other failure.
  PythonFunctionAdapter(std::string name, PyObject* func) : name_(std::move(name)), func_(func) {}

  std::string name() const override { return name_; }
  quilm::CallAnswer call(std::vector<quilm::Value> args) const override;
  // Python code may keep state or read the clock.
  bool pure() const override { return false; }

 private:
  std::string name_;
  EngineOwned func_;
};

}  // namespace quilm::py
