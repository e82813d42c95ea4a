// Unicode case mapping and white space through ICU, the reference
// implementation of the default full case mappings (ß -> SS, final sigma).
#include "core/values/unicode.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/locid.h>
#include <unicode/utf8.h>

namespace quilm {

// Pure ASCII takes the byte-wise path; any other text goes through UTF-16 and ICU's root-locale
// full mapping, so the result can be longer than the input (ß becomes SS).
std::string unicode_upper(std::string_view utf8) {
  if (is_ascii(utf8)) return ascii_upper(utf8);
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  u.toUpper(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string unicode_lower(std::string_view utf8) {
  if (is_ascii(utf8)) return ascii_lower(utf8);
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

bool is_unicode_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

// Steps one code point at a time; an ill-formed sequence (c < 0) counts as not white space and
// ends the trim, and empty or all-white-space input gives an empty view at the end of s.
std::string_view trim_leading_white_space(std::string_view s) {
  int32_t i = 0, n = static_cast<int32_t>(s.size());
  while (i < n) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, n, c);
    if (c < 0 || !u_isUWhiteSpace(c)) return s.substr(static_cast<size_t>(start));
  }
  return s.substr(s.size());
}

}  // namespace quilm
