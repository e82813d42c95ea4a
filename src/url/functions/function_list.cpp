// The registration order of the twelve URL functions. It is part of the
// extension's interface (list_functions shows it) and runs across the
// family files, so it is kept as this one list of names; each function's
// row (counts, arity message, body) stands beside its body.
#include "url/functions/function_list.h"

#include <string_view>

#include "core/extension/native_function_list.h"
#include "url/functions/families.h"

namespace quilm::url {
namespace {

constexpr std::string_view kOrder[] = {
    "URL_SCHEME", "URL_HOST",  "URL_PORT",  "URL_PATH",   "URL_PATH_SEGMENT", "URL_QUERY",
    "URL_FRAGMENT", "URL_PARAM", "URL_VALID", "URL_ENCODE", "URL_DECODE",       "URL_JOIN",
};

constexpr NativeFamily kFamilies[] = {component_rows, path_segment_rows, param_rows, codec_rows, join_rows};

}  // namespace

std::vector<std::shared_ptr<const CustomFunction>> make_url_functions() {
  return native_functions_in_order(kOrder, kFamilies);
}

}  // namespace quilm::url
