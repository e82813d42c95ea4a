/*
 * Converts between str objects and UTF-8. utf8_view borrows the UTF-8 that Python caches in the
 * str and falls back to a surrogatepass copy only for lone surrogates. Pure ASCII output is copied
 * straight into a new compact str with maximum character 127 instead of being decoded.
 */
#include "grid_native/py_text.h"

#include <cstring>

namespace quilm::grid {

bool utf8_view(PyObject* text, std::string_view& out, PyObject*& holder) {
  holder = nullptr;
  Py_ssize_t size = 0;
  if (const char* utf8 = PyUnicode_AsUTF8AndSize(text, &size)) {
    out = std::string_view(utf8, static_cast<size_t>(size));
    return true;
  }
  // Only an encode error, from lone surrogates, gets the fallback; any other error is left set and
  // reported as failure.
  if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) return false;
  PyErr_Clear();
  // The view points into this bytes object, so the caller must keep holder alive while using out
  // and release it afterwards.
  holder = PyUnicode_AsEncodedString(text, "utf-8", "surrogatepass");
  if (!holder) return false;
  out = std::string_view(PyBytes_AS_STRING(holder), static_cast<size_t>(PyBytes_GET_SIZE(holder)));
  return true;
}

PyObject* str_from_utf8(std::string_view text) {
  bool ascii = true;
  for (unsigned char c : text) ascii &= c < 0x80;
  if (!ascii) return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogatepass");
  // Cell ids and most formulas: the characters are the bytes.
  PyObject* s = PyUnicode_New(static_cast<Py_ssize_t>(text.size()), 127);
  if (s) std::memcpy(PyUnicode_DATA(s), text.data(), text.size());
  return s;
}

PyObject* cell_id_str(CellAddress a) {
  char id[kMaxCellAddressLength];
  // put_cell_address returns the end of what it wrote, so the difference is the id's length.
  const auto n = static_cast<Py_ssize_t>(put_cell_address(id, a) - id);
  PyObject* s = PyUnicode_New(n, 127);
  if (s) std::memcpy(PyUnicode_DATA(s), id, static_cast<size_t>(n));
  return s;
}

}  // namespace quilm::grid
