// The two extension interfaces: custom cell types and custom functions. Python
// handlers and the native extensions (date-time, URL) implement these and reach
// the engine through nothing else.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/syntax/operators.h"
#include "core/values/value.h"

namespace quilm {

// The answer "this operation does not apply to these operands".
struct NotApplicable {};
// An error message answered by a hook; the engine recognises it as an error.
struct HookError {
  std::string message;
};

using BinaryOpAnswer = std::variant<NotApplicable, Value, HookError>;
using CompareAnswer = std::variant<NotApplicable, bool, HookError>;
using CallAnswer = std::variant<Value, HookError>;

class CustomType {
 public:
  virtual ~CustomType() = default;
  virtual std::string type_tag() const = 0;
  virtual std::optional<CustomValue> parse_literal(std::string_view raw) const { return std::nullopt; }
  virtual std::optional<CustomValue> parse_with(std::string_view raw, std::string_view options) const {
    return std::nullopt;
  }
  virtual std::string display(const CustomValue& v) const { return v.data; }
  virtual std::string edit_repr(const CustomValue& v) const { return v.data; }
  virtual BinaryOpAnswer binary_op(BinaryOp op, const Value& left, const Value& right) const {
    return NotApplicable{};
  }
  virtual CompareAnswer compare(CompareOp op, const Value& left, const Value& right) const {
    return NotApplicable{};
  }
  virtual std::optional<double> as_number(const CustomValue& v) const { return std::nullopt; }
};

class CustomFunction {
 public:
  virtual ~CustomFunction() = default;
  virtual std::string name() const = 0;
  virtual CallAnswer call(std::vector<Value> args) const = 0;
};

}  // namespace quilm
