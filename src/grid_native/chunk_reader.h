// The reader of version-2 cell chunks (cell_codec.h): each record made into
// its (id, entry) pair as it is read, ids written by place made from their
// coordinates and formulas filled down rendered from the one above.
#pragma once

#include <Python.h>

namespace quilm::grid {

// decode_cells' result for version-2 chunks (`seq` a PySequence_Fast).
PyObject* read_chunks(PyObject* seq, bool make_store);

}  // namespace quilm::grid
