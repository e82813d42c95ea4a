// Engine values <-> Python objects, by tables of cases.
#include <cmath>
#include <limits>

#include "embedded_python.h"
#include "python/conversions/value_from_python.h"
#include "python/conversions/value_to_python.h"

namespace quilm::py {
namespace {

// No setup beyond the embedded interpreter.
class Values : public testing::EmbeddedPython {};

TEST_F(Values, EngineValueToPython) {
  struct Case {
    quilm::Value value;
    const char* expected;  // a Python expression; the result must equal it and have its type
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Whole numbers up to 2**53 - 1 in magnitude become int and -0.0 becomes 0, while 2**53 and 1e16
  // stay float. An invalid UTF-8 byte becomes U+FFFD, errors become their text, and a custom value
  // becomes a two-key dict.
  const Case cases[] = {
      {quilm::Value::number(42), "42"},
      {quilm::Value::number(-7), "-7"},
      {quilm::Value::number(2.5), "2.5"},
      {quilm::Value::number(-0.0), "0"},
      {quilm::Value::number(9007199254740991.0), "9007199254740991"},
      {quilm::Value::number(-9007199254740991.0), "-9007199254740991"},
      {quilm::Value::number(9007199254740992.0), "9007199254740992.0"},
      {quilm::Value::number(1e16), "1e16"},
      {quilm::Value::number(inf), "float('inf')"},
      {quilm::Value::number(-inf), "float('-inf')"},
      {quilm::Value::string("héllo"), "'héllo'"},
      {quilm::Value::string(""), "''"},
      {quilm::Value::string("a\xff"), "'a\\ufffd'"},
      {quilm::Value::boolean(true), "True"},
      {quilm::Value::boolean(false), "False"},
      {quilm::Value::empty(), "None"},
      {quilm::Value::error(quilm::ErrorKind::DivZero), "'#DIV/0!'"},
      {quilm::Value::error(quilm::ErrorCode::invalid_value("bad thing")), "'#VALUE! bad thing'"},
      {quilm::Value::error(quilm::ErrorCode::other("ValueError: bad")), "'ValueError: bad'"},
      {quilm::Value::custom("jdate", "2024-01-02"), "{'type_tag': 'jdate', 'data': '2024-01-02'}"},
  };
  // The type is compared as well as the value because 42 == 42.0 in Python.
  for (const auto& c : cases) {
    PyOwned got = value_to_python(c.value);
    PyOwned expected = eval(c.expected);
    ASSERT_TRUE(got && expected);
    EXPECT_TRUE(Py_IS_TYPE(got.get(), Py_TYPE(expected.get()))) << c.expected;
    EXPECT_EQ(PyObject_RichCompareBool(got.get(), expected.get(), Py_EQ), 1) << c.expected;
  }
  // NaN is checked apart because it never compares equal, even to itself.
  PyOwned nan = value_to_python(quilm::Value::number(std::nan("")));
  EXPECT_TRUE(PyFloat_CheckExact(nan.get()) && std::isnan(PyFloat_AS_DOUBLE(nan.get())));
  set("custom", value_to_python(quilm::Value::custom("t", "d")).get());
  run("assert list(custom) == ['type_tag', 'data']");
}

// The helper classes are defined first so the case expressions below can be evaluated in the same
// globals.
TEST_F(Values, PythonObjectToEngineValue) {
  run(R"py(
class Index:
    def __index__(self): return 5
class Floaty:
    def __float__(self): return 2.5
class FloatFails:
    def __float__(self): raise ValueError("no float")
    def __str__(self): return "as text"
class Text(str): pass
class Clashing:
    def __hash__(self): return hash("type_tag")
    def __eq__(self, other): raise RuntimeError("eq failed")
class Outer:
    class Problem(Exception): pass
class BadStr:
    def __str__(self): raise Outer.Problem("no text")
class Unprintable(Exception):
    def __str__(self): raise RuntimeError
class WorseStr:
    def __str__(self): raise Unprintable()
)py");
  using quilm::Value;
  struct Case {
    const char* object;
    Value expected;
  };
  // A failing __float__ falls back to str(). A dict becomes custom only with a str type_tag and a
  // data entry, extra keys ignored; otherwise it becomes its text, as a list does. Numeric-looking
  // strings stay text.
  const Case cases[] = {
      {"None", Value::empty()},
      {"True", Value::boolean(true)},
      {"False", Value::boolean(false)},
      {"3", Value::number(3)},
      {"-0.0", Value::number(-0.0)},
      {"Index()", Value::number(5)},
      {"Floaty()", Value::number(2.5)},
      {"FloatFails()", Value::string("as text")},
      {"'abc'", Value::string("abc")},
      {"Text('sub')", Value::string("sub")},
      {"'1.5'", Value::string("1.5")},
      {"{'type_tag': 't', 'data': 'd', 'extra': 1}", Value::custom("t", "d")},
      {"{'type_tag': 't'}", Value::string("{'type_tag': 't'}")},
      {"{'type_tag': 1, 'data': 'd'}", Value::string("{'type_tag': 1, 'data': 'd'}")},
      {"[1, 2]", Value::string("[1, 2]")},
  };
  for (const auto& c : cases) {
    PyOwned object = eval(c.object);
    ASSERT_TRUE(object);
    auto got = value_from_python(object.get());
    // Even a successful conversion must leave no Python error set.
    EXPECT_FALSE(PyErr_Occurred()) << c.object;
    ASSERT_TRUE(std::holds_alternative<Value>(got)) << c.object << ": " << std::get<PythonFailure>(got).text;
    EXPECT_TRUE(std::get<Value>(got) == c.expected) << c.object;
  }

  // An int too large for a float is text: its decimal digits.
  PyOwned huge = eval("2**1100");
  // The expected digits come from Python's own str so the comparison does not depend on formatting
  // in C++.
  PyOwned digits = eval("str(2**1100)");
  auto converted = value_from_python(huge.get());
  ASSERT_TRUE(std::holds_alternative<Value>(converted));
  EXPECT_TRUE(std::get<Value>(converted) == Value::string(PyUnicode_AsUTF8(digits.get())));

  // Failure text is the exception's qualified type name, a colon and its message, as in
  // "Outer.Problem: no text".
  struct Failure {
    const char* object;
    const char* text;
  };
  // If str() of the raised exception itself fails, a placeholder stands in for the message.
  // Clashing hashes like "type_tag", so the key lookup calls its __eq__, whose error is reported.
  const Failure failures[] = {
      {"BadStr()", "Outer.Problem: no text"},
      {"WorseStr()", "Unprintable: <exception str() failed>"},
      {"{Clashing(): 1}", "RuntimeError: eq failed"},
      // A lone surrogate has no UTF-8 form: the text cannot be converted.
      {"'\\ud800x'", "UnicodeEncodeError: 'utf-8' codec can't encode character '\\ud800' in position 0: surrogates not allowed"},
      {"{'type_tag': 't', 'data': 'a\\udc80'}",
       "UnicodeEncodeError: 'utf-8' codec can't encode character '\\udc80' in position 1: surrogates not allowed"},
  };
  // Each failure must come back as a PythonFailure value, with the Python error cleared rather
  // than left set.
  for (const auto& f : failures) {
    PyOwned object = eval(f.object);
    ASSERT_TRUE(object);
    auto got = value_from_python(object.get());
    EXPECT_FALSE(PyErr_Occurred()) << f.object;
    ASSERT_TRUE(std::holds_alternative<PythonFailure>(got)) << f.object;
    EXPECT_EQ(std::get<PythonFailure>(got).text, f.text);
  }
}

}  // namespace
}  // namespace quilm::py
