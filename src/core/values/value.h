// Values, error codes and custom values: the data every cell, array element
// and extension exchange is made of. A Value is a small tagged union; only
// texts allocate, so numbers, booleans and empties travel without heap traffic.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace quilm {

// Order matters: the numbering is part of the engine's vocabulary.
enum class ErrorKind : uint8_t {
  DivZero,
  Ref,
  Name,
  Spill,
  Loading,
  NotAvailable,
  Circular,
  InvalidValue,  // optional message
  Size,          // optional message
  Other,         // free text
};

// An error code with its optional payload: the message of InvalidValue and
// Size (empty means none), or the whole text of Other.
struct ErrorCode {
  ErrorKind kind = ErrorKind::Other;
  std::string text;

  static ErrorCode of(ErrorKind k) { return ErrorCode{k, {}}; }
  static ErrorCode invalid_value(std::string message) { return {ErrorKind::InvalidValue, std::move(message)}; }
  static ErrorCode size(std::string message) { return {ErrorKind::Size, std::move(message)}; }
  static ErrorCode other(std::string text) { return {ErrorKind::Other, std::move(text)}; }

  friend bool operator==(const ErrorCode&, const ErrorCode&) = default;
};

// Display text of an error code: the fixed code, "code message" for
// InvalidValue/Size with a non-empty message, or the text of Other.
std::string error_display(const ErrorCode& e);

// Turns an error text back into a code; never fails (unknown texts are Other).
ErrorCode recognize_error(std::string_view text);

struct CustomValue {
  std::string type_tag;
  std::string data;
  friend bool operator==(const CustomValue&, const CustomValue&) = default;
};

enum class ValueKind : uint8_t { Number, String, Boolean, Empty, Error, Custom };

struct Empty {
  friend bool operator==(Empty, Empty) { return true; }
};

class Value {
 public:
  Value() : v_(Empty{}) {}
  // Copies build the text (the one alternative whose copy allocates) before
  // the variant exists. The standard library's own variant copy leaves a
  // variant whose alternatives are all "never valueless" with no valid index
  // when that copy throws, and then destroying it is undefined behaviour
  // (libstdc++ 12): running out of memory while copying a text must be an
  // ordinary std::bad_alloc.
  Value(const Value& o) : v_(copy_of(o.v_)) {}
  Value(Value&&) noexcept = default;
  Value& operator=(const Value& o) {
    if (this != &o) v_ = copy_of(o.v_);
    return *this;
  }
  Value& operator=(Value&&) noexcept = default;
  static Value number(double d) { return Value(Storage(std::in_place_index<0>, d)); }
  static Value string(std::string s) { return Value(Storage(std::in_place_index<1>, std::move(s))); }
  static Value boolean(bool b) { return Value(Storage(std::in_place_index<2>, b)); }
  static Value empty() { return Value(); }
  static Value error(ErrorCode e) {
    return Value(Storage(std::in_place_index<4>, std::make_shared<const ErrorCode>(std::move(e))));
  }
  static Value error(ErrorKind k) { return error(ErrorCode::of(k)); }
  static Value custom(CustomValue c) {
    return Value(Storage(std::in_place_index<5>, std::make_shared<const CustomValue>(std::move(c))));
  }
  static Value custom(std::string tag, std::string data) { return custom(CustomValue{std::move(tag), std::move(data)}); }

  ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
  bool is_number() const { return v_.index() == 0; }
  bool is_string() const { return v_.index() == 1; }
  bool is_boolean() const { return v_.index() == 2; }
  bool is_empty() const { return v_.index() == 3; }
  bool is_error() const { return v_.index() == 4; }
  bool is_custom() const { return v_.index() == 5; }

  double as_number() const { return std::get<0>(v_); }
  const std::string& as_string() const { return std::get<1>(v_); }
  bool as_boolean() const { return std::get<2>(v_); }
  const ErrorCode& as_error() const { return *std::get<4>(v_); }
  const CustomValue& as_custom() const { return *std::get<5>(v_); }

  friend bool operator==(const Value& a, const Value& b) {
    if (a.v_.index() != b.v_.index()) return false;
    if (a.is_error()) return a.as_error() == b.as_error();
    if (a.is_custom()) return a.as_custom() == b.as_custom();
    return a.v_ == b.v_;
  }

 private:
  // Errors and custom values are rare and immutable, so they are shared
  // behind a pointer; that keeps a Value at the size of a string.
  using Storage = std::variant<double, std::string, bool, Empty, std::shared_ptr<const ErrorCode>,
                               std::shared_ptr<const CustomValue>>;
  explicit Value(Storage s) : v_(std::move(s)) {}
  static Storage copy_of(const Storage& s) {
    switch (s.index()) {
      case 0: return Storage(std::in_place_index<0>, std::get<0>(s));
      case 1: return Storage(std::in_place_index<1>, std::get<1>(s));
      case 2: return Storage(std::in_place_index<2>, std::get<2>(s));
      case 4: return Storage(std::in_place_index<4>, std::get<4>(s));
      case 5: return Storage(std::in_place_index<5>, std::get<5>(s));
      default: return Storage(std::in_place_index<3>);
    }
  }
  Storage v_;
};

// Display text of a value: numbers in shortest round-trip positional form,
// "TRUE"/"FALSE", "" for Empty, error display text, a custom value's data.
std::string display_text(const Value& v);

}  // namespace quilm
