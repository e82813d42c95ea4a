// UTF-8 byte steps: where a character starts and how long it is. The engine,
// the tools and both extensions walk UTF-8 bytes rather than decoding, so
// these few steps are all they need; ICU is kept for case mapping and
// properties. Header only and free of dependencies, like the rest of base/.
//
// Two readings of "a character", each used where its callers need it:
// - lenient: a byte that is not a continuation byte starts a character, which
//   runs to the next such byte. Formula positions count code points this way
//   (utf8_next, is_utf8_continuation), so they agree for any bytes.
// - strict: the well-formed sequences of the Encoding Standard's decoder,
//   whose bounds on the second byte reject overlongs, surrogates and values
//   past U+10FFFF (utf8_well_formed_length, utf8_char_length).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quilm {

constexpr bool is_utf8_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The most continuation bytes a well-formed character has; a longer run is not
// UTF-8.
inline constexpr size_t kUtf8MaxContinuations = 3;

// Lenient: the byte after the character that starts at s[i] (i < s.size()):
// past the byte at i and every continuation byte after it.
constexpr size_t utf8_next(std::string_view s, size_t i) {
  ++i;
  while (i < s.size() && is_utf8_continuation(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

// Strict: the length of the well-formed sequence at s[i] (1 for ASCII), or 0
// when the bytes there are ill-formed; then `ill_formed`, when given, receives
// the length of the maximal ill-formed subpart (at least 1), which a decoder
// replaces by one U+FFFD.
constexpr size_t utf8_well_formed_length(std::string_view s, size_t i, size_t* ill_formed = nullptr) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  size_t consumed = 1;
  size_t length = 0;
  size_t need = 0;
  uint8_t lower = 0x80, upper = 0xBF;
  if (b0 < 0x80) {
    length = 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lower = 0xA0;
    if (b0 == 0xED) upper = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lower = 0x90;
    if (b0 == 0xF4) upper = 0x8F;
  }
  if (need > 0) {
    length = need + 1;
    for (size_t k = 1; k <= need; ++k) {
      const bool in_range = i + k < s.size() && static_cast<uint8_t>(s[i + k]) >= lower &&
                            static_cast<uint8_t>(s[i + k]) <= upper;
      if (!in_range) {
        length = 0;
        break;
      }
      lower = 0x80;
      upper = 0xBF;
      consumed = k + 1;
    }
  }
  if (length == 0 && ill_formed != nullptr) *ill_formed = consumed;
  return length;
}

// Strict, for stepping through any bytes: the well-formed sequence at s[i],
// else the one byte there.
constexpr size_t utf8_char_length(std::string_view s, size_t i) {
  const size_t n = utf8_well_formed_length(s, i);
  return n == 0 ? 1 : n;
}

// Where the character that byte i falls in starts: i moved back over
// continuation bytes, never below `floor` and by at most `max_steps` (callers
// that show the bytes escaped afterwards stop at kUtf8MaxContinuations, so a
// longer run, which is not UTF-8, is shown rather than skipped). i at or past
// the end stays where it is.
constexpr size_t utf8_char_start(std::string_view s, size_t i, size_t floor = 0, size_t max_steps = SIZE_MAX) {
  for (size_t steps = 0;
       steps < max_steps && i > floor && i < s.size() && is_utf8_continuation(static_cast<unsigned char>(s[i]));
       ++steps)
    --i;
  return i;
}

}  // namespace quilm
