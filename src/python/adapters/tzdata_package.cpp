// Finding the tzdata package's zoneinfo directory; see tzdata_package.h.
#include "python/adapters/tzdata_package.h"

#include <sys/stat.h>

#include <string>

#include "datetime/zone/zoneinfo_search.h"
#include "python/frame/failure_text.h"
#include "python/frame/interrupt.h"
#include "python/frame/owned.h"
#include "python/conversions/value_from_python.h"

namespace quilm::py {
namespace {

bool offered = false;  // guarded by the interpreter lock

// The package's directory, or nothing (with no exception pending).
std::optional<std::string> package_directory() {
  PyOwned util = PyOwned::steal(PyImport_ImportModule("importlib.util"));
  if (!util) return std::nullopt;
  PyOwned spec = PyOwned::steal(PyObject_CallMethod(util.get(), "find_spec", "s", "tzdata"));
  if (!spec || spec.get() == Py_None) return std::nullopt;
  PyOwned locations = PyOwned::steal(PyObject_GetAttrString(spec.get(), "submodule_search_locations"));
  if (!locations || locations.get() == Py_None) return std::nullopt;
  PyOwned first = PyOwned::steal(PySequence_GetItem(locations.get(), 0));
  if (!first || !PyUnicode_Check(first.get())) return std::nullopt;
  return utf8_of(first.get());
}

}  // namespace

void offer_tzdata_package() {
  if (offered) return;
  offered = true;
  std::optional<std::string> dir = package_directory();
  drop_pending_error();  // an interrupt is kept for the entry point to raise
  if (!dir) return;
  std::string zoneinfo = *dir + "/zoneinfo";
  struct stat info;
  if (::stat(zoneinfo.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    datetime::set_packaged_zoneinfo_directory(std::move(zoneinfo));
}

}  // namespace quilm::py
