// Argument rules shared by the URL functions: nothing is converted to text,
// and only the path-segment index accepts numbers, booleans and numeric text
// (the kit's number reader).
#include "url/functions/url_arguments.h"

#include "url/parser/url_parser.h"

namespace quilm::url {

const std::string* text_arg(ArgumentReader& args, size_t n) {
  return args.text(n, "arg #" + std::to_string(n) + " must be text");
}

std::optional<Url> absolute_url(ArgumentReader& args, size_t n) {
  const std::string* s = text_arg(args, n);
  if (s == nullptr) return std::nullopt;
  auto parsed = parse_url(*s);
  if (!parsed) {
    args.fail("invalid URL (" + std::string(reason_text(parsed.error())) + ")");
    return std::nullopt;
  }
  return std::move(*parsed);
}

}  // namespace quilm::url
