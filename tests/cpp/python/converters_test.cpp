// The argument converters and the argument matcher, driven from Python
// through probe functions that hand back what they received.
#include "embedded_python.h"

namespace quilm::py {
namespace {

// Builds a Python list of ints from an IndexList; each append is checked, and the item's own
// reference drops at the end of the loop body while the list keeps its own.
PyOwned list_of(const IndexList& values) {
  PyOwned list = own(PyList_New(0));
  for (uint32_t v : values) {
    PyOwned item = own(PyLong_FromUnsignedLong(v));
    check_status(PyList_Append(list.get(), item.get()));
  }
  return list;
}

// Same as above for text, using text_to_python so the strings round-trip through the same UTF-8
// conversion as the converters under test.
PyOwned list_of(const std::vector<std::string>& texts) {
  PyOwned list = own(PyList_New(0));
  for (const auto& t : texts) check_status(PyList_Append(list.get(), text_to_python(t).get()));
  return list;
}

// Each probe hands back what its converter produced, so the Python side can compare the result
// with the argument it passed.
PyOwned probe_text(std::string_view text) { return text_to_python(text); }
PyOwned probe_u32(uint32_t value) { return own(PyLong_FromUnsignedLong(value)); }
PyOwned probe_i32(int32_t value) { return own(PyLong_FromLong(value)); }
PyOwned probe_u64(uint64_t value) { return own(PyLong_FromUnsignedLongLong(value)); }
// Returns the very object received rather than a converted copy, which lets
// AnyObjectPassesUnchecked check identity with `is`.
PyOwned probe_any(PyObject* value) { return PyOwned::borrow(value); }

// The "N" format steals references, so each piece is released from its owner before Py_BuildValue
// takes it. Optional lists that were omitted or None arrive empty, giving ("=A1", [], []).
PyOwned probe_lists(std::string_view formula, IndexList cols, const IndexList& rows) {
  return own(Py_BuildValue("(NNN)", text_to_python(formula).release(), list_of(cols).release(),
                           list_of(rows).release()));
}

// Rebuilds the converted pairs as a list of 2-tuples, so namedtuples and custom sequences come
// back as plain tuples.
PyOwned probe_pairs(TextPairs changes) {
  PyOwned list = own(PyList_New(0));
  for (const auto& [id, raw] : changes) {
    PyOwned pair = own(Py_BuildValue("(NN)", text_to_python(id).release(), text_to_python(raw).release()));
    check_status(PyList_Append(list.get(), pair.get()));
  }
  return list;
}

PyOwned probe_objects(ObjectPairs changes) {
  PyOwned list = own(PyList_New(0));
  for (const auto& [id, payload] : changes) {
    // "N" steals the new id string while "O" adds a reference to the payload, so the payload's
    // owner keeps its reference and the result holds the same object (result[0][1] is payload).
    PyOwned pair = own(Py_BuildValue("(NO)", text_to_python(id).release(), payload.get()));
    check_status(PyList_Append(list.get(), pair.get()));
  }
  return list;
}

// Each row goes through the text overload of list_of, so tuple rows come back as lists.
PyOwned probe_grid(TextGrid rows) {
  PyOwned list = own(PyList_New(0));
  for (const auto& row : rows) check_status(PyList_Append(list.get(), list_of(row).get()));
  return list;
}

// The values are ignored; this probe only exercises argument matching and the order in which five
// parameters of different types convert.
PyOwned probe_mixed(std::string_view formula, int32_t d_row, int32_t d_col, uint32_t max_row, uint64_t cursor) {
  return PyOwned::none();
}

// Everything before "--" is the Python-visible signature; the text after the blank line becomes
// __doc__.
constinit const FunctionDef kText = module_function<probe_text, "probe_text(text)\n--\n\nProbe.">();
constinit const FunctionDef kU32 = module_function<probe_u32, "probe_u32(value)\n--\n\nProbe.">();
constinit const FunctionDef kI32 = module_function<probe_i32, "probe_i32(value)\n--\n\nProbe.">();
constinit const FunctionDef kU64 = module_function<probe_u64, "probe_u64(value)\n--\n\nProbe.">();
constinit const FunctionDef kAny = module_function<probe_any, "probe_any(value)\n--\n\nProbe.">();
// A "=None" default marks a parameter optional; formula has none and stays required.
constinit const FunctionDef kLists =
    module_function<probe_lists, "probe_lists(formula, cols=None, rows=None)\n--\n\nProbe.">();
constinit const FunctionDef kPairs = module_function<probe_pairs, "probe_pairs(changes)\n--\n\nProbe.">();
constinit const FunctionDef kObjects = module_function<probe_objects, "probe_objects(changes)\n--\n\nProbe.">();
constinit const FunctionDef kGrid = module_function<probe_grid, "probe_grid(rows)\n--\n\nProbe.">();
constinit const FunctionDef kMixed =
    module_function<probe_mixed, "probe_mixed(formula, d_row, d_col, max_row, cursor)\n--\n\nProbe.">();

// The signature is read from the docstring at compile time.
using ListsSignature = Signature<"probe_lists(formula, cols=None, rows=None)\n--\n\nProbe.">;
// The name is the text before the opening parenthesis.
static_assert(ListsSignature::name == "probe_lists");
static_assert(ListsSignature::arity == 3 && !ListsSignature::is_method);
static_assert(ListsSignature::params[1].name == "cols" && ListsSignature::params[1].optional);
static_assert(!ListsSignature::params[0].optional);
using MethodSignature = Signature<"get($self, cell_id)\n--\n\nProbe.">;
static_assert(MethodSignature::is_method && MethodSignature::arity == 1 && MethodSignature::params[0].name == "cell_id");
// A method with only $self has arity zero.
static_assert(Signature<"names($self)\n--\n\nx">::arity == 0);

// Registers every probe as a global name before each test.
class Converters : public testing::EmbeddedPython {
 protected:
  // The base SetUp must run first because it creates the globals dictionary that expose writes
  // into.
  void SetUp() override {
    EmbeddedPython::SetUp();
    expose("probe_text", kText);
    expose("probe_u32", kU32);
    expose("probe_i32", kI32);
    expose("probe_u64", kU64);
    expose("probe_any", kAny);
    expose("probe_lists", kLists);
    expose("probe_pairs", kPairs);
    expose("probe_objects", kObjects);
    expose("probe_grid", kGrid);
    expose("probe_mixed", kMixed);
  }
};

// __text_signature__ holds only the parenthesised part, without the name.
TEST_F(Converters, TextSignatureComesFromTheDocstring) {
  run(R"py(
assert probe_lists.__text_signature__ == "(formula, cols=None, rows=None)"
assert probe_lists.__doc__ == "Probe."
assert probe_lists.__name__ == "probe_lists"
)py");
}

// A str subclass is accepted and an embedded NUL survives the round trip. Non-str values, bytes
// included, raise TypeError naming the parameter, and a lone surrogate, which has no UTF-8 form,
// raises UnicodeEncodeError.
TEST_F(Converters, Text) {
  run(R"py(
class Text(str): pass
assert probe_text("é\u4e2d\U0001F600") == "é\u4e2d\U0001F600"
assert probe_text(Text("x")) == "x"
assert probe_text("a\0b") == "a\0b"
for bad in (1, None, b"x", ["x"]):
    expect_error(lambda: probe_text(bad), TypeError, prefix="argument 'text': ")
expect_error(lambda: probe_text("\ud800"), UnicodeEncodeError)
)py");
}

// Each row lists values in range, values out of range (OverflowError) and wrong types (TypeError).
// Objects with __index__ are accepted, and True passes as 1 because bool is an int subclass. For
// example, 2**32 overflows probe_u32 but fits probe_u64.
TEST_F(Converters, Integers) {
  run(R"py(
class Index:
    def __init__(self, v): self.v = v
    def __index__(self): return self.v
cases = [
    (probe_u32, [0, 4294967295, True, Index(7)], [-1, 2**32, 2**100, Index(-1)]),
    (probe_i32, [-2**31, 2**31 - 1, 0, Index(-5)], [-2**31 - 1, 2**31, -2**100]),
    (probe_u64, [0, 2**64 - 1, Index(2**63)], [-1, 2**64, Index(-1)]),
]
for probe, good, out_of_range in cases:
    for value in good:
        assert probe(value) == value.__index__(), (probe, value)
    for value in out_of_range:
        expect_error(lambda: probe(value), OverflowError)
    for value in (1.0, "1", None, [1]):
        expect_error(lambda: probe(value), TypeError, prefix="argument 'value': ")
    assert probe(value=3) == 3
)py");
}

// Only an exact TypeError raised by __index__ gets the "argument 'value': " prefix; a TypeError
// subclass or any other exception passes through unchanged.
TEST_F(Converters, ErrorsRaisedByIndexHooks) {
  run(R"py(
class Raises:
    def __init__(self, exc): self.exc = exc
    def __index__(self): raise self.exc
class MyTypeError(TypeError): pass
expect_error(lambda: probe_u32(Raises(TypeError("no"))), TypeError, message="argument 'value': no")
expect_error(lambda: probe_u32(Raises(MyTypeError("mine"))), MyTypeError, message="mine")
expect_error(lambda: probe_u32(Raises(RuntimeError("boom"))), RuntimeError, message="boom")
)py");
}

// Any sized sequence is accepted, tuples and ranges included. Strings, iterators, generators,
// dicts and non-integer elements raise TypeError naming the parameter, and an element outside
// 0..4294967295 raises OverflowError.
TEST_F(Converters, IndexLists) {
  run(R"py(
assert probe_lists("=A1") == ("=A1", [], [])
assert probe_lists("=A1", None, [2]) == probe_lists("=A1", rows=[2]) == ("=A1", [], [2])
assert probe_lists("=A1", (1, 2), range(3)) == ("=A1", [1, 2], [0, 1, 2])
assert probe_lists(rows=None, formula="f", cols=[4294967295]) == ("f", [4294967295], [])
for bad in ("AB", 5, iter([1]), (x for x in [1]), {1: 2}, [1, "x"], [1.0]):
    expect_error(lambda: probe_lists("=A1", bad), TypeError, prefix="argument 'cols': ")
expect_error(lambda: probe_lists("=A1", None, "A"), TypeError, prefix="argument 'rows': ")
expect_error(lambda: probe_lists("=A1", [1, -1]), OverflowError)
expect_error(lambda: probe_lists("=A1", [2**32]), OverflowError)
)py");
}

// The first element's __index__ empties the list mid-conversion; conversion stops after the
// element already read, giving [1] rather than reading the removed entries.
TEST_F(Converters, ListMutatedWhileConverted) {
  run(R"py(
data = []
class Shrinks:
    def __index__(self):
        data.clear()
        return 1
data.extend([Shrinks(), 2, 3])
assert probe_lists("=A1", data) == ("=A1", [1], [])
)py");
}

// Changes must be a sequence whose elements are exact 2-tuples of str, and a namedtuple counts as
// a tuple. A list element, a bare pair or a non-str member raises TypeError, while a tuple of the
// wrong length raises ValueError with its length n in the message.
TEST_F(Converters, TextPairs) {
  run(R"py(
import collections
Pair = collections.namedtuple("Pair", "id raw")
class Seq:
    def __len__(self): return 2
    def __getitem__(self, i):
        if i >= 2: raise IndexError
        return ("A%d" % (i + 1), str(i))
assert probe_pairs([("A1", "1"), ("B2", "=A1")]) == [("A1", "1"), ("B2", "=A1")]
assert probe_pairs((("A1", ""),)) == [("A1", "")]
assert probe_pairs([Pair("A1", "x")]) == [("A1", "x")]
assert probe_pairs(Seq()) == [("A1", "0"), ("A2", "1")]
assert probe_pairs([]) == []
for bad in ([["A1", "1"]], ("A1", "1"), "A1", 5, {"A1": "1"}, [(1, "x")], [("A1", 1)], [("A1", None)]):
    expect_error(lambda: probe_pairs(bad), TypeError, prefix="argument 'changes': ")
for n, bad in ((3, ("A1", "1", "x")), (1, ("A1",)), (0, ())):
    expect_error(lambda: probe_pairs([bad]), ValueError,
                 message=f"expected tuple of length 2, but got tuple of length {n}")
expect_error(lambda: probe_pairs([("A1", "\udc80")]), UnicodeEncodeError)
)py");
}

// The payload is passed through unchecked, None included, and keeps its identity; the id must
// still be str and each element a 2-tuple.
TEST_F(Converters, ObjectPairs) {
  run(R"py(
payload = {"kind": "raw", "value": "1"}
result = probe_objects([("A1", payload), ("B1", None)])
assert result == [("A1", payload), ("B1", None)] and result[0][1] is payload
for bad in ([(5, {})], [["A1", {}]], "A1"):
    expect_error(lambda: probe_objects(bad), TypeError, prefix="argument 'changes': ")
expect_error(lambda: probe_objects([("A1", 1, 2)]), ValueError,
             message="expected tuple of length 2, but got tuple of length 3")
)py");
}

// Rows may be any sequence of str, but a bare string row such as "ab" is refused, as are non-str
// cells and None.
TEST_F(Converters, TextGrid) {
  run(R"py(
assert probe_grid([["a", "b"], ("c",)]) == [["a", "b"], ["c"]]
assert probe_grid([]) == [] and probe_grid([[]]) == [[]]
for bad in ([["1", 2]], [["1", None]], ["ab"], "ab", [5], None):
    expect_error(lambda: probe_grid(bad), TypeError, prefix="argument 'rows': ")
)py");
}

// Any object, None included, is handed over as is.
TEST_F(Converters, AnyObjectPassesUnchecked) {
  run(R"py(
marker = object()
assert probe_any(marker) is marker and probe_any(None) is None
)py");
}

// Matching errors use CPython's wording. Conversion then follows parameter order. With formula
// "f", d_row -1 fits int32 but d_col 2**40 overflows; once d_col is 0, max_row 0 passes and cursor
// -1 overflows uint64. The final call shows keywords in any order.
TEST_F(Converters, MatchingAndConversionOrder) {
  run(R"py(
expect_error(lambda: probe_mixed(), TypeError,
             message="probe_mixed() missing 5 required arguments: 'formula', 'd_row', 'd_col', 'max_row' and 'cursor'")
expect_error(lambda: probe_mixed("f", 1, 2), TypeError,
             message="probe_mixed() missing 2 required arguments: 'max_row' and 'cursor'")
expect_error(lambda: probe_mixed(1, 2, 3, 4, 5, 6), TypeError,
             message="probe_mixed() takes 5 positional arguments but 6 were given")
expect_error(lambda: probe_mixed("f", 1, 2, 3, 4, bogus=1), TypeError,
             message="probe_mixed() got an unexpected keyword argument 'bogus'")
expect_error(lambda: probe_mixed("f", 1, 2, 3, 4, d_row=1), TypeError,
             message="probe_mixed() got multiple values for argument 'd_row'")
# Arguments convert in parameter order; the first failure decides.
expect_error(lambda: probe_mixed(1, "x", 2**40, -1, -1), TypeError, prefix="argument 'formula': ")
expect_error(lambda: probe_mixed("f", "x", 2**40, -1, -1), TypeError, prefix="argument 'd_row': ")
expect_error(lambda: probe_mixed("f", -1, 2**40, -1, -1), OverflowError)
expect_error(lambda: probe_mixed("f", -1, 0, 0, -1), OverflowError)
assert probe_mixed(cursor=0, max_row=0, d_col=-1, d_row=-2**31, formula="f") is None
)py");
}

}  // namespace
}  // namespace quilm::py
