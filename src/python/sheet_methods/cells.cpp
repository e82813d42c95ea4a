// Sheet methods that write cells and read computed values: set_cells,
// set_cells_typed, get, get_all, get_typed, get_all_typed.
#include "python/conversions/typed_payload.h"
#include "python/conversions/value_to_python.h"
#include "python/sheet_methods/engine_failure.h"
#include "python/sheet_methods/methods.h"

namespace quilm::py {
namespace {

// Hands the pairs to the engine in one call; none_or_raise turns a returned EngineError into
// ValueError carrying its display text, and otherwise returns None.
PyOwned set_cells(SheetState& sheet, TextPairs changes) { return none_or_raise(sheet.engine.set_cells(changes.pairs)); }

// Converts every payload before touching the engine, so one bad payload raises with nothing
// written, and the valid ones are then applied together in a single set_cells_typed call.
PyOwned set_cells_typed(SheetState& sheet, ObjectPairs changes) {
  std::vector<std::pair<std::string, quilm::TypedInput>> inputs;
  // One converted entry per change, so the vector never reallocates while it is filled.
  inputs.reserve(changes.size());
  // The loop binds by reference so each id can be moved into inputs; changes must not be read
  // after the loop.
  for (auto& [id, payload] : changes) {
    auto converted = typed_input_from_payload(payload.get());
    // converted holds either an error message or a TypedInput; a message for cell A1 such as "bad
    // kind" is raised as "cell A1: ValueError: bad kind".
    if (auto* msg = std::get_if<std::string>(&converted)) raise(PyExc_ValueError, "cell " + id + ": ValueError: " + *msg);
    // Only the TypedInput case reaches this line, because the message case has already raised.
    inputs.emplace_back(std::move(id), std::move(std::get<quilm::TypedInput>(converted)));
  }
  return none_or_raise(sheet.engine.set_cells_typed(std::move(inputs)));
}

// An empty value gives None; any other value, errors included, comes back as its display text.
PyOwned get(SheetState& sheet, std::string_view cell_id) {
  quilm::Value v = sheet.engine.get(cell_id);
  if (v.is_empty()) return PyOwned::none();
  return text_to_python(quilm::display_text(v));
}

// Unlike get, this leaves the choice of Python type, and the handling of empty values, entirely to
// value_to_python.
PyOwned get_typed(SheetState& sheet, std::string_view cell_id) { return value_to_python(sheet.engine.get(cell_id)); }

// {cell id: converted value} over every computed value that is not empty.
template <class Convert>
PyOwned computed_dict(SheetState& sheet, Convert convert) {
  PyOwned out = own(PyDict_New());
  sheet.engine.for_each_computed([&](const std::string& id, const quilm::Value& v) {
    // Empty values are skipped, so cells with no value are absent rather than mapped to None.
    if (v.is_empty()) return;
    // PyDict_SetItem does not steal references, so the temporary key and value drop theirs when
    // the statement ends; check_status raises if the insert fails.
    check_status(PyDict_SetItem(out.get(), text_to_python(id).get(), convert(v).get()));
  });
  return out;
}

// This differs from get_all_typed only in the converter it passes to computed_dict.
PyOwned get_all(SheetState& sheet) {
  return computed_dict(sheet, [](const quilm::Value& v) { return text_to_python(quilm::display_text(v)); });
}

PyOwned get_all_typed(SheetState& sheet) { return computed_dict(sheet, value_to_python); }

}  // namespace

// Exclusive access because the call writes cells and recalculates.
constinit const FunctionDef set_cells_method = sheet_method<set_cells, Access::Exclusive,
    "set_cells($self, changes)\n--\n\n"
    "Set one or more cells and recalculate.\n\n"
    "`changes` is a sequence of (cell_id, raw_text) tuples applied in order; an empty text\n"
    "deletes the cell. Raises ValueError with \"#CIRCULAR! Cycle detected involving: ...\"\n"
    "when the cells form a dependency cycle (the changes stay applied).">();

constinit const FunctionDef set_cells_typed_method = sheet_method<set_cells_typed, Access::Exclusive,
    "set_cells_typed($self, changes)\n--\n\n"
    "Set one or more cells, each as raw text or as a pre-typed value, and recalculate.\n\n"
    "`changes` is a sequence of (cell_id, payload) tuples. A payload is a dict with \"kind\":\n"
    "\"raw\" (\"value\": text to classify), \"empty\" (deletes the cell), \"string\", \"number\",\n"
    "\"boolean\" (\"value\" stored as given) or \"custom\" (\"type_tag\", \"data\"). Every payload\n"
    "is checked before anything is written.">();

// Shared access because it only reads computed values.
constinit const FunctionDef get_method = sheet_method<get, Access::Shared,
    "get($self, cell_id)\n--\n\n"
    "Get the computed value of a cell as a string, or None if empty.">();

constinit const FunctionDef get_all_method = sheet_method<get_all, Access::Shared,
    "get_all($self)\n--\n\n"
    "Return all computed values as a dict of {cell_id: value_string}.\n\n"
    "Empty values are left out; the order of entries is not defined.">();

constinit const FunctionDef get_typed_method = sheet_method<get_typed, Access::Shared,
    "get_typed($self, cell_id)\n--\n\n"
    "Get the typed computed value: `int`, `float`, `str`, or `None`.\n\n"
    "Booleans come back as bool and custom values as {\"type_tag\": str, \"data\": str};\n"
    "errors as their display text.">();

constinit const FunctionDef get_all_typed_method = sheet_method<get_all_typed, Access::Shared,
    "get_all_typed($self)\n--\n\n"
    "Return all computed values as a dict of {cell_id: typed_value}.\n\n"
    "Cells whose typed value is None are left out; the order of entries is not defined.">();

}  // namespace quilm::py
