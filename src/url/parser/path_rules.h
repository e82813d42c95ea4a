// Path vocabulary of the URL parser: single- and double-dot segments (also
// written with "%2e") and the Windows drive letters that file URLs protect.
#pragma once

#include <string_view>

#include "url/parser/ascii.h"

namespace quilm::url {

constexpr bool is_single_dot_segment(std::string_view s) {
  return s == "." || ascii_iequals(s, "%2e");
}

constexpr bool is_double_dot_segment(std::string_view s) {
  return s == ".." || ascii_iequals(s, ".%2e") || ascii_iequals(s, "%2e.") ||
         ascii_iequals(s, "%2e%2e");
}

// An ASCII letter followed by ":" or "|".
constexpr bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

// An ASCII letter followed by ":".
constexpr bool is_normalized_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && s[1] == ':';
}

// A drive letter that is all of s or is followed by "/", "\", "?" or "#".
constexpr bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

}  // namespace quilm::url
