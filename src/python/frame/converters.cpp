// Argument converters; see converters.h. Sequences are walked through
// PySequence_Fast, re-reading the length and holding each item while it is
// converted, because converting an item may run Python code (__index__) that
// mutates a list under our feet.
#include "python/frame/converters.h"

#include <limits>

namespace quilm::py {
namespace {

[[noreturn]] void wrong_type(PyObject* o, const char* expected) {
  PyErr_Format(PyExc_TypeError, "'%T' object cannot be converted to '%s'", o, expected);
  throw PythonErrorSet{};
}

// The object as a Python int through the index protocol, refusing non-integers.
PyOwned index_of(PyObject* o) { return own(PyNumber_Index(o)); }

// Signed 64-bit value of an integer; `fits` is false when it does not fit.
long long as_long_long(PyObject* o, bool& fits) {
  PyOwned index = index_of(o);
  int overflow = 0;
  long long v = PyLong_AsLongLongAndOverflow(index.get(), &overflow);
  if (v == -1 && PyErr_Occurred()) throw PythonErrorSet{};
  fits = overflow == 0;
  return v;
}

[[noreturn]] void out_of_range(const char* range) {
  PyErr_Format(PyExc_OverflowError, "int out of range for %s", range);
  throw PythonErrorSet{};
}

// A fast sequence of `o`; a str is refused (it is never a sequence of
// characters here), and so is anything without the sequence protocol.
PyOwned sequence_of(PyObject* o) {
  if (PyUnicode_Check(o)) raise(PyExc_TypeError, "a str is not accepted as a sequence");
  if (!PySequence_Check(o)) {
    PyErr_Format(PyExc_TypeError, "'%T' object is not a sequence", o);
    throw PythonErrorSet{};
  }
  return own(PySequence_Fast(o, "expected a sequence"));
}

// The items of a sequence, each converted by `convert`. Each item is held
// while it is converted and the length is re-read after every item.
template <class T, class F>
std::vector<T> vector_of(PyObject* o, F convert) {
  PyOwned seq = sequence_of(o);
  std::vector<T> out;
  out.reserve(static_cast<std::size_t>(PySequence_Fast_GET_SIZE(seq.get())));
  for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(seq.get()); ++i) {
    PyOwned item = PyOwned::borrow(PySequence_Fast_GET_ITEM(seq.get(), i));
    out.push_back(convert(item.get()));
  }
  return out;
}

// The two items of a real 2-tuple.
std::pair<PyObject*, PyObject*> pair_of(PyObject* o) {
  if (!PyTuple_Check(o)) wrong_type(o, "tuple");
  Py_ssize_t n = PyTuple_GET_SIZE(o);
  if (n != 2) {
    PyErr_Format(PyExc_ValueError, "expected tuple of length 2, but got tuple of length %zd", n);
    throw PythonErrorSet{};
  }
  return {PyTuple_GET_ITEM(o, 0), PyTuple_GET_ITEM(o, 1)};
}

std::string owned_text(PyObject* o) { return std::string(as_text(o)); }

// A (str, second) pair from a real 2-tuple.
template <class F>
auto text_pair(PyObject* o, F second) {
  auto [first, other] = pair_of(o);
  std::string key = owned_text(first);
  return std::pair{std::move(key), second(other)};
}

}  // namespace

std::string_view as_text(PyObject* o) {
  if (!PyUnicode_Check(o)) wrong_type(o, "str");
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(o, &size);  // UnicodeEncodeError for lone surrogates
  if (!utf8) throw PythonErrorSet{};
  return {utf8, static_cast<std::size_t>(size)};
}

uint32_t as_uint32(PyObject* o) {
  bool fits = false;
  long long v = as_long_long(o, fits);
  if (!fits || v < 0 || v > std::numeric_limits<uint32_t>::max()) {
    out_of_range("an unsigned 32-bit integer (0 to 4294967295)");
  }
  return static_cast<uint32_t>(v);
}

int32_t as_int32(PyObject* o) {
  bool fits = false;
  long long v = as_long_long(o, fits);
  if (!fits || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    out_of_range("a signed 32-bit integer (-2147483648 to 2147483647)");
  }
  return static_cast<int32_t>(v);
}

uint64_t as_uint64(PyObject* o) {
  PyOwned index = index_of(o);
  unsigned long long v = PyLong_AsUnsignedLongLong(index.get());
  if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    if (!PyErr_ExceptionMatches(PyExc_OverflowError)) throw PythonErrorSet{};
    PyErr_Clear();
    out_of_range("an unsigned 64-bit integer (0 to 18446744073709551615)");
  }
  return v;
}

IndexList ArgConverter<IndexList>::convert(PyObject* o) {
  if (o == Py_None) return {};
  return vector_of<uint32_t>(o, as_uint32);
}

TextPairs ArgConverter<TextPairs>::convert(PyObject* o) {
  TextPairs out{sequence_of(o), {}};
  PyObject* seq = out.held.get();
  out.pairs.reserve(static_cast<std::size_t>(PySequence_Fast_GET_SIZE(seq)));
  // Converting a str runs no Python code, so the sequence cannot change here.
  for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(seq); ++i) {
    auto [first, second] = pair_of(PySequence_Fast_GET_ITEM(seq, i));
    std::string_view key = as_text(first);
    out.pairs.emplace_back(key, as_text(second));
  }
  return out;
}

ObjectPairs ArgConverter<ObjectPairs>::convert(PyObject* o) {
  return vector_of<ObjectPairs::value_type>(o, [](PyObject* item) { return text_pair(item, PyOwned::borrow); });
}

TextGrid ArgConverter<TextGrid>::convert(PyObject* o) {
  return vector_of<TextGrid::value_type>(o, [](PyObject* row) { return vector_of<std::string>(row, owned_text); });
}

}  // namespace quilm::py
