/*
 * Implements the shared codec helpers: texts turned into UTF-8 bytes and written length-first,
 * typed entry dicts built from stolen values, the two parse errors, and the taking of chunk
 * buffers that Buffers' destructor later releases.
 */
#include "grid_native/codec_support.h"

namespace quilm::grid::codec {

bool text_bytes(PyObject* text, std::string_view& out, PyObject*& holder) {
  holder = nullptr;
  if (!PyUnicode_Check(text)) {
    PyErr_SetString(PyExc_TypeError, "encode_cells: a text is not str");
    return false;
  }
  if (PyUnicode_IS_COMPACT_ASCII(text)) {  // ids and most texts: the characters are the bytes
    out = std::string_view(static_cast<const char*>(PyUnicode_DATA(text)),
                           static_cast<size_t>(PyUnicode_GET_LENGTH(text)));
  } else if (!utf8_view(text, out, holder)) {
    return false;
  }
  // A text above 0xffffffff bytes is refused, and any encoded copy is dropped so that a false
  // return leaves the caller nothing to release.
  if (out.size() > 0xffffffffu) {
    Py_CLEAR(holder);
    PyErr_SetString(PyExc_ValueError, "encode_cells: a text is too long");
    return false;
  }
  return true;
}

bool put_text(std::string& out, PyObject* text) {
  std::string_view bytes;
  PyObject* holder = nullptr;
  if (!text_bytes(text, bytes, holder)) return false;
  // bytes may point into holder, so holder must stay alive until the append below is done.
  const Owned release(holder);
  put_varint(out, bytes.size());
  out.append(bytes);
  return true;
}

PyObject* typed_entry(const char* kind, PyObject* value) {
  PyObject* d = value ? Py_BuildValue("{s:s,s:O}", "kind", kind, "value", value) : nullptr;
  // Py_BuildValue took its own reference to value, so the stolen one is dropped here; a NULL value
  // gives NULL with the failed read's error left as it was.
  Py_XDECREF(value);
  return d;
}

PyObject* custom_entry(PyObject* tag, PyObject* data) {
  PyObject* d = tag && data ? Py_BuildValue("{s:s,s:O,s:O}", "kind", "custom", "type_tag", tag, "data", data) : nullptr;
  Py_XDECREF(tag);
  Py_XDECREF(data);
  return d;
}

PyObject* corrupt() {
  if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "the cell data is corrupt");
  return nullptr;
}

PyObject* twice(PyObject* key) {
  PyErr_Format(PyExc_ValueError, "the cell data holds %U twice", key);
  return nullptr;
}

bool Buffers::take(PyObject* seq) {
  views.reserve(static_cast<size_t>(PySequence_Fast_GET_SIZE(seq)));  // push_back below cannot throw
  for (Py_ssize_t i = 0, n = PySequence_Fast_GET_SIZE(seq); i < n; ++i) {
    Py_buffer view;
    if (PyObject_GetBuffer(PySequence_Fast_GET_ITEM(seq, i), &view, PyBUF_SIMPLE) < 0) return false;
    views.push_back(view);
  }
  return true;
}

}  // namespace quilm::grid::codec
