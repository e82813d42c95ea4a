// The outcome of a date-time operation: a value, or the message that says why
// the operation failed. Failures are ordinary answers here (the hooks and
// functions hand them on as error texts), so no exceptions are used.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace quilm::datetime {

struct Failure {
  std::string message;
};

template <class T>
class Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Failure failure) : v_(std::move(failure)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(v_); }
  T& value() & { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  const T* operator->() const { return &value(); }
  const std::string& message() const { return std::get<1>(v_).message; }
  Failure failure() const { return std::get<1>(v_); }

 private:
  std::variant<T, Failure> v_;
};

// "out of range: parameter 'month' is not in the required range of 1..=12"
Failure out_of_range(const char* parameter, long long lo, long long hi);

}  // namespace quilm::datetime
