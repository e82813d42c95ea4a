// Values: number display, error display and recognition, arrays, the decimal
// grammar.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/values/array_value.h"
#include "core/values/coercions.h"
#include "core/values/number_text.h"
#include "core/values/value.h"

using namespace quilm;

// Each case expects the digits that identify the double, written positionally with no exponent:
// 1e21 comes out as a 1 and 21 zeros, and 1.2345678901234568e20 keeps its 17 significant digits,
// then pads with zeros.
TEST(NumberText, ShortestPositional) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {3, "3"},
      {2.5, "2.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1000000000000000000000"},
      {1e-7, "0.0000001"},
      {1.0 / 3, "0.3333333333333333"},
      {1.2345678901234568e20, "123456789012345680000"},
      {-0.0, "-0"},
      {-42, "-42"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_number(c.value), c.text);
  // 5e-324, the smallest subnormal double, prints as "0." then 323 zeros and a 5, which is 2 + 324
  // characters; the largest finite double below it prints as 309 integer digits.
  EXPECT_EQ(format_number(5e-324).size(), 2u + 324u);
  EXPECT_EQ(format_number(1.7976931348623157e308).size(), 309u);
}

// Codes match case-sensitively, so "#n/a" is Other. #VALUE! and #SIZE! take a payload after
// optional blanks, U+3000 included, and display it after one space. #N/A must match exactly, and
// #CIRCULAR! allows only trailing blanks, so any longer text falls back to Other with the whole
// string as payload.
TEST(Errors, DisplayAndRecognition) {
  struct Case {
    const char* text;
    ErrorKind kind;
    const char* payload;
    const char* display;
  } cases[] = {
      {"#DIV/0!", ErrorKind::DivZero, "", "#DIV/0!"},
      {"#N/A", ErrorKind::NotAvailable, "", "#N/A"},
      {"#n/a", ErrorKind::Other, "#n/a", "#n/a"},
      {"#N/A ", ErrorKind::Other, "#N/A ", "#N/A "},
      {"#REF!x", ErrorKind::Other, "#REF!x", "#REF!x"},
      {"#VALUE!", ErrorKind::InvalidValue, "", "#VALUE!"},
      {"#VALUE! ", ErrorKind::InvalidValue, "", "#VALUE!"},
      {"#VALUE!   oops", ErrorKind::InvalidValue, "oops", "#VALUE! oops"},
      {"#VALUE!oops", ErrorKind::InvalidValue, "oops", "#VALUE! oops"},
      {"#VALUE!\u3000wide", ErrorKind::InvalidValue, "wide", "#VALUE! wide"},
      {"#SIZE! too big", ErrorKind::Size, "too big", "#SIZE! too big"},
      {"#CIRCULAR!", ErrorKind::Circular, "", "#CIRCULAR!"},
      {"#CIRCULAR!  ", ErrorKind::Circular, "", "#CIRCULAR!"},
      {"#CIRCULAR! Cycle detected involving: A1", ErrorKind::Other, "#CIRCULAR! Cycle detected involving: A1",
       "#CIRCULAR! Cycle detected involving: A1"},
      {"Unexpected token: )", ErrorKind::Other, "Unexpected token: )", "Unexpected token: )"},
  };
  for (const auto& c : cases) {
    ErrorCode e = recognize_error(c.text);
    EXPECT_EQ(e.kind, c.kind) << c.text;
    EXPECT_EQ(e.text, c.payload) << c.text;
    EXPECT_EQ(error_display(e), c.display) << c.text;
    // Recognizing the displayed text gives back the same code: "#VALUE!oops" displays as "#VALUE!
    // oops", which recognizes to the same kind and payload.
    EXPECT_EQ(recognize_error(error_display(e)), e) << c.text;
  }
}

TEST(Values, DisplayText) {
  EXPECT_EQ(display_text(Value::boolean(true)), "TRUE");
  EXPECT_EQ(display_text(Value()), "");
  EXPECT_EQ(display_text(Value::custom("money", "12 EUR")), "12 EUR");
  EXPECT_EQ(display_text(Value::error(ErrorCode::invalid_value("incompatible array shapes"))),
            "#VALUE! incompatible array shapes");
}

TEST(Arrays, ShapeAndTopLeft) {
  ArrayValue empty(0, 3, {});
  EXPECT_TRUE(empty.top_left().is_empty());
  ArrayValue a(2, 2, {Value::number(1), Value::number(2), Value::number(3), Value::number(4)});
  // Elements are listed row by row, so row 1, column 0 of the 2x2 array is the third element, 3; a
  // list of the wrong length makes the constructor throw InternalError.
  EXPECT_EQ(a.at(1, 0), Value::number(3));
  EXPECT_THROW(ArrayValue(2, 2, {Value::number(1)}), InternalError);
  ArrayValue one(1, 1, {Value::string("x")});
  EXPECT_TRUE(one.is_scalar());
  EXPECT_EQ(one.top_left(), Value::string("x"));
}

// Out-of-range values are accepted as infinity or zero, not refused; blanks, separators, hex, a
// bare sign, point or exponent marker are refused.
TEST(DecimalGrammar, AcceptsAndRefuses) {
  struct Case {
    const char* text;
    double value;
  } accepted[] = {{"1.", 1},      {".5", 0.5},   {"+3", 3},       {"1e5", 1e5}, {"-2.5E-3", -2.5e-3},
                  {"007", 7},     {"1e400", INFINITY}, {"1e-400", 0}, {"0.1", 0.1}};
  for (const auto& c : accepted) {
    auto d = parse_decimal(c.text);
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(*d, c.value) << c.text;
  }
  // Infinity and NaN words are accepted in these spellings and cases with an optional sign; a
  // partial word or a NaN with a payload is refused.
  for (const char* t : {"-INF", "inf", "Infinity", "nan", "+NaN"}) EXPECT_TRUE(parse_decimal(t)) << t;
  EXPECT_TRUE(std::isinf(*parse_decimal("-INF")) && *parse_decimal("-INF") < 0);
  for (const char* t : {"", ".", "+", "-", " 1", "1 ", "1,000", "0x10", "1_000", "1e", "1e+", "e5", "infinit",
                        "nan(1)", "1.2.3", "--1"})
    EXPECT_FALSE(parse_decimal(t)) << t;
}

// Beyond the double range the value decides: a tiny value is zero and a huge
// one infinite, whichever way the written exponent points.
TEST(DecimalGrammar, RangeFollowsTheValueNotTheExponentSign) {
  // Four hundred zeros put the digit strings far outside the double range, so the result comes
  // from digits and exponent together: "1"+zeros+"e-10" is 10^390 and overflows despite its
  // negative exponent.
  const std::string zeros(400, '0');
  struct Case {
    std::string text;
    double value;
  } cases[] = {
      {"0." + zeros + "1", 0},
      {"1" + zeros + "e-10", INFINITY},
      {"-1" + zeros + "e-10", -INFINITY},
      {"0." + zeros + "1e400", 0.1},
      {"0." + zeros + "1e100000000000000000000000", INFINITY},
      {"1" + zeros + "e-400", 1},
      {"1" + zeros + "e-401", 0.1},
      {"1e-99999999999999999999999999", 0},
      {"-1e-99999999999999999999999999", -0.0},
      {"0e99999999999999999999999999", 0},
      {zeros + "." + zeros + "e999999", 0},
      {"2e-324", 0},
      {"3e-324", 5e-324},
      {"1.7976931348623158e308", 1.7976931348623157e308},
      {"1.8e308", INFINITY},
  };
  // 2e-324 lies below half the smallest subnormal and rounds to 0; 3e-324 lies above that half and
  // rounds up to 5e-324.
  for (const auto& c : cases) {
    auto d = parse_decimal(c.text);
    ASSERT_TRUE(d) << c.text.substr(0, 40);
    EXPECT_EQ(*d, c.value) << c.text.substr(0, 40);
    // EXPECT_EQ treats -0.0 and 0 as equal, so the sign bit is checked on its own: a negative
    // value that underflows must stay -0.0.
    EXPECT_EQ(std::signbit(*d), std::signbit(c.value)) << c.text.substr(0, 40);
  }
}
