// quilm_grid._native: the private helper of the pure-Python grid, for the
// few whole-store passes that a Python loop per cell makes too slow (the
// structural edits above all). It keeps no state; `quilm` itself gains nothing.
#include <Python.h>

#include "grid_native/cell_codec.h"
#include "grid_native/restructure.h"
#include "grid_native/store_make.h"
#include "grid_native/store_scan.h"

namespace {

// A METH_FASTCALL function as the PyCFunction a method table holds.
PyCFunction fastcall(PyObject* (*function)(PyObject*, PyObject* const*, Py_ssize_t)) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

PyMethodDef kMethods[] = {
    {"restructure", fastcall(quilm::grid::restructure),
     METH_FASTCALL, "Move, drop and rewrite every cell of a store for one structural edit, as a new store or as changes."},
    {"positions", fastcall(quilm::grid::positions),
     METH_FASTCALL, "Indexes of the keys found in a set or dict."},
    {"ids_in_rect", fastcall(quilm::grid::ids_in_rect),
     METH_FASTCALL, "Canonical ids of a store inside a rectangle, in store order."},
    {"typed_count", fastcall(quilm::grid::typed_count),
     METH_FASTCALL, "Number of typed entries (dicts) of a store."},
    {"extent", fastcall(quilm::grid::extent),
     METH_FASTCALL, "Largest row and column number of a store's canonical ids."},
    {"encode_cells", fastcall(quilm::grid::encode_cells),
     METH_FASTCALL, "A store in chunks of the compact cell encoding."},
    {"decode_cells", fastcall(quilm::grid::decode_cells),
     METH_FASTCALL, "A store from chunks of the compact cell encoding."},
    {"store_from_pairs", fastcall(quilm::grid::store_from_pairs),
     METH_FASTCALL, "A store from its (id, entry) pairs, in order."},
    {"store_with_changes",
     fastcall(quilm::grid::store_with_changes), METH_FASTCALL,
     "A copy of a store with the changes of one set_cells call made (\"\" deletes)."},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef_Slot kSlots[] = {
    {Py_mod_multiple_interpreters, Py_MOD_PER_INTERPRETER_GIL_SUPPORTED},
    {0, nullptr},
};

PyModuleDef kModule = {PyModuleDef_HEAD_INIT, "quilm_grid._native",
                       "Private helper of quilm_grid: whole-store passes in C++.", 0, kMethods, kSlots,
                       nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__native() { return PyModuleDef_Init(&kModule); }
