// URL_SCHEME, URL_HOST, URL_PORT, URL_PATH, URL_QUERY, URL_FRAGMENT and
// URL_VALID: each parses its one argument and reads one part of the record.
#include "url/functions/families.h"
#include "url/functions/url_arguments.h"

namespace quilm::url {
namespace {

// Parses argument 1 and maps the URL to the result.
template <class Read>
CallAnswer with_url(ArgumentReader& args, Read read) {
  // absolute_url records its own failure, so args.failure() carries the message for a non-text
  // argument or for text that is not an absolute URL.
  const auto url = absolute_url(args, 1);
  if (!url) return args.failure();
  return read(*url);
}

CallAnswer url_scheme(ArgumentReader& args) {
  return with_url(args, [](const Url& u) { return Value::string(u.scheme); });
}

CallAnswer url_host(ArgumentReader& args) {
  return with_url(args, [](const Url& u) { return Value::string(std::string(u.hostname())); });
}

// A URL with no port gives 0.
CallAnswer url_port(ArgumentReader& args) {
  return with_url(args, [](const Url& u) { return Value::number(u.port ? *u.port : 0); });
}

CallAnswer url_path(ArgumentReader& args) {
  return with_url(args, [](const Url& u) { return Value::string(u.path); });
}

// An absent query and an empty one both give empty text.
CallAnswer url_query(ArgumentReader& args) {
  return with_url(args, [](const Url& u) { return Value::string(u.query.value_or(std::string())); });
}

// As with the query, an absent fragment and an empty one give the same empty text.
CallAnswer url_fragment(ArgumentReader& args) {
  return with_url(args, [](const Url& u) { return Value::string(u.fragment.value_or(std::string())); });
}

// The text check comes first so a non-text argument is an error, while text that fails to parse
// gives FALSE. The failure absolute_url records then is not returned.
CallAnswer url_valid(ArgumentReader& args) {
  if (text_arg(args, 1) == nullptr) return args.failure();
  return Value::boolean(absolute_url(args, 1).has_value());
}

// One row per function: the name, nullptr, the smallest and largest argument count (here both 1),
// the arity message and the body.
constexpr NativeSpec kRows[] = {
    {"URL_SCHEME", nullptr, 1, 1, kOneArg, url_scheme},
    {"URL_HOST", nullptr, 1, 1, kOneArg, url_host},
    {"URL_PORT", nullptr, 1, 1, kOneArg, url_port},
    {"URL_PATH", nullptr, 1, 1, kOneArg, url_path},
    {"URL_QUERY", nullptr, 1, 1, kOneArg, url_query},
    {"URL_FRAGMENT", nullptr, 1, 1, kOneArg, url_fragment},
    {"URL_VALID", nullptr, 1, 1, kOneArg, url_valid},
};

}  // namespace

// This table supplies the rows, but the registration order comes from kOrder in function_list.cpp,
// not from the order written here.
std::span<const NativeSpec> component_rows() { return kRows; }

}  // namespace quilm::url
