// URL_PARAM: the decoded value of the first query parameter whose decoded
// name equals the given name byte for byte. Values are decoded only for the
// match.
#include "url/functions/families.h"
#include "url/functions/url_arguments.h"
#include "url/parser/form_urlencoded.h"

namespace quilm::url {
namespace {

CallAnswer url_param(ArgumentReader& args) {
  const auto url = absolute_url(args, 1);
  if (!url) return args.failure();
  const std::string* name = text_arg(args, 2);
  if (name == nullptr) return args.failure();
  std::string value;
  if (url->query) {
    for_each_form_piece(*url->query, [&](std::string_view raw_name, std::string_view raw_value) {
      if (decode_form_component(raw_name) != *name) return false;
      value = decode_form_component(raw_value);
      return true;
    });
  }
  return Value::string(std::move(value));
}

constexpr NativeSpec kRows[] = {{"URL_PARAM", nullptr, 2, 2, kTwoArgs, url_param}};

}  // namespace

std::span<const NativeSpec> param_rows() { return kRows; }

}  // namespace quilm::url
