// ASCII character classes and case: the byte-level tests that the lexer,
// names, the parser, the reference tools and the URL parser all switch on.
// Header only and free of dependencies, so the URL parser (which links no
// engine library) shares them with the engine.
#pragma once

#include <string>
#include <string_view>

namespace quilm {

constexpr bool is_ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_upper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_ascii_lower(unsigned char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_ascii_alpha(unsigned char c) { return is_ascii_upper(c) || is_ascii_lower(c); }
constexpr bool is_ascii_alphanumeric(unsigned char c) { return is_ascii_digit(c) || is_ascii_alpha(c); }
// A letter, digit or "_": the characters of identifiers and names.
constexpr bool is_ascii_word(unsigned char c) { return is_ascii_alphanumeric(c) || c == '_'; }

constexpr char ascii_to_upper(char c) { return is_ascii_lower(static_cast<unsigned char>(c)) ? static_cast<char>(c - 32) : c; }
constexpr char ascii_to_lower(char c) { return is_ascii_upper(static_cast<unsigned char>(c)) ? static_cast<char>(c + 32) : c; }

constexpr bool is_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

inline std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_to_upper(c);
  return out;
}

inline std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_to_lower(c);
  return out;
}

// Equality ignoring ASCII case on both sides.
constexpr bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_to_upper(a[i]) != ascii_to_upper(b[i])) return false;
  return true;
}

}  // namespace quilm
