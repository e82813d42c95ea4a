// The twelve URL functions in their registration order, with their counts.
#include "url/functions/register_url.h"

#include <memory>

#include "url/functions/function_bodies.h"

namespace quilm {

std::optional<std::string> register_url_functions(Registry& registry) {
  struct Entry {
    const char* name;
    size_t arity;
    url::FunctionBody body;
  };
  static constexpr Entry kFunctions[] = {
      {"URL_SCHEME", 1, url::url_scheme},     {"URL_HOST", 1, url::url_host},
      {"URL_PORT", 1, url::url_port},         {"URL_PATH", 1, url::url_path},
      {"URL_PATH_SEGMENT", 2, url::url_path_segment}, {"URL_QUERY", 1, url::url_query},
      {"URL_FRAGMENT", 1, url::url_fragment}, {"URL_PARAM", 2, url::url_param},
      {"URL_VALID", 1, url::url_valid},       {"URL_ENCODE", 1, url::url_encode},
      {"URL_DECODE", 1, url::url_decode},     {"URL_JOIN", 2, url::url_join},
  };
  for (const Entry& e : kFunctions) {
    auto error = registry.register_function(std::make_shared<url::UrlFunction>(e.name, e.arity, e.body));
    if (error) return error;
  }
  return std::nullopt;
}

}  // namespace quilm
