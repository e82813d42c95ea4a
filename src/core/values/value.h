// Values, error codes and custom values: the data every cell, array element
// and extension exchange is made of. A Value is a small tagged union; only
// texts, errors and custom values allocate, once, and copies share them.
#pragma once

#include <atomic>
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

// A Value is 16 bytes: an 8-byte payload and its kind. Numbers, booleans and
// empties live in the payload; texts, errors and custom values live in an
// immutable block that copies share by reference count, so copying a cell's
// text into an argument list or an array costs no allocation. Cells, array
// elements and argument lists are all Values, which is why its size matters.
class Value {
 public:
  Value() noexcept : kind_(ValueKind::Empty) {}
  static Value number(double d) {
    Value v;
    v.kind_ = ValueKind::Number;
    v.num_ = d;
    return v;
  }
  static Value string(std::string s) { return Value(ValueKind::String, new Block<std::string>(std::move(s))); }
  static Value boolean(bool b) {
    Value v;
    v.kind_ = ValueKind::Boolean;
    v.flag_ = b;
    return v;
  }
  static Value empty() { return Value(); }
  static Value error(ErrorCode e) { return Value(ValueKind::Error, new Block<ErrorCode>(std::move(e))); }
  static Value error(ErrorKind k) { return error(ErrorCode::of(k)); }
  static Value custom(CustomValue c) { return Value(ValueKind::Custom, new Block<CustomValue>(std::move(c))); }
  static Value custom(std::string tag, std::string data) { return custom(CustomValue{std::move(tag), std::move(data)}); }

  Value(const Value& o) noexcept : bits_(o.bits_), kind_(o.kind_) { retain(); }
  Value(Value&& o) noexcept : bits_(o.bits_), kind_(o.kind_) { o.kind_ = ValueKind::Empty; }
  Value& operator=(const Value& o) noexcept {
    if (this != &o) {
      o.retain();
      release();
      bits_ = o.bits_;
      kind_ = o.kind_;
    }
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    if (this != &o) {
      release();
      bits_ = o.bits_;
      kind_ = o.kind_;
      o.kind_ = ValueKind::Empty;
    }
    return *this;
  }
  ~Value() { release(); }

  ValueKind kind() const { return kind_; }
  bool is_number() const { return kind_ == ValueKind::Number; }
  bool is_string() const { return kind_ == ValueKind::String; }
  bool is_boolean() const { return kind_ == ValueKind::Boolean; }
  bool is_empty() const { return kind_ == ValueKind::Empty; }
  bool is_error() const { return kind_ == ValueKind::Error; }
  bool is_custom() const { return kind_ == ValueKind::Custom; }

  double as_number() const { return num_; }
  const std::string& as_string() const { return static_cast<const Block<std::string>*>(block_)->payload; }
  bool as_boolean() const { return flag_; }
  const ErrorCode& as_error() const { return static_cast<const Block<ErrorCode>*>(block_)->payload; }
  const CustomValue& as_custom() const { return static_cast<const Block<CustomValue>*>(block_)->payload; }

  friend bool operator==(const Value& a, const Value& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
      case ValueKind::Number: return a.num_ == b.num_;
      case ValueKind::String: return a.as_string() == b.as_string();
      case ValueKind::Boolean: return a.flag_ == b.flag_;
      case ValueKind::Empty: return true;
      case ValueKind::Error: return a.as_error() == b.as_error();
      case ValueKind::Custom: return a.as_custom() == b.as_custom();
    }
    return false;
  }

 private:
  // A shared payload and the number of Values that hold it.
  struct BlockBase {
    std::atomic<uint32_t> refs{1};
  };
  template <class T>
  struct Block : BlockBase {
    explicit Block(T p) : payload(std::move(p)) {}
    const T payload;
  };

  Value(ValueKind k, BlockBase* b) noexcept : kind_(k) { block_ = b; }
  bool shared() const { return kind_ == ValueKind::String || kind_ == ValueKind::Error || kind_ == ValueKind::Custom; }
  void retain() const noexcept {
    if (shared()) block_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  void release() noexcept {
    if (!shared() || block_->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (kind_ == ValueKind::String) delete static_cast<Block<std::string>*>(block_);
    else if (kind_ == ValueKind::Error) delete static_cast<Block<ErrorCode>*>(block_);
    else delete static_cast<Block<CustomValue>*>(block_);
  }

  union {
    double num_;
    bool flag_;
    BlockBase* block_;
    uint64_t bits_ = 0;
  };
  ValueKind kind_;
};
static_assert(sizeof(Value) == 16);

// Display text of a value: numbers in shortest round-trip positional form,
// "TRUE"/"FALSE", "" for Empty, error display text, a custom value's data.
std::string display_text(const Value& v);

}  // namespace quilm
