// Signature help: the walk over calls and bracket groups before the cursor,
// comma counts, alias and custom-function lookup, and formulas of any shape.
#include "assist/signature_help.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "core/syntax/lexer.h"

namespace quilm::assist {
namespace {

class NamedFunction : public CustomFunction {
 public:
  explicit NamedFunction(std::string name) : name_(std::move(name)) {}
  std::string name() const override { return name_; }
  CallAnswer call(std::vector<Value>) const override { return Value(); }

 private:
  std::string name_;
};

RegistrySnapshot registry_with(std::initializer_list<const char*> names) {
  RegistrySnapshot r;
  for (const char* n : names) r.functions.push_back({n, std::make_shared<NamedFunction>(n)});
  return r;
}

// "NAME active" or "none".
std::string answer(std::string_view formula, uint64_t cursor, const RegistrySnapshot* registry = nullptr) {
  std::optional<SignatureHelp> h = signature_help(formula, cursor, registry);
  return h ? std::string(h->function.name) + " " + std::to_string(h->active_param) : "none";
}

TEST(SignatureHelp, InnermostNamedCallAndItsCommas) {
  struct Case {
    std::string formula;
    std::string expected;
  } cases[] = {
      {"=SUM(1, 2", "SUM 1"},
      {"=SUM(", "SUM 0"},
      {"=sum (1", "SUM 0"},                    // blanks may separate the name and "("
      {"=IF(A1>0, MAX(1,", "MAX 1"},
      {"=IF(A1>0, MAX(1, 2),", "IF 2"},
      {"=ROUND(SUM(1, 2), ", "ROUND 1"},
      {"=SUM(1)+MAX(2, ", "MAX 1"},
      {"=avg(3", "AVERAGE 0"},                 // aliases find the primary record
      {"=Mean(1,2", "AVERAGE 1"},
      {"=SUM((1, 2", "SUM 0"},                 // the comma belongs to the unnamed group
      {"=SUM((1, 2), 3", "SUM 1"},
      {"=SUM(LOG10(2, 3", "SUM 0"},            // LOG10 is a cell reference: an unnamed group
      {"=SUM({1, 2}, 3", "SUM 2"},             // braces are not tracked
      {"=SUM(1, \"a,b\", 'c,d'", "SUM 2"},      // commas inside strings are text
      {"=ROUND(1,,,,", "ROUND 4"},             // not limited to the parameter count
      {"=)), SUM(1", "SUM 0"},                 // stray closers and commas are ignored
      {"=SUM(1)", "none"},                     // the call is closed
      {"=SUM(1) ", "none"},
      {"=(1, 2", "none"},                      // only unnamed groups are open
      {"=SUM", "none"},
      {"=SUM(FOO(1", "none"},                  // the innermost name decides, even unknown
      {"=FOO(1", "none"},
      {"=SUM(1, !", "none"},                   // lexical errors give nothing
      {"=SUM(\"abc", "none"},
      {"=SUM($A1B", "none"},
      {"SUM(1", "none"},
      {"", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(answer(c.formula, count_code_points(c.formula)), c.expected);
  }
}

TEST(SignatureHelp, OnlyTheTextBeforeTheCursorCounts) {
  struct Case {
    std::string formula;
    uint64_t cursor;
    std::string expected;
  } cases[] = {
      {"=SUM(1, 2)", 0, "none"},
      {"=SUM(1, 2)", 1, "none"},
      {"=SUM(1, 2)", 4, "none"},   // inside the name, before "("
      {"=SUM(1, 2)", 5, "SUM 0"},
      {"=SUM(1, 2)", 8, "SUM 1"},
      {"=SUM(1, 2)", 10, "none"},
      {"=SUM(1, 2", 1000, "SUM 1"},
      {"=SUM(1, 2", UINT64_MAX, "SUM 1"},
      {"=SUM(\"\u00e9\U0001F600\", 2", 10, "SUM 1"},  // code points, not bytes
      {"=SUM(\"\u00e9\U0001F600\", 2", 9, "SUM 0"},
      {"=SUM(\"\u00e9\U0001F600\", 2", 8, "none"},
      {"=SUM(\"a\", 2)", 7, "none"},                  // inside an unterminated string
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula + " @" + std::to_string(c.cursor));
    EXPECT_EQ(answer(c.formula, c.cursor), c.expected);
  }
}

TEST(SignatureHelp, BuiltinRecordIsTheCatalogueEntry) {
  std::optional<SignatureHelp> h = signature_help("=avg(", 5, nullptr);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->function.name, "AVERAGE");
  ASSERT_EQ(h->function.aliases.size(), 2u);
  EXPECT_EQ(h->function.aliases[0], "MEAN");
  EXPECT_EQ(h->function.category, "Statistical");
  ASSERT_TRUE(h->function.variadic);
  EXPECT_EQ(h->function.variadic->name, "value");
}

// Custom functions are found only when a registry is given, ignoring ASCII
// case, and answer with their minimal record under the registered spelling.
TEST(SignatureHelp, CustomFunctionsThroughTheRegistry) {
  RegistrySnapshot registry = registry_with({"Foo", "MY_FN"});
  EXPECT_EQ(answer("=FOO(1", 6), "none");
  EXPECT_EQ(answer("=FOO(1", 6, &registry), "Foo 0");
  EXPECT_EQ(answer("=foo(1, 2", 9, &registry), "Foo 1");
  EXPECT_EQ(answer("=SUM(my_fn(", 11, &registry), "MY_FN 0");
  EXPECT_EQ(answer("=BAR(", 5, &registry), "none");
  EXPECT_EQ(answer("=avg(", 5, &registry), "AVERAGE 0");

  std::optional<SignatureHelp> h = signature_help("=foo(", 5, &registry);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->function.category, "Custom");
  EXPECT_TRUE(h->function.params.empty());
  ASSERT_TRUE(h->function.variadic);
  EXPECT_EQ(h->function.variadic->name, "args");
  EXPECT_TRUE(h->function.variadic->optional);
}

// Nesting of any depth and arbitrary text: an answer or none, never a crash;
// an answer's comma count never exceeds the commas typed.
TEST(SignatureHelp, AnyFormulaAndCursor) {
  std::string deep = "=";
  for (int i = 0; i < 100000; ++i) deep += "SUM(";
  deep += "1, 2";
  EXPECT_EQ(answer(deep, UINT64_MAX), "SUM 1");
  EXPECT_EQ(answer("=MAX(" + std::string(300000, '(') + "1,", UINT64_MAX), "MAX 0");
  EXPECT_EQ(answer("=MAX(" + std::string(300000, '(') + std::string(300000, ')') + ",", UINT64_MAX), "MAX 1");

  const std::vector<std::string> pieces = {"=", "SUM", "avg", "foo", "(", "(", ")", ",", ",", "{", "}", "\"",
                                           " ", "$", "A1", "1", "#", "+", "\u00e9", "\U0001F600", "!"};
  RegistrySnapshot registry = registry_with({"FOO"});
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    std::string f = round % 4 ? "=" : "";
    for (int n = rng() % 14; n > 0; --n) f += pieces[rng() % pieces.size()];
    uint64_t len = count_code_points(f);
    uint64_t commas = std::count(f.begin(), f.end(), ',');
    for (uint64_t cursor = 0; cursor <= len + 1; ++cursor) {
      std::optional<SignatureHelp> h = signature_help(f, cursor, &registry);
      if (h) {
        ASSERT_LE(h->active_param, commas) << f << " @" << cursor;
      }
    }
  }
}

}  // namespace
}  // namespace quilm::assist
