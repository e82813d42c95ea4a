// The URL parser beyond the shared web-platform data: the failure reason of
// each refusing step, host notations, the byte-level helpers, and inputs
// built to hurt (huge, deep, ill-formed, every code point).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_reader.h"
#include "url/parser/form_urlencoded.h"
#include "url/parser/percent_encoding.h"
#include "url/parser/url_parser.h"
#include "url/parser/utf8_decode.h"

namespace quilm::url {
namespace {

struct ReasonCase {
  std::string input;
  std::string base;  // "" for none
  ParseError reason;
};

// Every case must be refused, and the reason is compared through reason_text, so a mismatch prints
// both reasons as words rather than as enum values.
TEST(UrlParser, FailuresCarryTheReasonOfTheRefusingStep) {
  const std::vector<ReasonCase> cases = {
      {"http://", "", ParseError::EmptyHost},
      {"http://user@/x", "", ParseError::EmptyHost},
      {"https://user:pass@", "", ParseError::EmptyHost},
      {"http://:80/", "", ParseError::EmptyHost},
      {"https://\xC2\xAD/", "", ParseError::EmptyHost},  // soft hyphen maps to nothing
      {"http://exa mple.com/", "", ParseError::InvalidDomainCharacter},
      {"http://a%25b/", "", ParseError::InvalidDomainCharacter},
      {"http://a\xE3\x80\x80" "b/", "", ParseError::InvalidDomainCharacter},  // U+3000 maps to a blank
      {"foo://ex<ample/", "", ParseError::InvalidDomainCharacter},
      {"http://\xEF\xB7\x90zyx.com/", "", ParseError::InvalidInternationalDomainName},  // U+FDD0
      {"http://%ef%b7%90zyx.com/", "", ParseError::InvalidInternationalDomainName},
      {"http://\xE2\x80\x8D\xC3\xA9/", "", ParseError::InvalidInternationalDomainName},  // ZWJ out of context
      {"http://xn--xn---epa.\xC3\xA9/", "", ParseError::InvalidInternationalDomainName},  // decodes to "xn--..."
      {"http://xn--a.\xC3\xA9/", "", ParseError::InvalidInternationalDomainName},  // bad Punycode beside Unicode
      {"http://ex.com:99999/", "", ParseError::InvalidPort},
      {"http://ex.com:8a/", "", ParseError::InvalidPort},
      {"http://ex.com:18446744073709551697/", "", ParseError::InvalidPort},
      {"http://1.2.3.256/", "", ParseError::InvalidIpv4Address},
      {"http://1.2.3.09/", "", ParseError::InvalidIpv4Address},
      {"http://4294967296/", "", ParseError::InvalidIpv4Address},
      {"http://foo.1.2.3.4/", "", ParseError::InvalidIpv4Address},
      {"http://foo.0x/", "", ParseError::InvalidIpv4Address},
      {"http://[1::2::3]/", "", ParseError::InvalidIpv6Address},
      {"http://[::1/", "", ParseError::InvalidIpv6Address},
      {"http://[::1.2.3]/", "", ParseError::InvalidIpv6Address},
      {"foo://[x]/", "", ParseError::InvalidIpv6Address},
      {"example.com", "", ParseError::RelativeUrlWithoutBase},
      {"/a/b", "", ParseError::RelativeUrlWithoutBase},
      {"", "", ParseError::RelativeUrlWithoutBase},
      {"1http://x/", "", ParseError::RelativeUrlWithoutBase},
      {"z", "mailto:x@y", ParseError::RelativeUrlWithCannotBeABaseBase},
      {"?q", "data:text/plain,x", ParseError::RelativeUrlWithCannotBeABaseBase},
  };
  for (const auto& c : cases) {
    // The base is parsed on its own first, and the input is parsed against it by pointer; a case
    // without a base passes nullptr, which is why inputs such as "example.com" and "" fail as
    // relative URLs.
    std::optional<Expected<Url, ParseError>> base;
    if (!c.base.empty()) base.emplace(parse_url(c.base));
    const auto got = parse_url(c.input, base ? &base->value() : nullptr);
    // The streamed message is evaluated only when the assertion fails, that is when got holds a
    // URL, so got->href() is reached only then; the first wrongly accepted input ends the test.
    ASSERT_FALSE(got.ok()) << c.input << " parsed as " << got->href();
    EXPECT_EQ(reason_text(got.error()), reason_text(c.reason)) << c.input;
  }
}

TEST(UrlParser, ReasonTextsAreTheFixedWords) {
  EXPECT_EQ(reason_text(ParseError::EmptyHost), "empty host");
  EXPECT_EQ(reason_text(ParseError::RelativeUrlWithCannotBeABaseBase), "relative URL with a cannot-be-a-base base");
  EXPECT_EQ(reason_text(ParseError::SetHostOnCannotBeABaseUrl),
            "a cannot-be-a-base URL doesn\xE2\x80\x99t have a host to set");
  EXPECT_EQ(reason_text(ParseError::Overflow), "URLs more than 4 GB are not supported");
}

TEST(UrlParser, HostNotations) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://0x7f.1/", "127.0.0.1"},
      {"http://2130706433/", "127.0.0.1"},
      {"http://0177.0.0.1/", "127.0.0.1"},
      {"http://127.1./", "127.0.0.1"},
      {"http://0x/", "0.0.0.0"},
      {"http://4294967295/", "255.255.255.255"},
      {"http://00000000000000000000000000012.0x00000000000000000000a/", "10.0.0.10"},
      {"http://[0:0:0:0:0:0:0:1]/", "[::1]"},
      {"http://[1:0:0:2:0:0:0:3]/", "[1:0:0:2::3]"},
      {"http://[1:0:0:1:0:0:1:0]/", "[1::1:0:0:1:0]"},
      {"http://[1:2:3:4:5:6:7:0]/", "[1:2:3:4:5:6:7:0]"},
      {"http://[::ffff:192.168.0.1]/", "[::ffff:c0a8:1]"},
      {"http://[ABCD::]/", "[abcd::]"},
      {"http://EXAMPLE.com./", "example.com."},
      {"http://xn--ls8h/", "xn--ls8h"},
      {"http://XN--a.b/", "xn--a.b"},  // ASCII hosts are only lower-cased, bogus Punycode or not
      {"http://ab--c.\xC3\xA9/", "ab--c.xn--9ca"},  // hyphen rules are off
      {"http://B\xC3\xBC" "cher.example/", "xn--bcher-kva.example"},
      {"http://\xEF\xBC\xA7\xEF\xBD\x8F.com/", "go.com"},  // fullwidth letters map to ASCII
      {"foo://Ex%41mple/", "Ex%41mple"},                     // opaque hosts keep case and escapes
      {"foo://\xC3\xB1/", "%C3%B1"},
  };
  for (const auto& [input, host] : cases) {
    const auto got = parse_url(input);
    // On failure the parser's reason is printed. The loop stops at the first host that is refused.
    ASSERT_TRUE(got.ok()) << input << ": " << reason_text(got.error());
    EXPECT_EQ(got->hostname(), host) << input;
  }
}

// The base carries userinfo, a port, a query and a fragment, so each case shows which of them
// survive. "../d" drops "c", and ".." then pops "b", giving /a/d. Surplus ".." stops at the root.
// "" keeps the query and drops the fragment. "//other" replaces the whole authority. "https:z" has
// the base's own special scheme, so it is resolved as the relative path "z".
TEST(UrlParser, ResolvesAgainstABase) {
  const auto base = parse_url("https://user@example.com:8443/a/b/c?q#f");
  ASSERT_TRUE(base.ok());
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"../d", "https://user@example.com:8443/a/d"},
      {"/x", "https://user@example.com:8443/x"},
      {"?z", "https://user@example.com:8443/a/b/c?z"},
      {"#g", "https://user@example.com:8443/a/b/c?q#g"},
      {"", "https://user@example.com:8443/a/b/c?q"},
      {"//other/p", "https://other/p"},
      {"../../../../x", "https://user@example.com:8443/x"},
      {"http:z", "http://z/"},  // another special scheme is absolute
      {"https:z", "https://user@example.com:8443/a/b/z"},
  };
  for (const auto& [input, href] : cases) {
    const auto got = parse_url(input, &*base);
    ASSERT_TRUE(got.ok()) << input << ": " << reason_text(got.error());
    EXPECT_EQ(got->href(), href) << input;
  }
}

// A port equal to its scheme's default is not stored, even with leading zeros ("0443" is 443). 443
// is not the default for http. A non-special scheme such as foo has no default, so 80 stays. An
// empty port after ":" vanishes from href.
TEST(UrlParser, DefaultPortsAreDropped) {
  EXPECT_FALSE(parse_url("http://x:80/")->port);
  EXPECT_FALSE(parse_url("https://x:0443/")->port);
  EXPECT_FALSE(parse_url("ws://x:80/")->port);
  EXPECT_EQ(parse_url("http://x:443/")->port, 443);
  EXPECT_EQ(parse_url("foo://x:80/")->port, 80);
  EXPECT_EQ(parse_url("http://x:/")->href(), "http://x/");
}

// Only "%" followed by two hex digits is decoded, and anything else stays as written: in "%%41"
// the first "%" is kept and "%41" becomes "A". "+" is not turned into a space here. "%00" yields a
// NUL byte, so the expected value is built with an explicit length.
TEST(UrlByteHelpers, PercentDecodingKeepsWhatIsNotAnEscape) {
  EXPECT_EQ(percent_decode("%41%4a%zz%"), "AJ%zz%");
  EXPECT_EQ(percent_decode("%%41%4"), "%A%4");
  EXPECT_EQ(percent_decode("a+b%20c"), "a+b c");
  EXPECT_EQ(percent_decode(std::string("%00", 3)), std::string(1, '\0'));
}

// Each maximal ill-formed subpart becomes one U+FFFD, written here as its UTF-8 bytes. A lead byte
// whose next byte is not a continuation costs one FFFD, and that next byte is read again ("("
// survives). Bytes that no valid sequence could start with (overlong, surrogate, above U+10FFFF)
// each cost one. A truncated but valid prefix such as F0 9F 92 costs just one.
TEST(UrlByteHelpers, LossyUtf8ReplacesEachMaximalIllFormedPart) {
  const std::string fffd = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\xC3\x28", fffd + "("},
      {"\xE0\x80\x80", fffd + fffd + fffd},      // overlong
      {"\xED\xA0\x80", fffd + fffd + fffd},      // surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\xF0\x9F\x92", fffd},                    // truncated four-byte sequence
      {"a\xF0\x9F\x92" "b", "a" + fffd + "b"},
      {"\xFF\xC0\xC1", fffd + fffd + fffd},
      {"\xC3\xA9\xF0\x9F\x92\xA9", "\xC3\xA9\xF0\x9F\x92\xA9"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(utf8_lossy(in), out) << ::testing::PrintToString(in);
    // This ties the two helpers together: input is valid exactly when the lossy conversion leaves
    // it unchanged.
    EXPECT_EQ(is_valid_utf8(in), in == out) << ::testing::PrintToString(in);
  }
}

// Empty pieces between "&" are skipped, including a trailing "&". A name without "=" gets an empty
// value. Only the first "=" splits, so "k==x" gives value "=x". "+" becomes a space before escapes
// are decoded, which is why "%2B+" gives "+ ". Decoded bytes then pass through lossy UTF-8: FF and
// a lone C3 give two FFFDs, and the truncated E2 82 gives one.
TEST(UrlByteHelpers, FormUrlencodedParsing) {
  const std::vector<FormPair> want = {
      {"a", "1"}, {"a", "2"}, {"b", "x y"}, {"c", ""}, {"%zz", "A"}, {"", "v"}, {"k", "=x"}};
  EXPECT_EQ(parse_form_urlencoded("a=1&a=2&b=x+y&&c&%zz=%41&=v&k==x&"), want);
  EXPECT_EQ(decode_form_component("%FF%C3"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(decode_form_component("%E2%82"), "\xEF\xBF\xBD");
  EXPECT_EQ(decode_form_component("%2B+"), "+ ");
  EXPECT_TRUE(parse_form_urlencoded("").empty());
  EXPECT_TRUE(parse_form_urlencoded("&&&").empty());
}

// For every byte value, membership in an inner set must imply membership in the outer one. This
// checks the chain C0Control ⊆ Query ⊆ Path ⊆ Userinfo ⊆ Component ⊆ FormUrlencoded, plus
// C0Control ⊆ Fragment and Query ⊆ SpecialQuery.
TEST(UrlByteHelpers, EncodeSetsNest) {
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    auto implies = [b](EncodeSet inner, EncodeSet outer) { return !in_encode_set(b, inner) || in_encode_set(b, outer); };
    EXPECT_TRUE(implies(EncodeSet::C0Control, EncodeSet::Fragment)) << c;
    EXPECT_TRUE(implies(EncodeSet::C0Control, EncodeSet::Query)) << c;
    EXPECT_TRUE(implies(EncodeSet::Query, EncodeSet::SpecialQuery)) << c;
    EXPECT_TRUE(implies(EncodeSet::Query, EncodeSet::Path)) << c;
    EXPECT_TRUE(implies(EncodeSet::Path, EncodeSet::Userinfo)) << c;
    EXPECT_TRUE(implies(EncodeSet::Userinfo, EncodeSet::Component)) << c;
    EXPECT_TRUE(implies(EncodeSet::Component, EncodeSet::FormUrlencoded)) << c;
    // The form set is pinned exactly: only ASCII alphanumerics and "*-._" stay unencoded.
    const bool kept_by_form = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              c == '*' || c == '-' || c == '.' || c == '_';
    EXPECT_EQ(in_encode_set(b, EncodeSet::FormUrlencoded), !kept_by_form) << c;
  }
}

// A parsed URL's serialisation parses back to itself.
void expect_stable(const std::string& input) {
  const auto first = parse_url(input);
  // Refused inputs are skipped, since only a parsed URL has a serialisation to check. The href is
  // re-parsed without a base and must reproduce itself.
  if (!first.ok()) return;
  const std::string href = first->href();
  const auto again = parse_url(href);
  ASSERT_TRUE(again.ok()) << ::testing::PrintToString(input) << " -> " << href << ": "
                          << reason_text(again.error());
  EXPECT_EQ(again->href(), href) << ::testing::PrintToString(input);
}

using testing::append_utf8;

TEST(UrlParserRobustness, EveryCodePointInEveryComponentSerialisesStably) {
  // Every code point but the surrogates (which UTF-8 cannot hold), 64 at a
  // time, each block in the next component in turn so every component sees
  // every plane.
  const char* const prefixes[] = {"http://", "http://h/", "http://h/?", "http://h/#", "foo://", "foo:", "file:///"};
  size_t block = 0;
  // 0x110000/64 gives 17408 blocks, and block % 7 rotates through the seven prefixes. The 32
  // blocks inside the surrogate range give an empty chunk, so there the bare prefix is tested.
  for (uint32_t start = 0; start < 0x110000; start += 64, ++block) {
    std::string chunk;
    for (uint32_t cp = start; cp < start + 64; ++cp)
      if (cp < 0xD800 || cp > 0xDFFF) append_utf8(chunk, cp);
    expect_stable(prefixes[block % 7] + chunk);
    std::string one_host;  // one code point as a whole host, where IDNA decides alone
    // block % 64 moves the single code point to a different offset in each block (block 1 starts
    // at 64 and tests 65). A surrogate is replaced by 0x41.
    const uint32_t cp = start + block % 64;
    append_utf8(one_host, cp < 0xD800 || cp > 0xDFFF ? cp : 0x41);
    expect_stable("https://" + one_host + "/");
  }
}

TEST(UrlParserRobustness, HugeAndDeepInputs) {
  const std::string mib(1 << 20, 'a');
  const auto long_path = parse_url("http://example.com/" + mib);
  ASSERT_TRUE(long_path.ok());
  // The +1 is the leading "/" of the path.
  EXPECT_EQ(long_path->path.size(), mib.size() + 1);

  const auto long_host = parse_url("http://" + mib + "/");
  ASSERT_TRUE(long_host.ok());
  // A single 1 MiB ASCII label is accepted and kept unchanged, so no label length limit applies.
  EXPECT_EQ(long_host->hostname(), mib);

  std::string many_labels = "http://";
  for (int i = 0; i < 50000; ++i) many_labels += "ab.";
  many_labels += "com/";
  EXPECT_TRUE(parse_url(many_labels).ok());
  std::string many_unicode_labels = "http://";
  for (int i = 0; i < 20000; ++i) many_unicode_labels += "\xC3\xA9.";
  EXPECT_TRUE(parse_url(many_unicode_labels).ok());

  std::string dots = "http://h/a/b";
  for (int i = 0; i < 100000; ++i) dots += "/..";
  EXPECT_EQ(parse_url(dots)->href(), "http://h/");
  std::string dot_escapes = "http://h";
  // "%2E%2e" counts as "..", so each repetition pushes "x", pops it, and adds a final ".", which
  // adds no segment.
  for (int i = 0; i < 100000; ++i) dot_escapes += "/x/%2E%2e/.";
  EXPECT_EQ(parse_url(dot_escapes)->href(), "http://h/");

  std::string ats = "http://";
  for (int i = 0; i < 100000; ++i) ats += "@";
  ats += "h/";
  // Only the last "@" ends the userinfo. The 99999 before it each land in the username as the
  // three bytes "%40".
  EXPECT_EQ(parse_url(ats)->username.size(), 3u * 99999);

  std::string big_ipv6 = "http://[" + std::string(100000, ':') + "]/";
  // These three inputs are refused: too many colons for IPv6, a number beyond 32 bits as an IPv4
  // host, and a port far beyond 65535.
  EXPECT_FALSE(parse_url(big_ipv6).ok());
  EXPECT_FALSE(parse_url("http://" + std::string(100000, '9') + "/").ok());
  EXPECT_FALSE(parse_url("http://h:" + std::string(100000, '9') + "/").ok());
}

TEST(UrlParserRobustness, IllFormedBytesReadAsReplacementCharacters) {
  // Ill-formed bytes in path, query and fragment become U+FFFD and are then percent-encoded as
  // %EF%BF%BD; "\xE0\x80" yields two.
  EXPECT_EQ(parse_url("http://h/\xFF?\xC3#\xE0\x80")->href(), "http://h/%EF%BF%BD?%EF%BF%BD#%EF%BF%BD%EF%BF%BD");
  // The same kind of byte inside a host is refused instead of replaced.
  EXPECT_EQ(parse_url("http://h\xFF/").error(), ParseError::InvalidInternationalDomainName);
  // The length 14 keeps the leading NUL. Leading C0 controls and spaces, and trailing tab and
  // newline, are stripped before parsing.
  EXPECT_EQ(parse_url(std::string("\0\x01 http://h/\t\n", 14))->href(), "http://h/");
}

}  // namespace
}  // namespace quilm::url
