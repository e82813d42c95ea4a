// Reads the arguments of one URL function call by the extension's argument
// rules and builds its failure texts ("#VALUE! NAME: message"). A reader
// keeps the first failure, so a function body is a straight line of reads
// that stops at the first refusal.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/extension/custom.h"
#include "core/values/value.h"
#include "url/parser/url.h"

namespace quilm::url {

class ArgumentReader {
 public:
  ArgumentReader(std::string_view function_name, const std::vector<Value>& args)
      : name_(function_name), args_(args) {}

  // Argument n (1-based) as text; nullptr (and a failure) for any other kind.
  const std::string* text(size_t n);
  // Argument n as a number: a number, a boolean (1 or 0) or a text that reads
  // in full by the decimal grammar.
  std::optional<double> number(size_t n);
  // Argument n as text, parsed as an absolute URL.
  std::optional<Url> absolute_url(size_t n);

  // Records a failure with this message (the function's name is put before it).
  HookError fail(std::string_view message);
  HookError failure() const { return failure_; }

 private:
  const Value* argument(size_t n);

  std::string_view name_;
  const std::vector<Value>& args_;
  HookError failure_;
};

}  // namespace quilm::url
