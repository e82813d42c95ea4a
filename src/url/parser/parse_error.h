// Why a URL failed to parse. Each member stands for the point of the URL
// parsing algorithm where the failure happened; its text is what the URL
// functions show inside "invalid URL (...)".
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <variant>

namespace quilm::url {

enum class ParseError : uint8_t {
  EmptyHost,
  InvalidInternationalDomainName,
  InvalidPort,
  InvalidIpv4Address,
  InvalidIpv6Address,
  InvalidDomainCharacter,
  RelativeUrlWithoutBase,
  RelativeUrlWithCannotBeABaseBase,
  SetHostOnCannotBeABaseUrl,  // kept for completeness: only a host setter could fail so
  Overflow,                   // the input is longer than 32-bit offsets can address
};

std::string_view reason_text(ParseError e);

// A parse step's outcome: its value or the reason it failed.
template <class T>
class Expected {
 public:
  Expected(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Expected(ParseError e) : v_(std::in_place_index<1>, e) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  ParseError error() const { return std::get<1>(v_); }

 private:
  std::variant<T, ParseError> v_;
};

}  // namespace quilm::url
