// URL_JOIN: the second argument resolved against the first by the URL parser.
#include "url/functions/function_bodies.h"
#include "url/parser/url_parser.h"

namespace quilm::url {

CallAnswer url_join(ArgumentReader& args) {
  const auto base = absolute_url(args, 1);
  if (!base) return args.failure();
  const std::string* relative = text_arg(args, 2);
  if (relative == nullptr) return args.failure();
  const auto joined = parse_url(*relative, &*base);
  if (!joined) return args.fail(reason_text(joined.error()));
  return Value::string(joined->href());
}

}  // namespace quilm::url
