// The native-function kit: the argument coercions by kind, storage widths of
// whole numbers, arity messages and the "#VALUE! NAME: message" failures.
// The extensions' own tests cover each function's messages; these cases pin
// the rules every function inherits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/extension/argument_reader.h"
#include "core/extension/native_function.h"
#include "core/extension/native_function_list.h"
#include "core/internal_error.h"

using namespace quilm;

namespace {

// The infinity and NaN inputs check that non-finite values are refused rather than converted.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Every case runs through the same rule. Numbers pass unchanged and booleans become 1 or 0. A
// string is accepted only if its entire text is a number, so exponents, "-INF" and ".5" pass,
// while a leading space, a thousands comma or an empty string fail. Empty, error and custom values
// are all refused with one shared message.
TEST(NativeKit, NumberCoercionByKind) {
  struct Case {
    Value arg;
    std::optional<double> want;  // nullopt: refused
  } cases[] = {
      {Value::number(2.5), 2.5},
      {Value::boolean(true), 1.0},
      {Value::boolean(false), 0.0},
      {Value::string("1e3"), 1000.0},
      {Value::string("-INF"), -kInf},
      {Value::string(".5"), 0.5},
      {Value::string(" 1"), std::nullopt},
      {Value::string("1,000"), std::nullopt},
      {Value::string(""), std::nullopt},
      {Value::empty(), std::nullopt},
      {Value::error(ErrorKind::NotAvailable), std::nullopt},
      {Value::custom("jdate", "2026-04-02"), std::nullopt},
  };
  for (const auto& c : cases) {
    // A dummy number fills slot 1 so the tested value is argument 2, which shows that both
    // reader.number and its message count arguments from 1.
    std::vector<Value> args{Value::number(0), c.arg};
    ArgumentReader reader("F", args);
    const auto got = reader.number(2);
    SCOPED_TRACE(display_text(c.arg));
    if (c.want) {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, *c.want);
    } else {
      EXPECT_FALSE(got.has_value());
      EXPECT_EQ(reader.failure().message, "#VALUE! F: arg #2 must be a number");
    }
  }
  // The text "nan" is accepted and becomes NaN rather than being refused. Asking for an index past
  // the end gives the separate "missing arg" message.
  std::vector<Value> one{Value::string("nan")};
  ArgumentReader reader("F", one);
  EXPECT_TRUE(std::isnan(*reader.number(1)));
  EXPECT_FALSE(reader.number(2).has_value());
  EXPECT_EQ(reader.failure().message, "#VALUE! F: missing arg #2");
}

// whole_in checks wholeness before range. So 1.5, infinity and NaN fail as "whole number", while
// ±1e300 fail the range check, which names inclusive bounds such as -128..=127. -0.0 counts as the
// whole number 0.
TEST(NativeKit, WholeNumbersAndStorageWidths) {
  struct Case {
    double v;
    WholeRange range;
    const char* failure;  // nullptr: accepted
  } cases[] = {
      {127, kInt8Range, nullptr},
      {-128, kInt8Range, nullptr},
      {128, kInt8Range, "#VALUE! F: month must be in -128..=127"},
      {-129, kInt8Range, "#VALUE! F: month must be in -128..=127"},
      {32767, kInt16Range, nullptr},
      {70000, kInt16Range, "#VALUE! F: month must be in -32768..=32767"},
      {2147483647, kInt32Range, nullptr},
      {-2147483649.0, kInt32Range, "#VALUE! F: month must be in -2147483648..=2147483647"},
      {1e300, kInt32Range, "#VALUE! F: month must be in -2147483648..=2147483647"},
      {-1e300, kInt8Range, "#VALUE! F: month must be in -128..=127"},
      {1.5, kInt8Range, "#VALUE! F: month must be a whole number"},
      {kInf, kInt8Range, "#VALUE! F: month must be a whole number"},
      {kNaN, kInt8Range, "#VALUE! F: month must be a whole number"},
      {-0.0, kInt8Range, nullptr},
  };
  for (const auto& c : cases) {
    ArgumentReader reader("F", {});
    const auto got = reader.whole_in(c.v, "month", c.range);
    SCOPED_TRACE(c.v);
    if (c.failure == nullptr) {
      ASSERT_TRUE(got.has_value());
      // An accepted value comes back as the same integer it held as a double.
      EXPECT_EQ(*got, static_cast<int64_t>(c.v));
    } else {
      EXPECT_FALSE(got.has_value());
      EXPECT_EQ(reader.failure().message, c.failure);
    }
  }
  // Values outside int64 clamp to its ends, and -2^63 is exact, so it maps to INT64_MIN with no
  // clamping. The literal 9007199254740993 cannot be held as a double and rounds to 2^53, so the
  // result is 9007199254740992.
  EXPECT_EQ(saturate_to_int64(1e19), INT64_MAX);
  EXPECT_EQ(saturate_to_int64(-1e19), INT64_MIN);
  EXPECT_EQ(saturate_to_int64(-9223372036854775808.0), INT64_MIN);
  EXPECT_EQ(saturate_to_int64(9007199254740993.0), 9007199254740992);
}

// custom_of returns the argument's payload when its tag is in the allowed set. Otherwise it
// returns nullptr and records a failure, which by default ends with "(got tag)". Passing false as
// the fourth argument drops that suffix. custom() on a non-custom argument fails with the given
// text.
TEST(NativeKit, CustomValuesByTag) {
  std::vector<Value> args{Value::custom("jtime", "01:00:00"), Value::number(1),
                          Value::custom(std::string(150, 'x') + "\xC3\xA9", "d")};
  ArgumentReader reader("YEAR", args);
  // The pointer equals the address of the argument's own payload, so the reader hands back the
  // argument itself rather than a copy.
  EXPECT_EQ(reader.custom_of(1, {"jtime"}, "r"), &args[0].as_custom());
  EXPECT_EQ(reader.custom_of(1, {"jdate", "jdatetime"}, "arg #1 must be a jdate value"), nullptr);
  EXPECT_EQ(reader.failure().message, "#VALUE! YEAR: arg #1 must be a jdate value (got jtime)");
  EXPECT_EQ(reader.custom_of(1, {"jzoned"}, "arg #1 must be a jzoned value", false), nullptr);
  EXPECT_EQ(reader.failure().message, "#VALUE! YEAR: arg #1 must be a jzoned value");
  EXPECT_EQ(reader.custom(2, "arg #2 must be custom"), nullptr);
  EXPECT_EQ(reader.failure().message, "#VALUE! YEAR: arg #2 must be custom");
  // A long tag is cut to 100 bytes.
  reader.custom_of(3, {"jdate"}, "r");
  EXPECT_EQ(reader.failure().message, "#VALUE! YEAR: r (got " + std::string(100, 'x') + "...)");
}

// The 99 'a' plus the two-byte é would run to 101 bytes. The cut falls back to 99 bytes instead of
// splitting the character, then adds "...". A text of exactly 100 bytes is kept whole with no
// dots.
TEST(NativeKit, CappedTextsNeverSplitACharacter) {
  std::string text(99, 'a');
  text += "\xC3\xA9";  // é across the 100-byte mark
  text += "tail";
  std::string out;
  append_capped(out, text);
  EXPECT_EQ(out, std::string(99, 'a') + "...");
  out.clear();
  append_capped(out, std::string(100, 'b'));
  EXPECT_EQ(out, std::string(100, 'b'));
}

namespace {

// The hook echoes argument 1 back. It dereferences get(1) without a check, so it relies on the
// arity check having rejected calls without arguments.
CallAnswer echo_first(ArgumentReader& args) { return *args.get(1); }

}  // namespace

TEST(NativeKit, ArityMessagesAndLabels) {
  // The spec gives the name, a label for messages, the minimum and maximum argument counts, the
  // arity message and the hook. The label ZONED replaces the name in messages, and {count} is
  // filled with the number of arguments actually passed.
  const NativeFunction f({"TO_ZONED", "ZONED", 1, 2, "expected 1 or 2 args, got {count}", echo_first});
  EXPECT_EQ(f.name(), "TO_ZONED");
  const CallAnswer none = f.call({});
  ASSERT_TRUE(std::holds_alternative<HookError>(none));
  EXPECT_EQ(std::get<HookError>(none).message, "#VALUE! ZONED: expected 1 or 2 args, got 0");
  const CallAnswer three = f.call({Value::number(1), Value::number(2), Value::number(3)});
  EXPECT_EQ(std::get<HookError>(three).message, "#VALUE! ZONED: expected 1 or 2 args, got 3");
  // With a count in range, the hook runs and its value is returned.
  EXPECT_EQ(std::get<Value>(f.call({Value::number(7)})), Value::number(7));

  // Without a label, messages fall back to the function's name.
  const NativeFunction plain({"URL_HOST", nullptr, 1, 1, "expected 1 arg", echo_first});
  EXPECT_EQ(std::get<HookError>(plain.call({})).message, "#VALUE! URL_HOST: expected 1 arg");

  ArgumentReader reader("DATE", {});
  // fail_unlabelled keeps the "#VALUE! " prefix but leaves out the function name.
  EXPECT_EQ(reader.fail_unlabelled("out of range: x").message, "#VALUE! out of range: x");
}

namespace {

// Each family holds rows out of the wanted order (B, D and A, C), so the result can match A, B, C,
// D only by interleaving the two families as the order list says.
constexpr NativeSpec kFirstFamily[] = {{"B", nullptr, 1, 1, "expected 1 arg", echo_first},
                                       {"D", nullptr, 1, 1, "expected 1 arg", echo_first}};
constexpr NativeSpec kSecondFamily[] = {{"A", nullptr, 1, 1, "expected 1 arg", echo_first},
                                        {"C", nullptr, 1, 1, "expected 1 arg", echo_first}};
// Families are handed over as functions that return their spec rows.
std::span<const NativeSpec> first_family() { return kFirstFamily; }
std::span<const NativeSpec> second_family() { return kSecondFamily; }

}  // namespace

// The order list decides the order across families; a list that does not
// name every row exactly once is refused.
TEST(NativeKit, FunctionsFollowTheOrderList) {
  constexpr NativeFamily families[] = {first_family, second_family};
  constexpr std::string_view order[] = {"A", "B", "C", "D"};
  const auto functions = native_functions_in_order(order, families);
  ASSERT_EQ(functions.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(functions[i]->name(), order[i]);

  constexpr std::string_view missing_row[] = {"A", "B", "C", "E"};
  constexpr std::string_view twice[] = {"A", "B", "C", "C"};
  constexpr std::string_view short_list[] = {"A", "B", "C"};
  // InternalError is thrown for each bad list: a name with no row (E), a name given twice (C,
  // which also leaves D unnamed), and a list that is too short (missing D).
  EXPECT_THROW(native_functions_in_order(missing_row, families), InternalError);
  EXPECT_THROW(native_functions_in_order(twice, families), InternalError);
  EXPECT_THROW(native_functions_in_order(short_list, families), InternalError);
}
