// Percent-encode sets, percent-encoding and percent-decoding of bytes. The
// eight sets nest, so one 256-entry table with a bit per set answers every
// membership test with a single load.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quilm::url {

enum class EncodeSet : uint8_t {
  C0Control,       // C0 controls and everything above "~"
  Fragment,        // + space " < > `
  Query,           // C0Control + space " # < >
  SpecialQuery,    // Query + '
  Path,            // Query + ? ^ ` { }
  Userinfo,        // Path + / : ; = @ [ \ ] |
  Component,       // Userinfo + $ % & + ,
  FormUrlencoded,  // Component + ! ' ( ) ~
};

namespace detail {
constexpr uint8_t bit(EncodeSet s) { return uint8_t(1u << static_cast<unsigned>(s)); }

constexpr std::array<uint8_t, 256> make_encode_table() {
  std::array<uint8_t, 256> t{};
  auto add = [&t](std::string_view chars, uint8_t bits) {
    for (unsigned char c : chars) t[c] |= bits;
  };
  const uint8_t all = 0xFF;
  for (unsigned c = 0; c < 0x20; ++c) t[c] = all;
  for (unsigned c = 0x7F; c < 0x100; ++c) t[c] = all;
  const uint8_t query_up = bit(EncodeSet::Query) | bit(EncodeSet::SpecialQuery) | bit(EncodeSet::Path) |
                           bit(EncodeSet::Userinfo) | bit(EncodeSet::Component) | bit(EncodeSet::FormUrlencoded);
  const uint8_t path_up = bit(EncodeSet::Path) | bit(EncodeSet::Userinfo) | bit(EncodeSet::Component) |
                          bit(EncodeSet::FormUrlencoded);
  const uint8_t userinfo_up = bit(EncodeSet::Userinfo) | bit(EncodeSet::Component) | bit(EncodeSet::FormUrlencoded);
  const uint8_t component_up = bit(EncodeSet::Component) | bit(EncodeSet::FormUrlencoded);
  add(" \"<>`", bit(EncodeSet::Fragment));
  add(" \"#<>", query_up);
  add("'", bit(EncodeSet::SpecialQuery) | bit(EncodeSet::FormUrlencoded));
  add("?^`{}", path_up);
  add("/:;=@[\\]|", userinfo_up);
  add("$%&+,", component_up);
  add("!'()~", bit(EncodeSet::FormUrlencoded));
  return t;
}

inline constexpr std::array<uint8_t, 256> kEncodeTable = make_encode_table();
}  // namespace detail

constexpr bool in_encode_set(unsigned char c, EncodeSet set) {
  return (detail::kEncodeTable[c] & detail::bit(set)) != 0;
}

inline void append_percent_byte(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const char triple[3] = {'%', kHex[c >> 4], kHex[c & 0xF]};
  out.append(triple, 3);
}

// Appends bytes, percent-encoding every byte of the set (all non-ASCII bytes
// are in every set, which is how code points are encoded byte by byte).
void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set);

inline void append_percent_encoded(std::string& out, unsigned char c, EncodeSet set) {
  if (in_encode_set(c, set))
    append_percent_byte(out, c);
  else
    out.push_back(static_cast<char>(c));
}

// Percent-decoding: "%" and two hex digits become that byte; everything else,
// including a "%" without two hex digits after it, is kept.
std::string percent_decode(std::string_view bytes);
void append_percent_decoded(std::string& out, std::string_view bytes);

}  // namespace quilm::url
