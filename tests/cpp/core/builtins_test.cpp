// Tests of the built-in function bodies, called through find_builtin with the
// value lists and argument arrays their evaluation kinds hand them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/eval/builtins/builtin_table.h"
#include "core/eval/evaluator.h"
#include "core/eval/registry.h"
#include "core/syntax/parser.h"

namespace quilm {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

Value N(double d) { return Value::number(d); }
Value S(std::string s) { return Value::string(std::move(s)); }
Value B(bool b) { return Value::boolean(b); }
Value E() { return Value(); }
Value Err(ErrorKind k) { return Value::error(k); }
Value ErrMsg(std::string m) { return Value::error(ErrorCode::invalid_value(std::move(m))); }

ArrayValue grid(uint32_t rows, uint32_t cols, std::vector<Value> v) { return ArrayValue(rows, cols, std::move(v)); }
ArrayValue column(std::vector<Value> v) {
  uint32_t n = static_cast<uint32_t>(v.size());
  return grid(n, 1, std::move(v));
}
ArrayValue row(std::vector<Value> v) {
  uint32_t n = static_cast<uint32_t>(v.size());
  return grid(1, n, std::move(v));
}
ArrayValue one(Value v) { return ArrayValue(std::move(v)); }

// A custom type "money" whose data is a plain number; it displays with "$".
class Money : public CustomType {
 public:
  std::string type_tag() const override { return "money"; }
  std::string display(const CustomValue& v) const override { return "$" + v.data; }
  std::optional<double> as_number(const CustomValue& v) const override { return std::stod(v.data); }
};

RegistrySnapshot money_registry() {
  RegistrySnapshot r;
  r.types.push_back(RegisteredType{"money", std::make_shared<Money>()});
  return r;
}

EvalResult call(std::string_view name, std::vector<Value> args, const RegistrySnapshot* registry = nullptr) {
  const BuiltinImpl* f = find_builtin(name);
  if (!f || !f->scalar) throw std::runtime_error("no scalar built-in " + std::string(name));
  return f->scalar(args, registry);
}

EvalResult call_array(std::string_view name, std::vector<ArrayValue> args) {
  const BuiltinImpl* f = find_builtin(name);
  if (!f || !f->array) throw std::runtime_error("no array built-in " + std::string(name));
  return f->array(args, nullptr);
}

// The single value of a successful scalar call.
Value value_of(const EvalResult& r) {
  if (!r.ok()) throw std::runtime_error("call failed: " + error_display(r.error()));
  if (!r.array().is_scalar()) throw std::runtime_error("result is not 1x1");
  return r.array()[0];
}

// Display text of a value, with the sign of zero and NaN made visible.
std::string shown(const Value& v) { return v.is_empty() ? "<empty>" : display_text(v); }

std::string shown(const EvalResult& r) {
  if (!r.ok()) return "fails " + error_display(r.error());
  const ArrayValue& a = r.array();
  std::string out = "{";
  for (uint32_t i = 0; i < a.rows(); ++i) {
    if (i) out += "; ";
    for (uint32_t j = 0; j < a.cols(); ++j) {
      if (j) out += ", ";
      out += shown(a.at(i, j));
    }
  }
  return out + "}";
}

struct ScalarCase {
  std::string name;
  std::vector<Value> args;
  std::string expected;  // shown() of the result
};

void check_scalar_cases(const std::vector<ScalarCase>& cases, const RegistrySnapshot* registry = nullptr) {
  for (const ScalarCase& c : cases) {
    EvalResult r = call(c.name, c.args, registry);
    std::string got = r.ok() ? shown(value_of(r)) : shown(r);
    EXPECT_EQ(got, c.expected) << c.name << " case with " << c.args.size() << " args";
  }
}

struct ArrayCase {
  std::string label;
  std::string name;
  std::vector<ArrayValue> args;
  std::string expected;  // shown() of the result, or "fails ..."
};

void check_array_cases(const std::vector<ArrayCase>& cases) {
  for (const ArrayCase& c : cases) EXPECT_EQ(shown(call_array(c.name, c.args)), c.expected) << c.label;
}

// SUM of no arguments, or of only empties, shows "-0", while SUM of -0 and 0 shows "0". Text that
// reads as a number ("1e3") and TRUE are added, but " 1" with a leading space is dropped. Errors
// are skipped rather than passed on, and 0.1 + 0.2 keeps plain binary addition.
TEST(Aggregates, SumCountAverageMinMax) {
  // AVERAGE with nothing numeric gives Empty, not an error. MIN and MAX skip NaN when any other
  // number is present, yet NaN alone yields inf for MIN and -inf for MAX, while no numeric
  // argument at all gives Empty. COUNT counts numbers, numeric text and TRUE, and never counts
  // empties, errors or "".
  check_scalar_cases({
      {"SUM", {}, "-0"},
      {"SUM", {E(), E(), E()}, "-0"},
      {"SUM", {N(0)}, "0"},
      {"SUM", {N(-0.0), N(0)}, "0"},
      {"SUM", {N(1), N(2), N(3)}, "6"},
      {"SUM", {S("1e3"), B(true)}, "1001"},
      {"SUM", {S(" 1")}, "-0"},
      {"SUM", {N(1), Err(ErrorKind::DivZero), N(2)}, "3"},
      {"SUM", {N(0.1), N(0.2)}, "0.30000000000000004"},
      {"AVERAGE", {}, "<empty>"},
      {"AVERAGE", {N(2), N(4), N(6)}, "4"},
      {"MEAN", {N(2), N(4), N(6)}, "4"},
      {"AVG", {N(2), N(4), N(6)}, "4"},
      {"AVERAGE", {N(1), S("x"), E(), N(2)}, "1.5"},
      {"MIN", {N(3), N(1), N(5)}, "1"},
      {"MAX", {N(3), N(1), N(5)}, "5"},
      {"MAX", {E()}, "<empty>"},
      {"MIN", {S("abc")}, "<empty>"},
      {"MIN", {N(kNaN), N(2), N(kNaN)}, "2"},
      {"MAX", {N(kNaN), N(-2)}, "-2"},
      {"MIN", {N(kNaN)}, "inf"},
      {"MAX", {N(kNaN)}, "-inf"},
      {"MAX", {B(true), S("0.5")}, "1"},
      {"COUNT", {}, "0"},
      {"COUNT", {N(1), S("x"), N(2)}, "2"},
      {"COUNT", {N(1), S("2"), B(true)}, "3"},
      {"COUNT", {E(), Err(ErrorKind::NotAvailable), S("")}, "0"},
  });
}

// With the registry, the money value reads as 2.5 through Money::as_number and shows as "$2.5".
// The "yen" value, whose tag is unregistered, adds nothing to SUM or COUNT, but CONCAT still shows
// its raw data.
TEST(Aggregates, CustomValuesGoThroughTheirType) {
  RegistrySnapshot registry = money_registry();
  Value dollars = Value::custom("money", "2.5");
  // "yen" is deliberately absent from money_registry, so this value stays unknown even when a
  // registry is passed.
  Value stranger = Value::custom("yen", "7");
  check_scalar_cases(
      {
          {"SUM", {dollars, N(1), stranger}, "3.5"},
          {"COUNT", {dollars, stranger}, "1"},
          {"CONCAT", {dollars, S("/"), stranger}, "$2.5/7"},
      },
      &registry);
  // Without a registry nothing knows the tag: no number, data as text.
  check_scalar_cases({
      {"COUNT", {dollars}, "0"},
      {"CONCAT", {dollars}, "2.5"},
  });
}

TEST(Aggregates, ConcatJoinsTextViews) {
  // CONCAT joins each value's display text: TRUE as "TRUE", Empty as nothing, a bare error as its
  // code, an error with a message as "#VALUE! oops", and -0 as "-0".
  check_scalar_cases({
      {"CONCAT", {}, ""},
      {"CONCAT", {S("hello"), S(" "), S("world")}, "hello world"},
      {"CONCAT", {N(1.5), B(true), E(), Err(ErrorKind::DivZero), ErrMsg("oops"), N(-0.0)}, "1.5TRUE#DIV/0!#VALUE! oops-0"},
  });
}

TEST(Elementwise, AbsAndRound) {
  // ABS takes the first argument that reads as a number, so ("x", -5) gives 5 and (-1, -5) gives
  // 1. With no such argument the result is Empty. ROUND reads its value the same way, so ("x", 2)
  // rounds 2. Halves round away from zero (2.5 to 3, -2.5 to -3), and decimals are truncated
  // toward zero (1.9 to 1, -0.9 to 0). NaN decimals count as 0, and ROUND keeps the sign of a
  // negative zero result.
  check_scalar_cases({
      {"ABS", {N(-5)}, "5"},
      {"ABS", {N(-0.0)}, "0"},
      {"ABS", {S("-3")}, "3"},
      {"ABS", {S("x")}, "<empty>"},
      {"ABS", {E()}, "<empty>"},
      {"ABS", {Err(ErrorKind::DivZero)}, "<empty>"},
      {"ABS", {S("x"), N(-5)}, "5"},
      {"ABS", {N(-1), N(-5)}, "1"},
      {"ABS", {B(true)}, "1"},
      {"ROUND", {N(3.456), N(2)}, "3.46"},
      {"ROUND", {N(3.456)}, "3"},
      {"ROUND", {N(2.5)}, "3"},
      {"ROUND", {N(-2.5)}, "-3"},
      {"ROUND", {N(1234), N(-2)}, "1200"},
      {"ROUND", {N(2.25), S("1")}, "2.3"},
      {"ROUND", {S("x"), N(2)}, "2"},
      {"ROUND", {E()}, "<empty>"},
      {"ROUND", {N(3.456), N(kNaN)}, "3"},
      {"ROUND", {N(3.456), N(1.9)}, "3.5"},
      {"ROUND", {N(3.456), N(-0.9)}, "3"},
      {"ROUND", {N(-0.4)}, "-0"},
      {"ROUND", {N(kNaN)}, "NaN"},
      {"ROUND", {N(-kInf), N(2)}, "-inf"},
  });
}

// Decimals whose power of ten overflows or underflows: the value comes back
// unchanged, or as zero with its sign, never NaN or an infinity.
TEST(Elementwise, RoundWithExtremeDecimals) {
  // For example, 10^400 is infinite, so 1.25 is returned as is, and 1e300 * 10^10 overflows, so
  // 1e300 comes back unchanged. 10^-400 underflows, so -1234 becomes zero with its sign kept,
  // shown as "-0".
  check_scalar_cases({
      {"ROUND", {N(1.25), N(1e10)}, "1.25"},
      {"ROUND", {N(1.25), N(400)}, "1.25"},
      {"ROUND", {N(0), N(400)}, "0"},
      {"ROUND", {N(1e300), N(10)}, shown(N(1e300))},
      {"ROUND", {N(-1234), N(-400)}, "-0"},
      {"ROUND", {N(1234), N(-1e10)}, "0"},
      {"ROUND", {N(1234), N(-320)}, "0"},
      {"ROUND", {N(1.5), N(308)}, "1.5"},
  });
}

TEST(Elementwise, TextFunctions) {
  // LEN counts UTF-8 bytes, so é counts as 2. Non-text values are measured by their display text:
  // "12.5" gives 4, "FALSE" 5 and "#DIV/0!" 7. Only the first argument is used. UPPER applies full
  // case mapping (ß becomes "SS"), and LOWER also lowercases display texts such as "TRUE" and
  // "#N/A".
  check_scalar_cases({
      {"LEN", {S("hello")}, "5"},
      {"LEN", {S("\u00e9")}, "2"},
      {"LEN", {N(12.5)}, "4"},
      {"LEN", {B(false)}, "5"},
      {"LEN", {E()}, "0"},
      {"LEN", {Err(ErrorKind::DivZero)}, "7"},
      {"LEN", {S("ab"), S("longer")}, "2"},
      {"UPPER", {S("hello")}, "HELLO"},
      {"UPPER", {S("stra\u00dfe")}, "STRASSE"},
      {"UPPER", {N(1.5)}, "1.5"},
      {"UPPER", {E()}, ""},
      {"LOWER", {S("HELLO")}, "hello"},
      {"LOWER", {B(true)}, "true"},
      // Capital sigma: final form at the end of a word, medial elsewhere.
      {"LOWER", {S("\u039f\u0394\u039f\u03a3")}, "\u03bf\u03b4\u03bf\u03c2"},
      {"LOWER", {S("\u03a3\u0391 \u03a3\u0391\u03a3")}, "\u03c3\u03b1 \u03c3\u03b1\u03c2"},
      {"LOWER", {Err(ErrorKind::NotAvailable)}, "#n/a"},
  });
}

// LEN measures the registered display "$2.5" (4 bytes), while an unregistered tag falls back to
// its raw data "abc".
TEST(Elementwise, TextFunctionsUseCustomDisplay) {
  RegistrySnapshot registry = money_registry();
  check_scalar_cases(
      {
          {"LEN", {Value::custom("money", "2.5")}, "4"},
          {"UPPER", {Value::custom("other", "abc")}, "ABC"},
      },
      &registry);
}

// The condition and both branches are broadcast to a common shape, so a 2x1 condition against a
// 1x2 branch gives 2x2. Mismatches are reported for rows before cols. An error condition counts as
// false, while an error in a chosen branch is copied through. Truthiness: "" is false, any other
// text is true, NaN is true, -0 is false, Empty is false and a custom value is true. A missing
// else gives Empty, and arguments past the third are ignored.
TEST(If, BroadcastsConditionAndBranches) {
  check_array_cases({
      {"no arguments", "IF", {}, "{<empty>}"},
      {"condition only", "IF", {column({N(1), N(0)})}, "{<empty>; <empty>}"},
      {"column against row", "IF", {column({N(1), N(0)}), row({N(1), N(2)}), one(N(0))}, "{1, 2; 0, 0}"},
      {"cols mismatch", "IF", {row({N(1), N(0), N(1)}), row({N(1), N(2)}), one(N(0))},
       "fails #VALUE! IF: incompatible cols"},
      {"rows mismatch", "IF", {column({N(1), N(0), N(1)}), column({N(1), N(2)}), one(N(0))},
       "fails #VALUE! IF: incompatible rows"},
      {"rows checked before cols", "IF", {grid(3, 3, std::vector<Value>(9, N(1))), grid(2, 2, std::vector<Value>(4, N(1)))},
       "fails #VALUE! IF: incompatible rows"},
      {"error condition is false", "IF", {one(Err(ErrorKind::DivZero)), one(N(1)), one(N(2))}, "{2}"},
      {"error branch copied", "IF", {one(B(true)), one(Err(ErrorKind::Ref)), one(N(2))}, "{#REF!}"},
      {"truthiness", "IF",
       {row({S(""), S("x"), N(kNaN), N(-0.0), E(), Value::custom("t", "d")}), one(S("T")), one(S("F"))},
       "{F, T, T, F, F, T}"},
      {"further arguments ignored", "IF", {one(N(0)), one(N(1)), one(N(2)), one(N(3))}, "{2}"},
      {"missing else is empty", "IF", {column({N(1), N(0)}), one(S("y"))}, "{y; <empty>}"},
  });
}

// 400 x 400 = 160000 cells exceeds the limit and fails with #SIZE!. 100 x 1000 = 100000 exactly is
// still accepted, so the bound is inclusive.
TEST(If, RefusesBroadcastsBeyondTheCellLimit) {
  std::vector<Value> tall(400, B(true)), wide(400, N(1));
  EvalResult r = call_array("IF", {column(tall), row(wide), one(N(0))});
  ASSERT_TRUE(r.failed());
  EXPECT_EQ(error_display(r.error()), "#SIZE! IF result exceeds 100000 cells");

  EvalResult at_limit = call_array("IF", {column(std::vector<Value>(100, B(true))), row(std::vector<Value>(1000, N(1)))});
  ASSERT_TRUE(at_limit.ok());
  EXPECT_EQ(at_limit.array().size(), 100000u);
}

// The rows argument must read as a number. Text, Empty, an error, or a custom value with no
// registry all fail with "rows required". Counts are truncated (2.9 to 2), TRUE is 1 and FALSE is
// 0, which then fails the >= 1 test. A non-numeric cols argument defaults to 1, and start and step
// accept numeric text. Array arguments contribute their top-left cell, and a 0x0 array reads as
// Empty, so cols defaults to 1. Counts of 1e12 by inf fail with #SIZE! rather than overflowing.
TEST(Sequence, CountsDefaultsAndMessages) {
  check_array_cases({
      {"no arguments", "SEQUENCE", {}, "fails #VALUE! SEQUENCE: rows required"},
      {"text rows", "SEQUENCE", {one(S("x"))}, "fails #VALUE! SEQUENCE: rows required"},
      {"empty rows", "SEQUENCE", {one(E())}, "fails #VALUE! SEQUENCE: rows required"},
      {"error rows", "SEQUENCE", {one(Err(ErrorKind::NotAvailable))}, "fails #VALUE! SEQUENCE: rows required"},
      {"custom rows", "SEQUENCE", {one(Value::custom("money", "2"))}, "fails #VALUE! SEQUENCE: rows required"},
      {"zero rows", "SEQUENCE", {one(N(0))}, "fails #VALUE! SEQUENCE: rows and cols must be >= 1"},
      {"negative rows", "SEQUENCE", {one(N(-3))}, "fails #VALUE! SEQUENCE: rows and cols must be >= 1"},
      {"FALSE cols", "SEQUENCE", {one(N(2)), one(B(false))}, "fails #VALUE! SEQUENCE: rows and cols must be >= 1"},
      {"text cols defaults", "SEQUENCE", {one(N(2)), one(S("x"))}, "{1; 2}"},
      {"truncated rows", "SEQUENCE", {one(N(2.9))}, "{1; 2}"},
      {"TRUE rows", "SEQUENCE", {one(B(true))}, "{1}"},
      {"five", "SEQUENCE", {one(N(5))}, "{1; 2; 3; 4; 5}"},
      {"two by three", "SEQUENCE", {one(N(2)), one(N(3))}, "{1, 2, 3; 4, 5, 6}"},
      {"start and step", "SEQUENCE", {one(N(3)), one(N(1)), one(N(10)), one(N(2))}, "{10; 12; 14}"},
      {"text start and step", "SEQUENCE", {one(N(3)), one(E()), one(S("10")), one(S("-0.5"))}, "{10; 9.5; 9}"},
      {"top-left of array arguments", "SEQUENCE", {row({N(2), N(9)}), grid(0, 0, {})}, "{1; 2}"},
      {"fifth argument ignored", "SEQUENCE", {one(N(1)), one(N(2)), one(N(0)), one(N(3)), one(S("junk"))}, "{0, 3}"},
      {"one over the limit", "SEQUENCE", {one(N(100001))}, "fails #SIZE! SEQUENCE exceeds 100000 cells"},
      {"huge counts", "SEQUENCE", {one(N(1e12)), one(N(kInf))}, "fails #SIZE! SEQUENCE exceeds 100000 cells"},
  });
}

TEST(Sequence, LimitAndNaNCounts) {
  // 100000 rows is exactly the limit, and the last cell, at index 99999, holds 100000 when start
  // and step default to 1.
  EvalResult big = call_array("SEQUENCE", {one(N(100000))});
  ASSERT_TRUE(big.ok());
  EXPECT_EQ(big.array().rows(), 100000u);
  EXPECT_EQ(big.array()[99999], N(100000));

  // A NaN count passes the >= 1 test and becomes zero: an array with no
  // elements, whose top-left reads as Empty.
  EvalResult nan_rows = call_array("SEQUENCE", {one(N(kNaN))});
  ASSERT_TRUE(nan_rows.ok());
  EXPECT_EQ(nan_rows.array().size(), 0u);
  EXPECT_TRUE(nan_rows.array().top_left().is_empty());

  // Each cell is computed afresh: no drift from repeated addition.
  EvalResult tenths = call_array("SEQUENCE", {one(N(1)), one(N(1000)), one(N(0)), one(N(0.1))});
  ASSERT_TRUE(tenths.ok());
  EXPECT_EQ(tenths.array()[999], N(999 * 0.1));
}

TEST(Transpose, SwapsRowsAndColumns) {
  // Arguments past the first are ignored, and a 1x1 array comes back as it is.
  check_array_cases({
      {"no arguments", "TRANSPOSE", {}, "fails #VALUE! TRANSPOSE: array required"},
      {"row to column", "TRANSPOSE", {row({N(1), S("b"), E()})}, "{1; b; <empty>}"},
      {"two by three", "TRANSPOSE", {grid(2, 3, {N(1), N(2), N(3), N(4), N(5), N(6)}), one(N(0))},
       "{1, 4; 2, 5; 3, 6}"},
      {"scalar unchanged", "TRANSPOSE", {one(Err(ErrorKind::Ref))}, "{#REF!}"},
  });
  // A 3x0 array transposes to 0x3: the dimensions swap even with no cells.
  EvalResult empty = call_array("TRANSPOSE", {grid(3, 0, {})});
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty.array().rows(), 0u);
  EXPECT_EQ(empty.array().cols(), 3u);
}

// A column condition with one entry per array row selects whole rows. A condition of the array's
// exact shape selects single cells, returned row-major as a column ({1; 3; 4}). Keeping nothing
// yields a single #N/A value rather than a failure. Falsy values are "", Empty and errors. A row
// or scalar condition is never broadcast, and a condition of any other shape fails with the shape
// message.
TEST(Filter, RowsCellsAndMessages) {
  ArrayValue five = column({N(1), N(2), N(3), N(4), N(5)});
  ArrayValue pairs = grid(3, 2, {N(1), S("a"), N(2), S("b"), N(3), S("c")});
  check_array_cases({
      {"no arguments", "FILTER", {}, "fails #VALUE! FILTER: array required"},
      {"no condition", "FILTER", {five}, "fails #VALUE! FILTER: condition required"},
      {"nothing kept", "FILTER", {five, column(std::vector<Value>(5, B(false)))}, "{#N/A}"},
      {"row mode", "FILTER", {pairs, column({B(true), N(0), S("x")})}, "{1, a; 3, c}"},
      {"row mode falsy values", "FILTER", {pairs, column({S(""), E(), Err(ErrorKind::DivZero)})}, "{#N/A}"},
      {"cell mode", "FILTER", {grid(2, 2, {N(1), N(2), N(3), N(4)}), grid(2, 2, {B(true), B(false), B(true), B(true)})},
       "{1; 3; 4}"},
      {"too few condition rows", "FILTER", {column({N(1), N(2), N(3)}), column({B(true), B(true)})},
       "fails #VALUE! FILTER: condition shape must match array or be a column vector"},
      {"row condition not broadcast", "FILTER", {pairs, row({B(true), B(true)})},
       "fails #VALUE! FILTER: condition shape must match array or be a column vector"},
      {"scalar condition not broadcast", "FILTER", {five, one(B(true))},
       "fails #VALUE! FILTER: condition shape must match array or be a column vector"},
      {"wrong column count", "FILTER", {pairs, grid(3, 3, std::vector<Value>(9, B(true)))},
       "fails #VALUE! FILTER: condition shape must match array or be a column vector"},
      {"further arguments ignored", "FILTER", {five, column({N(0), N(0), N(1), N(0), N(0)}), one(N(9))}, "{3}"},
  });
}

// Class order, from the full case: numbers and booleans share one number scale (FALSE as 0), then
// texts by case-sensitive byte order ("B" < "a" < "ab"), then Empty, then errors by code, then
// custom values. Custom values compare by tag, then by data as text, so "10" precedes "2".
// sort_col is 1-based and truncated; 0, NaN, values past the last column, and any column of a 0x0
// array fail. Non-numeric sort_col defaults to 1. FALSE, "" and errors select descending order.
// Equal keys keep input order in both directions, so FALSE stays ahead of 0.
TEST(Sort, ValueOrderAndMessages) {
  ArrayValue pairs = grid(3, 2, {N(1), S("a"), N(2), S("b"), N(1), S("c")});
  check_array_cases({
      {"no arguments", "SORT", {}, "fails #VALUE! SORT: array required"},
      {"mixed classes", "SORT", {column({N(3), S("b"), B(true), E()})}, "{TRUE; 3; b; <empty>}"},
      {"full class order", "SORT",
       {column({Value::custom("t", "x"), Err(ErrorKind::NotAvailable), E(), S("a"), N(5), Err(ErrorKind::DivZero),
                B(false), S("B"), S("ab"), N(-1)})},
       "{-1; FALSE; 5; B; a; ab; <empty>; #DIV/0!; #N/A; x}"},
      {"customs by tag then data", "SORT",
       {column({Value::custom("b", "1"), Value::custom("a", "2"), Value::custom("a", "10")})}, "{10; 2; 1}"},
      {"booleans on the number scale", "SORT", {column({B(true), N(0.5), B(false), N(0)})}, "{FALSE; 0; 0.5; TRUE}"},
      {"column out of range", "SORT", {pairs, one(N(3))}, "fails #VALUE! SORT: sort_col out of range"},
      {"column zero", "SORT", {pairs, one(N(0))}, "fails #VALUE! SORT: sort_col out of range"},
      {"column truncated to zero", "SORT", {pairs, one(N(0.5))}, "fails #VALUE! SORT: sort_col out of range"},
      {"column NaN", "SORT", {pairs, one(N(kNaN))}, "fails #VALUE! SORT: sort_col out of range"},
      {"no columns", "SORT", {grid(0, 0, {})}, "fails #VALUE! SORT: sort_col out of range"},
      {"missing column is 1", "SORT", {pairs, one(S("x"))}, "{1, a; 1, c; 2, b}"},
      {"text column number", "SORT", {pairs, one(S("2")), one(B(false))}, "{1, c; 2, b; 1, a}"},
      {"stable ascending", "SORT", {pairs}, "{1, a; 1, c; 2, b}"},
      {"stable descending", "SORT", {pairs, one(N(1)), one(N(0))}, "{2, b; 1, a; 1, c}"},
      {"empty text is descending", "SORT", {column({N(1), N(2)}), one(N(1)), one(S(""))}, "{2; 1}"},
      {"error is descending", "SORT", {column({N(1), N(2)}), one(N(1)), one(Err(ErrorKind::Ref))}, "{2; 1}"},
      {"fourth argument ignored", "SORT", {column({N(2), N(1)}), one(N(1)), one(N(1)), one(N(0))}, "{1; 2}"},
  });
}

// NaN equals every number in the value order, which is no strict weak order;
// the sort must still return a permutation of the rows and leave the
// non-number classes in their places.
TEST(Sort, NaNKeysStillGiveAPermutation) {
  // The fixed seed makes the mix of NaN, numeric text and numbers the same on every run. The
  // numeric texts stay texts and sort in the text class.
  std::mt19937 rng(7);
  std::vector<Value> cells;
  for (int i = 0; i < 5000; ++i) {
    int pick = rng() % 4;
    cells.push_back(pick == 0 ? N(kNaN) : pick == 1 ? S(std::to_string(rng() % 50)) : N(rng() % 100));
  }
  for (double ascending : {1.0, 0.0}) {
    EvalResult r = call_array("SORT", {column(cells), one(N(1)), one(N(ascending))});
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.array().size(), cells.size());
    // Counting each class in the output and comparing it with the input catches rows lost or
    // duplicated by an inconsistent comparator.
    size_t numbers = 0, nans = 0, texts = 0;
    bool texts_after_numbers = true;
    for (uint64_t i = 0; i < r.array().size(); ++i) {
      const Value& v = r.array()[i];
      if (v.is_string()) ++texts;
      else if (std::isnan(v.as_number())) ++nans;
      else ++numbers;
      // Only for ascending order: once a text has been seen, any later number, NaN included, would
      // break the numbers-before-texts class order.
      if (ascending && v.is_number() && texts > 0) texts_after_numbers = false;
    }
    size_t want_texts = 0, want_nans = 0;
    for (const Value& v : cells) {
      if (v.is_string()) ++want_texts;
      else if (std::isnan(v.as_number())) ++want_nans;
    }
    EXPECT_EQ(texts, want_texts);
    EXPECT_EQ(nans, want_nans);
    EXPECT_EQ(numbers, cells.size() - want_texts - want_nans);
    EXPECT_TRUE(texts_after_numbers);
  }
}

TEST(Unique, KeepsFirstSeenRows) {
  // Rows are equal only when every cell matches in class and content, so 1, "1" and TRUE all
  // differ, and a single row is one row. 0 equals -0, but NaN equals nothing, so each NaN is kept.
  // Empties equal each other but not "". Errors compare by code and message, and custom values by
  // tag and data. Each kept row appears where it was first seen.
  check_array_cases({
      {"no arguments", "UNIQUE", {}, "fails #VALUE! UNIQUE: array required"},
      {"number, text and boolean differ", "UNIQUE", {column({N(1), N(1), S("1"), B(true)})}, "{1; 1; TRUE}"},
      {"single row whole", "UNIQUE", {row({N(1), N(1), N(2)})}, "{1, 1, 2}"},
      {"rows compared whole", "UNIQUE",
       {grid(4, 2, {N(1), S("a"), N(1), S("b"), N(1), S("a"), N(2), S("a")})}, "{1, a; 1, b; 2, a}"},
      {"case-sensitive texts", "UNIQUE", {column({S("a"), S("A"), S("a")})}, "{a; A}"},
      {"zero equals negative zero", "UNIQUE", {column({N(0), N(-0.0)})}, "{0}"},
      {"NaN equals nothing", "UNIQUE", {column({N(kNaN), N(kNaN), N(1), N(1)})}, "{NaN; NaN; 1}"},
      {"empties equal", "UNIQUE", {column({E(), E(), S("")})}, "{<empty>; }"},
      {"errors by code and message", "UNIQUE",
       {column({ErrMsg("a"), ErrMsg("b"), ErrMsg("a"), Err(ErrorKind::InvalidValue), Err(ErrorKind::InvalidValue),
                Err(ErrorKind::Ref)})},
       "{#VALUE! a; #VALUE! b; #VALUE!; #REF!}"},
      {"customs by tag and data", "UNIQUE",
       {column({Value::custom("a", "1"), Value::custom("b", "1"), Value::custom("a", "1"), Value::custom("a", "2")})},
       "{1; 1; 2}"},
      {"further arguments ignored", "UNIQUE", {column({N(2), N(2)}), one(N(1))}, "{2}"},
  });
}

// 100000 rows with 70000 distinct values: the first 70000 rows are all new, so the result must end
// with 69999 in first-seen order.
TEST(Unique, ManyDistinctRowsStayFast) {
  std::vector<Value> cells;
  for (int i = 0; i < 100000; ++i) cells.push_back(N(i % 70000));
  EvalResult r = call_array("UNIQUE", {column(cells)});
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r.array().rows(), 70000u);
  EXPECT_EQ(r.array()[69999], N(69999));
}

// Whole formulas: the evaluator applies each function's kind to the bodies.
class ColumnA : public CellSource {
 public:
  explicit ColumnA(std::vector<Value> values) : values_(std::move(values)) {}
  Value cell(uint32_t row, uint32_t col) const override {
    return col == 1 && row >= 1 && row <= values_.size() ? values_[row - 1] : Value();
  }

 private:
  std::vector<Value> values_;
};

// Parse failures return "parse " plus the parser's message, so a case can fail visibly instead of
// throwing. ctx holds a pointer to the local cells, which is valid only for this evaluate call.
std::string formula(std::string_view text, const std::vector<Value>& column_a = {}) {
  auto parsed = parse_formula(text);
  if (auto* message = std::get_if<std::string>(&parsed)) return "parse " + *message;
  ColumnA cells(column_a);
  EvalContext ctx;
  ctx.cells = &cells;
  // These bounds set the sheet's size for evaluation, so whole-column references such as A:A have
  // a finite extent.
  ctx.max_row = 1000;
  ctx.max_col = 26;
  return shown(evaluate(*std::get<ExprPtr>(parsed), ctx));
}

TEST(BuiltinsEndToEnd, FormulasOverColumnA) {
  struct Case {
    std::string text;
    std::vector<Value> column_a;
    std::string expected;
  };
  // Lowercase names resolve. An error read from a cell is skipped by SUM, while 1/0 written as a
  // direct argument fails the whole formula; an array of errors, as in {1,2}/0, is skipped
  // instead. Ranges given to elementwise functions yield one result per cell, and ABS() yields a
  // single Empty.
  for (const Case& c : std::vector<Case>{
           {"=SUM()", {}, "{-0}"},
           {"=SUM(A1:A3)", {}, "{-0}"},
           {"=sum(1, 2)", {}, "{3}"},
           {"=SUM(1, A2, 2)", {N(5), Err(ErrorKind::DivZero)}, "{3}"},
           {"=SUM(1, 1/0, 2)", {}, "fails #DIV/0!"},
           {"=SUM({1,2}/0, 4)", {}, "{4}"},
           {"=AVG(2, 4, 6) + MEAN(2, 4, 6)", {}, "{8}"},
           {"=COUNT(A:A)", {N(1), S("x"), B(true)}, "{2}"},
           {"=ABS(A1:A3)", {N(-1), S("x"), N(3)}, "{1; <empty>; 3}"},
           {"=ABS()", {}, "{<empty>}"},
           {"=ROUND(A1:A2, 1)", {N(2.25), N(-1.04)}, "{2.3; -1}"},
           {"=ROUND(2.25, \"1\")", {}, "{2.3}"},
           {"=LEN(A1)", {Err(ErrorKind::DivZero)}, "{7}"},
           {"=UPPER({\"a\", \"stra\u00dfe\"})", {}, "{A, STRASSE}"},
           {"=CONCAT(A1:A3, \"!\")", {N(1), E(), B(false)}, "{1FALSE!}"},
           {"=IF({1; 0}, {1, 2}, 0)", {}, "{1, 2; 0, 0}"},
           {"=IF({1, 0, 1}, {1, 2}, 0)", {}, "fails #VALUE! IF: incompatible cols"},
           {"=IF({1; 0; 1}, {1; 2}, 0)", {}, "fails #VALUE! IF: incompatible rows"},
           {"=IF(A1, 1, 2)", {Err(ErrorKind::DivZero)}, "{2}"},
           {"=SEQUENCE(2, 3)", {}, "{1, 2, 3; 4, 5, 6}"},
           {"=SEQUENCE(0)", {}, "fails #VALUE! SEQUENCE: rows and cols must be >= 1"},
           {"=SEQUENCE(100001)", {}, "fails #SIZE! SEQUENCE exceeds 100000 cells"},
           {"=TRANSPOSE(SEQUENCE(1, 3))", {}, "{1; 2; 3}"},
           {"=FILTER(A1:A5, A1:A5>10)", {N(1), N(2), N(3), N(4), N(5)}, "{#N/A}"},
           {"=FILTER(A1:A5, A1:A5>2)", {N(1), N(2), N(3), N(4), N(5)}, "{3; 4; 5}"},
           {"=SORT(A1:A4)", {N(3), S("b"), B(true), E()}, "{TRUE; 3; b; <empty>}"},
           {"=SORT(A1:A3, 1, 0)", {N(1), N(2), N(1)}, "{2; 1; 1}"},
           {"=UNIQUE(A1:A4)", {N(1), N(1), S("1"), B(true)}, "{1; 1; TRUE}"},
           {"=UNIQUE(SORT(A1:A4))", {N(2), N(1), N(2), N(1)}, "{1; 2}"},
       }) {
    EXPECT_EQ(formula(c.text, c.column_a), c.expected) << c.text;
  }
}

// evaluate_one_shot returns either a OneShotError, recorded as "raise" plus its message, or an
// optional display text. A missing text is recorded as "None", as for the empty cell in MAX(A1).
// FILTER's #N/A is an ordinary value, not a raise.
TEST(BuiltinsEndToEnd, OneShot) {
  struct Case {
    std::string text;
    std::string expected;  // display text, "None", or "raise <message>"
  };
  for (const Case& c : std::vector<Case>{
           {"=COUNT(A:A)", "0"},
           {"=SUM()", "-0"},
           {"=ROUND(3.456, 2)", "3.46"},
           {"=LOWER(\"\u039f\u0394\u039f\u03a3\")", "\u03bf\u03b4\u03bf\u03c2"},
           {"=MAX(A1)", "None"},
           {"=SEQUENCE(\"x\")", "raise #VALUE! SEQUENCE: rows required"},
           {"=FILTER(1, 0)", "#N/A"},
       }) {
    auto r = evaluate_one_shot(c.text);
    std::string got;
    if (auto* e = std::get_if<OneShotError>(&r)) {
      got = "raise " + e->message;
    } else {
      const auto& v = std::get<std::optional<std::string>>(r);
      got = v ? *v : "None";
    }
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace quilm
