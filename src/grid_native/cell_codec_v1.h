// The reader of the cell chunks of version-1 grid files, kept so that they
// open exactly as they always did (nothing writes this encoding any more).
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

namespace quilm::grid::codec {

// decode_cells' result for version-1 chunks (`seq` a PySequence_Fast).
PyObject* decode_cells_v1(PyObject* seq, bool make_store);

}  // namespace quilm::grid::codec
