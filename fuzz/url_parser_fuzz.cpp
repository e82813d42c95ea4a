// libFuzzer target for the URL parser and its byte-level helpers. Checks, for
// any bytes: no crash or sanitizer report; a parsed URL serialises to ASCII
// and parses back to the same serialisation; resolution against a base
// behaves the same way; the helpers keep their contracts.
//
// Built and run by `make fuzz` (fuzz/CMakeLists.txt, tools/fuzz.sh); the seeds
// in fuzz/corpus/url_parser/ use a 0xFF byte to give a base and a reference.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "url/parser/form_urlencoded.h"
#include "url/parser/ipv4.h"
#include "url/parser/ipv6.h"
#include "url/parser/percent_encoding.h"
#include "url/parser/url_parser.h"
#include "url/parser/utf8_decode.h"
#include "uninstrumented.h"

namespace {

using namespace quilm::url;

void require(bool ok) {
  if (!ok) std::abort();
}

UNINSTRUMENTED bool all_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// A parsed URL serialises to ASCII, and its serialisation is a fixed point.
void check_parsed(const Url& url) {
  const std::string href = url.href();
  require(all_ascii(href));
  const auto again = parse_url(href);
  require(again.ok());
  require(again->href() == href);
  require(again->host_and_port() == url.host_and_port());
  require(again->pathname() == url.pathname());
  require(again->search() == url.search());
  require(again->hash() == url.hash());
}

void check_helpers(std::string_view data) {
  const std::string lossy = utf8_lossy(data);
  require(is_valid_utf8(lossy));
  require(is_valid_utf8(data) == (lossy == data));

  std::string encoded;
  append_percent_encoded(encoded, data, EncodeSet::FormUrlencoded);
  require(all_ascii(encoded));
  require(percent_decode(encoded) == data);

  for (const FormPair& pair : parse_form_urlencoded(data)) {
    require(is_valid_utf8(pair.name));
    require(is_valid_utf8(pair.value));
  }

  if (const auto v4 = parse_ipv4(data)) {
    std::string text;
    append_ipv4(text, *v4);
    require(parse_ipv4(text) == v4);
  }
  if (const auto v6 = parse_ipv6(data)) {
    std::string text;
    append_ipv6(text, *v6);
    require(parse_ipv6(text) == v6);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string_view data(reinterpret_cast<const char*>(bytes), size);

  const auto url = parse_url(data);
  if (url) check_parsed(*url);

  // Before a 0xFF byte: a base; after it: a reference resolved against it.
  const size_t split = data.find('\xFF');
  if (split != std::string_view::npos) {
    const auto base = parse_url(data.substr(0, split));
    if (base) {
      const auto joined = parse_url(data.substr(split + 1), &*base);
      if (joined) check_parsed(*joined);
    }
  }

  check_helpers(data);
  return 0;
}
