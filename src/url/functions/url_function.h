// One URL formula function: its name, its fixed argument count and its body.
// The twelve functions differ only in those three, so they share one class
// and the bodies are plain functions.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/extension/custom.h"
#include "url/functions/argument_reader.h"

namespace quilm::url {

using FunctionBody = CallAnswer (*)(ArgumentReader& args);

class UrlFunction final : public CustomFunction {
 public:
  UrlFunction(const char* name, size_t arity, FunctionBody body) : name_(name), arity_(arity), body_(body) {}

  std::string name() const override { return name_; }
  // Checks the count, then runs the body.
  CallAnswer call(std::vector<Value> args) const override;

 private:
  const char* name_;
  size_t arity_;
  FunctionBody body_;
};

}  // namespace quilm::url
