// The outcome of a step that can fail as an ordinary answer: its value, or
// the error that says why not. The URL parser (a ParseError), the date-time
// library (a Failure with its message) and the A1 parsers (a RangeError) hand
// failures on as values, never as exceptions. std::expected arrives with
// C++23; this is the part of it they use.
#pragma once

#include <utility>
#include <variant>

namespace quilm {

template <class T, class E>
class Expected {
 public:
  Expected(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Expected(E error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The error; only when not ok().
  const E& error() const { return std::get<1>(v_); }
  // The error's text, for error types that carry one as `message`.
  decltype(auto) message() const
    requires requires(const E& e) { e.message; }
  {
    return (std::get<1>(v_).message);
  }

 private:
  std::variant<T, E> v_;
};

}  // namespace quilm
