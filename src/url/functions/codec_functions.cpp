// URL_ENCODE and URL_DECODE on plain text. URL_ENCODE keeps only ASCII
// letters and digits (stricter than any WHATWG percent-encode set, so it has
// its own loop); URL_DECODE refuses results that are not UTF-8 instead of
// inserting replacement characters.
#include "url/functions/families.h"
#include "url/functions/url_arguments.h"
#include "url/parser/ascii.h"
#include "url/parser/percent_encoding.h"
#include "url/parser/utf8_decode.h"

namespace quilm::url {
namespace {

CallAnswer url_encode(ArgumentReader& args) {
  const std::string* text = text_arg(args, 1);
  if (text == nullptr) return args.failure();
  std::string out;
  out.reserve(text->size());
  for (unsigned char c : *text) {
    if (is_ascii_alphanumeric(c))
      out.push_back(static_cast<char>(c));
    else
      append_percent_byte(out, c);
  }
  return Value::string(std::move(out));
}

CallAnswer url_decode(ArgumentReader& args) {
  const std::string* text = text_arg(args, 1);
  if (text == nullptr) return args.failure();
  std::string out = percent_decode(*text);
  if (!is_valid_utf8(out)) return args.fail("result is not valid UTF-8");
  return Value::string(std::move(out));
}

constexpr NativeSpec kRows[] = {
    {"URL_ENCODE", nullptr, 1, 1, kOneArg, url_encode},
    {"URL_DECODE", nullptr, 1, 1, kOneArg, url_decode},
};

}  // namespace

std::span<const NativeSpec> codec_rows() { return kRows; }

}  // namespace quilm::url
