// Sheet methods that switch on the extensions built into this module. A
// method exists only when its extension was built (QUILM_WITH_URL,
// QUILM_WITH_DATETIME); registration does not recalculate.
#include "python/sheet_methods.h"

#if QUILM_WITH_URL
#include "url/functions/register_url.h"
#endif

namespace quilm::py {

#if QUILM_WITH_URL
namespace {

Ref register_url(SheetState& sheet) {
  if (auto err = quilm::register_url_functions(sheet.engine.registry())) raise(PyExc_ValueError, *err);
  return Ref::none();
}

}  // namespace

constinit const FunctionDef register_url_method = sheet_method<register_url, Access::Exclusive,
    "register_url($self)\n--\n\n"
    "Register the URL extension on this sheet (twelve URL functions, no new cell types).\n\n"
    "Adds URL_SCHEME, URL_HOST, URL_PORT, URL_PATH, URL_PATH_SEGMENT, URL_QUERY,\n"
    "URL_FRAGMENT, URL_PARAM, URL_VALID, URL_ENCODE, URL_DECODE and URL_JOIN, in that order.\n"
    "Raises ValueError at the first name that is already taken (earlier ones stay).">();
#endif

}  // namespace quilm::py
