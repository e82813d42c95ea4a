// Evaluator: operators, broadcasting, comparisons, references, array literals,
// size limits, custom-type dispatch and custom functions, one-shot evaluation.
#include <gtest/gtest.h>

#include <map>

#include "core/eval/evaluator.h"
#include "core/eval/registry.h"
#include "core/syntax/parser.h"

using namespace quilm;

namespace {

// Cells by (row, column number).
class MapCells : public CellSource {
 public:
  // Stored cell values keyed by (row, column number). A position absent from the map reads back as
  // a default Value, which the cases treat as blank, as B1 is in OperatorsAndCoercions.
  std::map<std::pair<uint32_t, uint32_t>, Value> cells;
  // Spilled arrays keyed by their anchor cell. spill() returns a pointer into this map, so that
  // pointer stays usable only while this object and its entry exist.
  std::map<std::pair<uint32_t, uint32_t>, ArrayValue> spills;
  Value cell(uint32_t row, uint32_t col) const override {
    auto it = cells.find({row, col});
    return it == cells.end() ? Value() : it->second;
  }
  const ArrayValue* spill(uint32_t row, uint32_t col) const override {
    auto it = spills.find({row, col});
    return it == spills.end() ? nullptr : &it->second;
  }
};

// Turns an EvalResult into the short strings the case tables expect. A failure becomes "fail "
// plus its error text, and a 1x1 array becomes its one value. Anything larger becomes rows x cols
// and then the elements in index order. For example, {1;2;3}+{10,20} shows as
// 3x2[11,21,12,22,13,23], so the elements run row by row.
std::string show(const EvalResult& r) {
  if (r.failed()) return "fail " + error_display(r.error());
  const ArrayValue& a = r.array();
  if (a.is_scalar()) return display_text(a[0]);
  std::string out = std::to_string(a.rows()) + "x" + std::to_string(a.cols()) + "[";
  for (uint64_t i = 0; i < a.size(); ++i) out += (i ? "," : "") + display_text(a[i]);
  out += "]";
  // Cut to 200 characters so a 100000-cell result stays short. Tests with such results compare
  // only its leading characters.
  return out.size() > 200 ? out.substr(0, 200) : out;
}

// A parse failure comes back as "parse " plus its message. No case expects that, so it marks a
// formula that never reached evaluate.
std::string eval(std::string_view formula, const EvalContext& ctx) {
  auto parsed = parse_formula(formula);
  if (auto* err = std::get_if<std::string>(&parsed)) return "parse " + *err;
  return show(evaluate(*std::get<ExprPtr>(parsed), ctx));
}

// evaluate_one_shot takes raw input and no context. It raises a message, returns text, or returns
// nothing, shown as "None", for results such as =A1 or empty input.
std::string one_shot(std::string_view formula) {
  auto r = evaluate_one_shot(formula);
  if (auto* e = std::get_if<OneShotError>(&r)) return "raise " + e->message;
  auto& v = std::get<std::optional<std::string>>(r);
  return v ? *v : "None";
}

// A money type: "12 EUR" literals, adds to numbers and to itself, compares.
class Money : public CustomType {
 public:
  explicit Money(std::string tag = "money") : tag_(std::move(tag)) {}
  std::string type_tag() const override { return tag_; }
  std::optional<CustomValue> parse_literal(std::string_view raw) const override {
    // Any text longer than four characters that ends in " EUR" is accepted. The whole raw text
    // becomes the data, so "5 EUR" keeps its suffix. display() drops the suffix and writes "EUR "
    // in front.
    if (raw.size() > 4 && raw.substr(raw.size() - 4) == " EUR") return CustomValue{tag_, std::string(raw)};
    return std::nullopt;
  }
  std::optional<CustomValue> parse_with(std::string_view raw, std::string_view) const override {
    return parse_literal(raw);
  }
  std::string display(const CustomValue& v) const override { return "EUR " + v.data.substr(0, v.data.size() - 4); }
  // std::stod reads the leading number and stops at the space, so "5 EUR" gives 5, as =A1*2 giving
  // 10 shows.
  std::optional<double> as_number(const CustomValue& v) const override { return std::stod(v.data); }
  // Division is refused with a hook error. Any operator other than Add returns NotApplicable, so
  // the evaluator's own rules apply. Add sums the numeric parts, counting a plain non-number
  // operand as 0, and truncates to a whole number. For example, 5 EUR plus 1 gives "6 EUR".
  BinaryOpAnswer binary_op(BinaryOp op, const Value& l, const Value& r) const override {
    ++calls;
    if (op == BinaryOp::Div) return HookError{"#VALUE! money cannot divide"};
    if (op != BinaryOp::Add) return NotApplicable{};
    double a = l.is_custom() ? std::stod(l.as_custom().data) : l.is_number() ? l.as_number() : 0;
    double b = r.is_custom() ? std::stod(r.as_custom().data) : r.is_number() ? r.as_number() : 0;
    return Value::custom(tag_, std::to_string(static_cast<long>(a + b)) + " EUR");
  }
  // Only greater-than is answered, and as an error. Equal, not-equal and less-than fall through,
  // and the cases show them still producing booleans.
  CompareAnswer compare(CompareOp op, const Value& l, const Value& r) const override {
    if (op == CompareOp::Gt) return HookError{"#N/A"};
    return NotApplicable{};
  }
  // mutable because binary_op is const. The test reads it through its shared_ptr after evaluation
  // to see which registered type was consulted.
  mutable int calls = 0;

 private:
  std::string tag_;
};

// Answers with the number of arguments it receives. =foo(1,{1,2;3,4}) giving 5 means the 2x2 array
// reached call as four separate values. An empty call, or "boom" as the first argument, yields a
// hook error whose text becomes the failure message.
class Echo : public CustomFunction {
 public:
  explicit Echo(std::string name) : name_(std::move(name)) {}
  std::string name() const override { return name_; }
  CallAnswer call(std::vector<Value> args) const override {
    if (args.empty()) return HookError{"#N/A"};
    if (args[0].is_string() && args[0].as_string() == "boom") return HookError{"boom happened"};
    return Value::number(static_cast<double>(args.size()));
  }

 private:
  std::string name_;
};

}  // namespace

TEST(Evaluator, OperatorsAndCoercions) {
  MapCells cells;
  // A stored error value, not a failed evaluation. The cases show the difference: + joins its text
  // like any non-number, * gives blank, and comparing it fails.
  cells.cells[{1, 1}] = Value::error(ErrorKind::DivZero);  // A1
  EvalContext ctx;
  ctx.cells = &cells;
  // The extent of the sheet. This table only uses it through the A1:B2 range inside an array
  // literal.
  ctx.max_row = 1000;
  ctx.max_col = 26;
  struct Case {
    const char* formula;
    const char* result;
  } cases[] = {
      {"=1/0", "fail #DIV/0!"},
      {"={1,2}/0", "1x2[#DIV/0!,#DIV/0!]"},
      {"=1/0+1", "fail #DIV/0!"},
      {"=A1+1", "#DIV/0!1"},
      {"=A1*2", ""},
      {"=A1=1", "fail #DIV/0!"},
      {"=B1+1", "1"},
      {"=B1*2", ""},
      {"=B1=0", "TRUE"},
      {"=B1=\"\"", "TRUE"},
      {"=\"2\"+\"3\"", "5"},
      {"=\"a\"+1", "a1"},
      {"=\"a\"&1", "a1"},
      {"=TRUE+1", "2"},
      {"=-\"abc\"", ""},
      {"=-\"2\"", "-2"},
      {"=-0", "-0"},
      {"=--0", "0"},
      {"=-TRUE", "-1"},
      {"=-A1", ""},
      {"=5%3", "2"},
      {"=-5%3", "-2"},
      {"=5%0", "NaN"},
      {"=1/-0", "fail #DIV/0!"},
      {"=2^10", "1024"},
      {"=-2^2", "4"},
      {"=\"inf\"+0", "inf"},
      {"=1&TRUE&\"\"", "1TRUE"},
      {"={1;2;3}+{10,20}", "3x2[11,21,12,22,13,23]"},
      {"={1,2}+{1,2,3}", "fail #VALUE! incompatible array shapes"},
      {"={1,2;3,4}+{1,2,3;4,5,6}", "fail #VALUE! incompatible array shapes"},
      {"=1<\"a\"", "TRUE"},
      {"=\"B\"<\"a\"", "TRUE"},
      {"=TRUE=1", "TRUE"},
      {"=FALSE<0.5", "TRUE"},
      {"=\"\"=B1", "TRUE"},
      {"=\"x\">B1", "TRUE"},
      {"=FALSE=B1", "TRUE"},
      {"=TRUE>B1", "TRUE"},
      {"=\"5\"=5", "FALSE"},
      {"=\"abc\"<\"abd\"", "TRUE"},
      {"=\"ab\"<\"abc\"", "TRUE"},
      {"=0/0", "fail #DIV/0!"},
      {"=(5%0)=1", "TRUE"},
      {"={1,2}=A1", "1x2[#DIV/0!,#DIV/0!]"},
      {"={1,2}<{2,1}", "1x2[TRUE,FALSE]"},
      {"=A1#", "#REF!"},
      {"=FOO", "fail #NAME?"},
      {"=NOSUCH(1)", "fail #NAME?"},
      {"=NOSUCH(1/0)", "fail #DIV/0!"},
      {"={1,1/0}", "fail #DIV/0!"},
      {"={1,A1:B2;3,4}", "2x2[1,#DIV/0!,3,4]"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.formula, ctx), c.result) << c.formula;
}

TEST(Evaluator, RangesAndLimits) {
  MapCells cells;
  cells.cells[{1, 1}] = Value::number(1);
  cells.cells[{1, 2}] = Value::number(2);
  cells.cells[{3, 1}] = Value::string("x");
  // A 1x2 array anchored at E5, read back through E5#. E5 itself has no plain cell value.
  cells.spills[{5, 5}] = ArrayValue(1, 2, {Value::number(7), Value::number(8)});
  EvalContext ctx;
  ctx.cells = &cells;
  // Whole-column and whole-row references stop at this extent: A:A reads rows 1 to 3, and 1:1
  // reads columns 1 to 2. Explicit ranges such as A1:A100000 are not clipped, so they are the ones
  // that reach the size limit.
  ctx.max_row = 3;
  ctx.max_col = 2;
  struct Case {
    const char* formula;
    const char* result;
  } cases[] = {
      {"=A1:B3", "3x2[1,2,,,x,]"},
      {"=B3:A1", "3x2[1,2,,,x,]"},
      {"=A:A", "3x1[1,,x]"},
      {"=B:A", "3x2[1,2,,,x,]"},
      {"=1:1", "1x2[1,2]"},
      {"=3:1", "3x2[1,2,,,x,]"},
      {"=A0", ""},
      {"=A0:A1", "2x1[,1]"},
      {"=E5#", "1x2[7,8]"},
      {"=E5#+1", "1x2[8,9]"},
      {"=A1:A100000", "100000x1"},
      {"=A1:A100001", "fail #SIZE! range exceeds 100000 cells"},
      {"=A1:XFD1000000", "fail #SIZE! range exceeds 100000 cells"},
      {"=A1:ZZZZZZZZZZZZZZZZ4294967295", "fail #SIZE! range exceeds 100000 cells"},
      {"=SEQ+A1:A100000", "fail #NAME?"},
      {"=A1:A100000+A1:A100000", "100000x1"},
      {"=A1:A1000+B1:CX1", "fail #SIZE! broadcast result exceeds 100000 cells"},
      {"=A1:A1000=B1:CX1", "fail #SIZE! comparison result exceeds 100000 cells"},
  };
  for (const auto& c : cases) {
    std::string got = eval(c.formula, ctx);
    // For 100000-row results, only the shape prefix is compared; "100000x1" is eight characters.
    if (std::string(c.result) == "100000x1") got = got.substr(0, 8);
    EXPECT_EQ(got, c.result) << c.formula;
  }
  // Array literal limit: checked before any element is evaluated.
  std::string lit = "={";
  // 100001 ones separated by commas, one more than the limit. The expected message shows the
  // literal is refused as a whole.
  for (int i = 0; i < 100001; ++i) lit += i ? ",1" : "1";
  EXPECT_EQ(eval(lit + "}", ctx), "fail #SIZE! array literal exceeds 100000 cells");
  lit.back() = '1';
  // Dropping the leading "={1," leaves exactly 100000 ones, the largest literal accepted.
  EXPECT_EQ(eval("={" + lit.substr(4) + "}", ctx).substr(0, 9), "1x100000[");
}

TEST(Evaluator, CustomTypesDispatchInRegistrationOrder) {
  Registry reg;
  auto first = std::make_shared<Money>("money");
  auto second = std::make_shared<Money>("cash");
  // Success returns no message. A refusal returns its text, as the Registry test shows.
  ASSERT_FALSE(reg.register_type(first));
  ASSERT_FALSE(reg.register_type(second));
  MapCells cells;
  cells.cells[{1, 1}] = Value::custom("cash", "5 EUR");
  cells.cells[{2, 1}] = Value::custom("money", "7 EUR");
  cells.cells[{3, 1}] = Value::custom("ghost", "boo");
  // The evaluator sees the registry only through this snapshot's raw pointer, so snap has to stay
  // alive while ctx is used.
  auto snap = reg.snapshot();
  EvalContext ctx;
  ctx.cells = &cells;
  ctx.registry = snap.get();
  // "+" with a value of the second type is answered by the first type.
  EXPECT_EQ(eval("=A1+1", ctx), "6 EUR");
  // The counters confirm the type registered second was never consulted for the addition.
  EXPECT_EQ(first->calls, 1);
  EXPECT_EQ(second->calls, 0);
  struct Case {
    const char* formula;
    const char* result;
  } cases[] = {
      {"=A1/2", "fail #VALUE! money cannot divide"},
      {"={1,2}/A1", "1x2[#VALUE! money cannot divide,#VALUE! money cannot divide]"},
      {"=A1*2", "10"},           // not applicable: as_number of the matching type
      {"=A1&\"!\"", "EUR 5!"},   // display of the matching type
      {"=A3&\"!\"", "boo!"},     // unregistered tag: data text
      {"=A3*2", ""},             // unregistered tag: no number
      {"=A1=A1", "TRUE"},
      {"=A1=A2", "FALSE"},
      {"=A1<>A2", "TRUE"},
      {"=A1<A2", "FALSE"},
      {"=A1>A2", "fail #N/A"},
      {"=A1", "5 EUR"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.formula, ctx), c.result) << c.formula;
}

TEST(Evaluator, CustomFunctions) {
  Registry reg;
  // Registered as "Foo" but called as foo and FOO, so function names match without regard to case.
  ASSERT_FALSE(reg.register_function(std::make_shared<Echo>("Foo")));
  auto snap = reg.snapshot();
  EvalContext ctx;
  ctx.registry = snap.get();
  EXPECT_EQ(eval("=foo(1,{1,2;3,4})", ctx), "5");
  EXPECT_EQ(eval("=FOO()", ctx), "fail #N/A");
  EXPECT_EQ(eval("=FOO(\"boom\")", ctx), "fail boom happened");
  // The argument's failure is what comes back, rather than Echo's argument count.
  EXPECT_EQ(eval("=FOO(1/0)", ctx), "fail #DIV/0!");
}

TEST(Registry, RefusesCollisionsAndCopiesOnWrite) {
  Registry reg;
  EXPECT_FALSE(reg.register_type(std::make_shared<Money>("date")));
  // Type tags are case-sensitive, so "Date" registers beside "date", while an exact repeat is
  // refused.
  EXPECT_FALSE(reg.register_type(std::make_shared<Money>("Date")));
  EXPECT_EQ(reg.register_type(std::make_shared<Money>("date")), "custom type tag already registered: date");
  EXPECT_FALSE(reg.register_function(std::make_shared<Echo>("Foo")));
  // Function names collide without regard to case, and an empty name is accepted.
  EXPECT_EQ(reg.register_function(std::make_shared<Echo>("FOO")), "custom function name collides with existing: FOO");
  EXPECT_FALSE(reg.register_function(std::make_shared<Echo>("")));
  // Holds the registry as it stands now, with Foo and the empty-named function, which is the count
  // of 2 checked below.
  auto held = reg.snapshot();
  EXPECT_FALSE(reg.register_function(std::make_shared<Echo>("Bar")));
  EXPECT_EQ(held->functions.size(), 2u);  // the held snapshot never changes
  EXPECT_EQ(reg.current().functions.size(), 3u);
  // try_parse finds the type by tag and uses its parser. Money accepts any text ending in " EUR".
  EXPECT_TRUE(reg.try_parse("date", "1 EUR", ""));
  EXPECT_FALSE(reg.try_parse("nope", "1 EUR", ""));
}

TEST(OneShot, Evaluate) {
  struct Case {
    const char* formula;
    const char* result;
  } cases[] = {
      {"=A1", "None"},
      {"=FOO", "raise #NAME?"},
      {"1e3", "1000"},
      {"true", "TRUE"},
      {"", "None"},
      {"hello", "hello"},
      {"inf", "inf"},  // not finite: stays text
      {"=1/0", "raise #DIV/0!"},
      {"={1,2}+{1,2,3}", "raise #VALUE! incompatible array shapes"},
      {"={1,2}/0", "#DIV/0!"},
      {"=1+", "raise Unexpected token: Eof ()"},
      {"=\"#N/A", "raise Unterminated string"},
      {"=A:A", "None"},
      {"=2*3", "6"},
  };
  for (const auto& c : cases) EXPECT_EQ(one_shot(c.formula), c.result) << c.formula;
}

TEST(Evaluator, DeepTreesStayWithinTheStack) {
  // The deepest trees the parser accepts evaluate without trouble.
  std::string f = "=1";
  // MAX_NESTING-1 ones joined by +, so the expected sum is that same count.
  for (unsigned i = 1; i < MAX_NESTING - 1; ++i) f += "+1";
  EXPECT_EQ(one_shot(f), std::to_string(MAX_NESTING - 1));
  std::string g = "=";
  // Unary minus nested one level below the limit, checked for value as well as for finishing.
  for (unsigned i = 0; i < MAX_NESTING - 1; ++i) g += "-";
  EXPECT_EQ(one_shot(g + "1"), "-1");
  std::string calls = "=";
  // MAX_NESTING-2 SUM calls nested around a single 1.
  for (unsigned i = 0; i < MAX_NESTING - 2; ++i) calls += "SUM(";
  calls += "1";
  for (unsigned i = 0; i < MAX_NESTING - 2; ++i) calls += ")";
  EXPECT_EQ(one_shot(calls), "1");
}
