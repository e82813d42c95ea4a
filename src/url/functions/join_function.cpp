// URL_JOIN: the second argument resolved against the first by the URL parser.
#include "url/functions/families.h"
#include "url/functions/url_arguments.h"
#include "url/parser/url_parser.h"

namespace quilm::url {
namespace {

CallAnswer url_join(ArgumentReader& args) {
  const auto base = absolute_url(args, 1);
  if (!base) return args.failure();
  const std::string* relative = text_arg(args, 2);
  if (relative == nullptr) return args.failure();
  const auto joined = parse_url(*relative, &*base);
  if (!joined) return args.fail(reason_text(joined.error()));
  return Value::string(joined->href());
}

constexpr NativeSpec kRows[] = {{"URL_JOIN", nullptr, 2, 2, kTwoArgs, url_join}};

}  // namespace

std::span<const NativeSpec> join_rows() { return kRows; }

}  // namespace quilm::url
