/*
 * Python entry points of the cell codec. Each checks its arguments, then hands the work to the
 * chunk writer or to the version-1 or version-2 chunk reader, whose result it returns unchanged.
 */
#include "grid_native/cell_codec.h"

#include <new>

#include "grid_native/cell_codec_v1.h"
#include "grid_native/chunk_reader.h"
#include "grid_native/chunk_writer.h"
#include "grid_native/gc_pause.h"

namespace quilm::grid {

PyObject* encode_cells(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 2 || !PyDict_Check(args[0])) {
    PyErr_SetString(PyExc_TypeError, "encode_cells(cells: dict, per_chunk: int)");
    return nullptr;
  }
  const Py_ssize_t per_chunk = PyLong_AsSsize_t(args[1]);
  // -1 is both a valid value and the error return, so PyErr_Occurred tells them apart.
  if (per_chunk == -1 && PyErr_Occurred()) return nullptr;
  if (per_chunk < 1) {
    PyErr_SetString(PyExc_ValueError, "encode_cells: per_chunk must be positive");
    return nullptr;
  }
  return write_chunks(args[0], per_chunk);
}

PyObject* decode_cells(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs < 1 || nargs > 3) {
    PyErr_SetString(PyExc_TypeError, "decode_cells(chunks, make_store=True, version=2)");
    return nullptr;
  }
  // Missing arguments default to make_store true and version 2; PyObject_IsTrue returns -1 on
  // error.
  const int make_store = nargs >= 2 ? PyObject_IsTrue(args[1]) : 1;
  if (make_store < 0) return nullptr;
  const long version = nargs == 3 ? PyLong_AsLong(args[2]) : 2;
  if (version == -1 && PyErr_Occurred()) return nullptr;
  if (version != 1 && version != 2) {
    PyErr_SetString(PyExc_ValueError, "decode_cells: version must be 1 or 2");
    return nullptr;
  }
  PyObject* seq = PySequence_Fast(args[0], "decode_cells: chunks must be a sequence");
  if (!seq) return nullptr;
  PyObject* out = nullptr;
  {
    const GcPause pause;  // hundreds of thousands of new objects, none in a cycle
    try {
      // A bad_alloc from the C++ containers becomes MemoryError, and out then stays null.
      out = version == 1 ? codec::decode_cells_v1(seq, make_store != 0) : read_chunks(seq, make_store != 0);
    } catch (const std::bad_alloc&) {
      PyErr_NoMemory();
    }
  }
  // The fast sequence is released on every path, once the decode's block has closed.
  Py_DECREF(seq);
  return out;
}

}  // namespace quilm::grid
