// EvalResult: an array (success) or a failure carrying one error code. A
// failure aborts the enclosing operator or call; an error value inside an
// array is ordinary data.
#pragma once

#include <variant>

#include "core/values/array_value.h"

namespace quilm {

class EvalResult {
 public:
  EvalResult(ArrayValue a) : v_(std::move(a)) {}
  EvalResult(Value v) : v_(ArrayValue(std::move(v))) {}
  EvalResult(ErrorCode e) : v_(std::move(e)) {}
  static EvalResult failure(ErrorCode e) { return EvalResult(std::move(e)); }

  bool ok() const { return v_.index() == 0; }
  bool failed() const { return v_.index() == 1; }
  const ArrayValue& array() const& { return std::get<0>(v_); }
  ArrayValue& array() & { return std::get<0>(v_); }
  ArrayValue&& array() && { return std::get<0>(std::move(v_)); }
  const ErrorCode& error() const& { return std::get<1>(v_); }
  ErrorCode&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<ArrayValue, ErrorCode> v_;
};

}  // namespace quilm
