// ICU's UTS #46 converter, opened once and shared: the UTS46 object is
// immutable after creation, so concurrent conversions need no lock.
#include "url/parser/domain_to_ascii.h"

#include <unicode/uidna.h>

#include <climits>

#include "url/parser/ascii.h"

namespace quilm::url {
namespace {

const UIDNA* uts46() {
  static const UIDNA* const idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UIDNA* p = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                                         UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                     &status);
    return U_SUCCESS(status) ? p : nullptr;
  }();
  return idna;
}

// Errors that only the strict checks (CheckHyphens, VerifyDnsLength) raise;
// the URL Standard turns both off.
constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                    UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                    UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

bool has_ace_label(std::string_view domain) {
  size_t start = 0;
  while (start <= domain.size()) {
    size_t end = domain.find('.', start);
    if (end == std::string_view::npos) end = domain.size();
    const std::string_view label = domain.substr(start, end - start);
    if (label.size() >= 4 && ascii_iequals(label.substr(0, 4), "xn--")) return true;
    start = end + 1;
  }
  return false;
}

// Runs one ICU conversion into out; false when ICU itself fails.
template <class Convert>
bool run_icu(std::string_view in, std::string& out, UIDNAInfo& info, Convert convert) {
  out.resize(in.size() * 2 + 64);
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    info = UIDNA_INFO_INITIALIZER;
    const int32_t length = convert(uts46(), in.data(), static_cast<int32_t>(in.size()), out.data(),
                                   static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      out.resize(static_cast<size_t>(length));
      continue;
    }
    if (U_FAILURE(status)) return false;
    out.resize(static_cast<size_t>(length));
    return true;
  }
  return false;
}

// With CheckHyphens off, UTS #46 still refuses a label that begins with
// "xn--" after Punycode decoding; ICU only reports it as a hyphen error.
bool has_decoded_ace_label(std::string_view ascii) {
  std::string unicode;
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  if (!run_icu(ascii, unicode, info, uidna_nameToUnicodeUTF8)) return true;
  return has_ace_label(unicode);
}

}  // namespace

Expected<std::string, ParseError> domain_to_ascii(std::string_view domain) {
  // An ASCII domain is only lower-cased, whatever UTS #46 would say about
  // its "xn--" labels: browsers accept such hosts, and the Standard follows.
  if (is_ascii(domain)) {
    std::string out = ascii_lower(domain);
    if (out.empty()) return ParseError::EmptyHost;
    return out;
  }
  if (uts46() == nullptr || domain.size() > INT32_MAX / 4) return ParseError::InvalidInternationalDomainName;
  std::string out;
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  if (!run_icu(domain, out, info, uidna_nameToASCII_UTF8)) return ParseError::InvalidInternationalDomainName;
  if ((info.errors & ~kIgnoredErrors) != 0) return ParseError::InvalidInternationalDomainName;
  if ((info.errors & UIDNA_ERROR_HYPHEN_3_4) != 0 && has_decoded_ace_label(out))
    return ParseError::InvalidInternationalDomainName;
  if (out.empty()) return ParseError::EmptyHost;
  return out;
}

}  // namespace quilm::url
