// The twelve URL functions in their registration order, with their counts.
#include "url/functions/register_url.h"

#include <memory>

#include "core/extension/native_function.h"
#include "url/functions/function_bodies.h"

namespace quilm {

// Registers the rows of kFunctions in table order, each wrapped in a NativeFunction built on every
// call. The table holds the same names, counts and messages as the family files' rows.
std::optional<std::string> register_url_functions(Registry& registry) {
  // One argument: "expected 1 arg"; two: "expected 2 args" (the count given
  // is not mentioned).
  static constexpr NativeSpec kFunctions[] = {
      {"URL_SCHEME", nullptr, 1, 1, "expected 1 arg", url::url_scheme},
      {"URL_HOST", nullptr, 1, 1, "expected 1 arg", url::url_host},
      {"URL_PORT", nullptr, 1, 1, "expected 1 arg", url::url_port},
      {"URL_PATH", nullptr, 1, 1, "expected 1 arg", url::url_path},
      {"URL_PATH_SEGMENT", nullptr, 2, 2, "expected 2 args", url::url_path_segment},
      {"URL_QUERY", nullptr, 1, 1, "expected 1 arg", url::url_query},
      {"URL_FRAGMENT", nullptr, 1, 1, "expected 1 arg", url::url_fragment},
      {"URL_PARAM", nullptr, 2, 2, "expected 2 args", url::url_param},
      {"URL_VALID", nullptr, 1, 1, "expected 1 arg", url::url_valid},
      {"URL_ENCODE", nullptr, 1, 1, "expected 1 arg", url::url_encode},
      {"URL_DECODE", nullptr, 1, 1, "expected 1 arg", url::url_decode},
      {"URL_JOIN", nullptr, 2, 2, "expected 2 args", url::url_join},
  };
  for (const NativeSpec& spec : kFunctions) {
    // The first error is returned at once. Functions registered before it stay in the registry,
    // and later rows are not tried.
    auto error = registry.register_function(std::make_shared<NativeFunction>(spec));
    if (error) return error;
  }
  // Reached only when every one of the twelve registrations succeeded.
  return std::nullopt;
}

}  // namespace quilm
