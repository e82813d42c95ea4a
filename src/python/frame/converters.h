// One converter per argument type of the Python interface. An entry point's
// C++ parameter type selects its converter, so declaring a parameter as
// `uint32_t` or `TextPairs` is all it takes to get the documented checks and
// errors. A converter raises TypeError for a wrong type (the frame prefixes it
// with the argument name), OverflowError for an integer out of range and
// ValueError for a pair of the wrong length, and throws PythonErrorSet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "python/frame/owned.h"

namespace quilm::py {

// A sequence of unsigned indices; None or an omitted argument is empty.
using IndexList = std::vector<uint32_t>;
// A sequence of (str, str) tuples, such as (cell id, raw text), as views of
// the strs' UTF-8 texts (no copies: a sheet's whole input passes through
// here). `held` keeps the sequence, and through it every str, alive; the
// views serve until the callee next runs Python code, which could change
// the sequence.
struct TextPairs {
  PyOwned held;
  std::vector<std::pair<std::string_view, std::string_view>> pairs;

  auto begin() const { return pairs.begin(); }
  auto end() const { return pairs.end(); }
};
// A sequence of (str, object) tuples; the objects are held, not inspected.
using ObjectPairs = std::vector<std::pair<std::string, PyOwned>>;
// A sequence of sequences of str: rows of texts.
using TextGrid = std::vector<std::vector<std::string>>;

// Element converters, usable by entry points that take apart objects of
// their own. The string_view of as_text lives as long as the str object.
std::string_view as_text(PyObject* o);
uint32_t as_uint32(PyObject* o);
int32_t as_int32(PyObject* o);
uint64_t as_uint64(PyObject* o);

template <class T>
struct ArgConverter;  // no converter: the parameter type is not part of the interface

template <>
struct ArgConverter<std::string_view> {
  static std::string_view convert(PyObject* o) { return as_text(o); }
};
template <>
struct ArgConverter<uint32_t> {
  static uint32_t convert(PyObject* o) { return as_uint32(o); }
};
template <>
struct ArgConverter<int32_t> {
  static int32_t convert(PyObject* o) { return as_int32(o); }
};
template <>
struct ArgConverter<uint64_t> {
  static uint64_t convert(PyObject* o) { return as_uint64(o); }
};
template <>
struct ArgConverter<IndexList> {
  static IndexList convert(PyObject* o);
};
template <>
struct ArgConverter<TextPairs> {
  static TextPairs convert(PyObject* o);
};
template <>
struct ArgConverter<ObjectPairs> {
  static ObjectPairs convert(PyObject* o);
};
template <>
struct ArgConverter<TextGrid> {
  static TextGrid convert(PyObject* o);
};
// Any object, passed on unchecked (borrowed for the duration of the call).
template <>
struct ArgConverter<PyObject*> {
  static PyObject* convert(PyObject* o) { return o; }
};

}  // namespace quilm::py
