// The compact encoding of the grid's cell store that its files keep, a chunk
// of cells per database row. One row per cell made saving and opening a
// 200,000-cell grid take several times as long as loading its cells into a
// sheet, the Python sqlite3 binding costing about a microsecond a row; here a
// chunk is built and read in C++ with no Python call per cell.
//
// A chunk is a sequence of records, in store order:
//   varint n, n bytes: the cell id (UTF-8)
//   one byte kind, then its value:
//     0 raw text      varint n, n bytes (UTF-8)
//     1 typed string  varint n, n bytes
//     2 typed number  8 bytes, an IEEE double, little-endian
//     3 typed boolean 1 byte, 0 or 1
//     4 typed custom  varint n, n bytes (type tag); varint m, m bytes (data)
// Varints are unsigned LEB128 of at most five bytes. Text is UTF-8 where lone
// surrogates are written as their three-byte forms ("surrogatepass").
#pragma once

#include <Python.h>

namespace quilm::grid {

// encode_cells(cells: dict, per_chunk: int) -> list[tuple[int, bytes]]
// The store in chunks of at most per_chunk cells, each with its cell count.
// Typed entries must be the grid's normalised payload dicts.
PyObject* encode_cells(PyObject* module, PyObject* const* args, Py_ssize_t nargs);

// decode_cells(chunks: sequence[bytes], make_store: bool = True)
//   -> (dict | None, list[tuple[str, str | dict]], int)
// The store, its pairs for loading a sheet and the number of typed entries,
// as restructure() returns them (with make_store false, None for the store).
// Raises ValueError on malformed data (never reads past a chunk) and on an id
// that occurs twice.
PyObject* decode_cells(PyObject* module, PyObject* const* args, Py_ssize_t nargs);

}  // namespace quilm::grid
