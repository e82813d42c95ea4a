// Sheet methods that switch on the extensions built into this module. A
// method exists only when its extension was built (QUILM_WITH_URL,
// QUILM_WITH_DATETIME); registration does not recalculate. Both methods are
// the same call on the sheet's registry, raising the first refusal.
#include "python/sheet_methods.h"

#if QUILM_WITH_URL
#include "url/functions/register_url.h"
#endif
#if QUILM_WITH_DATETIME
#include "datetime/register_datetime.h"
#endif

namespace quilm::py {
namespace {

template <std::optional<std::string> (*Register)(Registry&)>
Ref register_extension(SheetState& sheet) {
  if (auto err = Register(sheet.engine.registry())) raise(PyExc_ValueError, *err);
  return Ref::none();
}

}  // namespace

#if QUILM_WITH_URL
constinit const FunctionDef register_url_method =
    sheet_method<register_extension<quilm::register_url_functions>, Access::Exclusive,
    "register_url($self)\n--\n\n"
    "Register the URL extension on this sheet (twelve URL functions, no new cell types).\n\n"
    "Adds URL_SCHEME, URL_HOST, URL_PORT, URL_PATH, URL_PATH_SEGMENT, URL_QUERY,\n"
    "URL_FRAGMENT, URL_PARAM, URL_VALID, URL_ENCODE, URL_DECODE and URL_JOIN, in that order.\n"
    "Raises ValueError at the first name that is already taken (earlier ones stay).">();
#endif

#if QUILM_WITH_DATETIME
constinit const FunctionDef register_datetime_method =
    sheet_method<register_extension<quilm::datetime::register_datetime>, Access::Exclusive,
    "register_datetime($self)\n--\n\n"
    "Register the date-time extension on this sheet (six cell types, 52 functions).\n\n"
    "Adds the cell types jzoned, jdatetime, jdate, jtime, jspan and jtimezone, in that order,\n"
    "then the 52 date-time functions (DATE, TODAY, PARSE_DATE, ..., DATEADD, DATESUB).\n"
    "Raises ValueError at the first type tag or function name that is already taken\n"
    "(earlier ones stay).">();
#endif

}  // namespace quilm::py
