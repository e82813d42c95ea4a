// A private Sheet method for the differential tests of the recalculation:
// _force_full_recalculation(on) makes every recalculation of the sheet run
// in full, so a test can hold such a sheet against one that recalculates
// incrementally. Not part of the interface: the stubs and the documentation
// leave it out, and hosts have no reason to call it.
#include "python/sheet_methods/methods.h"

namespace quilm::py {
namespace {

PyOwned force_full_recalculation(SheetState& sheet, PyObject* on) {
  int flag = PyObject_IsTrue(on);
  if (flag < 0) throw PythonErrorSet{};
  sheet.engine.force_full_recalculation(flag != 0);
  return PyOwned::none();
}

}  // namespace

constinit const FunctionDef force_full_recalculation_method =
    sheet_method<force_full_recalculation, Access::Exclusive,
                 "_force_full_recalculation($self, on)\n--\n\n"
                 "Testing only: make every recalculation of this sheet a full one while `on` is true.">();

}  // namespace quilm::py
