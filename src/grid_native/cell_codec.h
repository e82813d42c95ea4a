// The compact encoding of the grid's cell store that its files keep, a chunk
// of cells per database row. One row per cell made saving and opening a
// 200,000-cell grid take several times as long as loading its cells into a
// sheet, the Python sqlite3 binding costing about a microsecond a row; here a
// chunk is built and read in C++ with no Python call per cell. The encoding
// writes what a grid repeats by place: the ids of cells filled row by row or
// column by column, and formulas filled down a column, are a byte or two each,
// so that a file is a fraction of its texts' size and a decode makes each id
// from its coordinates instead of scanning and parsing text.
//
// A chunk (version 2; version 1 in cell_codec_v1.h) is a varint count of
// records, then the records in store order. Each starts with a header byte,
// form | kind << 3, and every chunk starts afresh (no state crosses chunks).
//   form, the id (a canonical id is what append_cell_address writes for its
//   coordinates; the "previous" one is the chunk's last canonical id):
//     0 any other id: varint n, n bytes (UTF-8)
//     1 the previous one's row, the next column
//     2 the next row, the previous one's column
//     3 the next row, the column of the last canonical id not of form 1
//       (where the previous row started, for a sheet filled row by row)
//     4 varint column, varint row (zero-based)
//   kind, the entry:
//     0 raw text      varint n, n bytes (UTF-8)
//     1 raw formula filled down (canonical ids only): the mask over the last
//                     raw formula of the column (of kMaxFilledFrom bytes at
//                     most), filled_formula.h
//     2 typed string  varint n, n bytes
//     3 typed number  8 bytes, an IEEE double, little-endian
//     4 typed boolean false
//     5 typed boolean true
//     6 typed custom  varint n, n bytes (type tag); varint m, m bytes (data)
// Varints are unsigned LEB128 of at most five bytes. Text is UTF-8 where lone
// surrogates are written as their three-byte forms ("surrogatepass").
#pragma once

#include <Python.h>

namespace quilm::grid {

// encode_cells(cells: dict, per_chunk: int) -> list[tuple[int, bytes]]
// The store in chunks of at most per_chunk cells, each with its cell count.
// Typed entries must be the grid's normalised payload dicts.
PyObject* encode_cells(PyObject* module, PyObject* const* args, Py_ssize_t nargs);

// decode_cells(chunks: sequence[bytes], make_store: bool = True, version: int = 2)
//   -> (dict | None, list[tuple[str, str | dict]], int)
// The store, its pairs for loading a sheet and the number of typed entries,
// as restructure() returns them (with make_store false, None for the store),
// from chunks of the given encoding version. Raises ValueError on malformed
// data (never reads past a chunk) and on an id that occurs twice.
PyObject* decode_cells(PyObject* module, PyObject* const* args, Py_ssize_t nargs);

}  // namespace quilm::grid
