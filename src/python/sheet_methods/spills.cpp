// Sheet methods over spilled arrays and pins: spill_at, owner_of, get_array,
// get_array_typed, pin_value, unpin_value, pinned_cells, is_pinned.
#include "python/conversions/value_to_python.h"
#include "python/sheet_methods/methods.h"

namespace quilm::py {
namespace {

// Builds a row-major list of lists at full size up front and fills every slot before returning; a
// 2×3 array gives [[a00, a01, a02], [a10, a11, a12]]. Each element comes from convert, so the two
// public getters differ only in the lambda they pass.
template <class Convert>
PyOwned array_to_python(const quilm::ArrayValue& a, Convert convert) {
  PyOwned rows = own(PyList_New(a.rows()));
  for (uint32_t r = 0; r < a.rows(); ++r) {
    PyOwned row = own(PyList_New(a.cols()));
    // PyList_SET_ITEM steals the reference, so release() hands the converted element's ownership
    // to the row list; the same holds for each row placed into the outer list below.
    for (uint32_t c = 0; c < a.cols(); ++c) PyList_SET_ITEM(row.get(), c, convert(a.at(r, c)).release());
    PyList_SET_ITEM(rows.get(), r, row.release());
  }
  return rows;
}

// An empty optional from the engine means the cell anchors no spill and yields None; otherwise the
// size becomes a two-key dict, e.g. a 3×2 spill gives {"rows": 3, "cols": 2}.
PyOwned spill_at(SheetState& sheet, std::string_view cell_id) {
  auto size = sheet.engine.spill_at(cell_id);
  if (!size) return PyOwned::none();
  PyOwned d = own(PyDict_New());
  // PyDict_SetItemString does not steal, so the temporary int stays owned by its wrapper and is
  // released at the end of the statement.
  check_status(PyDict_SetItemString(d.get(), "rows", own(PyLong_FromUnsignedLong(size->rows)).get()));
  check_status(PyDict_SetItemString(d.get(), "cols", own(PyLong_FromUnsignedLong(size->cols)).get()));
  return d;
}

// The engine answers with an optional anchor id; an anchor cell reports its own id, and a cell no
// spill covers gives None.
PyOwned owner_of(SheetState& sheet, std::string_view cell_id) {
  auto owner = sheet.engine.owner_of(cell_id);
  return owner ? text_to_python(*owner) : PyOwned::none();
}

// Reads the same engine array as get_array_typed, but renders each element as display text instead
// of a typed value.
PyOwned get_array(SheetState& sheet, std::string_view cell_id) {
  const quilm::ArrayValue* a = sheet.engine.get_array(cell_id);
  if (!a) return PyOwned::none();
  return array_to_python(*a, [](const quilm::Value& v) { return text_to_python(quilm::display_text(v)); });
}

// Like get_array, except each element goes through value_to_python rather than display text.
PyOwned get_array_typed(SheetState& sheet, std::string_view cell_id) {
  const quilm::ArrayValue* a = sheet.engine.get_array(cell_id);
  if (!a) return PyOwned::none();
  return array_to_python(*a, [](const quilm::Value& v) { return value_to_python(v); });
}

// The engine returns an optional text that is engaged only when it rejects the shape of rows; that
// text is raised as a ValueError prefixed with "InvalidShape: ", and an empty optional means the
// pin was stored.
PyOwned pin_value(SheetState& sheet, std::string_view cell_id, TextGrid rows) {
  if (auto shape = sheet.engine.pin_value(cell_id, rows)) raise(PyExc_ValueError, "InvalidShape: " + *shape);
  return PyOwned::none();
}

PyOwned unpin_value(SheetState& sheet, std::string_view cell_id) {
  sheet.engine.unpin_value(cell_id);
  return PyOwned::none();
}

// Starts from an empty list and appends the ids in the order the engine returns them; no pins
// gives [].
PyOwned pinned_cells(SheetState& sheet) {
  PyOwned list = own(PyList_New(0));
  for (const auto& id : sheet.engine.pinned_cells()) check_status(PyList_Append(list.get(), text_to_python(id).get()));
  return list;
}

PyOwned is_pinned(SheetState& sheet, std::string_view cell_id) {
  // Py_True and Py_False are shared singletons, so the result takes a borrowed reference rather
  // than owning a new object.
  return PyOwned::borrow(sheet.engine.is_pinned(cell_id) ? Py_True : Py_False);
}

}  // namespace

// The two entries that change pins, pin_value and unpin_value, are declared Access::Exclusive;
// every query is Access::Shared.
constinit const FunctionDef get_array_typed_method = sheet_method<get_array_typed, Access::Shared,
    "get_array_typed($self, cell_id)\n--\n\n"
    "Return the full spilled array of an anchor cell as a nested list of typed values\n"
    "(row-major, None for empty elements), or None when the cell anchors no spill.">();

constinit const FunctionDef spill_at_method = sheet_method<spill_at, Access::Shared,
    "spill_at($self, cell_id)\n--\n\n"
    "Return {\"rows\": int, \"cols\": int} for the spill anchored at the cell, or None.">();

constinit const FunctionDef owner_of_method = sheet_method<owner_of, Access::Shared,
    "owner_of($self, cell_id)\n--\n\n"
    "Return the anchor id of the spill that populated the cell (the anchor gives itself),\n"
    "or None.">();

constinit const FunctionDef get_array_method = sheet_method<get_array, Access::Shared,
    "get_array($self, cell_id)\n--\n\n"
    "Return the full spilled array of an anchor cell as a nested list of display strings\n"
    "(row-major, \"\" for empty elements), or None when the cell anchors no spill.">();

constinit const FunctionDef pin_value_method = sheet_method<pin_value, Access::Exclusive,
    "pin_value($self, cell_id, rows)\n--\n\n"
    "Pin a 2-D value at an anchor cell.\n\n"
    "`rows` is a sequence of equally long sequences of str. The pinned texts replace what the\n"
    "cell's formula would compute and spill like a formula result. Raises ValueError\n"
    "\"InvalidShape: ...\" for an empty or ragged array.">();

constinit const FunctionDef unpin_value_method = sheet_method<unpin_value, Access::Exclusive,
    "unpin_value($self, cell_id)\n--\n\n"
    "Remove a pin.\n\n"
    "Recalculates when a pin was removed; does nothing for a cell that is not pinned.">();

constinit const FunctionDef pinned_cells_method = sheet_method<pinned_cells, Access::Shared,
    "pinned_cells($self)\n--\n\n"
    "All currently-pinned anchor cell IDs, sorted.">();

constinit const FunctionDef is_pinned_method = sheet_method<is_pinned, Access::Shared,
    "is_pinned($self, cell_id)\n--\n\n"
    "True if the cell's value comes from a pin rather than its own formula.">();

}  // namespace quilm::py
