// A custom function written in C++ by one of the extensions: a name, the
// label its messages start with, the argument counts it accepts with its own
// arity message, and a body that reads the arguments through an
// ArgumentReader. The extensions' functions differ only in these, so they
// share this one class; each family file of an extension holds its bodies
// with one NativeSpec row beside each, as the built-ins' family files do.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/extension/argument_reader.h"
#include "core/extension/custom.h"

namespace quilm {

using NativeBody = CallAnswer (*)(ArgumentReader& args);

struct NativeSpec {
  const char* name;   // as registered and listed
  const char* label;  // what messages start with; nullptr means `name`
  size_t min_args;
  size_t max_args;
  // Given after "{label}: " when the count is outside min..max; "{count}"
  // is replaced by the number of arguments given.
  const char* arity_message;
  NativeBody body;
};

// The rows of one family file, in the family's own order.
using NativeFamily = std::span<const NativeSpec> (*)();

class NativeFunction final : public CustomFunction {
 public:
  explicit NativeFunction(const NativeSpec& spec) : spec_(spec) {}

  std::string name() const override { return spec_.name; }
  // Checks the count, then runs the body.
  CallAnswer call(std::vector<Value> args) const override;

  const NativeSpec& spec() const { return spec_; }

 private:
  NativeSpec spec_;
};

}  // namespace quilm
