// Why a URL failed to parse. Each member stands for the point of the URL
// parsing algorithm where the failure happened; its text is what the URL
// functions show inside "invalid URL (...)". A parse step answers
// Expected<T, ParseError>: its value or the reason it failed.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/expected.h"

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
  // One of the reasons the URL functions may name, though no parse fails so:
  // only setting the host of a URL with an opaque path could.
  SetHostOnCannotBeABaseUrl,
  Overflow,  // the input is longer than 32-bit offsets can address
};

std::string_view reason_text(ParseError e);

}  // namespace quilm::url
