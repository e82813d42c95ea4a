// The writer of version-2 cell chunks (cell_codec.h): a store's cells, in
// store order, a chunk of records at a time.
#pragma once

#include <Python.h>

namespace quilm::grid {

// encode_cells' result for a store (a dict) in chunks of at most per_chunk
// (positive) cells: a list of (cell count, bytes); NULL with an error set.
PyObject* write_chunks(PyObject* cells, Py_ssize_t per_chunk);

}  // namespace quilm::grid
