// The Sheet methods that switch on the extensions built into this module: one
// table with a row per extension, {docstring, register function}. The
// docstring's first line names the method and gives its text signature
// ("register_url($self)"). The build fills the table: CMake defines
// QUILM_WITH_<EXTENSION> for each extension library it builds, and a row
// (with its register header) exists only under its extension's #if, so an
// extension that is off has no method. Registration does not recalculate.
#include <optional>
#include <span>
#include <string>

#include "core/eval/registry.h"
#include "python/sheet_methods/methods.h"

#if QUILM_WITH_DATETIME
#include "datetime/register_datetime.h"
#include "python/adapters/tzdata_package.h"
#endif
#if QUILM_WITH_URL
#include "url/register_url.h"
#endif

namespace quilm::py {
namespace {

// What every extension offers: registers its types and functions on a sheet's
// registry, returning the first registry error (earlier registrations stay).
using RegisterExtension = std::optional<std::string> (*)(Registry&);

template <RegisterExtension Register>
PyOwned register_extension(SheetState& sheet) {
  if (auto err = Register(sheet.engine.registry())) raise(PyExc_ValueError, *err);
  return PyOwned::none();
}

template <RegisterExtension Register, FixedString Doc>
consteval FunctionDef extension_row() {
  return sheet_method<register_extension<Register>, Access::Exclusive, Doc>();
}

#if QUILM_WITH_DATETIME
// The date-time extension, with the tzdata package offered as a source of
// the time-zone database first.
std::optional<std::string> register_datetime_extension(Registry& registry) {
  offer_tzdata_package();
  return datetime::register_datetime(registry);
}
#endif

// The rows in the order the Sheet documents its methods (register_datetime,
// when it is built, before register_url); the last entry only ends the table
// (so it is never empty).
constinit const FunctionDef kExtensionRows[] = {
#if QUILM_WITH_DATETIME
    extension_row<register_datetime_extension,
                  "register_datetime($self)\n--\n\n"
                  "Register the date-time extension on this sheet (six cell types, 52 functions).\n\n"
                  "Adds the cell types jzoned, jdatetime, jdate, jtime, jspan and jtimezone, in that order,\n"
                  "then the 52 date-time functions (DATE, TODAY, PARSE_DATE, ..., DATEADD, DATESUB).\n"
                  "Raises ValueError at the first type tag or function name that is already taken\n"
                  "(earlier ones stay).">(),
#endif
#if QUILM_WITH_URL
    extension_row<url::register_url,
                  "register_url($self)\n--\n\n"
                  "Register the URL extension on this sheet (twelve URL functions, no new cell types).\n\n"
                  "Adds URL_SCHEME, URL_HOST, URL_PORT, URL_PATH, URL_PATH_SEGMENT, URL_QUERY,\n"
                  "URL_FRAGMENT, URL_PARAM, URL_VALID, URL_ENCODE, URL_DECODE and URL_JOIN, in that order.\n"
                  "Raises ValueError at the first name that is already taken (earlier ones stay).">(),
#endif
    {nullptr, nullptr, nullptr},
};

}  // namespace

std::span<const FunctionDef> extension_methods() {
  return std::span<const FunctionDef>(kExtensionRows).first(std::size(kExtensionRows) - 1);
}

}  // namespace quilm::py
